// Notifications: made, made anew, taken away, and placed.
#include <Tavlin/System/Interface_notices.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Depth.hpp>

#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <vector>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Absolute = Component::Absolute_position;
using Relative = Component::Relative_position;

// The widest a notification is drawn.
constexpr double widest_notification = screen_width - 2 * screen_margin;
// The widest a notice's lines run, at every size: three quarters of the
// screen, a line of talk's width at Large. Wider, a notice is a panel across
// the room rather than a message over it.
constexpr double widest_notice_line = screen_width * 3 / 4;
// The least a notice's lines hold, in the pixels of its text's own size:
// some thirty letters. A room narrower at the notice's size (beside a menu's
// panel) has it written smaller rather than a few words to a line down the
// screen, though never smaller than at the smallest interface size.
constexpr double least_notice_measure = 1200;
constexpr double smallest_notice_scale
  = label_scale * Config::interface_sizes.front().setting / Config::normal_interface_size;
// The widest a hint (the notice that asks for a second press) is drawn: a
// line at the screen's edge, half the screen at most, written smaller where
// its words need more.
constexpr double widest_hint = screen_width / 2;
// How far a notification keeps from the menu panel shown beside it.
constexpr double panel_gap = 24;

// A notice's look: the game's caps and a rectangle of their colour behind
// a text drawn whole, the back nearly opaque, so that it reads as the
// game's own message over any room rather than as a grey overlay.
struct Look
{
  const char* text_colour;
  std::uint8_t back_alpha;
  const char* left_cap;
  const char* right_cap;
  int r, g, b;
};
constexpr std::uint8_t text_alpha = 255;
constexpr Look plain_look{"000000", 230, "White_left_circle", "White_right_circle", 255, 255, 255};
constexpr Look achievement_look{"443700", 230, "Yellow_left_circle", "Yellow_right_circle", 255, 240, 182};

// The length in bytes of the head of a line too wide for the room: up to
// its last slash that fits, else its last whole character that does, and
// one whole character at least, so that each line takes something from the
// text whatever the room.
std::size_t fitting_head(const Component::Font& font, const std::string& line, double room)
{
  auto whole = [&](std::size_t end) { return end == line.size() || (line[end] & 0xC0) != 0x80; };
  std::size_t first = 1;
  while (!whole(first))
    ++first;
  for (std::size_t slash = line.rfind('/', line.size() - 1); slash != std::string::npos && slash + 1 >= first;
       slash = slash == 0 ? std::string::npos : line.rfind('/', slash - 1))
    if (slash + 1 < line.size() && font.width(line.substr(0, slash + 1)) <= room)
      return slash + 1;
  std::size_t head = first;
  for (std::size_t end = first + 1; end < line.size(); ++end)
    if (whole(end))
    {
      if (font.width(line.substr(0, end)) > room)
        break;
      head = end;
    }
  return head;
}

// The lines of a text within the room, a path too wide for it broken
// after one of its slashes (else after its last character that fits), so
// that a file's place stays readable at the interface's size.
std::vector<std::string> notice_lines(const Component::Font& font, const std::string& text, double room)
{
  std::vector<std::string> lines;
  for (std::string line : font.wrapped(text, room))
  {
    while (line.size() > 1 && font.width(line) > room)
    {
      const std::size_t head = fitting_head(font, line, room);
      if (head >= line.size())
        break;
      lines.push_back(line.substr(0, head));
      line.erase(0, head);
    }
    lines.push_back(line);
  }
  return lines;
}

// The tallest a notification is drawn: half the screen, so that a long
// notice leaves the room in sight.
constexpr double tallest_notification = screen_height / 2;

// A plain notice's lines within the room, beside its caps, and the scale it
// is drawn at: the interface's own, or a smaller one where the room would
// not hold the least measure, or where its lines would be taller than a
// notice is drawn: the largest at which, wrapped anew to the room, they are
// not.
struct Wrapped_notice
{
  std::vector<std::string> lines;
  double scale;
};

Wrapped_notice wrapped_notice(const Component::Font& font, const std::string& text, double room, int caps, double k)
{
  double scale = std::min(k, std::max(room / (least_notice_measure + caps), smallest_notice_scale));
  for (;;)
  {
    std::vector<std::string> lines = notice_lines(font, text, room / scale - caps);
    const double height = (label_back_height + double(lines.size() - 1) * font.line_skip()) * scale;
    if (height <= tallest_notification || scale < 0.01)
      return {std::move(lines), scale};
    scale *= std::min(0.97, tallest_notification / height);
  }
}

void settle(Image& image, std::uint8_t alpha, double scale, int z)
{
  image.set_alpha(alpha);
  image.set_scale(scale);
  image.z() = z;
  image.set_collision(Collision_type::UNCLICKABLE);
}
} // namespace

