#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/System/Requests.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

// The fade-in of a music that comes back after a refused load.
constexpr double music_return_seconds = 0.5;

File_IO::File_IO(Content& content, Game_observer* observer)
  : Base(content)
  , m_data(content, observer)
  , m_folder(content)
  , m_settings(content, m_folder)
  , m_saves(content, m_folder, m_data)
{
}

void File_IO::choose_per_user_folder()
{
  Files::Per_user_folder::choose(m_data.init().game_id());
}

void File_IO::claim_per_user_folder()
{
  m_folder.claim();
}

void File_IO::remove_stale_temporary_files()
{
  std::vector<std::string> written = m_saves.file_names();
  written.push_back(m_settings.file_name());
  m_folder.remove_stale_temporary_files(std::move(written));
}

void File_IO::read_config()
{
  m_settings.read();
}

void File_IO::read_init()
{
  m_data.init().read_init([this](const Third_party::Yaml& init) { read_player_files(init); });
}

void File_IO::read_player_files(const Third_party::Yaml& init)
{
  m_saves.read_savefiles(init);
  std::vector<std::string> unread;
  if (auto notice = m_settings.take_unread_notice())
    unread.push_back(*notice);
  for (std::string& notice : m_saves.take_unread_notices())
    unread.push_back(std::move(notice));
  m_folder.tell_start_notices(unread);
}

void File_IO::read_room(const std::string& room)
{
  m_data.read_room(room);
}

bool File_IO::write_config()
{
  return m_settings.write();
}

bool File_IO::write_savefile()
{
  return m_saves.write_savefile();
}

void File_IO::run()
{
  // A load takes the slot of Savegame:id, so that a save asked for in the
  // same frame has none left: it is dropped rather than written to a slot
  // chosen for the load.
  const bool loaded = receive("Game", "load");
  if (loaded && !m_saves.load_requested_savefile())
    bring_music_back();
  // Seen through a variable or a conditional; anything but a text stays pending.
  if (auto request = m_content.request<Text>("Game", "new_room"))
  {
    const std::string room = request->value();
    // A fast-forward asked for in the old room does not carry over.
    receive("Time", "speedup");
    m_data.read_room(room);
    remove("Game", "new_room");
    emit("Game", "clear_notifications");
  }
  // A number added in the middle of a room is callable at once, not from
  // the next room on.
  if (receive("phone_numbers", "added"))
    m_data.read_phone_number_actions();
  if (receive("Saves", "look_again"))
    m_saves.look_at_slots_again();
  if (auto page = m_content.request<Text>("Help", "page"))
  {
    m_folder.write_help_page(page->value());
    remove(page);
  }
  // Quit writes the autosave and the settings first: the game ends once
  // they are written, or the player chooses (Game:quit_failed).
  const bool quitting = receive("Game", "quit");
  const bool configure = receive("Game", "config_changed");
  const bool save_asked = receive("Game", "save") && !loaded;
  const auto slot = save_asked ? std::optional(m_content.value<Text>("Savegame", "id")) : std::nullopt;
  if (quitting)
    emit("Game", m_folder.write_at_quit(end_writes(), slot) ? "exit" : "quit_failed");
  else
  {
    if (slot)
      m_saves.write_savefile();
    if (configure)
      m_settings.write();
  }
  if (receive("Game", "quit_anyway"))
  {
    m_folder.quit_anyway();
    emit("Game", "exit");
  }
}

void File_IO::bring_music_back()
{
  // The menus stopped the music for the load: it comes back from where it
  // stopped.
  if (m_content.request<Component::Music>("Game", "music"))
  {
    const double now = time_of(Timeline::interface);
    m_content.set<Request::Fade>(Request::music, Request::fade,
                                 std::tuple(now, now + music_return_seconds, true));
  }
}

std::optional<std::string> File_IO::pending_save()
{
  if (!receive("Game", "save"))
    return std::nullopt;
  return m_content.value<Text>("Savegame", "id");
}

Files::Per_user_folder::End_writes File_IO::end_writes()
{
  return {[this] { return m_settings.write(); },
          [this](const std::string& slot) {
            m_content.set<Text>("Savegame", "id", slot);
            return m_saves.write_savefile();
          }};
}

bool File_IO::write_for_exit()
{
  return m_folder.write_for_exit(end_writes(), pending_save());
}

} // namespace Tavlin::System
