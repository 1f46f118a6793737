#pragma once

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/geometry.hpp>
#include <Tavlin/types.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tavlin
{
class Game_observer;
}

namespace Tavlin::Component
{
class Image;
class Inventory;
} // namespace Tavlin::Component

namespace Tavlin::System
{

// Reads the game's data, the configuration and the save games, and writes
// the last two.
class File_IO : public Base
{
public:
  // The reader of one section: entity id and its node.
  using Section_reader
    = std::function<void(const std::string& id, const Third_party::Yaml::Node& node)>;

  // The observer, if any, is told what the readers read.
  explicit File_IO(Content& content, Game_observer* observer = nullptr);
  // Runs one part of a reading: an entity of a list, a part of the init
  // file, a room.
  using Part_runner = std::function<void(const std::function<void()>& part)>;
  // From now on the game is read as the author's check reads it, not as
  // play: without the player's saves, and each part of a reading run by
  // the runner, which may end the part at a fatal error and go on with the
  // next (the readers keep nothing half-built outside the store, which the
  // part leaves as far as it got).
  void read_data_alone(Part_runner run_part);
  // Points the per-user folder at the game's own, named by the init file's
  // id (else its name), so that two games never share a file. Before any
  // per-user file is read.
  void choose_per_user_folder();
  // Takes the per-user folder for this run. A copy of the game started
  // while another plays on the same folder reads its files but writes none
  // (no save, no settings, no clean-up), so that neither copy replaces or
  // removes a file the other is writing; the player is told so. The other
  // copy's hold ends with its process, however it ends. A game folder that
  // is no folder (a file, a pipe, a link to nothing) is told as what it is,
  // and the game plays on writing nothing, as such a copy does.
  void claim_per_user_folder();
  // The id that names the game's per-user folder: the init file's id, else
  // its name folded to lower-case ASCII letters and digits joined by "-".
  // One that names no folder of its own, or is longer than max_game_id,
  // ends the program.
  std::string game_id() const;
  static constexpr std::size_t max_game_id = 64;
  // The other bounds that the readers keep, each in the Limits table of the
  // author's reference: named functions call one another at most this deep
  // (deeper is a loop of the data); a frame of an animation repeats at most
  // this often (more is a typo that would allocate frames until memory runs
  // out); the configuration's window side, the largest that the platform
  // creates, and its gamepad labels, one of the four styles.
  static constexpr std::size_t max_function_depth = 16;
  static constexpr long long max_frame_repeat = 65535;
  static constexpr std::int64_t max_window_side = 16384;
  static constexpr std::int64_t max_gamepad_labels = 3;
  // Frees the temporary names of the configuration and the saves in the
  // per-user folder: what a write cut short (a crash, a kill) left there
  // goes, and so does a link (the link itself), a pipe or an empty folder;
  // a folder that holds anything is set aside, and told. Nothing else is
  // touched; nothing at all while this copy writes nothing there.
  void remove_stale_temporary_files();
  // The settings of the per-user configuration file, or their defaults. A
  // file there that does not read as settings is kept as it is and told;
  // the first write of the settings sets it aside.
  void read_config();
  // Tells the player, on screen, of the per-user files that the start found
  // and could not read (kept, unread) or set aside, and of why this copy
  // writes nothing there. Once the game's texts are read.
  void tell_unread_files();
  // The game description; stores the first room to load in Game:new_room.
  void read_init();
  // False when the file could not be written; the previous one then stays,
  // and the player is told (Settings:write_failed, Saves:failure).
  bool write_config();
  // The writes of the game's end: the settings and a pending save, each
  // once. Quit writes them and the game ends once they are written, or once
  // the player chooses to quit anyway (Game:quit_anyway): then nothing is
  // written again here. Any other end (the end panel, the window closed, a
  // script's exit) writes them here. False when a write for the end failed.
  bool write_for_exit();
  // The parts of the game description that read_init reads.
  void read_init_general(const Third_party::Yaml& init);
  void read_init_achievement(const Third_party::Yaml& init);
  void read_init_cursor(const Third_party::Yaml& init);
  void read_init_inventory(const Third_party::Yaml& init);
  void read_init_text_defaults(const Third_party::Yaml& init);
  void read_init_interface(const Third_party::Yaml& init);
  // The first room of a new game and the action that enters it.
  void read_init_start_room(const Third_party::Yaml& init);

