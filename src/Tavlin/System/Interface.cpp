// The interface: its list of parts, and their turns of the frame and of the
// layout.
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_action_selector.hpp>
#include <Tavlin/System/Interface_bag.hpp>
#include <Tavlin/System/Interface_code_lock.hpp>
#include <Tavlin/System/Interface_cursor.hpp>
#include <Tavlin/System/Interface_dialog_choices.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/System/Interface_notices.hpp>
#include <Tavlin/System/Interface_object_names.hpp>
#include <Tavlin/System/Interface_switcher_hint.hpp>
#include <Tavlin/Utils/check.hpp>
#include "Interface__code_result.hpp"
#include "Interface__pad_hints.hpp"
#include "Interface__talk.hpp"

namespace Tavlin::System
{

namespace
{

using K = Keep_off;

// The engine's kinds, in the order a frame updates them and the layout
// places them. Each placed kind keeps clear of every text placed before it
// (the bag's tab first of all) and what else its row names: first every
// text and what else it must not cover, then what it keeps clear of where a
// move allows. What the player did not open keeps off the faces; the action
// selector, opened by the player to choose from, comes first and keeps off
// nothing: it may stand over faces, and what else is shown keeps off it or
// waits. The dialog choices, opened by the talk, stand in their band over
// faces too. The action selector's kind places a bag item's verbs too, the
// names' kind the names of the bag's items; docs/authoring.md names them in
// this order.
const Part_row engine_kinds[] = {
  {"the bag", make_part<Bag>},
  {"the action selector", make_part<Action_selector>, Placing{}},
  {"dialog choices", make_part<Dialog_choices>, Placing{{}, 0}},
  {"lines of talk", make_part<Talk>, Placing{{texts | tier({K::faces})}, talk_farthest}},
  {"the lock's result", make_part<Code_result>, Placing{{texts}, 0}},
  {"notifications", make_part<Notices>,
   Placing{{texts | tier({K::buttons}), tier({K::panel}), tier({K::faces})}}},
  {"object names", make_part<Object_names>,
   Placing{{texts | tier({K::faces, K::pointer}), tier({K::bodies}), tier({K::things})}}},
  {"a controller's hints", make_part<Pad_hints>, Placing{{texts | tier({K::faces})}}},
  {"a controller's hint to switch between things", make_part<Switcher_hint>,
   Placing{{texts | tier({K::faces})}}},
  {"the code lock", make_part<Code_lock>},
  {"the cursor", make_part<Cursor>},
};

} // namespace

Interface::Interface(Content& content)
  : Interface(content, kinds())
{
}

Interface::Interface(Content& content, std::span<const Part_row> kinds)
  : Base(content)
  , m_rows(kinds.begin(), kinds.end())
  , m_labels(content)
{
  for (const Part_row& row : m_rows)
    m_parts.push_back(row.make(*this));
}

Interface::~Interface() = default;

std::span<const Part_row> Interface::kinds()
{
  return engine_kinds;
}

std::vector<std::string_view> Interface::placement_order()
{
  std::vector<std::string_view> names;
  for (const Part_row& row : kinds())
    if (row.placed)
      names.push_back(row.name);
  return names;
}

void Interface::no_such_part(const char* wanted)
{
  check_impl(__FILE__, __LINE__, std::string("The interface has no part ") + wanted);
}

void Interface::init()
{
  // An existing black screen keeps its on flag and alpha: they belong to the
  // room change and the fades.
  if (!m_content.request<Component::Image>("Blackscreen", "image"))
  {
    auto black = m_content.set<Component::Image>("Blackscreen", "image", int(screen_width), int(screen_height), 0,
                                                 0, 0, 255);
    black->on() = false;
    black->z() = Depth::veil;
    black->set_collision(Collision_type::UNCLICKABLE);
  }
  m_content.set<Component::Absolute_position>("Blackscreen", "position", Point(0, 0), true);
  for (const auto& part : m_parts)
    part->init();
}

void Interface::run()
{
  const bool relaid = receive("Interface", "reinit");
  if (relaid)
    init();
  for (const auto& part : m_parts)
    part->update(relaid);
  // The parts only test it: it lasts one interface frame.
  receive("Interface", "force_refresh");
}

void Interface::lay_out()
{
  const View frame_view = view();
  m_pass.begin(m_content, frame_view, interface_scale(),
               m_content.get<Component::Position>("Inventory", "origin")->value().y());
  for (std::size_t n = 0; n < m_parts.size(); ++n)
  {
    m_pass.turn(m_rows[n].placed.value_or(Placing{}));
    m_parts[n]->place(m_pass);
  }
  m_labels.cut_fades_under_texts(m_pass, frame_view);
  m_labels.let_go_of_ended();
}

Interface_part::Interface_part(Interface& ui)
  : Store_access(ui.m_content)
  , m_ui(ui)
{
}

View Interface_part::view() const
{
  return m_ui.view();
}

int Interface_part::interface_size() const
{
  return System::interface_size(m_content);
}

double Interface_part::interface_scale() const
{
  return System::interface_scale(m_content);
}

Input_mode Interface_part::input_mode() const
{
  return m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
}

double Interface_part::now() const
{
  return m_content.value<Component::Simple<double>>(CLOCK_TIME);
}

Labels& Interface_part::labels() const
{
  return m_ui.labels();
}

std::string Interface_part::verb_text(const std::string& id, const std::string& verb) const
{
  using Text = Component::Simple<std::string>;
  // The pad's idle hint for the bag's button opens the bag: it names the
  // bag, as its tab does, where the verb's own label says what the verb
  // does on an object.
  if (id == "Default" && verb == "inventory")
    return locale_get("Inventory", "label");
  std::shared_ptr<Text> text = m_content.request<Text>(action_names(id, verb).id, "label");
  if (!verb.empty() && verb[0] >= 'A' && verb[0] <= 'Z')
    text = interface_text(verb);
  if (!text)
    text = m_content.get<Text>(action_names("", verb).id, "label");
  return locale(text->value());
}

bool Interface_part::in_launch_minute()
{
  auto first = m_content.request<Component::Simple<double>>("First_idle", "time");
  if (!first)
    return false;
  if (now() - first->value() < launch_minute_seconds)
    return true;
  remove("First_idle", "time");
  return false;
}

} // namespace Tavlin::System
