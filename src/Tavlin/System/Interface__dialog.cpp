/*
 * Builds the pictures of the dialog's choices, hides or shows them, and takes them down when the
 * dialog is cleaned or relaid. The band's picture doubles as the record that the set is built:
 * update_dialog_choices removes and makes the choices together with it. Scroll state is shared
 * with the layout through m_layout->choices, where this code counts presses and resets the view,
 * and show_dialog_choices reads back which choices fit.
 */
#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include "Interface__layout.hpp"
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Absolute = Component::Absolute_position;
} // namespace

void Interface::update_dialog_choices(bool relaid)
{
  const bool built = bool(m_content.request<Image>("Dialog_choice_background", "image"));
  // Cleaned, or relaid: made again below while the dialog lasts.
  const bool clean = receive("Dialog", "clean");
  if ((clean || relaid) && built)
  {
    const std::size_t count = m_content.value<Component::Vector>("Dialog", "choices").size();
    for (std::size_t n = count; n-- > 0;)
      for (const char* version : {"_off", "_on"})
      {
        remove(choice_line(n, version), "image");
        remove(choice_line(n, version), "position");
      }
    remove("Dialog_choice_background", "image");
    remove("Dialog_choice_background", "position");
    for (const auto& [mark, up] : scroll_marks)
    {
      remove(mark, "image", true);
      remove(mark, "position", true);
    }
  }
  // The player's scrolls, for the layout.
  for (const auto& [mark, up] : scroll_marks)
    if (receive(mark, "pressed"))
      m_layout->choices.scrolls += up ? -1 : 1;

  const bool on_top = status()->is(Status::dialog);
  // One pass still runs just after the dialog leaves the top, because that pass is what hides the
  // band and the choices.
  if (!on_top && !status()->was(Status::dialog))
    return;
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  const std::size_t count = choices.size();
  // A missing band means a new offer or one just removed above, so all is made from the current
  // texts and the view starts again at the first choice.
  if (!m_content.request<Image>("Dialog_choice_background", "image"))
  {
    // Made at the interface's size on one line each; the layout wraps
    // them to its band and sets their places.
    const double s = interface_scale();
    for (std::size_t n = count; n-- > 0;)
      make_choice(n, locale(choices[n]), dialog_text_scale * s);
    m_layout->choices.scroll = false;
    m_layout->choices.first = 0;
    size_choice_band(Choice_band::empty_height);
  }

  // The layout shows them where it places them; off the top, they hide.
  m_content.get<Image>("Dialog_choice_background", "image")->on() = on_top;
  if (!on_top)
    show_dialog_choices(false);
}

void Interface::show_dialog_choices(bool on_top)
{
  const Choices_layout& C = m_layout->choices;
  const std::size_t count = m_content.value<Component::Vector>("Dialog", "choices").size();
  int active = -1;
  if (auto item = m_content.request<Component::Simple<int>>("Interface", "active_dialog_item"))
    active = item->value();
  for (std::size_t n = count; n-- > 0;)
  {
    // Both versions of a line exist at once and at most one is on. With no active item, active
    // stays -1, which matches no index, so the "_off" pictures show.
    const bool shown = on_top && C.shows(n);
    m_content.get<Image>(choice_line(n, "_off"), "image")->on() = shown && int(n) != active;
    m_content.get<Image>(choice_line(n, "_on"), "image")->on() = shown && int(n) == active;
  }
  // The marks are requested, not taken for granted as the choices are. With first 2, shown 3 and
  // count 5, the up mark shows (2 > 0) and the down mark hides (2 + 3 is not below 5).
  for (const auto& [mark, up] : scroll_marks)
    if (auto image = m_content.request<Image>(mark, "image"))
      image->on() = on_top && C.scroll && (up ? C.first > 0 : C.first + C.shown < count);
}

void Interface::make_choice(std::size_t n, const std::string& text, double scale)
{
  const auto& font = *m_content.get<Component::Font>("Dialog", "font");
  const std::string& color = m_content.value<Text>(player_name(), "color");
  for (const char* version : {"_off", "_on"})
  {
    // The name lives in a buffer that choice_line overwrites at its next call, so no other line
    // may be named while entity is in use.
    const std::string& entity = choice_line(n, version);
    // Made again, it shows as it did.
    const auto old = m_content.request<Image>(entity, "image");
    const bool shown = old && old->on();
    auto image = m_content.set<Image>(entity, "image", font, version == std::string("_off") ? "FFFFFF" : color,
                                      text, false);
    image->z() = Depth::speech;
    image->set_scale(scale);
    image->set_relative_origin(0, 1);
    image->on() = shown;
    // An existing position is kept, so a remade choice stays where it was placed; a new one waits
    // at the screen's bottom-left corner.
    if (!m_content.request<Absolute>(entity, "position"))
      m_content.set<Absolute>(entity, "position", Point(0, screen_height), true);
  }
}

// Sets a new picture at each call instead of stretching the present one, so callers should go on
// with the pointer returned. Its origin is the bottom edge, so a greater height grows upwards.
std::shared_ptr<Component::Image> Interface::size_choice_band(int height)
{
  auto band = m_content.set<Image>("Dialog_choice_background", "image", int(screen_width), height, 0, 0, 0, 192);
  band->set_relative_origin(0, 1);
  band->on() = status()->is(Status::dialog);
  m_content.set<Absolute>("Dialog_choice_background", "position", Point(0, screen_height), true);
  return band;
}

} // namespace Tavlin::System