  // The declared languages, their translation tables and the language in
  // use: the command line's, else the configured one, else one chosen.
  void read_locale();
  // The language that the configuration keeps: the one in use, but while
  // it is the command line's, the setting that the command line overrode.
  std::string locale_setting() const;
  // <id>:image, the text rendered once per declared language; drawn from a
  // point of the screen, each language's picture keeps inside the screen.
  void create_locale_dependent_text(const std::string& id, std::shared_ptr<Component::Font> font,
                                    const std::string& colour, const std::string& text, int z,
                                    std::optional<Point> at = std::nullopt);
  // A picture with a variant per declared language when every variant
  // exists (<name>.<locale>.png beside <name>.png), else a plain copy.
  std::shared_ptr<Component::Base> load_locale_dependent_image(
    const std::string& entity, const std::string& component, const std::string& file,
    const std::function<std::shared_ptr<Component::Image>(const std::string&)>& make, bool store);

  // Which fast-forward picture shows: 0 or 1, or 2 for none.
  static std::function<std::size_t(const std::string&)>
  fast_forward_selector(const Content& content);
  static std::shared_ptr<Component::Image> make_support_text(const std::string& file);
  static std::shared_ptr<Component::Image> make_support_button(const std::string& file);

  // The readers of the sections a room and the global lists may hold.
  std::map<std::string, Section_reader> section_readers;

  // Runs one part of a reading: through the part runner of a reading of
  // the data alone; in play, where a mistake ends the program, as it is.
  void guarded(const std::function<void()>& read) const;

  // The common rules of the game-data documents.

  // Opens and parses a game-data member of the packages, found by its exact
  // name; "Can't open <member>" through the fatal check otherwise.
  std::unique_ptr<Third_party::Yaml> open_document(const std::string& member) const;
  // The most entities one section list may name, in a room or in the init
  // file: each is read, with its pictures, when the room loads.
  static constexpr std::size_t max_listed_entities = 1000;
  // The list, which must be one of at most max_listed_entities entries.
  static const Third_party::Yaml::Node& listed_entities(const Third_party::Yaml::Node& list);
  // Reads one section list: a name N is the document data/<section>/<N>.yaml,
  // a map an inline entity named by its "id". With progress, calls
  // Game:loading_callback after each entity.
  void read_section(const std::string& section, const Third_party::Yaml::Node& list,
                    bool progress);
  // Reads the entity of the document data/<section>/<name>.yaml, which the
  // node listed names, under the reading place "<kind> <name>".
  void read_document_entity(const std::string& section, const std::string& name,
                            const Third_party::Yaml::Node& listed, const Section_reader& reader);
  const Section_reader& section_reader(const std::string& section) const;
  // The word for one entity of a section in messages: "object" for "objects".
  static std::string entity_kind(const std::string& section);
  // An anchored point [a, b] of an entity, stored as <entity>:<component>:
  // relative to <entity>:position when a is relative, else absolute.
  std::shared_ptr<Component::Position> read_anchored_point(const std::string& entity,
                                                           const std::string& component,
                                                           const Third_party::Yaml::Node& point);
  // <entity>:state: the one in the store, else a new empty text stored now.
  std::shared_ptr<Component::Simple<std::string>> entity_state(const std::string& entity);
  // Reads a list of states in order, and stores their ids as
  // <entity>:states. The first id becomes the entity's state unless it
  // holds one already (an earlier visit, a save game); with `unaltered` a
  // state so set is left out of save games until it changes. `first`, when
  // given, runs once before the first entry, `each` for every one.
  using State_reader = std::function<void(const std::string& id, const Third_party::Yaml::Node& entry)>;
  void read_states(Component::Simple<std::string>& state,
                          const Third_party::Yaml::Node& states, bool unaltered,
                          const std::function<void()>& first, const State_reader& each);

