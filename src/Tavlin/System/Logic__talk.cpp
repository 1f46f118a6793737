#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <limits>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;
using Number = Component::Simple<int>;

namespace
{

// Where lines of speech may stand: the highest top line and the left and
// right ends of the lines.
constexpr int speech_top = 100;
constexpr double speech_left = 50;
constexpr double speech_right = screen_width - speech_left;
constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

std::string comment(std::size_t i)
{
  return "Comment_" + std::to_string(i);
}

int line_limit(int interface_scale)
{
  switch (interface_scale)
  {
  case 4:
    return 633;
  case 6:
    return int(screen_width / 2);
  case 9:
    return 1440;
  default:
    return 1632;
  }
}

std::size_t character_start(const std::string& text, std::size_t at)
{
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
    --at;
  return at;
}

// The space the rule picks near e: the nearer of the spaces before and after
// it, the one before on a tie; none when the text has no other space.
std::size_t nearest_space(const std::string& text, std::size_t e)
{
  if (text[e] == ' ')
    return e;
  const std::size_t before = e == 0 ? std::string::npos : text.rfind(' ', e - 1);
  const std::size_t after = text.find(' ', e + 1);
  if (before == std::string::npos)
    return after == std::string::npos ? none : after;
  if (after == std::string::npos)
    return before;
  return after - e < e - before ? after : before;
}

} // namespace

// Cuts move forward only and never split a character: a space the rule
// finds is dropped with its cut; where it finds none that leaves a line on
// either side, the text is cut at the start of the character at e instead.
std::vector<std::string> Logic::talk_lines(const std::string& text, int limit, double m)
{
  const std::size_t length = text.size();
  const int estimate = int(double(length) * 25 * 0.75 * m);
  if (estimate < limit || limit <= 0)
    return {text};
  const int cuts = estimate / limit;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (int k = 1; k <= cuts; ++k)
  {
    const auto e = std::size_t(k * (double(length) / (cuts + 1)));
    if (e >= length)
      break;
    const std::size_t space = nearest_space(text, e);
    if (space != none && space > start && space + 1 < length)
    {
      lines.push_back(text.substr(start, space - start));
      start = space + 1;
      continue;
    }
    const std::size_t cut = character_start(text, e);
    if (cut > start)
    {
      lines.push_back(text.substr(start, cut - start));
      start = cut;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

void Logic::create_dialog(const std::string& c, const std::string& text,
                          std::vector<std::shared_ptr<Component::Image>>& lines)
{
  for (std::size_t i = 0; remove(comment(i), "image", true); ++i)
    ;
  const int limit = line_limit(m_content.value<Number>("Interface", "scale"));
  const double m = interface_scale();
  const auto& font = *m_content.get<Component::Font>("Dialog", "font");
  const std::string colour = m_content.value<Text>(c, "color");

  const std::vector<std::string> texts = talk_lines(text, limit, m);
  for (std::size_t j = 0; j < texts.size(); ++j)
  {
    auto image = m_content.set<Component::Image>(comment(j), "image", font, colour, texts[j], true);
    image->z() = Depth::speech;
    image->set_scale(0.75 * m);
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

  const double length = double(text.size());
  const double mouth = 0.05 * length;
  const int speed = m_content.value<Number>("Dialog", "speed");
  const double shown = args.size() == 3 ? number(args, 2) : speed / 12.0 * (1.5 + 0.05 * length);
  // However short, a line stays long enough to be read at the speed chosen:
  // 2 seconds at Fast (9), 2.5 at Medium (12), 3.5 at Slow (18).
  const double minimum = 0.5 + speed / 6.0;
  for (const auto& image : m_line.images)
    schedule(m_time + std::max(minimum, shown), image);
  emit(c, "start_talking");
  schedule(m_time + mouth, std::make_shared<Component::Signal>(c, "stop_talking"));
  return true;
}

void Logic::show_line(const std::string& c, const std::string& line, const std::string& text)
{
  const std::string& player = player_name();
  std::vector<std::shared_ptr<Component::Image>> lines;
  create_dialog(c, text, lines);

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

  const double h = 0.75 * interface_scale();
  const double n = double(lines.size());
  // Lines follow each other at the font's spacing, outlines included.
  const double skip = m_content.get<Component::Font>("Dialog", "font")->line_skip(true);
  int x = int(anchor.x());
  const int y0 = int(anchor.y());
  int top = y0 - int(n * skip * h);
  top = std::max(top, speech_top);
  double t = 1.0;
  for (const auto& image : lines)
  {
    const double half = image->width() * h * 0.5;
    // A line wider than the room between both ends is centred and shrinks
    // into it; moved in from one end it would pass the other.
    if (2 * half > speech_right - speech_left)
    {
      x = int(screen_width / 2);
      t = std::min(t, (speech_right - speech_left) / (image->width() * h));
      continue;
    }
    if (x + half > speech_right)
      x = int(speech_right - half);
    if (x - half < speech_left)
      x = int(half + speech_left);
  }
  // A text taller than the screen shrinks; one that would pass its bottom
  // rises.
  t = std::min(t, (screen_height - 2 * screen_margin) / (n * skip * h));
  const double step = skip * h * t;
  top = std::min(top, int(screen_height - screen_margin - (n - 0.5) * step));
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
