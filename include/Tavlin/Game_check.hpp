#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
// read by the engine's own readers as a game would read them; then every
// name a script or a document gives looked up among the game's things, every
// line shown looked up in the locale file, every key of the documents
// looked up among the keys the readers know; and when that finds nothing, a
// new game started in each language. A mistake ends the reading of its part
// only, so that one check finds them all.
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

  // What the check of a whole game found: its mistakes, and what it read,
  // "3 rooms, 14 objects, 1 dialog, 2 locales".
  struct Report
  {
    std::vector<std::string> mistakes;
    std::string read;
  };
  // The whole game that the packages hold now, on a video and sound output
  // that the check opens itself on the drivers the environment names.
  static Report whole_game();

  // tavlin --check: the game of the data folder (ending with a separator)
  // on the dummy video and sound drivers, so that no window opens and no
  // sound plays. Prints each mistake on its own line on the standard output,
  // then one line of what was read; 0 when there is no mistake, 1 otherwise
  // or when the folder holds no game.
  static int run(const std::string& folder);

private:
  // The start of a new game in each locale on the packages open now: the
  // engine on the drivers the environment names, a per-user folder of its
  // own and a clock that the check moves, with no input, until the player
  // has control or a minute of the game has passed. A fatal error on the way
  // is a mistake, and so is a start whose characters are none of them the
  // player.
  static std::vector<std::string> trial_start(const std::vector<std::string>& locales);

  // A step read, with what the check needs of it once the whole game is known.
  struct Seen_step
  {
    std::string function;
    std::vector<std::string> args;
    // Whether the argument is checked here: in a named function's own
    // steps, those the data write, not its placeholders; in the steps of a
    // call, those the call fills in with a value.
    std::vector<bool> written;
    // " (data/rooms/yard.yaml:42, action start, step 4)"
    std::string place;
  };
  // A value of a document that names something of a kind, or a line shown
  // translated, with the key that holds it ("object: ").
  struct Seen_value
  {
    std::string value;
    std::string kind;
    std::string place;
    std::string key;
  };

  // Every part of the game, then what only the whole game can tell.
  void read_whole_game();
  void note(const std::string& mistake);
  void install_hooks();
  void record_states(const std::string& section, const std::string& id,
                     const Third_party::Yaml::Node& node);
  // Every required key, interface picture, interface text and icon of the
  // init file, all found missing in one run.
  void check_init();
  void check_interface_texts(const Third_party::Yaml::Node& root);
  // The names the store holds after a part of the game was read.
  void collect_names();
  // The mistakes that only the whole game can tell.
  void check_steps();
  void check_names();
  void check_lines();
  // What is wrong with the argument at the index as a name of the kind (a
  // kind of the function table's forms, or "object"); none when it names
  // one.
  std::optional<std::string> fault_of_kind(const std::string& kind,
                                           const std::vector<std::string>& args,
                                           std::size_t index) const;
  std::string read_summary() const;
  // The engine's rule for the id that names the game's per-user folder.
  void check_game_id();
  // Every font opened and every sound and music track decoded, as the game
  // does when it first uses them; a damaged member is a mistake naming its
  // package.
  void check_media_members();

  Fatal_handler m_previous_handler;
  std::unique_ptr<Content> m_content;
  std::unique_ptr<System::File_IO> m_file_io;
  std::vector<std::string> m_mistakes;
  // The faults already noted, by message and file:line: one fault found by
  // two readings is noted once.
  std::set<std::string> m_faults;
  // Documents whose reading a mistake cut short: their keys are not all
  // known to have been looked up.
  std::set<std::string> m_cut_files;

  std::vector<std::string> m_rooms;
  std::string m_room;
  // The entities read by section, those whose reading a mistake cut short,
  // and the states each entity declares.
  std::map<std::string, std::set<std::string>> m_sections;
  std::set<std::string> m_broken;
  std::map<std::string, std::vector<std::string>> m_states;
  // Names by kind, as the store held them after each part of the game.
  std::map<std::string, std::set<std::string>> m_names;
  // The actions read with each room, and the sources of each music.
  std::map<std::string, std::set<std::string>> m_room_actions;
  std::map<std::string, std::set<std::string>> m_sources;
  std::vector<std::string> m_locales;

  std::vector<Seen_step> m_steps;
  std::vector<Seen_value> m_values;
};

} // namespace Tavlin
