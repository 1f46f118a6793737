#pragma once

#include <Tavlin/Files/Folder_clean_up.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Files/Game_end.hpp>
#include <Tavlin/Files/Help_page.hpp>
#include <Tavlin/Files/Per_user_folder.hpp>
#include <Tavlin/Files/Save_slots.hpp>
#include <Tavlin/Files/Settings_file.hpp>
#include <Tavlin/System/Base.hpp>

#include <optional>
#include <string>

namespace Tavlin
{
class Game_observer;
}

namespace Tavlin::System
{

// Reads the game's data, the settings and the save games, and writes the
// last two. Each job is a part of its own: the game data's readers, the
// settings file, the save slots, the per-user folder that holds the
// player's files with its clean-up and help page, and the game's end; this
// system runs them in the frame and answers the signals that ask for them.
class File_IO : public Base
{
public:
  // The observer, if any, is told what the readers read.
  File_IO(Content& content, Packaged_asset_manager& packages, Game_observer* observer = nullptr);

  Files::Game_data& data() { return m_data; }
  Files::Settings_file& settings() { return m_settings; }
  Files::Save_slots& saves() { return m_saves; }

  // Points the per-user folder at the game's own, named by the init file's
  // id (else its name), so that two games never share a file. Before any
  // per-user file is read.
  void choose_per_user_folder();
  // Takes the per-user folder for this run (see Per_user_folder::claim).
  void claim_per_user_folder();
  // Frees the temporary names of the settings, the saves and the help page
  // that a write cut short left in the per-user folder.
  void remove_stale_temporary_files();
  // The settings, or their defaults.
  void read_config();
  // The game description, then the player's files (read_player_files).
  void read_init();
  // The save slots, which choose the first room; the player is then told of
  // the per-user files that the start found and could not read (kept,
  // unread) or set aside, and of why this copy writes nothing there.
  void read_player_files(const Third_party::Yaml& init);
  // Loads data/rooms/<room>.yaml.
  void read_room(const std::string& room);
  // False when the settings could not be written (see Settings_file::write).
  bool write_config();
  // The writes of the game's end: the settings and a pending save, each
  // once. Quit writes them and the game ends once they are written, or once
  // the player chooses to quit anyway (Game:quit_anyway): then nothing is
  // written again here. Any other end (the end panel, the window closed, a
  // script's exit, a signal) writes here what Quit did not, and tries again
  // a save of Quit that failed. The player's own ways out (Game:closed: the
  // window closed or lost, a signal) also write the autosave that Quit
  // would write (autosaves_at_close). False when the last write of a file
  // for the end failed.
  bool write_for_exit();
  void run() override;

private:
  Files::Game_data m_data;
  Files::Per_user_folder m_folder;
  Files::Folder_clean_up m_clean_up;
  Files::Help_page m_help_page;
  Files::Game_end m_end;
  Files::Settings_file m_settings;
  Files::Save_slots m_saves;

  // What a frame asks of the player's files, taken at once before any is
  // answered, so that no answer hangs on which signal was read first.
  struct Asked
  {
    // The slot of Game:load, and of Game:save unless a load took it.
    std::optional<std::string> load;
    std::optional<std::string> save;
    bool configure = false;
    bool quit = false;
    bool quit_anyway = false;
  };
  Asked take_requests();
  // The slot of Savegame:id, taken from the store, when `asked`.
  std::optional<std::string> take_slot(bool asked);
  // The settings and the save of a slot, as the game's end writes them.
  Files::Game_end::Writes end_writes();
  // Whether a way out of the player's writes the autosave, as Quit would:
  // in a game with menus, not at its end panel, and at a moment that a
  // save can carry on: not in a cutscene, nor while an action of the
  // player runs (the status locked), nor between a room asked for and its
  // reading, nor before a character is the player. A save then keeps where
  // the steps stand, not the steps still to run, so the last save is kept
  // as it is.
  bool autosaves_at_close();
  // After a load refused, the music that the menus stopped for it fades
  // back in.
  void bring_music_back();
  // Where the pictures of the interface that the init file names stand on
  // the screen: the code lock's result, the menus' background, the
  // fast-forward sign and the loading spinner.
  void place_init_pictures();
};

} // namespace Tavlin::System