  // Trims the store between rooms; Game:reset makes it a full reset.
  void clean_content();
  // Loads data/rooms/<room>.yaml.
  void read_room(const std::string& room);
  // The entities of the section lists of data/init.yaml, which live for the
  // whole game.
  void read_init_global_items(const Third_party::Yaml& init);
  // The entity of data/<section>/<id>.yaml that no list names.
  void read_carried(const std::string& section, const std::string& id);
  // The actions of the known phone numbers that the store lacks.
  void read_phone_number_actions();
  // The named functions of data/init.yaml, stored as <Id>:function.
  void read_init_functions(const Third_party::Yaml& init);

  void read_object(const std::string& id, const Third_party::Yaml::Node& node);
  // The label and the action of one verb entry of an entity; either may be
  // null. Conditionals, "right" and the global signals are stored here.
  std::pair<std::shared_ptr<Component::Base>, std::shared_ptr<Component::Base>>
  read_object_action(const std::string& id, const std::string& verb,
                     const Third_party::Yaml::Node& entry);
  void read_action(const std::string& id, const Third_party::Yaml::Node& node);
  // Appends the steps of the named function args[0] to the action, its
  // "ARG<n>" arguments replaced by args[n + 1], at the place of the call
  // when one is given, followed by each step's place in the function;
  // returns the function.
  const Component::Action& parse_function(const std::vector<std::string>& args,
                                          Component::Action& action,
                                          const std::shared_ptr<const Game_place>& place = nullptr) const;

  // The other entities of a room: characters, animations, scenery, windows,
  // sounds, musics, dialogs, code locks, texts and integers.
  void read_character(const std::string& id, const Third_party::Yaml::Node& node);
  // The body, head, mouth and hit box of a character, from its node's "skin".
  void read_character_skin(const std::string& id, const Third_party::Yaml::Node& node,
                           const std::string& initial_state);
  void read_animation(const std::string& id, const Third_party::Yaml::Node& node);
  void read_scenery(const std::string& id, const Third_party::Yaml::Node& node);
  void read_window(const std::string& id, const Third_party::Yaml::Node& node);
  void read_sound(const std::string& id, const Third_party::Yaml::Node& node);
  void read_music(const std::string& id, const Third_party::Yaml::Node& node);
  void read_dialog(const std::string& id, const Third_party::Yaml::Node& node);
  void read_code(const std::string& id, const Third_party::Yaml::Node& node);
  void read_text(const std::string& id, const Third_party::Yaml::Node& node);
  void read_integer(const std::string& id, const Third_party::Yaml::Node& node);

  // Writes the slot named by Savegame:id; false when the file could not be
  // written, in which case the previous file of the slot stays as it was,
  // and the player is told (Saves:write_failed, Saves:failure).
  bool write_savefile();
  // What the player reads when a save into the slot fails: the game's "save
  // failed" text, the file, and the reason in a few words when it is one the
  // player can mend.
  std::string save_failure_message(const std::string& slot, const File_failure& failure) const;
  // How the menus and the player's notices name a slot: "(Auto) ", "2. ".
  static std::string slot_label(const std::string& slot);
  // Restores a slot into the store; false, with nothing changed, when its
  // file is missing, damaged or names a room the game no longer has.
  bool read_savefile(const std::string& slot);
  // Records a summary of every usable slot and chooses the first room: a
  // forced room, else the newest save, else the init file's start room.
  void read_savefiles(const Third_party::Yaml& init);
  void run() override;

