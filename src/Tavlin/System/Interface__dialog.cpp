#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Absolute = Component::Absolute_position;

// The lines keep this far from the screen's edges and from the band's top.
constexpr int line_margin = 24;
constexpr double widest_line = screen_width - 2 * line_margin;
// The lowest line's bottom edge.
constexpr int lowest_line = int(screen_height) - line_margin;
constexpr int empty_band_height = 30;

std::string line(std::size_t n, const char* version)
{
  return "Dialog_choice_" + std::to_string(n) + version;
}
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
        remove(line(n, version), "image");
        remove(line(n, version), "position");
      }
    remove("Dialog_choice_background", "image");
    remove("Dialog_choice_background", "position");
  }

  const bool on_top = status()->is(Status::dialog);
  if (!on_top && !status()->was(Status::dialog))
    return;
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  const std::size_t count = choices.size();
  auto off = [&](std::size_t n) { return m_content.get<Image>(line(n, "_off"), "image"); };
  auto next_y = [&](int y, std::size_t n) {
    auto image = off(n);
    return int(y - image->height() * image->scale());
  };

  if (!m_content.request<Image>("Dialog_choice_background", "image"))
  {
    const double s = interface_scale();
    const auto& font = *m_content.get<Component::Font>("Dialog", "font");
    const std::string& color
      = m_content.value<Text>(player_name(), "color");
    int y = lowest_line;
    for (std::size_t n = count; n-- > 0;)
    {
      const std::string& text = locale(choices[n]);
      for (const char* version : {"_off", "_on"})
      {
        auto image = m_content.set<Image>(line(n, version), "image", font,
                                          version == std::string("_off") ? "FFFFFF" : color, text,
                                          false);
        image->z() = Depth::speech;
        image->set_scale(0.75 * s);
        image->set_relative_origin(0, 1);
        if (image->width() * 0.75 * s > widest_line)
          image->set_scale(widest_line / image->width());
      }
      y = next_y(y, n);
    }
    const int height = count == 0 ? empty_band_height : int(screen_height) - y + line_margin;
    auto band = m_content.set<Image>("Dialog_choice_background", "image", int(screen_width), height, 0,
                                     0, 0, 192);
    band->set_relative_origin(0, 1);
    m_content.set<Absolute>("Dialog_choice_background", "position", Point(0, screen_height), true);
  }

  for (std::size_t n = count; n-- > 0;)
  {
    off(n)->on() = on_top;
    m_content.get<Image>(line(n, "_on"), "image")->on() = on_top;
    m_content.get<Image>("Dialog_choice_background", "image")->on() = on_top;
  }
  if (!on_top)
    return;

  int active = -1;
  if (auto item = m_content.request<Component::Simple<int>>("Interface", "active_dialog_item"))
    active = item->value();
  int y = lowest_line;
  for (std::size_t n = count; n-- > 0;)
  {
    const Point p(line_margin, y);
    for (const char* version : {"_off", "_on"})
      place<Absolute>(line(n, version), p, [](const Absolute&) { return true; }, p, true);
    y = next_y(y, n);
    off(n)->on() = int(n) != active;
    m_content.get<Image>(line(n, "_on"), "image")->on() = int(n) == active;
  }
}

} // namespace Tavlin::System
