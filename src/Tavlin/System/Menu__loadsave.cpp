// The save and load menus and what their rows do: choosing a slot, asking
// before a save is written over or a game is loaded; and the boxes that
// tell of a write that failed: a save, the settings, Quit's.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Files/Save_slots.hpp>
#include <Tavlin/Utils/locales.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;
using Save_info = Files::Save_slots::Save_info;

namespace
{
// Save_1, Load_auto: the slot is what follows the first underscore.
std::string slot_of(const std::string& name)
{
  return name.substr(name.find('_') + 1);
}

int row_y(std::size_t row)
{
  return 135 + 115 * int(row - 1);
}

std::shared_ptr<Save_info> record_of(const Content& content, const std::string& slot)
{
  return content.request<Save_info>("Save_" + slot, "info");
}
} // namespace

void Menu::choose_save_slot(const std::string&, const std::string& effect)
{
  const std::string slot = slot_of(effect);
  m_content.set<Text>("Savegame", "id", slot);
  if (record_of(m_content, slot))
  {
    hide_menu("Save");
    show_menu("Wanna_save");
    return;
  }
  emit("Game", "save");
  hide_menu("Save");
  show_menu("Saved");
}

void Menu::confirm_save(const std::string&, const std::string&)
{
  emit("Game", "save");
  hide_menu("Wanna_save");
  show_menu("Saved");
}

void Menu::cancel_save(const std::string&, const std::string&)
{
  hide_menu("Wanna_save");
  show_menu("Save");
}

void Menu::choose_load_slot(const std::string&, const std::string& effect)
{
  m_content.set<Text>("Savegame", "id", slot_of(effect));
  hide_menu("Load");
  show_menu("Wanna_load");
}

void Menu::confirm_load(const std::string&, const std::string&)
{
  if (signal("Game", "prevent_restart"))
    return;
  emit("Game", "load");
  emit("Game", "reset");
  emit("Music", "stop");
  hide_menu("Wanna_load");
  status()->pop();
}

void Menu::cancel_load(const std::string&, const std::string&)
{
  hide_menu("Wanna_load");
  show_menu("Load");
}

void Menu::show_write_failure(const std::string& title)
{
  auto failure = m_content.request<Text>("Saves", "failure");
  const std::string current = m_content.value<Text>("Game", "current_menu", std::string());
  // Saved was shown when the save was asked for; the file did not come.
  if (!failure || !status()->is(Status::in_menu) || contains({"Save_failed", "Quit_failed"}, current)
      || (title == "Save" && current != "Saved"))
    return;
  hide_menu(current);
  m_content.set<Text>("Save_failed", "back", current == "Saved" ? std::string("Save") : current);
  m_content.set<Text>("Save_failed_message", "text", failure->value());
  remove(failure);
  auto tree = new_menu("Save_failed", 3);
  make_text_menu_title((*tree)[0], title);
  make_text_menu_text((*tree)[1], "Save_failed_message", true);
  make_oknotok_item((*tree)[2], true);
  show_menu("Save_failed");
}

void Menu::back_from_write_failure(const std::string&, const std::string&)
{
  hide_menu("Save_failed");
  show_menu(m_content.value<Text>("Save_failed", "back", std::string("Save")));
}

void Menu::show_quit_failure()
{
  std::string message;
  if (auto failure = m_content.request<Text>("Saves", "failure"))
  {
    message = failure->value() + "\n";
    remove(failure);
  }
  auto question = m_content.request<Text>("Quit_anyway", "text");
  message += question ? locale(question->value()) : "Quit anyway?";
  // Cancel goes back to the menu that quit: the main menu or the end panel.
  const std::string current = m_content.value<Text>("Game", "current_menu");
  hide_menu(current);
  m_content.set<Text>("Quit_failed", "back", current);
  m_content.set<Text>("Quit_failed_message", "text", message);
  auto tree = new_menu("Quit_failed", 3);
  make_text_menu_title((*tree)[0], "Quit");
  make_text_menu_text((*tree)[1], "Quit_failed_message", true);
  make_oknotok_item((*tree)[2], false);
  show_menu("Quit_failed");
}