void Notices::update(bool relaid)
{
  const bool new_room = signal("Game", "in_new_room");
  // Whatever the order of the walk, each notification is handled alone; the
  // texts go after it, so that the walk never loses its place.
  std::vector<Content::Handle> ended;
  const double space = room();
  for (const auto& [id, notification] : components("notification"))
  {
    const std::string& e = notification->entity();
    const Label_names& notice = label_names(e);
    if (receive(e, "end_notification") || new_room)
    {
      labels().erase(notice, !new_room);
      ended.push_back(notification);
    }
    else if (!m_content.request<Image>(e, "image"))
    {
      if (receive(e, "is_hint"))
        m_hints.push_back(e);
      build(notice, receive(e, "is_achievement"), true);
    }
    else if (relaid || m_content.value<Component::Simple<double>>(e, "room") != space)
    {
      // The logic has given it the new language's words, or its room has
      // changed: a menu's panel shown or gone, another interface size.
      const bool achievement = bool(m_content.request<Image>(notice.star, "image"));
      labels().erase(notice, false);
      build(notice, achievement, false);
    }
  }
  for (const auto& notification : ended)
  {
    std::erase(m_hints, notification->entity());
    remove(notification);
  }
  // An end without its notification does not outlive the frame.
  components("end_notification").clear();
}

double Notices::room() const
{
  return std::min(widest_beside_panel(), line_limit());
}

double Notices::line_limit() const
{
  const Config::Interface_size* size = Config::interface_size_of(interface_size());
  return std::min(widest_notice_line, double(size ? size->line_limit : Config::interface_sizes.back().line_limit));
}

double Notices::widest_beside_panel() const
{
  // Over a menu (the end screen's achievements), left of its panel, where
  // that leaves a quarter of a line of talk's width; a panel wider (a
  // picture filling the screen) leaves the notice as wide as in play, over
  // the panel, where the layout keeps it off the menu's texts.
  auto panel = m_content.request<Image>("Menu_background", "image");
  if (!panel || !panel->on())
    return widest_notification;
  const double left = m_content.get<Component::Position>("Menu_background", "position")->value().x()
                      - panel->origin().x() * panel->scale();
  const double beside = left - panel_gap - screen_margin;
  return beside >= line_limit() / 4 ? std::min(widest_notification, beside) : widest_notification;
}

void Notices::build(const Label_names& notice, bool achievement, bool appear)
{
  const std::string& e = notice.id;
  // At Huge as at Large, so that a notice of a few lines keeps to a corner
  // of the screen.
  const double k = label_scale * std::min(interface_scale(), Config::largest_panel_scale);
  const bool hint = std::find(m_hints.begin(), m_hints.end(), e) != m_hints.end();
  const Look& look = achievement ? achievement_look : plain_look;
  if (appear)
    m_content.set<Component::Simple<double>>(e, Store_name::creation_time, now());
  auto group = m_content.set<Component::Group>(e, "group");
  const std::string& text = m_content.value<Component::Simple<std::string>>(e, "notification");
  const auto left_cap = m_content.get<Image>(look.left_cap, "image");
  const auto right_cap = m_content.get<Image>(look.right_cap, "image");

  std::shared_ptr<Image> star;
  if (achievement)
  {
    star = m_content.set<Image>(notice.star, "image", *m_content.get<Image>("Star", "image"));
    star->on() = true;
    star->set_relative_origin(0.5, 0.5);
    settle(*star, text_alpha, k, Depth::front);
    group->add(star);
  }
  const double widest = std::min(hint ? widest_hint : widest_notice_line, widest_beside_panel());
  // At the interface's size on as many lines as its room asks for.
  // Achievements keep to one line beside their star, hints to one line.
  const double space = room();
  m_content.set<Component::Simple<double>>(e, "room", space);
  const auto& font = *m_content.get<Component::Font>("Interface", "font");
  const Wrapped_notice wrapped = achievement || hint ? Wrapped_notice{{text}, k}
                                             : wrapped_notice(font, text, space,
                                                              left_cap->width() + right_cap->width(), k);
  const std::vector<std::string>& lines = wrapped.lines;
  auto text_image = m_content.set<Image>(e, "image", font, look.text_colour, joined(lines, "\n"), false);
  text_image->set_relative_origin(0.5, 0.5);
  settle(*text_image, text_alpha, k, Depth::front);
  group->add(text_image);
  const int wt = text_image->width();
  // The text's width and the star's room, as an even number of pixels.
  const int w = 2 * (star ? int(star->width() / 4.0 + 20 + wt / 2) : wt / 2);

  // One line stands between the round caps; several in a box as wide, as
  // much taller as its lines, its corners rounded by the same caps.
  const int extra = text_image->height() - font.line_skip();
  auto body = lines.size() == 1
                ? Third_party::SDL::compose({left_cap->core(),
                                             Third_party::SDL::create_rectangle(w, label_back_height, look.r,
                                                                                look.g, look.b, 255, true)
                                               .first,
                                             right_cap->core()})
                : Third_party::SDL::compose_box(left_cap->core(), right_cap->core(), w, label_back_height + extra,
                                                look.r, look.g, look.b);
  auto back = m_content.set<Image>(notice.back, "image", body, Depth::over_cursor, Collision_type::UNCLICKABLE);
  back->set_relative_origin(0, 0);
  settle(*back, look.back_alpha, k, Depth::over_cursor);
  back->on() = true;
  group->add(back);

  // Only a back wider or taller than the screen allows makes this
  // notification smaller: an achievement too long for its line, a text of
  // more lines than the screen holds.
  const double scale = std::min({wrapped.scale, widest / back->width(), tallest_notification / back->height()});
  if (scale < k)
    for (const auto& image : {back, text_image, star})
      if (image)
        image->set_scale(scale);

  // The layout stacks the backs, before the frame is drawn; the text and
  // the star hang on them. Made anew, it stays where it stood till then.
  const auto stood = m_content.request<Component::Position>(notice.back, "position");
  auto corner = m_content.set<Absolute>(notice.back, "position", stood ? stood->value() : Point(0, 0), true);
  const double middle = back->height() * scale / 2;
  if (star)
  {
    const double star_x = scale * (star->width() + 40) / 2;
    m_content.set<Relative>(notice.star, "position", corner, Vector(star_x, middle), 1.0);
    m_content.set<Relative>(e, "position", corner, Vector(star_x + scale * (wt + 120) / 2, middle), 1.0);
  }
  else
    m_content.set<Relative>(e, "position", corner, Vector(back->width() * scale / 2, middle), 1.0);
  if (appear)
    labels().animate(notice, Interface_types::Animation_style::FADE, false, Point(0, 0));
}

