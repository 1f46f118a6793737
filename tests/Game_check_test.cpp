/*
 * Runs the whole-game check on the packed sample game, intact or with chosen documents altered,
 * and compares its report word for word with the expected one. The packages are read from disk
 * once; each alteration works on a copy and adds a newer record of the document in front, rather
 * than editing the packed bytes in place. The result is then adopted by Packaged_asset_manager,
 * whose adopted packages outlast a test, so a test adopts what it needs before it checks. Reading
 * a member also goes through the adopted packages, so a copy has to be adopted before its text can
 * be taken and changed.
 */
#include "support/ogg_pages.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_check.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

// The packed sample game, read once.
const Packaged_asset_manager::Packages& sample_packages()
{
  // The lambda runs at the first call only, and later calls return the same object. It is const,
  // so a caller that wants to alter the packages has to copy them first, and one test's damage
  // cannot reach the next.
  static const Packaged_asset_manager::Packages packages = [] {
    Packaged_asset_manager::Packages read;
    // A default-made Packages already has its full count of entries, so the loop fills each one in
    // place, and package_file_name gives the file that belongs to index i.
    for (std::size_t i = 0; i < read.size(); ++i)
    {
      // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
      // ends. A file that cannot be opened gives an empty package here, without a message of its
      // own.
      std::ifstream file(std::string(TAVLIN_BINARY_DIR) + "/game/data/"
                           + Packaged_asset_manager::package_file_name(i),
                         std::ios::binary);
      read[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return read;
  }();
  return packages;
}

// Gives the bytes of a member as the packages adopted at this moment hold them, so the answer
// changes with each adopt. It serves documents, fonts and sounds alike, as nothing is decoded.
std::string member_text(const std::string& name)
{
  Packaged_asset asset = Packaged_asset_manager::open(name);
  // The string is given its full length first, because binary_read writes into the memory it is
  // handed and cannot make the string grow.
  std::string text(asset.size(), '\0');
  asset.binary_read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  return text;
}

// The general package with a record of the member holding the text put
// first: the first record of a name is the one the index keeps.
void prepend_record(Packaged_asset_manager::Packages& packages, const std::string& member,
                    const std::string& text)
{
  // A record is one byte for the name's length, the name, four bytes for the text's length, then
  // the text. For data/init.yaml the first byte is 14. With a single byte for it, a name may have
  // at most 255 characters.
  std::vector<std::uint8_t> record{static_cast<std::uint8_t>(member.size())};
  record.insert(record.end(), member.begin(), member.end());
  // The text's length goes low byte first, whatever the byte order of the machine: a text of 300
  // bytes is written as 44, 1, 0, 0. The length counts bytes, not characters, so accented letters
  // need no special care.
  for (int shift = 0; shift < 32; shift += 8)
    record.push_back(static_cast<std::uint8_t>(text.size() >> shift));
  record.insert(record.end(), text.begin(), text.end());
  // The old record stays in the package, behind the new one. When a member is changed twice, the
  // second record lands in front of the first, so the latest text is the one found.
  packages[0].insert(packages[0].begin(), record.begin(), record.end());
}

// The sample game with one member's bytes replaced.
void adopt_replaced(const std::string& member, const std::string& text)
{
  // A copy, since sample_packages is shared by the tests. It is always made from the intact
  // sample, so a replacement made by an earlier call is not carried over.
  Packaged_asset_manager::Packages packages = sample_packages();
  prepend_record(packages, member, text);
  Packaged_asset_manager::adopt("sample/", std::move(packages));
}

// A change of one document: its first occurrence of a text replaced.
struct Edit
{
  // The member is a full path inside the packages, such as data/rooms/yard.yaml. The text looked
  // for is matched byte for byte, indentation and line ends included, and an empty replacement
  // deletes it. To remove a whole line, its line end has to be part of the text.
  std::string member;
  std::string from;
  std::string to;
};

// The sample game with some documents changed, each edit on what the ones
// before it left.
void adopt_damaged(const std::vector<Edit>& edits)
{
  // Starts from the intact sample at each call, so the edits of one case never add to those of
  // another.
  Packaged_asset_manager::Packages packages = sample_packages();
  for (const Edit& edit : edits)
  {
    // Adopted again in each round, by copy, so that member_text sees what the earlier edits left.
    // When two edits change data/init.yaml, the second starts from the text of the first, and its
    // record holds both changes. Moving the packages here would leave nothing to prepend to.
    Packaged_asset_manager::adopt("sample/", packages);
    std::string text = member_text(edit.member);
    // Only the first occurrence is changed, so a text that appears several times in a document
    // needs enough of its surroundings to pick out the right one.
    const std::size_t at = text.find(edit.from);
    // A text that the sample no longer contains fails here, naming the document and the text,
    // instead of showing up as a puzzling difference in the mistakes. ASSERT_NE can only be used
    // in a function that returns void, and it leaves this helper, not the test that called it.
    ASSERT_NE(at, std::string::npos) << edit.member << ": " << edit.from;
    text.replace(at, edit.from.size(), edit.to);
    prepend_record(packages, edit.member, text);
  }
  // The loop adopts before each edit, so the last edit is not served until this call. With no
  // edits at all, this adopts the sample as it is.
  Packaged_asset_manager::adopt("sample/", std::move(packages));
}

} // namespace

// The intact sample is the base of the damaged copies below: a mistake of its own would also turn
// up in their lists. The counts are those of the sample's documents, so adding a room, an object,
// a dialog or a locale to it changes the expected text.
TEST(Game_check_sample, the_sample_game_checks_clean_and_says_what_it_read)
{
  Packaged_asset_manager::adopt("sample/", sample_packages());
  const Game_check::Report report = Game_check::whole_game();
  EXPECT_EQ(report.mistakes, std::vector<std::string>{});
  EXPECT_EQ(report.read, "3 rooms, 15 objects, 1 dialog, 2 locales");
}

// Compares the texts and icons in the sample's data/init.yaml with the lists the engine publishes,
// in both directions. An id the engine looks up and the sample lacks fails, and so does one that
// the sample gives and the engine does not list.
TEST(Game_check_sample, gives_every_interface_text_and_icon_the_engine_looks_up)
{
  Packaged_asset_manager::adopt("sample/", sample_packages());
  Third_party::Yaml init("data/init.yaml");
  ASSERT_TRUE(init.parse());
  std::set<std::string> ids;
  std::set<std::string> icons;
  for (std::size_t i = 0; i < init["text"].size(); ++i)
  {
    std::string id = init["text"][i]["id"].string();
    // The id is changed in place, before the prefix test and before it enters a set, so that both
    // work on the same spelling. An item's sentence is skipped before its icon is looked at and
    // reaches neither set.
    capitalize(id);
    // An item's own sentence as it enters the bag is the game's, not the engine's.
    if (id.starts_with("You_got_"))
      continue;
    // Sets ignore order and repeats, so the entries may be rearranged freely in the document, and
    // an id written twice is not noticed by this test.
    ids.insert(id);
    if (init["text"][i].has("icon"))
      icons.insert(id);
  }
  EXPECT_EQ(ids, std::set<std::string>(interface_text_ids().begin(), interface_text_ids().end()));
  EXPECT_EQ(icons, std::set<std::string>(interface_icon_ids().begin(), interface_icon_ids().end()));
  // Names one by one the optional ids that the sample does not give, which a comparison of whole
  // sets does not single out.
  for (const std::string_view id : optional_interface_text_ids())
    EXPECT_TRUE(ids.contains(std::string(id))) << id;
}

// Each case alters a fresh copy of the sample and compares the full list of mistakes, so a missing
// mistake, an extra one that follows from the first, or a changed order fails. The line numbers
// are those of the edited documents: a change that adds or removes lines in the sample above an
// expected place means correcting the numbers here.
TEST(Game_check_sample, each_damaged_copy_gives_every_mistake_with_file_and_line)
{
  struct Case
  {
    std::vector<Edit> edits;
    // The mistakes in the order the check gives them. One edit can cause several: taking out the
    // lines of click_sound and step_sound gives one for each key, and taking out the control step
    // gives one for each of the two locales.
    std::vector<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{
         // Keys and the shapes of values.
         {{{"data/objects/oil_can.yaml", "view: [720, 880]\n", ""}},
          {"view: required key missing; found box_collision, combine, coordinates, inventory, label, "
           "look, name, reach_factor, states, take, use (data/objects/oil_can.yaml:2, object oil_can)"}},
         {{{"data/objects/oil_can.yaml", "coordinates:", "cordinates:"}},
          {"coordinates: required key missing; found box_collision, combine, cordinates, inventory, "
           "label, look, name, reach_factor, states, take, use, view (cordinates: did you mean "
           "coordinates?) (data/objects/oil_can.yaml:2, object oil_can)"}},
         {{{"data/objects/oil_can.yaml", "label: [+0, -136]", "lable: [+0, -136]"}},
          {"lable: unknown key; did you mean label? (data/objects/oil_can.yaml:5)"}},
         {{{"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: 900"}},
          {"coordinates: expected a list of 3 numbers, found 900 (data/objects/oil_can.yaml:3, object "
           "oil_can)"}},
         {{{"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: [600, x, 300]"}},
          {"coordinates: expected a number, found x (data/objects/oil_can.yaml:3, object oil_can)"}},
         {{{"data/objects/tower_door.yaml", "size: [150, 360]", "size: [-150, 360]"}},
          {"size: expected a width and a height above 0, found [-150, 360] "
           "(data/objects/tower_door.yaml:9, object tower_door, state locked)"}},
         {{{"data/rooms/yard.yaml", "objects: [tower_door, workshop_door, bell, oil_barrel, notice_board, moth]",
            "objects: tower_door"}},
          {"objects: expected a list, found tower_door (data/rooms/yard.yaml:8, room yard)"}},
         {{{"data/rooms/yard.yaml", "characters: [mara, tock, keeper, whisk]", "characters: {mara: 1}"}},
          {"characters: expected a list, found {mara: 1} (data/rooms/yard.yaml:9, room yard)"}},
         {{{"data/rooms/yard.yaml", "front_z: 3240", "front_z: high"}},
          {"front_z: expected a number, found high (data/rooms/yard.yaml:6, room yard)"}},
         {{{"data/init.yaml", "load: [yard, start]", "load: [[yard], start]"}},
          {"load: expected a text, found [yard] (data/init.yaml:151, init)"}},
         // The init file: every missing key, picture and interface text at once.
         {{{"data/init.yaml", "click_sound: click\nstep_sound: step\n", ""}},
          {"click_sound: required key missing; found achievement_notif, achievements, actions, characters, "
           "circle, code_results, cursor, data_variant, data_version, debug_font, default, "
           "dialog_font and 22 more (data/init.yaml:4, init)",
           "step_sound: required key missing; found achievement_notif, achievements, actions, characters, "
           "circle, code_results, cursor, data_variant, data_version, debug_font, default, "
           "dialog_font and 22 more (data/init.yaml:4, init)"}},
         {{{"data/init.yaml", "cursor: [cursor, cursor_object, goto_left, goto_right]",
            "cursor: [cursr, cursor_object, goto_left, goto_rigth]"}},
          {"Packaged asset images/interface/cursr.png not found (data/init.yaml:21, init)",
           "Packaged asset images/interface/goto_rigth.png not found (data/init.yaml:21, init)"}},
         {{{"data/init.yaml", "  - {id: Switch_target, value: \"Switch\"}\n", ""},
           {"data/init.yaml", "  - {id: Quit, value: \"Quit\", icon: icon_quit}", "  - {id: Quit, value: \"Quit\"}"}},
          {"text: the engine shows the texts Switch_target, which the list gives no value: add {id: "
           "..., value: ...} for each (data/init.yaml:49, init)",
           "text: the menus show the texts Quit with an icon, which the list gives none: add icon: "
           "<picture> to each (data/init.yaml:49, init)"}},
         // Steps and the functions of scripts.
         {{{"data/rooms/yard.yaml", "      - play: [flag]\n", "      - {play: [flag], wait: []}\n"}},
          {"A step names one function and its arguments, as play: [bell]; found {play: [flag], wait: "
           "[]} (data/rooms/yard.yaml:29, action start, step 5)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - plya: [fireflies]\n"}},
          {"plya is not a script function; did you mean play? (data/rooms/yard.yaml:30, action start, "
           "step 6)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: [fireflies, 1, 2, 3]\n"}},
          {"play takes 1, 2 or 3 arguments (data/rooms/yard.yaml:30, action start, step 6)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: fireflies\n"}},
          {"play: expected a list, found fireflies (data/rooms/yard.yaml:30, action start, step 6)"}},
         // Lines said in a row, the second replacing the first at once: in
         // an action, across a named function's call, in a function.
         {{{"data/rooms/yard.yaml", "dark, Tock.\"]\n      - wait: []\n", "dark, Tock.\"]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(data/rooms/yard.yaml:51, action start, step 27)"}},
         {{{"data/objects/stove.yaml", "all night.\"]\n", "all night.\"]\n    - talk: [\"Too hot!\"]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(data/objects/stove.yaml:12, object stove, look, step 1)"}},
         {{{"data/init.yaml", "      - talk: [ARG1]\n", "      - talk: [ARG1]\n      - talk: [ARG1]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(data/init.yaml:38, function Remark, step 2)"}},
         // Names of the game's things, in steps and in documents.
         {{{"data/rooms/yard.yaml", "talk: [tock, \"Tick. Tock. Dark it is.\"]",
            "talk: [\"Tick. Tock. Dark it is.\", tock]"}},
          {"talk: Tick. Tock. Dark it is. is no character of the game (data/rooms/yard.yaml:53, action "
           "start, step 29)"}},
         // A value of the data stays on the mistake's one line, and names no place.
         {{{"data/rooms/yard.yaml", "talk: [tock, \"Tick. Tock. Dark it is.\"]",
            "talk: [\"tock\\n(data/init.yaml:1)\", \"Tick. Tock. Dark it is.\"]"}},
          {"talk: tock\\n(data/init.yaml:1) is no character of the game (data/rooms/yard.yaml:53, action "
           "start, step 29)"}},
         {{{"data/codes/tower_lock.yaml", "set: [tower_door, locked, open]", "set: [tower_door, locked, opne]"}},
          {"set: tower_door has no state opne; its states are locked, open; did you mean open? "
           "(data/codes/tower_lock.yaml:18, code tower_lock, step 2)"}},
         // Named functions: what a call gives them is checked where it calls.
         {{{"data/init.yaml", "functions:\n",
            "functions:\n  - id: leave\n    effect:\n      - load: [ARG0, ARG1]\n"
            "  - id: climb_down\n    effect:\n      - func: [leave, ARG0, from_tower]\n"},
           {"data/objects/ladder.yaml", "load: [yard, from_tower]", "func: [climb_down, gardn]"},
           {"data/objects/yard_door.yaml", "load: [yard, from_workshop]", "func: [leave, yard, from_workshp]"}},
          {"load: gardn is no room of the game (no data/rooms/gardn.yaml); did you mean yard? "
           "(data/objects/ladder.yaml:14, object ladder, goto, step 2)",
           "load: from_workshp is no action read with the room yard; did you mean from_workshop? "
           "(data/objects/yard_door.yaml:16, object yard_door, goto, step 4)"}},
         {{{"data/init.yaml", "load: [yard, start]", "load: [yrad, start]"}},
          {"load: yrad is no room of the game (no data/rooms/yrad.yaml); did you mean yard? "
           "(data/init.yaml:151, init)"}},
         {{{"data/objects/oil_can.yaml", "  - object: wick\n", "  - object: wikc\n"}},
          {"object: wikc is no object of the game; did you mean wick? (data/objects/oil_can.yaml:36, "
           "object oil_can, inventory)"}},
         {{{"data/characters/keeper.yaml", "trigger: [keeper_talk]", "trigger: [keeper_tlak, continue]"}},
          {"trigger: keeper_tlak is no dialog of the game; did you mean keeper_talk? "
           "(data/characters/keeper.yaml:31, character keeper, move, step 4)"}},
         {{{"data/dialogs/keeper_talk.yaml", "goto: code}", "goto: cdoe}"}},
          {"Dialog keeper_talk: no line has the label cdoe (data/dialogs/keeper_talk.yaml:8, dialog "
           "keeper_talk)"}},
         // Files the documents name.
         {{{"data/scenery/lamp_post.yaml", "skin: lamp_post", "skin: lamp_pots"}},
          {"Packaged asset images/scenery/lamp_pots.png not found (data/scenery/lamp_post.yaml:3, "
           "scenery lamp_post)"}},
         {{{"data/sounds/pour.yaml", "sound: pour", "sound: puor"}},
          {"Cannot load sound sounds/effects/puor.ogg (data/sounds/pour.yaml:2, sound pour)"}},
         // Lines in every locale.
         {{{"data/locale.yaml", "en_US: \"Lantern Yard, at dusk\"", "en_US: \"Lantern Yard at dusk\""}},
          {"Line \"Lantern Yard, at dusk\" has no fr_FR translation in data/locale.yaml "
           "(data/texts/yard_title.yaml:2, text yard_title)"}},
         {{{"data/texts/yard_title.yaml", "text: \"Lantern Yard, at dusk\"", "text: \"Lantern Yard,\\nat dusk\""}},
          {"Line \"Lantern Yard,\\nat dusk\" has no fr_FR translation in data/locale.yaml "
           "(data/texts/yard_title.yaml:2, text yard_title)"}},
         {{{"data/locale.yaml", "  - en_US: \"Bag\"\n    fr_FR: \"Sac\"\n", ""}},
          {"Line \"Bag\" has no fr_FR translation in data/locale.yaml (data/init.yaml:133, default, "
           "inventory)"}},
         {{{"data/locale.yaml", "  - en_US: \"Tick. Tock. Dark it is.\"\n    fr_FR: \"Tic. Tac. Éteinte, oui.\"\n", ""}},
          {"Line \"Tick. Tock. Dark it is.\" has no fr_FR translation in data/locale.yaml "
           "(data/rooms/yard.yaml:53, action start, step 29)"}},
         {{{"data/locale.yaml", "    fr_FR: \"La Cour aux Lanternes\"\n", ""}},
          {"fr_FR: required key missing; found en_US (data/locale.yaml:7, locale)"}},
         // What only the start of a game shows.
         {{{"data/rooms/yard.yaml", "      - control: [mara, tock]\n", ""}},
          {"Starting a new game in en_US: no character is the player yet: a step control: "
           "[<character>] must come first (data/rooms/yard.yaml:25, action start)",
           "Starting a new game in fr_FR: no character is the player yet: a step control: "
           "[<character>] must come first (data/rooms/yard.yaml:25, action start)"}},
         // The game's id names its per-user folder.
         {{{"data/init.yaml", "name: \"Lantern Yard\"", "id: \"..\"\nname: \"Lantern Yard\""}},
          {"The id \"..\" of data/init.yaml is no folder name: only letters, digits, - and _ may make it "
           "(data/init.yaml:7, init)"}},
         {{{"data/init.yaml", "name: \"Lantern Yard\"", "name: \"* * *\""}},
          {"The name \"* * *\" of data/init.yaml gives no folder name: give the game an id of letters, "
           "digits, - and _ (data/init.yaml:7, init)",
           "Line \"* * *\" has no fr_FR translation in data/locale.yaml (data/init.yaml:7, init)"}},
       })
  {
    adopt_damaged(c.edits);
    // The failure message names only the first edit of the case, which is enough to find it in the
    // table above.
    EXPECT_EQ(Game_check::whole_game().mistakes, c.expected) << c.edits.front().member << ": " << c.edits.front().to;
  }
}

// What the game opens only when it needs it is opened or decoded by the
// check: a flipped byte half-way through a font, a sound or a music track
// is a mistake naming the package and the member.
TEST(Game_check_sample, damaged_fonts_sounds_and_music_tracks_are_mistakes_naming_their_member)
{
  struct Case
  {
    // A path in the packages. Its half-way byte has to fall where the expected text says: for the
    // font, inside the table glyf. Another font file, or one with its tables in another order, may
    // need another table name here.
    std::string member;
    // The start of the mistake. A text that ends in "byte " is completed in the loop with the
    // page's position, which depends on the sound file; the font's text is already whole.
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
         {"fonts/DejaVuSans.ttf", "Damaged font fonts/DejaVuSans.ttf: its table \"glyf\" fails its checksum"},
         {"sounds/effects/bell_ring.ogg", "Cannot load sound sounds/effects/bell_ring.ogg: its Ogg page at byte "},
         {"sounds/musics/yard_tune.ogg", "Cannot load music sounds/musics/yard_tune.ogg: its Ogg page at byte "},
       })
  {
    // The round before left a damaged game adopted, so the intact one is put back before the
    // member is read.
    Packaged_asset_manager::adopt("sample/", sample_packages());
    std::string bytes = member_text(c.member);
    const std::size_t half = bytes.size() / 2;
    // XOR with a value other than zero always changes the byte: 0x00 becomes 0x5A, and 0x5A
    // becomes 0x00. The length stays the same, so the damage shows only in the content and not in
    // a size. The member must not be empty, or there would be no byte to change.
    bytes[half] = static_cast<char>(bytes[half] ^ 0x5A);
    adopt_replaced(c.member, bytes);
    // An Ogg page carries one checksum for all its bytes, so the damage can be placed only to the
    // page. The expected position is therefore the start of the page around the changed byte, not
    // the half-way byte itself.
    const std::string page = c.expected.ends_with("byte ")
                               ? std::to_string(Tavlin::Test::ogg_page_start(bytes, half)) + " is damaged"
                               : "";
    // Exactly one mistake is expected, although other documents may name the same sound or font.
    // It ends with the general package because prepend_record puts the altered member there.
    EXPECT_EQ(Game_check::whole_game().mistakes, std::vector<std::string>{c.expected + page + " (package sample/general.data, member "
                                                                 + c.member + ")"});
  }
}
