// The dialog choices: made, shown, arranged in their band and scrolled.
#include <Tavlin/System/Interface_dialog_choices.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_layout.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

namespace
{

using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Absolute = Component::Absolute_position;

// The marks beside dialog choices that scroll, saying that more lie
// earlier (up) or later.
struct Scroll_mark
{
  const char* entity;
  bool up;
};
constexpr Scroll_mark scroll_marks[] = {{"Dialog_scroll_up", true}, {"Dialog_scroll_down", false}};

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

const std::string& choice_line(std::size_t n, const char* version)
{
  static thread_local std::string name;
  name.assign("Dialog_choice_").append(std::to_string(n)).append(version);
  return name;
}

double choice_band_room(std::span<const Box> faces, double scale)
{
  double lowest = 0;
  for (const Box& face : faces)
    lowest = std::max(lowest, face.ymax);
  return std::clamp(screen_height - lowest - clear_gap * scale, Choice_band::least, Choice_band::tallest);
}

void Dialog_choices::update(bool relaid)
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
      m_scrolls += up ? -1 : 1;

  const bool on_top = status()->is(Status::dialog);
  // The next talk (the player back in control between), or this one at
  // another size, finds its room anew.
  if (status()->is(Status::idle) || relaid)
    m_room = m_talk_scale = 0;
  if (!on_top && !status()->was(Status::dialog))
    return;
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  const std::size_t count = choices.size();
  if (!m_content.request<Image>("Dialog_choice_background", "image"))
  {
    // Made at the interface's size on one line each; the layout wraps
    // them to its band and sets their places.
    const double s = interface_scale();
    for (std::size_t n = count; n-- > 0;)
      make_choice(n, locale(choices[n]), dialog_text_scale * s);
    m_scroll = false;
    m_first = 0;
    size_band(Choice_band::empty_height);
  }

  // The layout shows them where it places them; off the top, they hide.
  m_content.get<Image>("Dialog_choice_background", "image")->on() = on_top;
  if (!on_top)
    show(false);
}

void Dialog_choices::show(bool on_top)
{
  const std::size_t count = m_content.value<Component::Vector>("Dialog", "choices").size();
  int active = -1;
  if (auto item = m_content.request<Component::Simple<int>>("Interface", "active_dialog_item"))
    active = item->value();
  for (std::size_t n = count; n-- > 0;)
  {
    const bool shown = on_top && shows(n);
    m_content.get<Image>(choice_line(n, "_off"), "image")->on() = shown && int(n) != active;
    m_content.get<Image>(choice_line(n, "_on"), "image")->on() = shown && int(n) == active;
  }
  for (const auto& [mark, up] : scroll_marks)
    if (auto image = m_content.request<Image>(mark, "image"))
      image->on() = on_top && m_scroll && (up ? m_first > 0 : m_first + m_shown < count);
}

void Dialog_choices::make_choice(std::size_t n, const std::string& text, double scale)
{
  const auto& font = *m_content.get<Component::Font>("Dialog", "font");
  const std::string& color = m_content.value<Text>(player_name(), "color");
  for (const char* version : {"_off", "_on"})
  {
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
    if (!m_content.request<Absolute>(entity, "position"))
      m_content.set<Absolute>(entity, "position", Point(0, screen_height), true);
  }
}

std::shared_ptr<Component::Image> Dialog_choices::size_band(int height)
{
  auto band = m_content.set<Image>("Dialog_choice_background", "image", int(screen_width), height, 0, 0, 0, 192);
  band->set_relative_origin(0, 1);
  band->on() = status()->is(Status::dialog);
  m_content.set<Absolute>("Dialog_choice_background", "position", Point(0, screen_height), true);
  return band;
}


void Dialog_choices::place(Layout_pass& pass)
{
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
  if (m_room == 0)
    decide_room(pass);
  if (m_band.lock() != band)
    arrange();
  m_band = band;
  m_heights.clear();
  for (std::size_t n = 0; n < count; ++n)
    m_heights.push_back(image(n, "_off")->height() * image(n, "_off")->scale());
  if (m_scroll)
    scroll(m_room);
  else
    m_scrolls = 0;
  const std::size_t first = m_scroll ? m_first : 0;
  const std::size_t shown = m_scroll ? m_shown : count;

  // Up from the screen's bottom, the last choice lowest, each hung by its
  // bottom-left corner on whole pixels; the band reaches the margin above
  // the first shown.
  double bottom = screen_height - Choice_band::margin;
  for (std::size_t n = first + shown; n-- > first;)
  {
    const Point at(Choice_band::margin, std::trunc(bottom));
    for (const char* version : {"_off", "_on"})
      set_position<Absolute>(choice_line(n, version), at, [](const Absolute&) { return true; }, at, true);
    bottom = std::trunc(bottom - m_heights[n]);
  }
  const double height = screen_height - bottom + Choice_band::margin;
  if (std::abs(band->height() * band->scale() - height) > 0.5)
    m_band = size_band(int(height));
  // The marks that say more lie earlier or later, at the band's right end.
  for (const auto& [mark, up] : scroll_marks)
    if (m_content.request<Image>(mark, "image"))
    {
      const Point at(screen_width - Choice_band::margin,
                     up ? screen_height - height + Choice_band::margin : screen_height - Choice_band::margin);
      set_position<Absolute>(mark, at, [](const Absolute&) { return true; }, at, true);
    }
  show(true);
  pass.keep(Box{0, screen_height - height, screen_width, screen_height});
}

void Dialog_choices::decide_room(const Layout_pass& pass)
{
  m_room = choice_band_room(pass.kept(Keep_off::faces), interface_scale());
}

void Dialog_choices::arrange()
{
  const std::vector<std::string>& choices = m_content.value<Component::Vector>("Dialog", "choices");
  std::vector<std::string> said;
  for (const std::string& choice : choices)
    said.push_back(locale(choice));
  Wrapped_choices wrapped{*m_content.get<Component::Font>("Dialog", "font"), said, {}, m_heights};
  const double s = interface_scale();
  double k = wrapped.column(dialog_text_scale * std::min(s, Choice_band::largest_scale), choices_column(s));
  // A choice taller than the band's room is written smaller, all with it.
  const double inner = m_room - 2 * Choice_band::margin;
  if (const double tallest = *std::max_element(m_heights.begin(), m_heights.end()); tallest > inner)
    k = wrapped.column(k * inner / tallest, choices_column(s));
  if (m_talk_scale > 0 && k > m_talk_scale)
    k = wrapped.column(m_talk_scale, choices_column(s));
  m_talk_scale = k;
  for (std::size_t n = 0; n < choices.size(); ++n)
    make_choice(n, wrapped.texts[n], k);
  // Taller than the band may be: they scroll in it, beside the marks.
  double total = 2 * Choice_band::margin;
  for (const double h : m_heights)
    total += h;
  m_scroll = total > m_room;
  for (const auto& [mark, up] : scroll_marks)
  {
    if (!m_scroll)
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

void Dialog_choices::scroll(double room)
{
  const std::vector<double>& heights = m_heights;
  const std::size_t count = heights.size();
  const double inner = room - 2 * Choice_band::margin;
  // The first that still fills the band down to the last choice: the
  // scroll stops there.
  std::size_t latest = count - 1;
  for (double h = heights[latest]; latest > 0 && h + heights[latest - 1] <= inner;)
    h += heights[--latest];
  const long wanted = long(m_first) + m_scrolls;
  m_scrolls = 0;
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
  m_first = first;
  m_shown = last_from(first) - first;
}

} // namespace Tavlin::System
