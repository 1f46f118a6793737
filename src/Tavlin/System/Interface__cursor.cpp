// The cursor's picture and the held item at the pointer.
#include <Tavlin/System/Interface_cursor.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/System/Interface_object_names.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;


void set_state(Text& state, const std::string& value)
{
  // Marked altered even when unchanged: the cursor picture is chosen anew.
  state.set(value);
  state.mark_as_altered();
}
} // namespace

void Cursor::init()
{
  m_content.set<Component::Variable>("Selected_object", "position",
                                     m_content.get<Component::Position>(CURSOR_POSITION));
}

void Cursor::update(bool)
{
  const double s = interface_scale();
  auto state = m_content.get<Text>("Cursor", "state");
  if (input_mode() != Input_mode::mouse)
  {
    set_state(*state, signal("Fake_touchscreen", "enabled") ? "fake_touchscreen" : "none");
    remove("Selected_object", "image", true);
    return;
  }

  auto held = m_content.request<Text>("Interface", "source_object");
  if (status()->is(Status::in_menu))
    set_state(*state, "default");
  else if (held)
  {
    if (state->value() != "selected")
    {
      set_state(*state, "selected");
      show_held_object(held->value(), state);
    }
  }
  else
  {
    if (state->value() == "selected")
      remove("Selected_object", "image", true);
    const std::string& active = part<Object_names>().active();
    auto exit = active.empty() ? nullptr : m_content.request<Component::Boolean>(object_parts(active).exit, "right");
    if (status()->is(Status::inventory_action) || active.empty())
      set_state(*state, "default");
    else if (!exit)
      set_state(*state, "object");
    else
      set_state(*state, exit->value() ? "goto_right" : "goto_left");
  }
  if (auto cursor = m_content.request<Image>("Cursor", "image"))
    cursor->set_scale(0.5 * s);
}

// The held object's picture at the pointer, shown while the cursor's state
// is "selected": as large as a carried object in the bag, hung below and
// right of the pointer's point so that it leaves in view what it is about
// to be used on.
void Cursor::show_held_object(const std::string& held, const std::shared_ptr<Component::Simple<std::string>>& state)
{
  auto copy = std::make_shared<Image>("Selected_object", "image",
                                      *m_content.get<Image>(held, "image"));
  copy->set_alpha(255);
  copy->set_scale(0.5 * interface_scale());
  copy->set_relative_origin(-0.2, -0.2);
  copy->set_collision(Collision_type::UNCLICKABLE);
  copy->z() = Depth::over_cursor;
  auto shown = m_content.set<Component::Simple_conditional<std::string>>("Selected_object", "image",
                                                                        state);
  shown->add("selected", copy);
}

} // namespace Tavlin::System
