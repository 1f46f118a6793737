#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Game_entities.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Tavlin
{

namespace Files
{
class Game_data;
}

// The author's check of a whole game: the init file, the locale file, every
// room with every entity it lists, and every document of data/<section>/,
// read by the engine's own readers as a game would read them; then every
// name a script or a document gives looked up among the game's things, every
// line shown looked up in the locale file, every key of the documents
// looked up among the keys the readers know; and when that finds nothing, a
// new game started in each language. A mistake ends the reading of its part
// only, so that one check finds them all.
//
// The check watches the engine as the Game_observer that it passes to the
// engine's file reader (and to the engine of its trial start), and has the
// reader read the game's data alone, each part of a reading run by the
// check. A mistake is a fatal check of the engine that the check catches:
// it runs each part and each trial start under a Fatal_catch, so that the
// fatal check throws a Fatal_error there, which the check notes before it
// reads on. Where that would unwind code that promises not to (a
// destructor, a noexcept function: see No_unwind), the fatal check ends the
// check as it ends a game, with its message and the status 1.
//
// Its parts: Game_check.cpp reads (what it observes, the whole game),
// Game_check__init.cpp checks the init file, Game_check__reactions.cpp the
// default reactions and the exits, Game_check__dialogs.cpp the menus of
// dialogs that run out, Game_check__talk.cpp finds lines said in a row,
// Game_check__names.cpp looks names up by their kind,
// Game_check__exists.cpp finds the entities that no list makes exist,
// Game_check__forms.cpp matches the steps' arguments to the forms of their
// function, Game_check__lines.cpp the lines to the locale file,
// Game_check__members.cpp opens the fonts and sounds,
// Game_check__trial.cpp starts a new game, Game_check__fit.cpp tells the
// texts that the menus cut, Game_check__command.cpp is tavlin --check,
// Game_check__reach.cpp finds what the player cannot walk to,
// Game_check__signals.cpp the signals and achievements that dialogs and
// steps name, Game_check__help.cpp the help pages of the support link.
class Game_check : private Game_observer
{
public:
  // A store with what the configuration and the other systems leave for the
  // readers, and a file reader of the game's data whose mistakes are noted,
  // not fatal. The video and sound output must be open: pictures and
  // sounds are loaded as the game loads them.
  explicit Game_check(Packaged_asset_manager& packages);
  ~Game_check() override;
  Game_check(const Game_check&) = delete;
  Game_check& operator=(const Game_check&) = delete;

  // Reads one part of the game; a mistake ends the part, and the readers
  // go on past it where a game has more than one entity.
  void read(const std::function<void(Files::Game_data&)>& part);
  Content& content() { return *m_content; }
  // Each mistake once, in the order found, each on one line with its place.
  const std::vector<std::string>& mistakes() const { return m_mistakes; }
  // What play copes with but the author should see, in the same form: a
  // warning does not fail the check.
  const std::vector<std::string>& warnings() const { return m_warnings; }

  // What the configuration and the other systems leave in the store for
  // the readers of the game data.
  static void store_reading_components(Content& content);

  // What the check of a whole game found: its mistakes, its warnings, and
  // what it read, "3 rooms, 14 objects, 1 dialog, 2 locales".
  struct Report
  {
    std::vector<std::string> mistakes;
    std::vector<std::string> warnings;
    std::string read;
  };
  // The whole game that the packages hold now, on a video and sound output
  // that the check opens itself on the drivers the environment names.
  static Report whole_game(Packaged_asset_manager& packages);

  // tavlin --check: the game of the data folder (ending with a separator)
  // on the dummy video and sound drivers, so that no window opens and no
  // sound plays. Prints each mistake on its own line on the standard output,
  // then one line of what was read; 0 when there is no mistake, 1 otherwise.
  // A folder whose game cannot be read gets one line on the error stream
  // that says why, and 1.
  static int run(const std::string& folder);

private:
  // The line of a mistake: its fault, then its place between parentheses,
  // with the data's unprintable characters escaped.
  static std::string line_of(const std::string& fault, const Game_place& place);

  // The start of a new game in each locale on the packages open now: the
  // engine on the drivers the environment names, a per-user folder of its
  // own and a clock that the check moves, with no input, until the player
  // has control or a minute of the game has passed; then every menu the
  // player may open, the save lists showing the rooms of these names. A
  // fatal error on the way is a mistake, and so is a start whose characters
  // are none of them the player.
  static std::vector<std::string> trial_start(Packaged_asset_manager& packages,
                                              const std::vector<std::string>& locales,
                                              const std::vector<std::string>& rooms);
  class Trial_clock;
  // The texts that the menus cut with "…", each with the pixels it lacks.
  using Cuts = std::vector<std::pair<std::string, double>>;
  // The start in one locale; what went wrong, if anything, with its place.
  // The texts that the menus made on the way cut go to cuts.
  static std::optional<std::string> start_in(Packaged_asset_manager& packages, const std::string& locale,
                                             Trial_clock& clock, Cuts& cuts,
                                             const std::vector<std::string>& rooms);
  // The mistakes of the texts cut in the locale, each text once, at the
  // place where the data write it in that language.
  static std::vector<std::string> cut_texts(const std::string& locale, const Cuts& cuts);
  static bool has_characters(const Content& content);

  // A step read, with what the check needs of it once the whole game is known.
  struct Seen_step
  {
    std::string function;
    std::vector<std::string> args;
    // Whether the check looks at the argument here: in a named function's
    // own steps, the values written there, not its placeholders; in the
    // steps of a call, those the call fills in with a value.
    std::vector<bool> checked;
    // "data/rooms/yard.yaml:42, action start, step 4"
    Game_place place;
    // The action it was added to, known only by its address (steps of one
    // action are seen one after another), and its index there; the place of
    // the func step whose call gave it, none for a step written there.
    const void* action = nullptr;
    std::size_t index = 0;
    std::string call{};
    // The room being read when the step was, whose picture its camera
    // shows; empty outside the rooms.
    std::string room{};
    // The action whose step it is: a step outside the rooms runs in the
    // rooms whose steps trigger that action.
    std::string owner{};
  };
  // A value of a document that names something of a kind, or a line shown
  // translated, with the key that holds it ("object: ").
  struct Seen_value
  {
    std::string value;
    std::string kind;
    Game_place place;
    std::string key;
    // The thing whose names the value is one of, for a kind of names of a
    // thing (a state of this entity); empty for the others.
    std::string first{};
  };

  // Whether a step's argument is a value, not a placeholder "ARG<n>" of a
  // named function that its calls fill in.
  static bool is_value(const std::string& argument);
  // "1 room", "3 rooms".
  static std::string counted(std::size_t count, const std::string& thing);

  // Runs one part of a reading under a Fatal_catch: a mistake ends the part,
  // and is noted.
  void read_part(const std::function<void()>& part);
  // What the engine tells its observer.
  void document_opened(const Third_party::Yaml& document) override;
  void entity_read(const std::string& section, const std::string& id,
                   const Third_party::Yaml::Node& node) override;
  void step_read(const Third_party::Yaml::Node& node, const Component::Action& action,
                 const Component::Action::Step& step, const Component::Action::Step* function_step) override;
  void line_read(const Third_party::Yaml::Node& node) override;
  void name_read(const Third_party::Yaml::Node& node, const std::string& kind) override;

  // Every part of the game, then what only the whole game can tell.
  void read_whole_game();
  // Notes a mistake once: one fault found by two readings, which describe
  // its place each in their own words, is one mistake.
  void note(const std::string& fault, const Game_place& place);
  // Runs a part of the check that works on what the readers made. Where a
  // reading was cut short by a mistake, what it left out may be missing
  // here: a fatal error then follows from a mistake already noted, and is
  // not one of its own; else it is noted.
  void look_over(const std::function<void()>& part);
  // Notes a warning once.
  void warn(const std::string& fault, const Game_place& place);
  void record_states(const std::string& section, const std::string& id,
                     const Third_party::Yaml::Node& node);
  // A use or combine entry on what is never carried, which no selector
  // offers.
  void check_offered_verbs(const std::string& section, const std::string& id,
                           const Third_party::Yaml::Node& node);
  // The sheets of a character's skin, an object's states and an animation,
  // each of which its grid must divide into whole cells.
  void check_sheets(const std::string& section, const Third_party::Yaml::Node& node);
  void check_sheet(const Third_party::Yaml::Node& part, const std::string& member, int columns, int rows);
  // Where the members stand, as the packer also refuses it: no init file,
  // two room files of one id or of ids that differ only by case.
  void check_layout();
  // The drawn boxes of an object of the room being read, one per state
  // with a picture, as x, y, width, height, with where its coordinates
  // stand.
  void record_drawn_boxes(const std::string& id, const Third_party::Yaml::Node& node);
  // A character whose skin walks, one that can follow the player, and the
  // poses of its skin.
  void record_skin(const std::string& id, const Third_party::Yaml::Node& node);
  // Every required key, interface picture, interface text and icon of the
  // init file, all found missing in one run.
  void check_init();
  void check_interface_texts(const Third_party::Yaml::Node& root);
  // Every verb's default reaction that has no effect, which something of
  // the game may take: any verb's but goto's, which only an exit whose
  // entry has no effect takes.
  void check_default_reactions(const Third_party::Yaml::Node& root);
  // The verb entries of an entity: the goto entries that make it an exit
  // and give it no effect, and the state of each entry, which must be one
  // of the entity's (an entry of no state of its own is never taken).
  void record_verb_entries(const std::string& id, const Third_party::Yaml::Node& node);
  // A verb's icon, which the packages must hold.
  void check_verb_icon(const Third_party::Yaml::Node& icon);
  void check_exits();
  // The dialogs read so far whose menus can run out; each dialog once.
  void check_dialogs();
  // The names the store holds after a part of the game was read.
  void collect_names();
  // The names that only the whole game gives: its rooms, timers, objects
  // and animations, and the menus a script may open.
  void collect_names_of_whole_game();
  // The mistakes that only the whole game can tell.
  void check_steps();
  // A talk step followed at once by another in one action: the second line
  // replaces the first before it can be read.
  void check_talk_in_a_row();
  void check_names();
  void check_lines();
  // Every character of every line shown, in every language, that none of
  // the fonts which draw the line has: play draws it as an empty box.
  void check_glyphs();
  // The view points of the room just read off its walkable ground, and its
  // picture's size, for the camera steps read with it.
  void check_views_of_room();
  // The camera steps whose view, at the zoom in force there, reaches past
  // the edge of their room's picture, which play shows black.
  void check_camera_steps();
  // What is wrong with the step's arguments, by the form of its function
  // that fails last (the first such on a tie); none when one fits. The
  // lines that the fitting form shows go to the locale check.
  std::optional<std::string> fault_of_forms(const Seen_step& step, const std::vector<Argument_form>& forms);
  // What is wrong with the step's argument at the index as a value of one
  // of the kinds, in the words of the first, with the role its form names;
  // none when it is of one, or when the check does not look at it here.
  std::optional<std::string> fault_of_argument(const Seen_step& step, std::size_t index,
                                               const std::vector<std::string>& choices,
                                               const std::string& role) const;
  // What is wrong with the argument at the index as a value of the kind,
  // whose role the form names; none when it is one.
  std::optional<std::string> fault_of_kind(std::string_view kind, const std::vector<std::string>& args,
                                           std::size_t index, const std::string& role = "") const;
  // The names a value of the kind must be one of, with the step's first
  // argument; none when they are not known.
  std::optional<std::vector<std::string>> names_of_kind(const Value_kind& kind, const std::string& first) const;
  // The mistake of a value of the kind that names an entity which no list
  // holds, though a document of it is there; none when the lists hold it,
  // or it is an action that a step adds to the phone numbers.
  std::optional<std::string> fault_of_unlisted(std::string_view kind, const std::string& value) const;
  std::string read_summary() const;
  // The engine's rule for the id that names the game's per-user folder.
  void check_game_id();
  // Every font opened and every sound and music track decoded, as the game
  // does when it first uses them; a damaged member is a mistake naming its
  // package, after the document that uses it where one does. A sound that
  // the game's data use was decoded with them, and is not decoded again.
  void check_media_members();
  // The sounds that the part of the game just read holds, decoded as their
  // first play decodes them: a damaged one names the document that uses it.
  // Each member is decoded once, however many rooms read it after.
  void decode_sounds_read();

  // The keys that the readers look up in the documents they open.
  Third_party::Yaml::Key_record m_keys;
  Packaged_asset_manager& m_packages;
  std::unique_ptr<Content> m_content;
  std::unique_ptr<Files::Game_data> m_readers;
  std::vector<std::string> m_mistakes;
  // How many of them the reading of the documents found, before the parts
  // that look the whole game over.
  std::size_t m_mistakes_in_reading = 0;
  std::vector<std::string> m_warnings;
  // The faults already noted, by fault and file:line, and those noted with
  // a place in the data.
  std::set<std::string> m_faults;
  // The members of the sounds decoded so far.
  std::set<std::string> m_sounds_decoded;
  std::set<std::string> m_faults_in_data;
  // Documents whose reading a mistake cut short: their keys are not all
  // known to have been looked up.
  std::set<std::string> m_cut_documents;

  std::vector<std::string> m_rooms;
  // The rooms' names, as the save lists show them.
  std::vector<std::string> m_room_names;
  // The room whose document is read now; empty between rooms.
  std::string m_room_read;
  // Whether a mistake cut a room's reading short: the names that only it
  // would give are not known.
  bool m_rooms_cut = false;
  // The ids of the entities read, by section, and those whose reading a
  // mistake cut short; the entity whose reading began in the part of the
  // reading that runs now, and has not ended.
  std::map<std::string, std::set<std::string>> m_entities_read;
  std::set<std::string> m_entities_cut;
  std::string m_entity_in_part;
  // Where the default goto without an effect stands, if it has none; the
  // exits whose entries have no effect.
  std::optional<Game_place> m_default_goto;
  std::vector<Game_place> m_exits_without_effect;
  std::set<std::string> m_dialogs_checked;
  // The game's names by set, and the names of each thing by set: "state"
  // -> tower_door -> locked, open. See Value_kind::names.
  std::map<std::string, std::set<std::string>, std::less<>> m_names;
  std::map<std::string, std::map<std::string, std::vector<std::string>>, std::less<>> m_names_of;
  std::vector<std::string> m_locales;
  // The lists of the game, which make its entities exist, and the actions
  // that steps add to the phone numbers, which exist once added.
  Game_entities m_game_entities;
  std::set<std::string> m_phone_numbers;

  std::vector<Seen_step> m_steps;
  std::vector<Seen_value> m_values;
  // The objects of the room being read with a view point, and where the
  // data write it.
  std::vector<std::pair<std::string, Game_place>> m_views_of_room;
  // The size of each room's picture, in pixels.
  std::map<std::string, std::pair<int, int>> m_room_sizes;
  // The objects of the room being read whose pictures have a size.
  struct Drawn_box
  {
    std::string id;
    std::vector<std::array<double, 4>> boxes;
    Game_place place;
  };
  std::vector<Drawn_box> m_boxes_of_room;
  // The rooms without a ground map, with the walkers that stand in them
  // and where the room is written.
  std::vector<std::tuple<std::string, std::set<std::string>, Game_place>> m_rooms_without_ground;

  // What the player walks to in a room, and the part of the room's walkable
  // ground it lies on: 0 off the ground, else a number of its own for each
  // part that no ground joins to another.
  struct Walked_to
  {
    // "seeds", or the walker of a goto step ("" for the player).
    std::string id;
    Point point;
    int part = 0;
    Game_place place;
    // A step's walk target rather than an entity's view point.
    bool step = false;
    // A move that gives the character a depth of its own, off the walks
    // (one seated on a bench): where it is put is no walk's.
    bool own_depth = false;
  };
  // Per room: the things walked to, and where each character is placed by
  // a move step, with its part.
  struct Room_ground
  {
    std::vector<Walked_to> walked_to;
    std::vector<Walked_to> placed;
    // Where the room's characters with a skin stand when first met, by
    // their coordinates.
    std::vector<Walked_to> standing;
    // The walkers that stand in the room: a step on a follower that does
    // not is passed over in play.
    std::set<std::string> walkers;
  };
  std::map<std::string, Room_ground> m_room_grounds;
  // Where each room's ground maps lie, for the steps read outside the
  // rooms: the maps are loaded again for the rooms those steps run in, one
  // room at a time, so that the check never holds more than one room's
  // ground however many rooms the game has.
  struct Ground_masks
  {
    std::string first;
    // Empty without a second ground.
    std::string second;
    // The walkers that walk on the second ground.
    std::set<std::string> on_second;
    std::pair<int, int> size;
  };
  std::map<std::string, Ground_masks> m_ground_masks;
  // The walk targets and moves of steps read outside the rooms, in each
  // room whose steps may run them.
  void place_steps_outside_rooms();
  // A goto's walk target, or where a move step puts its character, on the
  // room's ground.
  static void place_step(const Seen_step& step, Room_ground& room,
                         const std::function<int(const std::string&, const Point&)>& part_for);
  // The entities that the player walks to (an exit, an item to take, a
  // character to talk to) by their view point, with where the data write
  // it, and those whose walk the game needs to go on: an entry of theirs
  // changes something.
  std::vector<std::pair<std::string, Game_place>> m_walked_to_in_room;
  std::set<std::string> m_needed_walks;
  // The coordinates of the characters of the room being read that are
  // drawn, with where the data write them.
  std::vector<std::tuple<std::string, Point, Game_place>> m_standing_in_room;
  // Records an entity's view point for the reach, and whether its entries
  // change something; and where a character of a room with a skin stands.
  void record_walk_to(const std::string& section, const std::string& id, const Third_party::Yaml::Node& node);
  // The parts of the room just read that its view points and walk targets
  // lie on.
  void record_room_ground();
  // What lies on a part of the ground that none of the places where the
  // player is put joins, the walk targets off the ground, and the
  // characters put off it.
  void check_reach();

  // The signals that dialog lines give and the conditions of choices,
  // with their places; the signals that an item's take entry emits.
  std::vector<Seen_value> m_line_signals;
  std::vector<Seen_value> m_conditions;
  // The achievements that the init file declares, kind "timed" for those
  // with a time of play.
  std::vector<Seen_value> m_achievements_declared;
  std::map<std::string, std::vector<std::string>> m_signals_of_taking;
  void record_signals(const std::string& section, const std::string& id, const Third_party::Yaml::Node& node);
  // An achievement id that a dialog line or an emit step names and the
  // game does not declare, and one declared that nothing earns; a
  // condition that no step or line emits.
  void check_signals();
  void check_achievements_earned();
  // The support link's page, when the game ships it, in every language.
  void check_help_pages();
};

} // namespace Tavlin
