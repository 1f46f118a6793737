// What the menu buttons do, apart from the save and load slots.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Simple.hpp>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

void Menu::open_exit_entry(const std::string&, const std::string& effect)
{
  hide_menu("Exit");
  show_menu(effect);
}

void Menu::quit_game(const std::string&, const std::string&)
{
  // The game ends once the autosave and the settings are written; the
  // menu stays until then.
  if (!signal("Game", "prevent_exit"))
    emit("Game", "quit");
  else
  {
    hide_menu("Exit");
    status()->pop();
  }
  // The autosave is written even when quitting is prevented.
  emit("Game", "save");
  m_content.set<Text>("Savegame", "id", std::string("auto"));
}

void Menu::open_support(const std::string&, const std::string&)
{
  emit("Game", "support");
}

void Menu::close_menu(const std::string& menu, const std::string&)
{
  hide_menu(menu);
  status()->pop();
}

void Menu::start_game_from_beginning()
{
  m_content.set<Component::Variable>("Game", "new_room",
                                     m_content.get<Text>("Game", "init_new_room"));
  m_content.set<Component::Variable>("Game", "new_room_origin",
                                     m_content.get<Text>("Game", "init_new_room_origin"));
}

void Menu::start_new_game(const std::string&, const std::string&)
{
  if (signal("Game", "prevent_restart"))
    return;
  if (auto room = m_content.request<Text>("Force_load", "room"))
  {
    m_content.set<Component::Variable>("Game", "new_room", room);
    if (auto origin = m_content.request<Text>("Force_load", "origin"))
      m_content.set<Component::Variable>("Game", "new_room_origin", origin);
    else
      m_content.set<Text>("Game", "new_room_origin", room->value() + "_test");
  }
  else
    start_game_from_beginning();
  emit("Game", "reset");
  emit("Music", "stop");
  hide_menu("New_game");
  status()->pop();
  status()->push(Status::locked);
}

void Menu::restart_from_end(const std::string&, const std::string&)
{
  start_game_from_beginning();
  emit("Game", "reset");
  emit("Music", "stop");
  hide_menu("End");
  status()->pop();
  status()->push(Status::locked);
}

void Menu::leave_game(const std::string&, const std::string&)
{
  // As Quit: the game ends once the settings are written, or the player
  // chooses in the box that tells a write that failed.
  emit("Game", "quit");
}

void Menu::quit_anyway(const std::string&, const std::string&)
{
  // What Quit could not write stays as it is: nothing is written again.
  emit("Game", "quit_anyway");
}

void Menu::cancel_new_game(const std::string&, const std::string&)
{
  hide_menu("New_game");
  show_menu("Exit");
}

void Menu::back_to_exit_menu(const std::string& menu, const std::string&)
{
  hide_menu(menu);
  show_menu("Exit");
}

void Menu::back_from_quit_failure(const std::string& menu, const std::string&)
{
  hide_menu(menu);
  show_menu(m_content.value<Text>("Quit_failed", "back", std::string("Exit")));
}

} // namespace Tavlin::System