void Notices::place(Layout_pass& pass)
{
  // In a cutscene, and over a close-up, which is read from its top as a
  // page is (a notice's pin, a lock's face), they stack from the bottom.
  const bool from_bottom = status()->is(Status::cutscene, Status::in_window, Status::in_code);
  // In the order of their numbers.
  m_shown.clear();
  for (const auto& [id, notification] : components("notification"))
  {
    const Label_names& notice = label_names(notification->entity());
    auto back = m_content.request<Image>(notice.back, "image");
    auto at = m_content.request<Absolute>(notice.back, "position");
    auto group = m_content.request<Component::Group>(notification->entity(), "group");
    if (back && at && group)
      m_shown.push_back({notification_number(notification->entity()), back.get(), at.get(), group.get()});
  }
  std::sort(m_shown.begin(), m_shown.end(), [](const Notice& a, const Notice& b) { return a.number < b.number; });
  if (m_moves.size() < m_shown.size())
    m_moves.resize(m_shown.size(), {-1, Vector(Point::invalid())});
  // Stacked from their corner, each the interface's margin past the one
  // before; down (from the bottom up) or aside where a face, a line of talk
  // or a button is in the way.
  double next = from_bottom ? screen_height - screen_margin : screen_margin;
  const Ways ways{.up = from_bottom, .down = !from_bottom, .left = false, .right = true};
  for (std::size_t n = 0; n < m_shown.size(); ++n)
  {
    const Image& back = *m_shown[n].back;
    const double height = back.height() * back.scale();
    const Point home(screen_margin, from_bottom ? next - height : next);
    const Box home_box = drawn_box(back, home, back.scale());
    // Where this notification was left, not another that stood there.
    auto& [number, left] = m_moves[n];
    const std::span<const Box> box(&home_box, 1);
    const Vector previous = number == m_shown[n].number ? left : Vector(Point::invalid());
    Vector move = pass.settle(box, ways, previous);
    // Where the stack's ways hold no place clear of the texts and the faces
    // (a band of choices across the top, faces below it, a notice of many
    // lines), the nearest place anywhere that is; then the nearest clear of
    // the texts alone: a notice is there to be read, and a face covered for
    // a few seconds hides less than a notice that never shows.
    for (std::size_t tiers = most_tiers; tiers > 0; --tiers)
      if (!pass.clear(box, move, tiers))
        if (const auto free = pass.free_place(home_box, tiers))
        {
          move = *free;
          break;
        }
    // Without a place clear of every text it waits unseen (the next ones
    // stack as if it were there) until it has one.
    const bool hidden = !pass.clear(box, move, 1);
    if (m_shown[n].back->on() == hidden)
      m_shown[n].group->apply([hidden](const std::shared_ptr<Image>& image) { image->on() = !hidden; });
    number = m_shown[n].number;
    left = move;
    const Point target = home + move;
    if (m_shown[n].at->value() != target)
      m_shown[n].at->set(target);
    const Box placed = moved(home_box, move);
    if (!hidden)
      pass.keep(placed);
    next = from_bottom ? placed.ymin - screen_margin : placed.ymax + screen_margin;
  }
}

} // namespace Tavlin::System
