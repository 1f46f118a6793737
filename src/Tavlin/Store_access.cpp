/*
 * Reads texts, the player and the played time out of the content store. What a game may leave out
 * is answered with the line itself or a fallback. What it must have, an interface text, a player
 * and the player's body, ends in a failed check with a message. A Fixed_place is set before such a
 * check, so that the fault is told at a place in the game's data.
 */
#include <Tavlin/Store_access.hpp>

#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/check.hpp>

#include <algorithm>

namespace Tavlin
{

// Without a table the line itself comes back by reference, so it has to outlive the result.
const std::string& Store_access::locale(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  if (!table)
    return line;
  return table->get(line);
}

// Asks the table by request, so a line that the table lacks comes back untranslated.
const std::string& Store_access::locale_or_line(const std::string& line) const
{
  auto table = m_content.request<Component::Locale>("Game", "locale");
  const std::string* translation = table ? table->request(line) : nullptr;
  return translation ? *translation : line;
}

// The fallback is returned untranslated and must not be null, as a string is made of it.
std::string Store_access::optional_text(std::string_view id, const char* fallback) const
{
  auto text = m_content.request<Component::Simple<std::string>>(id, "text");
  return text ? locale_or_line(text->value()) : fallback;
}

const std::string& Store_access::locale_get(std::string_view entity, std::string_view component) const
{
  if (component == "text")
    return locale(interface_text(entity)->value());
  return locale(m_content.value<Component::Simple<std::string>>(entity, component));
}

std::shared_ptr<Component::Simple<std::string>> Store_access::interface_text(std::string_view id) const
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
  // A step already has a place of its own, so an empty one is given here.
  if (!current_place().words.empty())
    return {};
  const std::string room = content.value<Component::Simple<std::string>>("Game", "current_room", "");
  return content.value<Component::Simple<Game_place>>(
    "Game", "arrival_place", {room.empty() ? "" : "data/rooms/" + room + ".yaml, room " + room, ""});
}
} // namespace

const std::string& Store_access::player_name() const
{
  auto name = m_content.request<Component::Simple<std::string>>("Player", "name");
  if (!name)
  {
    const Fixed_place place(room_place(m_content));
    check(false, "no character is the player yet: a step control: [<character>] must come first");
  }
  return name->value();
}

std::shared_ptr<Component::Position> Store_access::player_body() const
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

// The time spent in an open menu is taken off while it lasts: with 100 saved, now at 50, 10
// discounted and a menu open since 45, the result is 100 + 50 - 10 - 5 = 135, and it stays there
// as now grows. That span must not be in the discounted time yet, or it would be taken off twice.
double played_time(const Content& content)
{
  using Seconds = Component::Simple<double>;
  const double now = content.value<Seconds>(CLOCK_TIME);
  const auto open = content.request<Seconds>("Time", "in_menu_start");
  const double uncounted = open ? std::max(0.0, now - open->value()) : 0.0;
  return content.value<Seconds>(CLOCK_SAVED_TIME) + now - content.value<Seconds>(CLOCK_DISCOUNTED_TIME) - uncounted;
}

} // namespace Tavlin
