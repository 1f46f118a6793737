#include <Tavlin/System/File_IO.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Files/Init_reader.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Requests.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Tavlin::System
{

using Text = Component::Simple<std::string>;

// The fade-in of a music that comes back after a refused load.
constexpr double music_return_seconds = 0.5;

File_IO::File_IO(Content& content, Packaged_asset_manager& packages, Game_observer* observer)
  : Base(content)
  , m_data(content, packages, screen_centre(), observer)
  , m_folder(content)
  , m_clean_up(content, m_folder)
  , m_help_page(content, m_folder, m_clean_up, packages)
  , m_settings(content, m_folder, m_clean_up)
  , m_saves(content, m_folder, m_clean_up, packages)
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
  written.push_back(Files::Help_page::file_name);
  m_clean_up.remove_stale_temporary_files(written);
}

void File_IO::read_config()
{
  m_settings.read();
}

void File_IO::read_init()
{
  m_data.read_init([this](const Third_party::Yaml& init) { read_player_files(init); });
  place_init_pictures();
}

void File_IO::place_init_pictures()
{
  using Position = Component::Absolute_position;
  m_content.set<Position>("Code_result", "position", screen_centre(), true);
  m_content.set<Position>("Menu_background", "position", screen_centre(), true);
  // Its top-right corner the interface's margin from the screen's top and
  // right edges.
  m_content.set<Position>("Fast_forward", "position", Point(screen_width - screen_margin, screen_margin), true);
  // Centred one and a half frames from the bottom-right corner of the screen.
  const auto spinner = m_content.get<Component::Animation>(LOADING_SPIN_IMAGE);
  m_content.set<Position>(LOADING_SPIN_POSITION, "Loading_spin", "position",
                          Point(screen_width - 1.5 * spinner->width(), screen_height - 1.5 * spinner->height()),
                          true);
}

void File_IO::read_player_files(const Third_party::Yaml& init)
{
  m_saves.read_savefiles(init);
  std::vector<std::string> unread;
  if (auto notice = m_settings.take_unread_notice())
    unread.push_back(*notice);
  for (std::string& notice : m_saves.take_unread_notices())
    unread.push_back(std::move(notice));
  for (std::string& notice : m_clean_up.take_start_notices())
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

void File_IO::run()
{
  const Asked asked = take_requests();
  if (asked.load && !m_saves.load_savefile(*asked.load, [this] { m_data.clean_content(); }))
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
    m_help_page.write(page->value());
    remove(page);
  }
  // Quit writes the save and the settings asked for with it, else the
  // settings alone: the game ends once they are written, or the player
  // chooses (Game:quit_failed).
  if (asked.quit)
    emit("Game", m_end.write_at_quit(end_writes(), asked.save) ? "exit" : "quit_failed");
  else
  {
    if (asked.save)
      m_saves.write_savefile(*asked.save);
    if (asked.configure)
      m_settings.write();
  }
  if (asked.quit_anyway)
  {
    m_end.quit_anyway();
    emit("Game", "exit");
  }
}

File_IO::Asked File_IO::take_requests()
{
  Asked asked;
  const bool load = receive("Game", "load");
  const bool save = receive("Game", "save");
  // One slot serves one request: a load takes it, so that a save asked for
  // in the same frame is dropped rather than written to the slot chosen
  // for the load.
  std::optional<std::string> slot = take_slot(load || save);
  (load ? asked.load : asked.save) = std::move(slot);
  asked.configure = receive("Game", "config_changed");
  asked.quit = receive("Game", "quit");
  asked.quit_anyway = receive("Game", "quit_anyway");
  return asked;
}

std::optional<std::string> File_IO::take_slot(bool asked)
{
  if (!asked)
    return std::nullopt;
  const std::string slot = m_content.value<Text>("Savegame", "id");
  remove("Savegame", "id");
  return slot;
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

Files::Game_end::Writes File_IO::end_writes()
{
  return {[this] { return m_settings.write(); },
          [this](const std::string& slot) { return m_saves.write_savefile(slot); }};
}

bool File_IO::write_for_exit()
{
  std::optional<std::string> slot = take_slot(receive("Game", "save"));
  if (receive("Game", "closed") && !slot && autosaves_at_close())
    slot = "auto";
  return m_end.write_for_exit(end_writes(), slot);
}

bool File_IO::autosaves_at_close()
{
  // The game's status under a pause: a window in the background, or a
  // signal sent while another window has the focus, keeps the game as it
  // would in front.
  const auto& game_status = status();
  const auto in = [&](Status s) { return game_status->is(Status::pause) ? game_status->was(s) : game_status->is(s); };
  const bool at_end = in(Status::in_menu) && m_content.value<Text>("Game", "current_menu", std::string()) == "End";
  return !signal("Game", "no_menu") && !at_end && !in(Status::cutscene) && !in(Status::locked)
         && !m_content.request<Component::Base>("Game", "new_room") && m_content.request<Text>("Game", "current_room")
         && m_content.request<Text>("Player", "name");
}

} // namespace Tavlin::System