  // A slot's summary for the menus: the room's display name, the played
  // time in seconds and the date in seconds since the epoch.
  using Save_info = Component::Tuple<std::string, double, std::int64_t>;
  struct Saved_game;

private:
  // A save file checked whole: usable, or the fault that makes it not.
  struct Checked_save
  {
    bool usable = false;
    // No file: the slot was never used.
    bool missing = false;
    std::shared_ptr<const Saved_game> game;
    std::string fault;
  };
  // Whether any component, of whatever class, is stored under the key.
  bool exists(const std::string& entity, const std::string& component) const;
  std::string savefile_name(const std::string& slot) const;
  Checked_save check_savefile(const std::string& slot) const;
  // Loads the slot of Savegame:id when Game:load asks for it; a slot that
  // cannot be loaded leaves the game as it was.
  void load_requested_savefile();
  void restore(const Saved_game& game);
  // Records the summary of every usable slot as the menus list it (none for
  // a slot whose file is missing or damaged), and gives the newest game. At
  // the start a damaged file is reported, and told to the player later.
  std::shared_ptr<const Saved_game> read_slot_records(bool at_start);
  // A copy that does not hold the per-user folder lists the slots as the
  // other copy left them on disk, each time the menus ask (Saves:look_again).
  void look_at_slots_again();
  void restore_position(const std::string& id, const Point& point);
  // Moves what lies at a slot's name aside unless it is a game the menus
  // show there; false, with the reason, when it stays in the way.
  bool set_aside_unread_savefile(const std::string& slot, File_failure& failure);
  void write_music(Third_party::Yaml& file);
  void write_characters(Third_party::Yaml& file);
  void write_states(Third_party::Yaml& file);
  void write_signals(Third_party::Yaml& file);
  void write_achievements(Third_party::Yaml& file);
  void write_positions(Third_party::Yaml& file);
  void write_integers(Third_party::Yaml& file);
  void write_hidden(Third_party::Yaml& file);
  void write_active_animations(Third_party::Yaml& file);

  void read_config_gamepads(const Third_party::Yaml::Node& gamepads);
  std::string config_file_name() const;
  // Opens and parses the configuration: true when it reads as settings;
  // false when it is missing (fault empty) or does not (fault says why).
  bool parse_config(Third_party::Yaml& file, std::string& fault) const;
  // Moves what lies at the configuration's name aside unless it reads as
  // settings; false, with the reason, when it stays in the way.
  bool set_aside_unread_config(File_failure& failure);
  // One line on the standard error stream naming a per-user file and what is
  // wrong with it.
  static void report_damage(const std::string& name, const std::string& fault);
  // Moves what lies at a per-user name, if anything, to a free name beside
  // it, so that nothing written there destroys it, and tells the player
  // where it went; false, with the reason, when it cannot be moved.
  bool set_aside(const std::string& name, File_failure& failure);
  // The notice of a per-user file moved to the free name aside (a name in
  // the per-user folder).
  std::string set_aside_notice(const std::string& aside) const;
  // What the player reads of a slot whose file cannot be loaded.
  std::string unread_save_notice(const std::string& slot) const;
  // A message about a per-user file, followed by the file's name.
  static std::string naming(const std::string& message, const std::string& name);
  // The per-user folder as a player names it: its path without the final
  // separator.
  static std::string per_user_folder();
  // Why this copy writes nothing in the per-user folder: it is no folder,
  // or another copy of the game holds it; empty while this one may write.
  File_failure why_nothing_is_written() const;
  // What the player reads of that, at the start and for each write refused.
  std::string nothing_written_notice() const;
  // The game's interface text of that id in the current language, or the
  // engine's own words when the game has none.
  std::string engine_text(const char* id, const char* fallback) const;
  // What the player reads when a write failed: what was not saved, the file
  // (a name in the per-user folder) and, when it is one the player can mend
  // or should know, the reason, chosen by the failure's cause.
  std::string write_failure_message(const std::string& what, const std::string& name,
                                    const File_failure& failure) const;
  // That reason alone, in the game's words; empty when it is none of those.
  std::string write_failure_reason(const File_failure& failure) const;
  // The help page the game ships, a member of its packages, written to the
  // per-user folder as help.html and opened from there (Link:open, the
  // file's path); when it cannot be written, Link:failure says why. A copy
  // that does not hold the folder opens the page the other copy wrote when
  // it is this one.
  void write_help_page(const std::string& member);
  // The help page's name in the per-user folder.
  static constexpr const char* help_page_name = "help.html";
  // Shows the player a failed write (Saves:failure, which lists every
  // failure of a frame: at Quit the save's and the settings') and emits
  // <entity>:write_failed.
  void tell_write_failure(const std::string& entity, const std::string& message);
  // A notice for the player about the per-user files, shown in the room.
  void tell_player(const std::string& text);
  void read_loading_spin(const Third_party::Yaml& init);
  void read_fonts(const Third_party::Yaml& init);
  void read_text_items(const Third_party::Yaml& init);
  void read_default_reactions(const Third_party::Yaml& init);
  void read_fast_forward(const Third_party::Yaml& init);
  void choose_locale(const std::vector<std::string>& declared);
  // The text of Save:suffix, which names this game's own configuration and saves.
  std::string suffix() const;