std::string Menu::played_text(double seconds) const
{
  const auto locale = m_content.get<Text>(GAME_CURRENT_LOCALE);
  std::string label = capitalized(locale_get("Game_time", "text"), locale ? locale->value() : "");
  // The units in the language's words, where the game gives them.
  const auto unit = [&](const char* id, const char* fallback) {
    return m_content.request<Text>(id, "text") ? locale_get(id, "text") : std::string(fallback);
  };
  const std::string time = time_to_string(seconds, unit("Time_hours", "h"), unit("Time_minutes", "min"));
  // A game may set the time in its own words, where "{time}" stands.
  if (const auto at = label.find("{time}"); at != std::string::npos)
    return label.replace(at, 6, time);
  return label + " = " + time;
}

void Menu::init_loadsave_menus()
{
  // The time played alone, in the language's units as played_text gives
  // them.
  const auto time_in_units = [&](double seconds) {
    const auto unit = [&](const char* id, const char* fallback) {
      return m_content.request<Text>(id, "text") ? locale_get(id, "text") : std::string(fallback);
    };
    return time_to_string(seconds, unit("Time_hours", "h"), unit("Time_minutes", "min"));
  };
  // A record comes from a save file: its room may be one the current
  // language has no line for. Its first letter is a capital by the
  // language's rules, as the names on the screen are.
  const auto locale = m_content.get<Text>(GAME_CURRENT_LOCALE);
  auto room_of = [&](const Save_info& record) {
    return capitalized(locale_or_line(std::get<0>(record.value())), locale ? locale->value() : "");
  };
  // The time played, then when it was saved, so that two saves of one room
  // tell apart at a glance: the time without its label, which leaves the
  // date room on the row's one line.
  auto played_on = [&](double seconds, std::int64_t date) {
    const std::string saved = date_to_string(date);
    return saved.empty() ? played_text(seconds) : time_in_units(seconds) + " \u00b7 " + saved;
  };
  auto played_and_saved = [&](const Save_info& record) {
    return played_on(std::get<1>(record.value()), std::get<2>(record.value()));
  };
  struct Row
  {
    std::string id;
    std::string title;
    std::string subtitle;
  };

  // The Save menu offers the used slots up to the first free one, and that
  // free one while there is room: a slot with a record is never offered as
  // free.
  std::vector<std::string> numbered;
  std::copy_if(Config::save_ids.begin(), Config::save_ids.end(), std::back_inserter(numbered),
               [](const std::string& slot) { return slot != "auto"; });
  std::vector<Row> save_rows;
  for (const std::string& slot : numbered)
  {
    const auto record = record_of(m_content, slot);
    if (record)
      save_rows.push_back({"Save_" + slot, slot + ". " + room_of(*record), played_and_saved(*record)});
    else
    {
      save_rows.push_back({"Save_" + slot, slot + ". ", locale_get("Free_slot", "text")});
      break;
    }
  }
  // The Load menu lists every slot with a record, the autosave first; a
  // slot without one (never used, removed, damaged) leaves no hole.
  std::vector<Row> load_rows;
  const std::string autosave = m_content.request<Text>("Auto_slot", "text") ? locale_get("Auto_slot", "text") : "(Auto)";
  for (const std::string& slot : Config::save_ids)
    if (auto record = record_of(m_content, slot))
      load_rows.push_back({"Load_" + slot,
                           Files::Save_slots::slot_label(slot, autosave) + room_of(*record),
                           played_and_saved(*record)});

  // Every row at one size, however many there are and whatever room a save
  // names: the size at which the longest lower line a row can have (a
  // hundred hours less a minute, and a date) keeps to it, so that a time
  // and a date are always read whole; a room's name too long for its row
  // is cut.
  const double share = fitting_share({list_row_fit("", played_on(99 * 3600 + 59 * 60, 0))});
  auto make_row = [&](Node node, const Row& row, int y) {
    make_list_row(node, row.id, y, {"slot", row.title, "info", row.subtitle}, share);
  };

  auto save = new_menu("Save", save_rows.size() + 2);
  make_text_menu_title((*save)[0], "Save");
  for (std::size_t i = 1; i <= save_rows.size(); ++i)
    make_row((*save)[i], save_rows[i - 1], row_y(i));
  make_oknotok_item((*save)[save_rows.size() + 1], true);

  auto load = new_menu("Load", std::max<std::size_t>(load_rows.size(), 1) + 2);
  make_text_menu_title((*load)[0], "Load");
  for (std::size_t j = 1; j <= load_rows.size(); ++j)
    make_row((*load)[j], load_rows[j - 1], row_y(j));
  if (load_rows.empty())
    make_text_menu_text((*load)[1], "No_savegame");
  make_oknotok_item((*load)[std::max<std::size_t>(load_rows.size(), 1) + 1], true);
}

} // namespace Tavlin::System
