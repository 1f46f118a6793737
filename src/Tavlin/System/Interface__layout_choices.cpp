// The dialog choices' step of the layout: one band along the screen's
// bottom, whatever stands there. A choice is what the talk asks of the
// player: the band does not move off a face, and the texts placed after it
// (lines of talk, notices, names) keep off the band.
#include "Interface__layout.hpp"

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Absolute = Component::Absolute_position;

// The dialog's choices wrapped to a width: their texts (lines apart), each
// one's height and the widest line (wrapping leaves a word whole), in the
// font's pixels. A text's picture breaks its lines at the screen's width in
// those pixels: they are wrapped there too.
struct Wrapped_choices
{
  const Component::Font& font;
  const std::vector<std::string>& said;
  std::vector<std::string> texts;
  std::vector<double>& heights;

  // At scale k in a column of this width.
  double wrap(double k, double width)
  {
    double widest = 0;
    texts.resize(said.size());
    heights.resize(said.size());
    for (std::size_t n = 0; n < said.size(); ++n)
    {
      texts[n].clear();
      const std::vector<std::string> lines = font.wrapped(said[n], std::min(width / k, screen_width));
      for (const std::string& line : lines)
      {
        texts[n].append(texts[n].empty() ? "" : "\n").append(line);
        widest = std::max(widest, double(font.width(line)));
      }
      heights[n] = double(lines.size()) * font.line_skip() * k;
    }
    return widest;
  }
  // At scale k in a column of this width, or smaller where a word is wider
  // than the screen. The scale they take.
  double column(double k, double width)
  {
    const double widest = wrap(k, width);
    if (widest * k <= width)
      return k;
    wrap(width / widest, width);
    return width / widest;
  }
};

// The size of the marks that say more choices lie earlier or later, at the
// interface's scale.
int mark_width(double s)
{
  return int(std::lround(Choice_band::scroll_mark_width * s));
}

// The width of the band's one column: the screen's, less its margins and
// the marks' room, kept whether they scroll or not so that the choices
// stand alike in every offer.
double choices_column(double s)
{
  return screen_width - 2 * Choice_band::margin - mark_width(s) - Choice_band::column_gap;
}

} // namespace

void Interface::place_dialog_choices()
{
  Choices_layout& C = m_layout->choices;
  auto band = m_content.request<Image>("Dialog_choice_background", "image");
  auto choices = m_content.request<Component::Vector>("Dialog", "choices");
  if (!band || !band->on() || !choices || choices->value().empty())
    return;
  const std::size_t count = choices->value().size();
  auto image = [&](std::size_t n, const char* version) {
    return m_content.get<Image>(choice_line(n, version), "image");
  };
  // Arranged once for the choices offered: made anew (a new offer, a new
  // size or language), arranged anew, in the same band.
  if (C.band.lock() != band)
    arrange_dialog_choices();
  C.band = band;
  C.heights.clear();
  for (std::size_t n = 0; n < count; ++n)
    C.heights.push_back(image(n, "_off")->height() * image(n, "_off")->scale());
  if (C.scroll)
    scroll_dialog_choices(Choice_band::tallest);
  else
    C.scrolls = 0;
  const std::size_t first = C.scroll ? C.first : 0;
  const std::size_t shown = C.scroll ? C.shown : count;

  // Up from the screen's bottom, the last choice lowest, each hung by its
  // bottom-left corner on whole pixels; the band reaches the margin above
  // the first shown.
  double bottom = screen_height - Choice_band::margin;
  for (std::size_t n = first + shown; n-- > first;)
  {
    const Point at(Choice_band::margin, std::trunc(bottom));
    for (const char* version : {"_off", "_on"})
      place<Absolute>(choice_line(n, version), at, [](const Absolute&) { return true; }, at, true);
    bottom = std::trunc(bottom - C.heights[n]);
  }
  const double height = screen_height - bottom + Choice_band::margin;
  if (std::abs(band->height() * band->scale() - height) > 0.5)
    C.band = size_choice_band(int(height));
  // The marks that say more lie earlier or later, at the band's right end.
  for (const auto& [mark, up] : scroll_marks)
    if (m_content.request<Image>(mark, "image"))
    {
      const Point at(screen_width - Choice_band::margin,
                     up ? screen_height - height + Choice_band::margin : screen_height - Choice_band::margin);
      place<Absolute>(mark, at, [](const Absolute&) { return true; }, at, true);
    }
  show_dialog_choices(true);
  m_layout->of(Keep_off::choices).push_back(Box{0, screen_height - height, screen_width, screen_height});
}

void Interface::arrange_dialog_choices()
{
  Choices_layout& C = m_layout->choices;
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  std::vector<std::string> said;
  for (const std::string& choice : choices)
    said.push_back(locale(choice));
  Wrapped_choices wrapped{*m_content.get<Component::Font>("Dialog", "font"), said, {}, C.heights};
  const double s = interface_scale();
  const double k = wrapped.column(dialog_text_scale * std::min(s, Choice_band::largest_scale), choices_column(s));
  for (std::size_t n = 0; n < choices.size(); ++n)
    make_choice(n, wrapped.texts[n], k);
  // Taller than the band may be: they scroll in it, beside the marks.
  double total = 2 * Choice_band::margin;
  for (const double h : C.heights)
    total += h;
  C.scroll = total > Choice_band::tallest;
  for (const auto& [mark, up] : scroll_marks)
  {
    if (!C.scroll)
    {
      remove(mark, "image", true);
      continue;
    }
    const int height = int(std::lround(Choice_band::scroll_mark_height * s));
    auto picture = m_content.set<Image>(mark, "image", Third_party::SDL::create_triangle(mark_width(s), height, up),
                                        Depth::speech, Collision_type::BOX);
    picture->set_relative_origin(1, up ? 0 : 1);
    picture->on() = false;
  }
}

void Interface::scroll_dialog_choices(double room)
{
  Choices_layout& C = m_layout->choices;
  const std::vector<double>& heights = C.heights;
  const std::size_t count = heights.size();
  const double inner = room - 2 * Choice_band::margin;
  // The first that still fills the band down to the last choice: the
  // scroll stops there.
  std::size_t latest = count - 1;
  for (double h = heights[latest]; latest > 0 && h + heights[latest - 1] <= inner;)
    h += heights[--latest];
  const long wanted = long(C.first) + C.scrolls;
  C.scrolls = 0;
  std::size_t first = std::size_t(std::clamp(wanted, 0L, long(latest)));
  auto last_from = [&](std::size_t from) {
    std::size_t last = from + 1;
    for (double h = heights[from]; last < count && h + heights[last] <= inner; h += heights[last++])
      ;
    return last;
  };
  // The pad has no other way to scroll: the choice it lights comes into
  // view.
  if (input_mode() == Input_mode::gamepad)
    if (auto lit = m_content.request<Component::Simple<int>>("Interface", "active_dialog_item");
        lit && lit->value() >= 0 && std::size_t(lit->value()) < count)
    {
      const std::size_t n = std::size_t(lit->value());
      first = std::min(first, n);
      while (last_from(first) <= n)
        ++first;
    }
  C.first = first;
  C.shown = last_from(first) - first;
}

} // namespace Tavlin::System
