#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;
using Number = Component::Simple<int>;

namespace
{

std::string comment(std::size_t i)
{
  return "Comment_" + std::to_string(i);
}

// The widest a line of talk is written at an interface size: the size's
// own limit, the largest size's for a setting that is none.
int line_limit(int size)
{
  const Config::Interface_size* known = Config::interface_size_of(size);
  return known ? known->line_limit : Config::interface_sizes.back().line_limit;
}

} // namespace

std::vector<std::string> Logic::talk_lines(const Component::Font& font, const std::string& text, int limit,
                                          double m)
{
  return font.wrapped(text, limit / (dialog_text_scale * m));
}

double Logic::reading_seconds(std::size_t length) const
{
  // Fast is 9, Medium 12 (where no speed is set yet), Slow 18.
  return reading_seconds(length, m_content.value<Number>("Dialog", "speed", 12));
}

double Logic::reading_seconds(std::size_t length, int speed)
{
  const double minimum = 0.5 + speed / 6.0;
  return std::max(minimum, speed / 12.0 * (1.5 + 0.05 * double(length)));
}

void Logic::create_dialog(const std::string& c, const std::string& text, int limit,
                          std::vector<std::shared_ptr<Component::Image>>& lines)
{
  for (std::size_t i = 0; remove(comment(i), "image", true); ++i)
    ;
  const double m = interface_scale();
  const auto& font = *m_content.get<Component::Font>("Dialog", "font");
  const std::string colour = m_content.value<Text>(c, "color");

  const std::vector<std::string> texts = talk_lines(font, text, limit, m);
  for (std::size_t j = 0; j < texts.size(); ++j)
  {
    auto image = m_content.set<Component::Image>(comment(j), "image", font, colour, texts[j], true);
    image->z() = Depth::speech;
    image->set_scale(dialog_text_scale * m);
    image->set_relative_origin(0.5, 0.5);
    lines.push_back(image);
  }
}

std::string Logic::spoken(const std::string& character, const std::string& line) const
{
  const std::string& text = locale(line);
  return character == "Hinter" ? "*" + text + "*" : text;
}

bool Logic::function_talk(const Arguments& args)
{
  const std::string c = args.size() == 1 ? player_name() : args[0];
  if (!present(c, "color"))
    absent_character(c);
  const std::string& line = args.size() == 1 ? args[0] : args[1];
  const std::string text = spoken(c, line);
  m_content.set<Seconds>("Dialog", Store_name::creation_time, m_time);
  show_line(c, line, text);

  // Letters, not bytes: a Greek line lasts as long as a Latin one of its
  // length.
  const std::size_t letters = letter_count(text);
  const double mouth = 0.05 * double(letters);
  const double shown = args.size() == 3 ? std::max(number(args, 2), reading_seconds(0)) : reading_seconds(letters);
  for (const auto& image : m_line.images)
    schedule(m_time + shown, image);
  emit(c, "start_talking");
  schedule(m_time + mouth, std::make_shared<Component::Signal>(c, "stop_talking"));
  return true;
}

void Logic::show_line(const std::string& c, const std::string& line, const std::string& text)
{
  const std::string& player = player_name();
  // Where the text is anchored, on screen.
  const std::string& le = c == "Hinter" ? player : c;
  Point anchor;
  if (auto label = m_content.request<Component::Position>(le, "relative_label"))
  {
    const Point p = m_content.get<Component::Position>(le, "position")->value();
    const Point r = label->value();
    auto body = m_content.request<Component::Image>(le + "_body", "image");
    const double s = body ? body->scale() : 1.0;
    const Point v = m_content.value<Component::Position>(CAMERA_POSITION);
    const double z = m_content.value<Seconds>(CAMERA_ZOOM);
    anchor = Point(z * (p.x() + s * r.x() - v.x()), z * (p.y() + s * r.y() - v.y()));
  }
  else
  {
    anchor = m_content.get<Component::Position>(player, "label")->value();
    if (auto own = m_content.request<Component::Position>(c, "label"))
      anchor = own->value();
  }

  // Centred on its speaker, always as wide as the interface size writes a
  // line: near the screen's edge the layout moves the whole text inward
  // rather than wrap it narrower into a column of one-word lines.
  std::vector<std::shared_ptr<Component::Image>> lines;
  create_dialog(c, text, line_limit(interface_size()), lines);

  // One size for the whole text: the interface's, smaller only where a
  // word is wider than the screen or the lines taller than it.
  const double h = dialog_text_scale * interface_scale();
  const double n = double(lines.size());
  // Lines follow each other at the font's spacing, outlines included.
  const double skip = m_content.get<Component::Font>("Dialog", "font")->line_skip(true);
  double widest = 0;
  for (const auto& image : lines)
    widest = std::max(widest, double(image->width()));
  const double t = std::min({1.0, (screen_width - 2 * screen_margin) / (widest * h),
                             (screen_height - 2 * screen_margin) / (n * skip * h)});
  const double step = skip * h * t;
  const int x = int(anchor.x());
  const int top = int(anchor.y()) - int(n * step);
  if (t != 1.0)
    for (const auto& image : lines)
      image->set_scale(h * t);
  // Where the lines are said: the interface's layout moves them off the
  // faces from there.
  auto home = m_content.set<Component::Absolute_position>("Comment", "home", Point(x, top), true);
  auto block = m_content.set<Component::Absolute_position>("Comment", "position", home->value(), true);
  double y = top;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    m_content.set<Component::Relative_position>(comment(i), "position", block, Vector(0, int(y) - top), 1.0);
    y += step;
  }
  m_line = {c, line, std::move(lines)};
}

void Logic::say_line_again()
{
  if (m_line.images.empty() || !holds(m_line.images.front()))
  {
    m_line = {};
    return;
  }
  // The new pictures end when the old ones would have, timed by the same
  // action: a skip or a wait treats them as it would the old ones.
  for (const auto& stored : snapshot("action"))
  {
    auto action = Component::cast<Action>(stored);
    if (!action)
      continue;
    const auto& items = action->scheduled();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const Item& item) { return item.second == m_line.images.front(); });
    if (found == items.end())
      continue;
    const double end = found->first;
    const Line_said said = m_line;
    show_line(said.character, said.line, spoken(said.character, said.line));
    for (const auto& image : m_line.images)
      action->schedule(end, image);
    return;
  }
}

} // namespace Tavlin::System
