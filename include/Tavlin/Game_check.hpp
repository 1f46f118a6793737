#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/check.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tavlin
{

namespace System
{
class File_IO;
}

// The author's check of a whole game: the init file, the locale file, every
// room with every entity it lists, and every document of data/<section>/,
// read by the engine's own readers as a game would read them, without
// playing. A mistake ends the reading of its part only, so that one check
// finds them all.
class Game_check
{
public:
  // A store with what the configuration and the other systems leave for the
  // readers, and a file reader whose mistakes are noted, not fatal, while
  // the check lives. The video and sound output must be open: pictures and
  // sounds are loaded as the game loads them.
  Game_check();
  ~Game_check();
  Game_check(const Game_check&) = delete;
  Game_check& operator=(const Game_check&) = delete;

  // Reads one part of the game; a mistake ends the part, and the readers
  // go on past it where a game has more than one entity.
  void read(const std::function<void(System::File_IO&)>& part);
  Content& content() { return *m_content; }
  // Each mistake once, in the order found, each with its place.
  const std::vector<std::string>& mistakes() const { return m_mistakes; }

  // What the configuration and the other systems leave in the store for
  // the readers of the game data.
  static void store_reading_components(Content& content);

  // The mistakes of the whole game that the packages hold now.
  static std::vector<std::string> whole_game();

  // tavlin --check: the game of the data folder (ending with a separator)
  // on the dummy video and sound drivers, so that no window opens and no
  // sound plays. Prints each mistake on its own line on the standard output;
  // 0 when there is none, 1 otherwise or when the folder holds no game.
  static int run(const std::string& folder);

private:
  void note(const std::string& mistake);
  // The engine's rule for the id that names the game's per-user folder.
  void check_game_id();
  // Every font opened and every sound and music track decoded, as the game
  // does when it first uses them; a damaged member is a mistake naming its
  // package.
  void check_media_members();
  // The triggers that go on with a dialog the game does not have.
  void note_lost_dialogs();

  Fatal_handler m_previous_handler;
  std::unique_ptr<Content> m_content;
  std::unique_ptr<System::File_IO> m_file_io;
  std::vector<std::string> m_mistakes;
  // Every dialog of the game, and each trigger step that goes on with a
  // dialog: its name and its located mistake, should no dialog have it.
  std::set<std::string> m_dialogs;
  std::vector<std::pair<std::string, std::string>> m_dialog_triggers;
};

} // namespace Tavlin
