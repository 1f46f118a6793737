#include <Tavlin/System/Base.hpp>

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Utils/check.hpp>

namespace Tavlin::System
{

double interface_scale(const Content& content)
{
  // The setting, so that a test's own store sets it and no copy outlives it.
  constexpr int setting_of_scale_1 = 6;
  return content.value<Component::Simple<int>>("Interface", "scale", setting_of_scale_1)
         / double(setting_of_scale_1);
}

double Base::interface_scale() const
{
  return System::interface_scale(m_content);
}

View Base::view() const
{
  return View{m_content.value<Component::Position>(CAMERA_POSITION),
              m_content.value<Component::Simple<double>>(CAMERA_ZOOM)};
}

double Base::time_of(Timeline timeline) const
{
  return m_content.value<Component::Simple<double>>(timeline == Timeline::world ? CLOCK_WORLD_TIME
                                                                                 : CLOCK_TIME);
}

namespace
{

// Where the image stands on the screen, drawn at the point at this scale.
Box screen_box(const Component::Image& image, const Point& p, double s)
{
  const double left = p.x() - image.origin().x() * s;
  const double top = p.y() - image.origin().y() * s;
  return Box{left, top, left + image.width() * s, top + image.height() * s};
}

// The part (_head, _body) of every character whose body is drawn, as a
// rectangle of the screen, into the vector.
void character_part_boxes(const Content& content, const char* part_name, std::vector<Box>& boxes)
{
  boxes.clear();
  // Built in place: a frame's look-ups allocate nothing once it has grown.
  static thread_local std::string part;
  const View view{content.value<Component::Position>(CAMERA_POSITION),
                  content.value<Component::Simple<double>>(CAMERA_ZOOM)};
  for (const auto& [id, group] : content.handle_map("group"))
  {
    part.assign(id.entity()).append("_body");
    auto body = content.request<Component::Image>(part, "image");
    if (!body || !body->on())
      continue;
    part.assign(id.entity()).append(part_name);
    auto image = content.request<Component::Image>(part, "image");
    auto position = content.request<Component::Position>(part, "position");
    if (!image || !position)
      continue;
    boxes.push_back(screen_box(*image, view.to_screen(position->value()), image->scale() * view.zoom));
  }
}

} // namespace

void Base::head_boxes(const Content& content, std::vector<Box>& heads)
{
  character_part_boxes(content, "_head", heads);
}

void Base::body_boxes(const Content& content, std::vector<Box>& bodies)
{
  character_part_boxes(content, "_body", bodies);
}

void Base::talk_boxes(const Content& content, std::vector<Box>& lines)
{
  lines.clear();
  static thread_local std::string line;
  for (std::size_t i = 0;; ++i)
  {
    line.assign("Comment_").append(std::to_string(i));
    auto image = content.request<Component::Image>(line, "image");
    auto position = content.request<Component::Position>(line, "position");
    if (!image || !position)
      return;
    if (!image->on() || image->alpha() == 0)
      continue;
    lines.push_back(screen_box(*image, position->value(), image->scale()));
  }
}

const std::string& Base::locale(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  if (!table)
    return line;
  return table->get(line);
}

const std::string& Base::locale_or_line(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  const std::string* translation = table ? table->request(line) : nullptr;
  return translation ? *translation : line;
}

std::string Base::optional_text(std::string_view id, const char* fallback) const
{
  auto text = m_content.request<Component::Simple<std::string>>(id, "text");
  return text ? locale_or_line(text->value()) : fallback;
}

const std::string& Base::locale_get(std::string_view entity, std::string_view component) const
{
  if (component == "text")
    return locale(interface_text(entity)->value());
  return locale(m_content.value<Component::Simple<std::string>>(entity, component));
}

std::shared_ptr<Component::Simple<std::string>> Base::interface_text(std::string_view id) const
{
  auto text = m_content.request<Component::Simple<std::string>>(id, "text");
  if (!text)
  {
    // A text the engine shows itself: the game's list of them lacks it.
    // Told at the list, as the game check tells it, unless a step asked
    // for it.
    const Fixed_place list(current_place().words.empty()
                             ? m_content.value<Component::Simple<Game_place>>("Interface_texts", "place",
                                                                              {"data/init.yaml", ""})
                             : Game_place{});
    check(false, "text: the engine shows the texts " + std::string(id)
                   + ", which the list gives no value: add {id: ..., value: ...} for each");
  }
  return text;
}

namespace
{
// For a fault of the game met outside any step: the action that entered the
// room, else the room.
Game_place room_place(const Content& content)
{
  if (!current_place().words.empty())
    return {};
  const std::string room = content.value<Component::Simple<std::string>>("Game", "current_room", "");
  return content.value<Component::Simple<Game_place>>(
    "Game", "arrival_place", {room.empty() ? "" : "data/rooms/" + room + ".yaml, room " + room, ""});
}
} // namespace

const std::string& Base::player_name() const
{
  auto name = m_content.request<Component::Simple<std::string>>("Player", "name");
  if (!name)
  {
    const Fixed_place place(room_place(m_content));
    check(false, "no character is the player yet: a step control: [<character>] must come first");
  }
  return name->value();
}

std::shared_ptr<Component::Position> Base::player_body() const
{
  const std::string& player = player_name();
  auto body = m_content.request<Component::Position>(player + "_body", "position");
  if (!body)
  {
    const Fixed_place place(room_place(m_content));
    check(false, "The player's character " + player + " has no body in this room: list it, with a "
                   "skin, in the room's characters or among the characters of data/init.yaml");
  }
  return body;
}

} // namespace Tavlin::System