  Game_observer* m_observer;
  // Null in play.
  Part_runner m_run_part;
  // Whether Quit wrote the files for the game's end, and whether a write of
  // them failed.
  bool m_written_for_exit = false;
  bool m_exit_write_failed = false;
  // Ends the game with the files that Quit wrote (Game:exit).
  void end_after_writes();
  // The per-user files that the start found and could not read, until the
  // player is told.
  bool m_config_unread = false;
  std::vector<std::string> m_slots_unread;
  // What the start's clean-up set aside, in the per-user folder.
  std::vector<std::string> m_set_aside_at_start;
  // The hold on the per-user folder; null until claimed, and when the
  // folder is none.
  std::unique_ptr<Third_party::SDL_file::Folder_lock> m_folder_lock;
  // What keeps the per-user folder from taking files; empty while it can.
  std::string m_folder_fault;

  // Calls Game:loading_callback.
  void loading_progress() const;
  // The translated text of the node, and the name of something of the game
  // of a kind, told to the game observer.
  std::string line(const Third_party::Yaml::Node& node) const;
  std::string name(const Third_party::Yaml::Node& node, const std::string& kind) const;
  // The steps of an effect list appended to the action, "func" steps expanded.
  void read_effect(const Third_party::Yaml::Node& effect, Component::Action& action) const;
  // One step, checked against the script functions, or the steps of the
  // named function that a "func" step calls.
  void read_step(const Third_party::Yaml::Node& step, Component::Action& action) const;
  // The background picture and the walkable ground of a room.
  void read_room_background(const Third_party::Yaml& room);
  // Inventory objects and phone numbers' actions that the store lacks.
  void read_missing_inventory_and_phone();
  void read_section_element(const std::string& section, const Third_party::Yaml::Node& element,
                            const Section_reader& reader);
  // Reads an entity of the section with the reader, told to the game
  // observer first.
  void read_entity(const std::string& section, const Section_reader& reader, const std::string& id,
                   const Third_party::Yaml::Node& node);
  // The image of one state of an object; null for a state without picture.
  std::shared_ptr<Component::Image> read_object_state_image(const std::string& id,
                                                            const std::string& state,
                                                            const Third_party::Yaml::Node& node,
                                                            int z, Collision_type collision);
  // The full reset's return of the camera, the status, the scripts and the
  // inventory to their starting values.
  void reset_game_state(Component::Inventory& inventory);
  // The component of a fast-access slot; an empty slot ends the program
  // naming its key.
  template <typename T>
  std::shared_ptr<T> slot(Fast_access_component slot, const std::string& key) const
  {
    auto component = m_content.get<T>(slot);
    check(component, "Cannot find " + key);
    return component;
  }
};

} // namespace Tavlin::System
