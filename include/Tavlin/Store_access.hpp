#pragma once

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavlin
{

// The store, short forms of its operations, the game status and the
// translation of texts: what the systems, the readers and writers of the
// game's files, and the parts they delegate to use.
class Store_access
{
public:
  explicit Store_access(Content& content)
    : m_content(content)
  {
  }

protected:
  Content::Map& components(std::string_view component) { return m_content.components(component); }
  std::vector<Content::Handle> snapshot(std::string_view component) const
  {
    return m_content.snapshot(component);
  }
  // Into the caller's vector, which keeps its room between calls.
  void snapshot(std::string_view component, std::vector<Content::Handle>& out) const
  {
    m_content.snapshot(component, out);
  }
  bool remove(std::string_view entity, std::string_view component, bool optional = false)
  {
    return m_content.remove(entity, component, optional);
  }
  bool remove(const Content::Handle& component, bool optional = false)
  {
    return m_content.remove(component, optional);
  }
  void emit(std::string_view entity, std::string_view component)
  {
    m_content.emit(entity, component);
  }
  bool receive(std::string_view entity, std::string_view component)
  {
    return m_content.receive(entity, component);
  }
  bool signal(std::string_view entity, std::string_view component) const
  {
    return m_content.signal(entity, component);
  }

  std::shared_ptr<Component::Status> status() const
  {
    return m_content.get<Component::Status>(GAME_STATUS);
  }

  // The translation of a line into the current language, or the line itself
  // while no translation table is stored.
  const std::string& locale(const std::string& line) const;
  const std::string& locale_get(std::string_view entity, std::string_view component) const;
  // The text of the id, as data/init.yaml lists it (or a text entity); one
  // that the game lacks ends the program in the check's words, at the list.
  std::shared_ptr<Component::Simple<std::string>> interface_text(std::string_view id) const;
  // As locale(), but a line the table lacks is given back as written: for
  // texts that come from outside the game data (a save's room name).
  const std::string& locale_or_line(const std::string& line) const;
  // An interface text that a game may leave out, translated; the engine's
  // own English words where the game has none.
  std::string optional_text(std::string_view id, const char* fallback) const;

  // The player's character, as `control` named it, and where its body
  // stands in the room. A game that names none yet, or a room that lacks
  // it, ends the program in the words of the game check, at the step that
  // runs, else at the room.
  const std::string& player_name() const;
  std::shared_ptr<Component::Position> player_body() const;

  Content& m_content;
};

// The time played so far: the saved games' time and this run's, less what
// does not count, a menu or a room load still going on included, so that a
// save written under a menu (the autosave of Quit) counts the menu's time no
// more than one written as it closes.
double played_time(const Content& content);

} // namespace Tavlin
