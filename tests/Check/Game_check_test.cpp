#include "support/fatal.hpp"
#include "support/manual_time.hpp"
#include "support/mask.hpp"
#include "support/ogg_pages.hpp"
#include "support/package_bytes.hpp"
#include "support/per_user_files.hpp"

#include "Packer.hpp"

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Check/Game_check.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Files/Game_data.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Version.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

// The packages of a game that the build packed into the data folder,
// without their index records, so that a case may put a record before the
// others.
Packaged_asset_manager::Packages packed(const std::string& folder)
{
  Packaged_asset_manager::Packages read;
  for (std::size_t i = 0; i < read.size(); ++i)
  {
    std::ifstream file(std::string(TAVLIN_BINARY_DIR) + "/" + folder + "/"
                         + Packaged_asset_manager::package_file_name(i),
                       std::ios::binary);
    read[i] = Test::without_index({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
  }
  return read;
}

// The packed sample and starter games, each read once.
const Packaged_asset_manager::Packages& sample_packages()
{
  static const Packaged_asset_manager::Packages packages = packed("game/data");
  return packages;
}

const Packaged_asset_manager::Packages& starter_packages()
{
  static const Packaged_asset_manager::Packages packages = packed("starter_game/data");
  return packages;
}

std::string member_text(const std::string& name)
{
  Packaged_asset asset = Packaged_asset_manager::served().open(name);
  std::string text(asset.size(), '\0');
  asset.binary_read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  return text;
}

// The general package with a record of the member holding the text put
// first: the first record of a name is the one the index keeps.
void prepend_record(Packaged_asset_manager::Packages& packages, const std::string& member,
                    const std::string& text)
{
  std::vector<std::uint8_t> record{static_cast<std::uint8_t>(member.size())};
  record.insert(record.end(), member.begin(), member.end());
  for (int shift = 0; shift < 32; shift += 8)
    record.push_back(static_cast<std::uint8_t>(text.size() >> shift));
  record.insert(record.end(), text.begin(), text.end());
  packages[0].insert(packages[0].begin(), record.begin(), record.end());
}

// The sample game with one member's bytes replaced.
void adopt_replaced(const std::string& member, const std::string& text)
{
  Packaged_asset_manager::Packages packages = sample_packages();
  prepend_record(packages, member, text);
  Packaged_asset_manager::served().adopt("sample/", std::move(packages));
}

// The line, from 1, of the first line of the text that holds the part.
std::size_t line_in(const std::string& text, const std::string& part)
{
  const std::size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  return at == std::string::npos ? 0 : std::count(text.begin(), text.begin() + at, '\n') + 1;
}

// "data/sounds/bell.yaml:2": where the text first stands in the member.
std::string line_of(const std::string& member, const std::string& text)
{
  return member + ":" + std::to_string(line_in(member_text(member), text));
}

// A change of one document: its first occurrence of a text replaced; a
// document that the game lacks is added, from nothing.
struct Edit
{
  std::string member;
  std::string from;
  std::string to;
};

// The packages of a game with some documents changed, each edit on what the
// ones before it left: the sample game, unless another is given.
Packaged_asset_manager::Packages damaged(const std::vector<Edit>& edits,
                                         const Packaged_asset_manager::Packages& game = sample_packages(),
                                         const std::string& folder = "sample/")
{
  Packaged_asset_manager::Packages packages = game;
  for (const Edit& edit : edits)
  {
    Packaged_asset_manager::served().adopt(folder, packages);
    // A member that the game lacks is added.
    std::string text = Packaged_asset_manager::served().exists(edit.member) ? member_text(edit.member) : "";
    const std::size_t at = text.find(edit.from);
    EXPECT_NE(at, std::string::npos) << edit.member << ": " << edit.from;
    if (at == std::string::npos)
      continue;
    text.replace(at, edit.from.size(), edit.to);
    prepend_record(packages, edit.member, text);
  }
  return packages;
}

// The damaged game served.
void adopt_damaged(const std::vector<Edit>& edits,
                   const Packaged_asset_manager::Packages& game = sample_packages(),
                   const std::string& folder = "sample/")
{
  Packaged_asset_manager::served().adopt(folder, damaged(edits, game, folder));
}


// The number, from 1, of the item that the line begins in its list: the
// step of an action. The items before it are the lines above it indented
// as far, up to the key that holds the list.
std::size_t item_of(const std::string& text, std::size_t line)
{
  const std::vector<std::string> lines = split(text, '\n');
  const auto indent = [](const std::string& l) { return l.find_first_not_of(' '); };
  const std::size_t own = indent(lines[line - 1]);
  std::size_t item = 1;
  for (std::size_t i = line - 1; i-- > 0;)
  {
    const std::size_t other = indent(lines[i]);
    if (other == std::string::npos || lines[i][other] == '#' || other > own)
      continue;
    if (other < own)
      break;
    item += lines[i].compare(other, 2, "- ") == 0;
  }
  return item;
}

// The expected mistake with the places and counts of the sample game as a
// case left it: "@{member|text}@" is the member and the line that first
// holds the text, "@step{member|text}@" the number of the step that this
// line begins, and "@more{member}@" the number of top keys of the member
// beyond the 12 that a message lists.
std::string worked_out(std::string expected)
{
  for (std::size_t start = expected.find('@'); start != std::string::npos; start = expected.find('@', start))
  {
    const std::size_t open = expected.find('{', start);
    const std::size_t close = expected.find("}@", open);
    const std::string what = expected.substr(start + 1, open - start - 1);
    const std::vector<std::string> args = split(expected.substr(open + 1, close - open - 1), '|');
    const std::string text = member_text(args[0]);
    std::string value;
    if (what == "more")
    {
      Third_party::Yaml document(args[0]);
      EXPECT_TRUE(document.parse());
      value = std::to_string(document.root().keys().size() - 12);
    }
    else if (what == "step")
      value = std::to_string(item_of(text, line_in(text, args[1])));
    else
      value = line_of(args[0], args[1]);
    expected.replace(start, close + 2 - start, value);
    start += value.size();
  }
  return expected;
}

// The entities of a section that the sample game holds: its documents, and
// those that a room's list writes whole.
std::size_t held(const std::string& section)
{
  std::set<std::string> names;
  for (const auto& [member, info] : Packaged_asset_manager::served().asset_map())
    if (member.starts_with("data/" + section + "/") && member.ends_with(".yaml"))
      names.insert(std::filesystem::path(member).stem().string());
    else if (member.starts_with("data/rooms/"))
    {
      Third_party::Yaml room(member);
      EXPECT_TRUE(room.parse());
      for (std::size_t i = 0; room.has(section) && i < room[section].size(); ++i)
        if (room[section][i].is_mapping())
          names.insert(room[section][i]["id"].string());
    }
  return names.size();
}

// A copy of the sample game damaged by its edits, and the mistakes that the
// check tells of it, written for worked_out.
struct Damaged_copy
{
  std::vector<Edit> edits;
  std::vector<std::string> expected;
};

// Damaged copies of keys, the shapes of values, steps, names, lines and
// reactions, each with every mistake it makes.
std::vector<Damaged_copy> damaged_copies()
{
  return {
         // Keys and the shapes of values.
         {{{"data/objects/oil_can.yaml", "view: [720, 880]\n", ""}},
          {"view: required key missing; found box_collision, coordinates, inventory, label, look, "
           "move, name, name_in_text, reach_factor, states, take, use (@{data/objects/oil_can.yaml|name:}@, object "
           "oil_can)"}},
         {{{"data/objects/oil_can.yaml", "coordinates:", "cordinates:"}},
          {"coordinates: required key missing; found box_collision, cordinates, inventory, label, "
           "look, move, name, name_in_text, reach_factor, states, take, use and 1 more (cordinates: did you mean "
           "coordinates?) (@{data/objects/oil_can.yaml|name:}@, object oil_can)"}},
         {{{"data/objects/oil_can.yaml", "label: [+0, -136]", "lable: [+0, -136]"}},
          {"lable: unknown key; did you mean label? (@{data/objects/oil_can.yaml|lable:}@)"}},
         {{{"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: 900"}},
          {"coordinates: expected a list of 3 numbers, found 900 (@{data/objects/oil_can.yaml|coordinates:}@, object "
           "oil_can)"}},
         {{{"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: [600, x, 300]"}},
          {"coordinates: expected a whole number from 0 to 16384, found x (@{data/objects/oil_can.yaml|coordinates:}@, "
           "object oil_can)"}},
         {{{"data/objects/tower_door.yaml", "size: [150, 360]", "size: [-150, 360]"}},
          {"size: expected a size from 0 to 16384, found -150 "
           "(@{data/objects/tower_door.yaml|size: [-150, 360]}@, object tower_door, state locked)"}},
         {{{"data/objects/tower_door.yaml", "size: [150, 360]", "size: [0, 360]"}},
          {"size: expected a width and a height above 0, found [0, 360] "
           "(@{data/objects/tower_door.yaml|size: [0, 360]}@, object tower_door, state locked)"}},
         {{{"data/rooms/yard.yaml",
            "objects: [tower_door, workshop_door, bell, oil_barrel, notice_board, moth, bench, lamp_post]",
            "objects: tower_door"}},
          {"objects: expected a list, found tower_door (@{data/rooms/yard.yaml|objects: tower_door}@, room yard)"}},
         {{{"data/rooms/yard.yaml", "characters: [mara, tock, keeper, whisk]", "characters: {mara: 1}"}},
          {"characters: expected a list, found {mara: 1} (@{data/rooms/yard.yaml|characters: {mara: 1}}@, room yard)"}},
         {{{"data/rooms/yard.yaml", "front_z: 3240", "front_z: high"}},
          {"front_z: expected a whole number from 33 to 324000, found high (@{data/rooms/yard.yaml|front_z: high}@, "
           "room yard)"}},
         // A ground at depth 0 would draw whoever stands near it at no size,
         // a thing over the interface would cover the bag and the menus.
         {{{"data/rooms/yard.yaml", "front_z: 3240", "front_z: 0"}},
          {"front_z: expected a depth of the ground from 33 to 324000, found 0 (@{data/rooms/yard.yaml|front_z: 0}@, "
           "room yard)"}},
         {{{"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: [600, 640, 1000000]"}},
          {"coordinates: expected a depth in the room from 0 to 999999, found 1000000 "
           "(@{data/objects/oil_can.yaml|coordinates:}@, object oil_can)"}},
         {{{"data/init.yaml", "load: [yard, start]", "load: [[yard], start]"}},
          {"load: expected a text, found [yard] (@{data/init.yaml|load: [[yard], start]}@, init)"}},
         // The init file: every missing key, picture and interface text at once.
         {{{"data/init.yaml", "click_sound: click\nstep_sound: step\n", ""}},
          {"click_sound: required key missing; found achievement_notif, achievements, actions, circle, "
           "code_results, cursor, data_variant, data_version, debug_font, default, dialog_font, "
           "fast_forward and @more{data/init.yaml}@ more (@{data/init.yaml|data_version:}@, init)",
           "step_sound: required key missing; found achievement_notif, achievements, actions, circle, "
           "code_results, cursor, data_variant, data_version, debug_font, default, dialog_font, "
           "fast_forward and @more{data/init.yaml}@ more (@{data/init.yaml|data_version:}@, init)"}},
         {{{"data/init.yaml", "cursor: [cursor, cursor_object, goto_left, goto_right]",
            "cursor: [cursr, cursor_object, goto_left, goto_rigth]"}},
          {"Packaged asset images/interface/cursr.png not found; did you mean cursor? (@{data/init.yaml|cursor: [cursr}@, init)",
           "Packaged asset images/interface/goto_rigth.png not found; did you mean goto_right? "
           "(@{data/init.yaml|cursor: [cursr}@, init)"}},
         {{{"data/init.yaml", "  - {id: Switch_target, value: \"Switch\"}\n", ""},
           {"data/init.yaml", "  - {id: Quit, value: \"Quit\", icon: icon_quit}", "  - {id: Quit, value: \"Quit\"}"}},
          {"text: the engine shows the texts Switch_target, which the list gives no value: add {id: "
           "..., value: ...} for each (@{data/init.yaml|- {id: Ok,}@, init)",
           "text: the menus show the texts Quit with an icon, which the list gives none: add icon: "
           "<picture> to each (@{data/init.yaml|- {id: Ok,}@, init)"}},
         // Steps and the functions of scripts.
         {{{"data/rooms/yard.yaml", "      - play: [flag]\n", "      - {play: [flag], wait: []}\n"}},
          {"A step names one function and its arguments, as play: [bell]; found {play: [flag], wait: "
           "[]} (@{data/rooms/yard.yaml|- {play: [flag], wait: []}}@, action start, "
           "step @step{data/rooms/yard.yaml|- {play: [flag], wait: []}}@)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - plya: [fireflies]\n"}},
          {"plya is not a script function; did you mean play? (@{data/rooms/yard.yaml|- plya:}@, action start, "
           "step @step{data/rooms/yard.yaml|- plya:}@)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: [fireflies, 1, 2, 3]\n"}},
          {"play takes 1, 2 or 3 arguments (@{data/rooms/yard.yaml|- play: [fireflies, 1}@, action start, "
           "step @step{data/rooms/yard.yaml|- play: [fireflies, 1}@)"}},
         {{{"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: fireflies\n"}},
          {"play: expected a list, found fireflies (@{data/rooms/yard.yaml|- play: fireflies}@, action start, "
           "step @step{data/rooms/yard.yaml|- play: fireflies}@)"}},
         // Lines said in a row, the second replacing the first at once: in
         // an action, across a named function's call, in a function.
         {{{"data/rooms/yard.yaml", "dark, Tock.\"]\n      - wait: []\n", "dark, Tock.\"]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(@{data/rooms/yard.yaml|still dark, Tock.}@, action start, "
           "step @step{data/rooms/yard.yaml|still dark, Tock.}@)"}},
         {{{"data/objects/stove.yaml", "before his nap.\"]\n", "before his nap.\"]\n    - talk: [\"Nothing happens.\"]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(@{data/objects/stove.yaml|before his nap.}@, object stove, look, step 1, function remark, step 2)"}},
         {{{"data/init.yaml", "      - talk: [ARG1]\n", "      - talk: [ARG1]\n      - talk: [ARG1]\n"}},
          {"talk: this line is replaced at once by the next one; put `wait: []` between them "
           "(@{data/init.yaml|talk: [ARG1]}@, function remark, step 2)"}},
         // Names of the game's things, in steps and in documents.
         {{{"data/rooms/yard.yaml", "talk: [tock, \"Tick. Tock. Dark it is.\"]",
            "talk: [\"Tick. Tock. Dark it is.\", tock]"}},
          {"talk: Tick. Tock. Dark it is. is no character of the game "
           "(@{data/rooms/yard.yaml|- talk: [\"Tick}@, action "
           "start, step @step{data/rooms/yard.yaml|- talk: [\"Tick}@)"}},
         // A value of the data stays on the mistake's one line, and names no place.
         {{{"data/rooms/yard.yaml", "talk: [tock, \"Tick. Tock. Dark it is.\"]",
            "talk: [\"tock\\n(data/init.yaml:1)\", \"Tick. Tock. Dark it is.\"]"}},
          {"talk: tock\\n(data/init.yaml:1) is no character of the game "
           "(@{data/rooms/yard.yaml|- talk: [\"tock}@, action "
           "start, step @step{data/rooms/yard.yaml|- talk: [\"tock}@)"}},
         // Arguments read as numbers, by the role their function gives them.
         {{{"data/objects/bell.yaml", "add: [bell_rings, \"1\"]", "add: [bell_rings, one]"}},
          {"add: expected a number for the amount from -1000000000 to 1000000000, found one (@{data/objects/bell.yaml|add: [bell_rings, one]}@, "
           "object bell, move, step @step{data/objects/bell.yaml|add: [bell_rings, one]}@)"}},
         // A follower walks: its skin has a walk sheet.
         {{{"data/rooms/yard.yaml", "control: [mara, tock]", "control: [mara, keeper]"}},
          {"control: keeper is no character whose skin walks (skin: walk), to follow the player "
           "(@{data/rooms/yard.yaml|control: [mara, keeper]}@, action start, "
           "step @step{data/rooms/yard.yaml|control: [mara, keeper]}@)"}},
         // A lock that its buttons cannot open.
         {{{"data/codes/tower_lock.yaml", "answer: [\"3\", \"1\", \"4\"]", "answer: [\"3\", \"1\", \"B\"]"}},
          {"answer: B is the value of no button, so the lock never opens; its buttons enter 1, 2, 3, 4, 5, 6 "
           "(@{data/codes/tower_lock.yaml|answer:}@, code tower_lock)"}},
         {{{"data/codes/tower_lock.yaml", "set: [tower_door, locked, open]", "set: [tower_door, locked, opne]"}},
          {"set: tower_door has no state opne; its states are locked, open; did you mean open? "
           "(@{data/codes/tower_lock.yaml|opne]}@, code tower_lock, step @step{data/codes/tower_lock.yaml|opne]}@)"}},
         // Named functions: what a call gives them is checked where it calls.
         {{{"data/init.yaml", "functions:\n",
            "functions:\n  - id: leave\n    effect:\n      - load: [ARG0, ARG1]\n"
            "  - id: climb_down\n    effect:\n      - func: [leave, ARG0, from_tower]\n"},
           {"data/objects/ladder.yaml", "load: [yard, from_tower]", "func: [climb_down, gardn]"},
           {"data/objects/yard_door.yaml", "load: [yard, from_workshop]", "func: [leave, yard, from_workshp]"}},
          {"load: gardn is no room of the game (no data/rooms/gardn.yaml); did you mean yard? "
           "(@{data/objects/ladder.yaml|- func: [climb_down}@, object ladder, move, step @step{data/objects/ladder.yaml|- func: [climb_down}@, "
           "function climb_down, step 1, function leave, step 1)",
           "load: from_workshp is no action read with the room yard; did you mean from_workshop? "
           "(@{data/objects/yard_door.yaml|- func:}@, object yard_door, goto, "
           "step @step{data/objects/yard_door.yaml|- func:}@, function leave, step 1)"}},
         {{{"data/init.yaml", "load: [yard, start]", "load: [yrad, start]"}},
          {"load: yrad is no room of the game (no data/rooms/yrad.yaml); did you mean yard? "
           "(@{data/init.yaml|load: [yrad, start]}@, init)"}},
         {{{"data/objects/oil_can.yaml", "  - object: wick\n", "  - object: wikc\n"}},
          {"object: wikc is no object of the game; did you mean wick? (@{data/objects/oil_can.yaml|- object: wikc}@, "
           "object oil_can, inventory)"}},
         {{{"data/characters/keeper.yaml", "trigger: [keeper_greets]", "trigger: [keeper_tlak, continue]"}},
          {"trigger: keeper_tlak is no dialog of the game; did you mean keeper_talk? "
           "(@{data/characters/keeper.yaml|- trigger: [keeper_tlak}@, character keeper, move, "
           "step @step{data/characters/keeper.yaml|- trigger: [keeper_tlak}@)"}},
         {{{"data/dialogs/keeper_talk.yaml", "goto: code,", "goto: cdoe,"}},
          {"Dialog keeper_talk: no line has the label cdoe; did you mean code? (@{data/dialogs/keeper_talk.yaml|goto: cdoe,}@, dialog "
           "keeper_talk)"}},
         // Files the documents name.
         {{{"data/scenery/shop_sign.yaml", "skin: shop_sign", "skin: shop_sgin"}},
          {"Packaged asset images/scenery/shop_sgin.png not found; did you mean shop_sign? "
           "(@{data/scenery/shop_sign.yaml|skin: shop_sgin}@, scenery shop_sign)"}},
         {{{"data/sounds/pour.yaml", "sound: pour", "sound: puor"}},
          {"Cannot load sound sounds/effects/puor.ogg; did you mean pour? (@{data/sounds/pour.yaml|sound: puor}@, sound pour)"}},
         // Lines in every locale.
         {{{"data/locale.yaml", "en_US: \"Lantern Yard, at dusk\"", "en_US: \"Lantern Yard at dusk\""}},
          {"Line \"Lantern Yard, at dusk\" has no fr_FR translation in data/locale.yaml; did you mean \"Lantern "
           "Yard at dusk\"? (@{data/texts/yard_title.yaml|text:}@, text yard_title)"}},
         {{{"data/texts/yard_title.yaml", "text: \"Lantern Yard, at dusk\"", "text: \"Lantern Yard,\\nat dusk\""}},
          {"Line \"Lantern Yard,\\nat dusk\" has no fr_FR translation in data/locale.yaml; did you mean \"Lantern "
           "Yard, at dusk\"? (@{data/texts/yard_title.yaml|text:}@, text yard_title)"}},
         {{{"data/locale.yaml", "  - en_US: \"Bag\"\n    fr_FR: \"Sac\"\n", ""}},
          {"Line \"Bag\" has no fr_FR translation in data/locale.yaml (@{data/init.yaml|\"Bag\"}@, text Bag)"}},
         {{{"data/locale.yaml", "  - en_US: \"Tick. Tock. Dark it is.\"\n    fr_FR: \"Tic. Tac. Éteinte, oui.\"\n", ""}},
          {"Line \"Tick. Tock. Dark it is.\" has no fr_FR translation in data/locale.yaml "
           "(@{data/rooms/yard.yaml|- talk: [tock, \"Tick}@, action start, "
           "step @step{data/rooms/yard.yaml|- talk: [tock, \"Tick}@)"}},
         {{{"data/locale.yaml", "    fr_FR: \"La Cour aux lanternes\"\n", ""}},
          {"fr_FR: the line \"Lantern Yard\" has no fr_FR translation; add fr_FR: \"...\" beside its en_US "
           "(@{data/locale.yaml|en_US: \"Lantern Yard\"\n}@, locale)"}},
         // Reactions a click may find: a default without an effect, and an
         // exit without one where the default goto has none either.
         {{{"data/init.yaml", "    effect:\n      - talk: [\"Nothing special about it.\"]\n      - talk: [\"Just what it looks like.\"]\n", ""}},
          {"look: the default reaction has no effect, so look on anything without a look of its own does nothing; "
           "add effect: [talk: [\"...\"]] (@{data/init.yaml|label: \"Look\"}@)"}},
         {{{"data/init.yaml", "    label: \"Go\"\n    effect:\n      - talk: [\"I can’t go there.\"]\n", "    label: \"Go\"\n"},
           {"data/objects/workshop_door.yaml", "  effect:\n    - goto: []\n    - wait: []\n    - play: [door_creak]\n    - load: [workshop, from_yard]\n", ""}},
          {"goto: this exit has no effect of its own and the default goto none, so a click on it does nothing; give "
           "it an effect, or the default goto one (@{data/objects/workshop_door.yaml|right: true}@, object workshop_door)"}},
         // A menu of choices each offered once, none of them the way out.
         {{{"data/dialogs/keeper_talk.yaml",
            "goto: code, unless: way_known}\n"
            "      - {line: \"What was the code again?\", goto: code_again, if: code_reminder}\n"
            "      - {line: \"The tower door is open!\", goto: door_open, if: tower_open}\n"
            "      - {line: \"Who are you, anyway?\", goto: who, unless: said}\n"
            "      - {line: \"Do you trust me with the lantern?\", goto: trust, if: keeper_trusts}\n"
            "      - {line: \"(Nod politely.)\", goto: nod, displayed: false}\n"
            "      - {line: \"Goodbye.\", goto: end}\n",
            "goto: code, unless: said}\n      - {line: \"Who are you, anyway?\", goto: who, unless: said}\n"}},
          {"Dialog keeper_talk: every choice of this menu is offered once (unless: said) and none leads to the end, "
           "so once all are taken the dialog ends there; give the menu a choice that goes to end, or one offered "
           "always (@{data/dialogs/keeper_talk.yaml|- choices:}@, dialog keeper_talk)"}},
         // What only the start of a game shows.
         {{{"data/rooms/yard.yaml", "      - control: [mara, tock]\n", ""}},
          {"Starting a new game in en_US: no character is the player yet: a step control: "
           "[<character>] must come first (@{data/rooms/yard.yaml|- cutscene:}@, action start)",
           "Starting a new game in fr_FR: no character is the player yet: a step control: "
           "[<character>] must come first (@{data/rooms/yard.yaml|- cutscene:}@, action start)"}},
         // The game's id names its per-user folder.
         {{{"data/init.yaml", "name: \"Lantern Yard\"", "id: \"..\"\nname: \"Lantern Yard\""}},
          {"The id \"..\" of data/init.yaml is no folder name: only letters, digits, - and _ may make it "
           "(@{data/init.yaml|id: \"..\"}@, init)"}},
         {{{"data/init.yaml", "name: \"Lantern Yard\"", "name: \"* * *\""}},
          {"The name \"* * *\" of data/init.yaml gives no folder name: give the game an id of letters, "
           "digits, - and _ (@{data/init.yaml|name: \"* * *\"}@, init)",
           "Line \"* * *\" has no fr_FR translation in data/locale.yaml (@{data/init.yaml|name: \"* * *\"}@, init)"}},
  };
}

// Numbers beyond the range of their use, each the one mistake of its copy.
std::vector<Damaged_copy> numbers_beyond_range()
{
  const std::string digits(500, '9');
  const std::string shown = digits.substr(0, 24) + "... (500 characters)";
  return {
         {{{"data/objects/bell.yaml", "coordinates: [1500,", "coordinates: [" + digits + ","}},
          {"coordinates: expected a position from 0 to 16384, found " + shown
            + " (@{data/objects/bell.yaml|coordinates:}@, object bell)"}},
         {{{"data/objects/bell.yaml", "coordinates: [1500,", "coordinates: [-1500,"}},
          {"coordinates: expected a position from 0 to 16384, found -1500 (@{data/objects/bell.yaml|coordinates:}@, "
           "object bell)"}},
         {{{"data/rooms/yard.yaml", "- zoom: [\"1.25\"]", "- zoom: [\"" + digits + "\"]"}},
          {"zoom: expected a zoom from 0.1 to 10, found " + shown
            + " (@{data/rooms/yard.yaml|- zoom: [\"9}@, action start, step @step{data/rooms/yard.yaml|- zoom: [\"9}@)"}},
         {{{"data/rooms/yard.yaml", "- zoom: [\"1.25\"]", "- zoom: [\"0.0000001\"]"}},
          {"zoom: expected a zoom from 0.1 to 10, found 0.0000001 (@{data/rooms/yard.yaml|- zoom: [\"0.0}@, "
           "action start, step @step{data/rooms/yard.yaml|- zoom: [\"0.0}@)"}},
         {{{"data/rooms/yard.yaml", "- camera: [\"960\", \"0\", \"0\"]", "- camera: [\"" + digits + "\", \"0\", \"0\"]"}},
          {"camera: expected a position from 0 to 16384, found " + shown
            + " (@{data/rooms/yard.yaml|- camera: [\"9}@, action start, step @step{data/rooms/yard.yaml|- camera: [\"9}@)"}},
         // A bad number of a character that the first room lists: the check
         // tells it as the start does, not a part missing later for want of it.
         {{{"data/characters/mara.yaml", "mouth: {skin: mara_mouth, size: 11", "mouth: {skin: mara_mouth, size: -1"}},
          {"size: expected a number of frames from 1 to 16384, found -1 (@{data/characters/mara.yaml|size: -1}@, "
           "character mara)"}},
  };
}

// A new game of the packages open now, played with no input for as many
// frames, each a quarter of a second of the game, and sent to the room after
// its first frame where one is named: the fatal error that ends it, as
// printed; empty when none does.
std::string fatal_in_frames(int frames, const std::string& room = "")
{
  const Third_party::SDL_file::Fresh_per_user_folder per_user;
  const Test::Manual_time time;
  std::string fatal;
  {
    static char program[] = "tavlin";
    char* argv[] = {program, nullptr};
    Engine engine(Packaged_asset_manager::served(), 1, argv);
    try
    {
      engine.open_game();
      for (int frame = 0; frame < frames && engine.run(); ++frame)
      {
        time.source->advance_ms(250);
        if (frame == 0 && !room.empty())
          engine.content().set<Component::Simple<std::string>>("Game", "new_room", room);
      }
    }
    catch (const Test::Fatal_error& error)
    {
      fatal = error.what();
    }
    try
    {
      engine.stop();
    }
    catch (const Test::Fatal_error&)
    {
      // The fault is told; the rest goes with the engine.
    }
  }
  Third_party::SDL_file::use_game_folder("");
  return fatal;
}

// A start up to its first frame, which reads the first room.
std::string fatal_at_start()
{
  return fatal_in_frames(1);
}

} // namespace

TEST(Game_check_sample, the_sample_game_checks_clean_and_says_what_it_read)
{
  Packaged_asset_manager::served().adopt("sample/", sample_packages());
  const Game_check::Report report = Game_check::whole_game(Packaged_asset_manager::served());
  EXPECT_EQ(report.mistakes, std::vector<std::string>{});
  Third_party::Yaml locale("data/locale.yaml");
  ASSERT_TRUE(locale.parse());
  const auto counted = [](std::size_t count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
  };
  EXPECT_EQ(report.read, counted(held("rooms"), "room") + ", " + counted(held("objects"), "object") + ", "
                           + counted(held("dialogs"), "dialog") + ", " + counted(locale["locales"].size(), "locale"));
}

TEST(Game_check_sample, gives_every_interface_text_and_icon_the_engine_looks_up)
{
  Packaged_asset_manager::served().adopt("sample/", sample_packages());
  Third_party::Yaml init("data/init.yaml");
  ASSERT_TRUE(init.parse());
  std::set<std::string> ids;
  std::set<std::string> icons;
  for (std::size_t i = 0; i < init["text"].size(); ++i)
  {
    std::string id = init["text"][i]["id"].string();
    capitalize(id);
    // An item's own sentence as it enters the bag is the game's, not the engine's.
    if (id.starts_with("You_got_"))
      continue;
    ids.insert(id);
    if (init["text"][i].has("icon"))
      icons.insert(id);
  }
  std::set<std::string> engine_ids;
  std::set<std::string> engine_icons;
  for (const Interface_text& text : interface_texts())
  {
    engine_ids.emplace(text.id);
    if (text.icon)
      engine_icons.emplace(text.id);
  }
  EXPECT_EQ(ids, engine_ids);
  EXPECT_EQ(icons, engine_icons);
}

// Each damaged copy gives every mistake of the check, with its file and
// line, in order, as the packer prints them when it runs the check on what
// it packs, as an author packs a game: it refuses the copy with those lines,
// and the packages packed before are kept. A number beyond the range of its
// use (hundreds of digits, a zoom of a millionth, a place left of the room)
// would be read as infinity or saturated, and the bell or the zoomed scene
// vanish: the check refuses it, in the start's words, with its file, line
// and the range. Each copy takes the place of what the pack made just
// before its check runs: packing the sample's pictures again for each would
// take seconds.
TEST(Game_check_sample, the_packer_refuses_each_damaged_copy_with_every_mistake_with_file_and_line)
{
  namespace fs = std::filesystem;
  const fs::path root = fs::path(Third_party::SDL_file::pref_path()) / "refused";
  fs::remove_all(root);
  fs::create_directories(root / "source" / "data");
  std::ofstream(root / "source" / "data" / "init.yaml") << "name: earlier\n";
  Pack::pack(root / "source", root / "data", Pack::Checking::none);
  const auto earlier = fs::last_write_time(root / "data" / "general.data");
  std::vector<Damaged_copy> copies = damaged_copies();
  for (const Damaged_copy& c : numbers_beyond_range())
    copies.push_back(c);
  for (const Damaged_copy& c : copies)
  {
    SCOPED_TRACE(c.edits.front().member + ": " + c.edits.front().to.substr(0, 60));
    const Packaged_asset_manager::Packages packages = damaged(c.edits);
    Packaged_asset_manager::served().adopt("sample/", packages);
    std::vector<std::string> expected;
    for (const std::string& mistake : c.expected)
      expected.push_back(worked_out(mistake));
    Pack::set_step_trace([&](const std::string& step) {
      if (step != "check")
        return;
      for (std::size_t i = 0; i < packages.size(); ++i)
        std::ofstream(Pack::packing_folder(root / "data") / Packaged_asset_manager::package_file_name(i),
                      std::ios::binary)
          .write(reinterpret_cast<const char*>(packages[i].data()), std::streamsize(packages[i].size()));
    });
    testing::internal::CaptureStdout();
    std::string refusal;
    try
    {
      Pack::pack(root / "source", root / "data");
    }
    catch (const Pack::Pack_error& error)
    {
      refusal = error.what();
    }
    const std::vector<std::string> lines = split(testing::internal::GetCapturedStdout(), '\n');
    Pack::set_step_trace(nullptr);
    EXPECT_TRUE(refusal.starts_with("the check refused the game\n")) << refusal;
    // The check's lines: its mistakes, its warnings, then what it read.
    std::vector<std::string> mistakes;
    std::string read;
    for (const std::string& line : lines)
      if (line.starts_with("checked "))
        read = line;
      else if (!line.empty() && !line.starts_with("warning: "))
        mistakes.push_back(line);
    EXPECT_EQ(mistakes, expected);
    const std::string count = std::to_string(expected.size()) + (expected.size() == 1 ? " mistake" : " mistakes");
    EXPECT_TRUE(read.ends_with(": " + count) || read.find(": " + count + ", ") != std::string::npos) << read;
    EXPECT_EQ(fs::last_write_time(root / "data" / "general.data"), earlier);
  }
  fs::remove_all(root);
}

// One reading: what a start meets on the way, reading the init file and the
// first room, it tells in the words of one of the check's mistakes.
// Sweeping cases: a key unknown in a room that the start has not entered,
// which it passes, and a game without its init file.
TEST(Game_check_sample, a_start_tells_what_it_refuses_in_the_words_of_the_check)
{
  std::vector<Damaged_copy> copies = damaged_copies();
  for (const Damaged_copy& c : numbers_beyond_range())
    copies.push_back(c);
  copies.push_back({{{"data/rooms/workshop.yaml", "objects:", "objectz:"}},
                    {"objectz: unknown key; did you mean objects? (@{data/rooms/workshop.yaml|objectz:}@)"}});
  for (const Damaged_copy& c : copies)
  {
    adopt_damaged(c.edits);
    std::vector<std::string> expected;
    for (const std::string& mistake : c.expected)
      expected.push_back(worked_out(mistake));
    // What the check's own new game meets, it tells in which language.
    for (std::string& mistake : expected)
      if (mistake.starts_with("Starting a new game in "))
        mistake = mistake.substr(mistake.find(": ") + 2);
    const std::string at_start = fatal_at_start();
    if (!at_start.empty())
    {
      EXPECT_NE(std::find(expected.begin(), expected.end(), at_start), expected.end())
        << at_start << "\nnot among the check's:\n" << joined(expected, "\n");
    }
  }
  // Without its init file (its member renamed), both say so and nothing more.
  Packaged_asset_manager::Packages packages = sample_packages();
  const std::string name = "data/init.yaml";
  for (auto at = std::search(packages[0].begin(), packages[0].end(), name.begin(), name.end());
       at != packages[0].end(); at = std::search(at, packages[0].end(), name.begin(), name.end()))
    *(at + std::ptrdiff_t(name.size()) - 1) = 'x';
  Packaged_asset_manager::served().adopt("sample/", std::move(packages));
  ASSERT_FALSE(Packaged_asset_manager::served().exists(name));
  EXPECT_EQ(fatal_at_start(), "Can't open data/init.yaml");
  EXPECT_EQ(Game_check::whole_game(Packaged_asset_manager::served()).mistakes, std::vector<std::string>{"Can't open data/init.yaml"});
}

// The numbers that an integer of the game is compared with: a trigger's
// value, and what a step sets it to or adds. Each is a decimal integer in
// the range of values, or the check and the start refuse it with its place:
// a trigger at nan never ran, and the bell's first ring ran the one of any
// other value, which wakes the Keeper.
TEST(Game_check_sample, the_numbers_an_integer_is_compared_with_are_refused_beyond_their_range)
{
  const std::string digits(500, '9');
  const std::string trigger = "(@{data/integers/bell_rings.yaml|- value:}@, integer bell_rings)";
  const std::string step = "(@{data/objects/bell.yaml|- add: [bell_rings}@, object bell, move, step "
                           "@step{data/objects/bell.yaml|- add: [bell_rings}@)";
  struct Case
  {
    std::string written;
    // What the check tells: of a word, or of a number beyond the range.
    bool number;
  };
  for (const Case& c : std::vector<Case>{{"nan", false},
                                         {".inf", false},
                                         {"1e308", false},
                                         {"-1e308", false},
                                         {"0x10", false},
                                         {"1_000", false},
                                         {"", false},
                                         {digits, true},
                                         {"-" + digits, true}})
  {
    const std::string found = c.written.empty() ? "nothing" : c.written;
    const std::string long_shown = c.written.substr(0, 24) + "... (" + std::to_string(c.written.size()) + " characters)";
    const std::string mistake = c.number ? "expected a value from -1000000000 to 1000000000, found " + long_shown
                                         : "expected a whole number from -1000000000 to 1000000000, found " + found;
    adopt_damaged({{"data/integers/bell_rings.yaml", "- value: \"1\"", "- value: \"" + c.written + "\""}});
    const std::vector<std::string> at_trigger{worked_out("value: " + mistake + " " + trigger)};
    EXPECT_EQ(Game_check::whole_game(Packaged_asset_manager::served()).mistakes, at_trigger) << c.written;
    EXPECT_EQ(fatal_at_start(), at_trigger.front()) << c.written;

    adopt_damaged({{"data/objects/bell.yaml", "add: [bell_rings, \"1\"]", "add: [bell_rings, \"" + c.written + "\"]"}});
    const std::string in_step
      = c.number ? "add: " + mistake : "add: expected a number for the amount from -1000000000 to 1000000000, found " + found;
    EXPECT_EQ(Game_check::whole_game(Packaged_asset_manager::served()).mistakes, std::vector<std::string>{worked_out(in_step + " " + step)})
      << c.written;
  }
}

// What the game opens only when it needs it is opened or decoded by the
// check: a flipped byte half-way through a font, a short sound or a music
// track is a mistake naming the package and the member, once, after the
// document that uses it where one does. (A long sound streams: the packer
// refuses a damaged page of it, and play tells one that it reaches.)
TEST(Game_check_sample, damaged_fonts_sounds_and_music_tracks_are_mistakes_naming_their_member)
{
  Packaged_asset_manager::served().adopt("sample/", sample_packages());
  struct Case
  {
    std::string member;
    std::string expected;
    std::string user;
  };
  for (const Case& c : std::vector<Case>{
         {"fonts/DejaVuSans.ttf", "Damaged font fonts/DejaVuSans.ttf: its table \"glyf\" fails its checksum", ""},
         {"sounds/effects/door_creak.ogg", "Cannot load sound sounds/effects/door_creak.ogg: its Ogg page at byte ",
          line_of("data/sounds/door_creak.yaml", "sound:") + ", sound door_creak; "},
         {"sounds/musics/yard_tune.ogg", "Cannot load music sounds/musics/yard_tune.ogg: its Ogg page at byte ",
          line_of("data/musics/yard_theme.yaml", "tracks:") + ", music yard_theme; "},
       })
  {
    Packaged_asset_manager::served().adopt("sample/", sample_packages());
    std::string bytes = member_text(c.member);
    const std::size_t half = bytes.size() / 2;
    bytes[half] = static_cast<char>(bytes[half] ^ 0x5A);
    adopt_replaced(c.member, bytes);
    const std::string page = c.expected.ends_with("byte ")
                               ? std::to_string(Tavlin::Test::ogg_page_start(bytes, half)) + " is damaged"
                               : "";
    EXPECT_EQ(Game_check::whole_game(Packaged_asset_manager::served()).mistakes,
              std::vector<std::string>{c.expected + page + " (" + c.user + "package sample/general.data, member "
                                       + c.member + ")"});
  }
}

namespace
{

// A new game of the packages open now, played with no input for a minute
// of the game: the fatal error that ends it, with its place; empty when none
// does.
std::string fatal_in_play()
{
  return fatal_in_frames(240);
}

// The starter game with the byte in the middle of a member flipped; the Ogg
// page that holds it, for a sound.
std::size_t damage_middle(Packaged_asset_manager::Packages& packages, const std::string& member)
{
  Packaged_asset_manager::served().adopt("starter/", packages);
  std::string bytes = member_text(member);
  const std::size_t half = bytes.size() / 2;
  bytes[half] = static_cast<char>(bytes[half] ^ 0x5A);
  prepend_record(packages, member, bytes);
  return Tavlin::Test::ogg_page_start(bytes, half);
}

} // namespace

// Every way in which game data stops the engine, met in play by a new game
// that nobody plays, and by the check: each names the document and line of
// what it was running or reading, the action and step counted as the data
// write them, and what it looked for in an author's words; the check tells
// the same where it can know it without playing, and its start of a new
// game the same where it cannot.
TEST(Game_check_starter, every_stop_on_game_data_names_its_place_in_play_as_in_the_check)
{
  const std::string hall = "data/rooms/hall.yaml";
  const std::string init = "data/init.yaml";
  const std::string fade = "      - fadein: [\"1\"]\n";
  Packaged_asset_manager::served().adopt("starter/", starter_packages());
  // The start action's steps where the data write them.
  // Where the text stands in the hall, lines before it taken out or put in.
  const auto hall_line = [&](const std::string& text, int shift = 0) {
    const std::string place = line_of(hall, text);
    return hall + ":" + std::to_string(std::stoi(place.substr(place.rfind(':') + 1)) + shift);
  };
  const auto start_step = [&](const std::string& text, int number, int shift = 0) {
    return hall_line(text, shift) + ", action start, step " + std::to_string(number);
  };
  const std::string third = start_step("fadein:", 3);
  const std::string seeds_coordinates = line_of("data/objects/seeds.yaml", "coordinates:");
  const std::string seeds_label = line_of("data/objects/seeds.yaml", "label:");
  const std::string seeds_view = line_of("data/objects/seeds.yaml", "view:");
  // The line after the one of "file:line".
  const auto line_after = [](const std::string& place) { return std::stoi(place.substr(place.rfind(':') + 1)) + 1; };
  const std::string text_list = line_of(init, "{id: Switch_target");
  const std::string load = line_of(init, "load: [hall, start]");
  const std::string sound = line_of(hall, "sound: door_creak");
  const std::string seeds = member_text("data/objects/seeds.yaml");
  const std::size_t after_coordinates = seeds.find('\n', seeds.find("coordinates:")) + 1;
  const std::string next_line = seeds.substr(after_coordinates, seeds.find('\n', after_coordinates) - after_coordinates);
  const std::string opened_at = std::to_string(seeds.find('[', seeds.find("coordinates:")) - seeds.rfind('\n', seeds.find("coordinates:")));
  const std::string seeds_end = seeds.substr(seeds.rfind('\n', seeds.size() - 2) + 1);
  const auto seeds_lines = std::count(seeds.begin(), seeds.end(), '\n');
  std::string more_doors;
  for (int i = 0; i < 999; ++i)
    more_doors += ", door";
  const std::string both = "Starting a new game in en_US: ";
  const std::string in_french = "Starting a new game in fr_FR: ";

  struct Case
  {
    const char* what;
    std::vector<Edit> edits;
    // A sound whose member is damaged: the edits play it.
    std::string damaged;
    std::string in_play;
    // The check's mistakes, "=" for the one in play alone.
    std::vector<std::string> in_check;
  };
  const std::string farewell = "fisher_farewell";
  for (const Case& c : std::vector<Case>{
         {"a word where a number belongs", {{hall, fade, "      - fadein: [one]\n"}}, "",
          "fadein: expected a number for the duration from 0 to 86400, found one (" + third + ")", {"="}},
         {"a room that the game lacks, given to a named function",
          {{init, "functions:\n", "functions:\n  - id: leave\n    effect:\n      - wait: [\"0\"]\n      - load: [ARG0, from_garden]\n"},
           {hall, fade, "      - func: [leave, gardn]\n"}},
          "", "load: gardn is no room of the game (no data/rooms/gardn.yaml); did you mean garden? (" + third
                + ", function leave, step 2)",
          {"="}},
         {"a trigger of a name that is no dialog, action or menu",
          {{hall, fade, "      - trigger: [" + farewell + "]\n"}}, "",
          "trigger: " + farewell + " is no dialog, action or menu of the game (" + third + ")", {"="}},
         {"an item given that no list holds",
          {{"data/objects/posy.yaml", "", "name: \"Seed packet\"\ncoordinates: [0, 0, 0]\nbox_collision: true\n"
                                          "view: [0, 0]\nstates:\n  - {id: nowhere}\n  - {id: inventory, skin: seeds}\n"},
           {hall, fade, "      - set: [posy, inventory]\n"}},
          "", "set: posy is in no room and not among init.yaml's objects, so it never exists; list it in init.yaml's "
              "objects or in a room (" + third + ")",
          {"="}},
         {"a message of a text that the game lacks", {{hall, fade, "      - message: [" + farewell + "]\n"}}, "",
          "message: " + farewell + " is no text of the game (" + third + ")", {"="}},
         {"a dialog that ends with an action that the game lacks",
          {{hall, "characters: [pip, moss]", "characters: [pip, moss]\ndialogs:\n  - id: hello\n    end: " + farewell
                                         + "\n    lines:\n      - line: [pip, \"There must be something to plant around here.\"]"
                                         + "\n      - goto: end"},
           {hall, fade, "      - trigger: [hello]\n"}},
          "", "end: " + farewell + " is no action of the game (" + hall_line("characters: [pip, moss]", 3) + ", dialog hello)", {"="}},
         {"the first room's arrival that the room lacks", {{init, "load: [hall, start]", "load: [hall, strat]"}}, "",
          "load: strat is no action read with the room hall; did you mean start? (" + load + ", init)", {"="}},
         {"a first room that the game lacks", {{init, "load: [hall, start]", "load: [hal, start]"}}, "",
          "load: hal is no room of the game (no data/rooms/hal.yaml); did you mean hall? (" + load + ", init)", {"="}},
         // Only the start knows who the player is: the check's start tells it.
         {"a pose that the player's skin lacks", {{hall, fade, "      - play: [wave, \"1\"]\n"}}, "",
          "play: pip has no pose wave; its poses are default (" + third + ")", {both + "=", in_french + "="}},
         {"a pose that a character's skin lacks", {{hall, fade, "      - play: [pip, wave, \"1\"]\n"}}, "",
          "play: pip has no pose wave; its poses are default (" + third + ")", {"="}},
         {"a walk of a character whose skin does not walk",
          {{hall, "characters: [pip, moss]", "characters: [pip, moss, gardener]"},
           {hall, "      - control: [pip]\n", "      - control: [gardener]\n"},
           {hall, fade, "      - goto: [\"500\", \"900\"]\n"}},
          "", "goto: gardener is no character whose skin walks (skin: walk), to walk there (" + third + ")",
          {both + "=", in_french + "="}},
         {"a state that the thing does not declare, set on the next tick",
          {{hall, fade, "      - set12fps: [seeds, planted]\n"}}, "",
          "set12fps: seeds has no state planted; its states are here, inventory, sown (" + third + ")", {"="}},
         {"a state that the thing does not declare", {{hall, fade, "      - set: [seeds, here, sownn]\n"}}, "",
          "set: seeds has no state sownn; its states are here, inventory, sown; did you mean sown? (" + third + ")",
          {"="}},
         {"an interface text that the list lacks", {{init, "  - {id: Saved, value: \"The game is saved.\\n\"}\n", ""}}, "",
          "text: the engine shows the texts Saved, which the list gives no value: add {id: ..., value: ...} for "
          "each (" + text_list + ", init)",
          {"="}},
         {"a step that needs the player before control gives one", {{hall, "      - control: [pip]\n", ""}}, "",
          "no character is the player yet: a step control: [<character>] must come first ("
            + start_step("talk:", 3, -1) + ")",
          {both + "=", in_french + "="}},
         {"a player's character that the room does not list", {{hall, "characters: [pip, moss]", "characters: []"}}, "",
          "control: pip is no character of this room: list it in the room's characters, or among the characters "
          "of data/init.yaml (" + start_step("control:", 1) + ")",
          {both + "=", in_french + "="}},
         {"a line of a character that the room does not list",
          {{hall, fade, "      - talk: [gardener, \"There must be something to plant around here.\"]\n      - wait: []\n"}},
          "",
          "talk: gardener is no character of this room: list it in the room's characters, or among the "
          "characters of data/init.yaml (" + third + ")",
          {both + "=", in_french + "="}},
         {"a document of an entity that the game lacks", {{hall, "objects: [seeds, door]", "objects: [seeds, door, lamp]"}}, "",
          "Can't open data/objects/lamp.yaml (" + line_of(hall, "objects:") + ", object lamp)", {"="}},
         {"a document that is no YAML", {{"data/objects/seeds.yaml", "2500]", "2500"}}, "",
          "Failed parsing Yaml file: did not find expected ',' or ']' while parsing a flow sequence from line "
            + seeds_coordinates.substr(seeds_coordinates.rfind(':') + 1) + ", column " + opened_at
            + " (data/objects/seeds.yaml:" + std::to_string(std::stoi(seeds_coordinates.substr(seeds_coordinates.rfind(':') + 1)) + 1)
            + ", column " + std::to_string(next_line.find(':') + 1) + ")",
          {"="}},
         {"the same key twice in one mapping",
          {{"data/objects/seeds.yaml", "view: [640, 800]\n", "view: [640, 800]\nlabel: [+0, -70]\n"}}, "",
          "label: the key is written twice in one mapping, also at " + seeds_label
            + "; keep one (data/objects/seeds.yaml:" + std::to_string(line_after(seeds_view)) + ", column 1)",
          {"="}},
         {"an alias, which would shift the keys after it",
          {{"data/objects/seeds.yaml", "box_collision: true\n", "box_collision: true\nextra: *nowhere\n"}}, "",
          "extra: the alias *nowhere is not read: write the value itself (data/objects/seeds.yaml:"
            + std::to_string(line_after(line_of("data/objects/seeds.yaml", "box_collision:"))) + ", column 8)",
          {"="}},
         // Past the bounds of the game's data.
         {"a second document appended to a document",
          {{"data/objects/seeds.yaml", seeds_end, seeds_end + "---\nname: \"Seeds\"\n"}}, "",
          "a second document begins here: a file holds one document; remove this --- and what follows, or make "
          "it a file of its own (data/objects/seeds.yaml:" + std::to_string(seeds_lines + 1) + ", column 1)",
          {"="}},
         {"a room that lists more entities than a list may hold",
          {{hall, "objects: [seeds, door]", "objects: [seeds, door" + more_doors + "]"}}, "",
          "objects: lists 1001 entities, more than the 1000 one list may hold (" + line_of(hall, "objects:")
            + ", room hall)",
          {"="}},
         {"an id too long for a folder name",
          {{init, "id: starter-game", "id: " + std::string(65, 'g')}}, "",
          "The id of data/init.yaml is 65 characters long, more than the 64 a folder name of the game may have ("
            + line_of(init, "id: starter-game") + ", init)",
          {"="}},
         {"a damaged sound", {{hall, fade, "      - play: [door_creak]\n"}}, "sounds/effects/door_creak.ogg",
          "Cannot load sound sounds/effects/door_creak.ogg: its Ogg page at byte PAGE is damaged (" + sound
            + ", sound door_creak; package starter/general.data, member sounds/effects/door_creak.ogg)",
          {"="}},
       })
  {
    SCOPED_TRACE(c.what);
    Packaged_asset_manager::Packages packages = starter_packages();
    std::string in_play = c.in_play;
    if (!c.damaged.empty())
      in_play.replace(in_play.find("PAGE"), 4, std::to_string(damage_middle(packages, c.damaged)));
    adopt_damaged(c.edits, packages, "starter/");
    std::vector<std::string> in_check = c.in_check;
    for (std::string& mistake : in_check)
      if (mistake.ends_with("="))
        mistake = mistake.substr(0, mistake.size() - 1) + in_play;
    EXPECT_EQ(fatal_in_play(), in_play);
    EXPECT_EQ(Game_check::whole_game(Packaged_asset_manager::served()).mistakes, in_check);
  }
}

// A pack's verdict stands for the members it packed: one changed by hand
// afterwards (its record put first and the index dropped, so that the
// package still reads as packed) leaves the set checked, and play refuses
// the document where it reads it, at the start or on entering its room, in
// the words of the check with its file and line.
TEST(Game_check_starter, a_member_changed_by_hand_after_its_check_is_refused_where_play_reads_it)
{
  struct Case
  {
    Edit edit;
    // The room entered after the start; none: the start reads it.
    std::string room;
  };
  for (const Case& c : std::vector<Case>{
         {{"data/characters/pip.yaml", "mouth: {skin: mouth, size: 3", "mouth: {skin: mouth, size: -1"}, ""},
         {{"data/rooms/garden.yaml", "front_z: 3240", "front_z: high"}, "garden"},
       })
  {
    SCOPED_TRACE(c.edit.member);
    adopt_damaged({c.edit}, starter_packages(), "starter/");
    EXPECT_EQ(Packaged_asset_manager::served().checked_by(), Version::str(false));
    const std::vector<std::string> mistakes = Game_check::whole_game(Packaged_asset_manager::served()).mistakes;
    ASSERT_EQ(mistakes.size(), 1u) << testing::PrintToString(mistakes);
    EXPECT_EQ(fatal_in_frames(4, c.room), mistakes.front());
  }
}

// A lock that its buttons cannot open stops play where the room reads it,
// in the check's words.
TEST(Game_check_sample, a_lock_answer_that_no_button_enters_stops_play_as_the_check_tells_it)
{
  adopt_damaged({{"data/codes/tower_lock.yaml", "answer: [\"3\", \"1\", \"4\"]", "answer: [\"3\", \"1\", \"B\"]"}});
  const std::vector<std::string> mistakes = Game_check::whole_game(Packaged_asset_manager::served()).mistakes;
  ASSERT_EQ(mistakes.size(), 1u);
  EXPECT_EQ(fatal_in_play(), mistakes.front());
}

// A text that a menu cuts with "…" in a language is a mistake of that
// language, at the line that writes it (or the part of it that the data
// write), with what it lacks; the other language is clean. Every menu is
// made: those of the start, the end panel, the save lists with the rooms in
// their slots, the Controls page of each device.
TEST(Game_check_starter, a_text_that_a_menu_cuts_is_told_with_its_language_and_what_it_lacks)
{
  // A no-break space before the colon, as French writes it.
  const std::string tap = "Toucher un objet proche\u00a0: agir.";
  struct Case
  {
    std::string from;
    std::string to;
    // The text cut, as the menu shows it whole, and the line of the data
    // that writes it.
    std::string cut;
    std::string written;
  };
  const std::string settings = "Taille de toute l'interface graphique du jeu, menus et bulles compris";
  const std::string end = "Recommencer une toute nouvelle partie depuis le tout premier début";
  const std::string hall = "Le vestibule aux carreaux noirs et blancs, au fond de la vieille maison aux volets verts, "
                           "tout au bout du chemin";
  std::string touch = tap;
  for (int i = 0; i < 12; ++i)
    touch += "\\nToucher deux fois un objet lointain : y marcher, puis agir sur lui.";
  for (const Case& c : std::vector<Case>{
         {"fr_FR: \"Taille de l'interface\"", "fr_FR: \"" + settings + "\"", settings, settings},
         {"fr_FR: \"Rejouer\"", "fr_FR: \"" + end + "\"", end, end},
         {"fr_FR: \"Le Vestibule\"", "fr_FR: \"" + hall + "\"", "1. " + hall, hall},
         {"fr_FR: \"" + tap, "fr_FR: \"" + touch, "", tap},
       })
  {
    SCOPED_TRACE(c.cut);
    adopt_damaged({{"data/locale.yaml", c.from, c.to}}, starter_packages(), "starter/");
    const std::vector<std::string> mistakes = Game_check::whole_game(Packaged_asset_manager::served()).mistakes;
    ASSERT_EQ(mistakes.size(), 1u) << testing::PrintToString(mistakes);
    const std::string& mistake = mistakes.front();
    const std::string start = "In fr_FR the menus cut \"" + c.cut;
    const std::string lacks = "\" with \"\u2026\": it is ";
    const std::string end_words = " pixels too wide for its place at the interface size Small, with which a new "
                                  "game begins; shorten it (" + line_of("data/locale.yaml", c.written) + ")";
    ASSERT_TRUE(mistake.starts_with(start) && mistake.ends_with(end_words)) << mistake;
    const std::size_t number = mistake.find(lacks);
    ASSERT_NE(number, std::string::npos) << mistake;
    EXPECT_GT(std::stoi(mistake.substr(number + lacks.size())), 0) << mistake;
  }
}

// The tests' own whole game, written as an author's first game is, checks
// clean: every name it gives exists, every text fits, both starts give the
// player control.
TEST(Game_check_fixtures, the_kite_maker_checks_clean)
{
  Packaged_asset_manager::served().adopt("kite_maker/", packed("tests/fixtures/packs/kite_maker"));
  const Game_check::Report report = Game_check::whole_game(Packaged_asset_manager::served());
  EXPECT_EQ(report.mistakes, std::vector<std::string>{});
  EXPECT_EQ(report.read, "3 rooms, 10 objects, 1 dialog, 2 locales");
}

// The command's early exits, no game and a damaged one, give the fatal
// check back as they found it, and tell why on the error stream.
TEST(Game_check_command, gives_the_fatal_check_back_after_an_early_exit)
{
  std::string folder = (std::filesystem::temp_directory_path() / "tavlin-check-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  folder += "/";
  for (const bool damaged : {false, true})
  {
    SCOPED_TRACE(damaged);
    if (damaged)
      for (std::size_t i = 0; i < Packaged_asset_manager::nb_packages; ++i)
        std::ofstream(folder + Packaged_asset_manager::package_file_name(i), std::ios::binary)
          << (i == 0 ? std::string("\x05gen") : std::string(1, '\0'));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Game_check::run(folder), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(errors.starts_with("Tavlin: no game to check in " + folder + ": ")) << errors;
    EXPECT_FATAL(check(false, "the test's own"), "the test's own");
  }
  std::filesystem::remove_all(folder);
}

// A fatal check that a destructor meets while the check reads a part of the
// game (a package member or a file closed, its stream refusing) cannot hand
// its exception up through the destructor: it ends the check there as it
// ends a game, with its message and the status 1, not with an abort.
TEST(Game_check_death, a_destructor_that_meets_a_fatal_check_ends_it_with_its_message)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = Tavlin::Test::pref_file("closed.yaml");
  Tavlin::Test::put(path, "name: x\n");
  EXPECT_EXIT(
    {
      Game_check check{Packaged_asset_manager::served()};
      check.read([&](Files::Game_data&) {
        const Packaged_asset file(path, false);
        // The descriptor closed under the stream: closing the stream fails.
        close(fileno(file.base()->hidden.stdio.fp));
      });
    },
    testing::ExitedWithCode(1), "^Tavlin: fatal error: Can't close file, Bad file descriptor\n$");
  std::filesystem::remove(path);
}

// The check watches the engine and the engine knows nothing of it: no file
// of the engine names the check's folder or its class; the program's entry
// alone calls its command.
TEST(Game_check_layout, no_file_of_the_engine_includes_or_calls_the_check)
{
  namespace fs = std::filesystem;
  const fs::path root = TAVLIN_SOURCE_DIR;
  std::vector<std::string> naming;
  for (const fs::path& folder : {root / "src/Tavlin", root / "include/Tavlin"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
      const fs::path relative = fs::relative(entry.path(), root);
      if (!entry.is_regular_file() || relative.string().find("/Check/") != std::string::npos
          || relative == "src/Tavlin/main.cpp")
        continue;
      std::ifstream file(entry.path());
      const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (text.find("Check/") != std::string::npos || text.find("Game_check") != std::string::npos)
        naming.push_back(relative.string());
    }
  EXPECT_EQ(naming, std::vector<std::string>{});
}

namespace
{
// A trap made on a game by its edits, and what the check tells of it.
struct Trap
{
  const char* what;
  std::vector<Edit> edits;
  std::vector<std::string> mistakes;
  std::vector<std::string> warnings;
};

// Each trap made on the game of the packages, one after another.
void expect_traps(const Packaged_asset_manager::Packages& game, const std::vector<Trap>& traps)
{
  for (const Trap& trap : traps)
  {
    SCOPED_TRACE(trap.what);
    adopt_damaged(trap.edits, game, "starter/");
    const Game_check::Report report = Game_check::whole_game(Packaged_asset_manager::served());
    EXPECT_EQ(report.mistakes, trap.mistakes);
    EXPECT_EQ(report.warnings, trap.warnings);
  }
}
} // namespace

// The traps that play does not stop at, each at its file and line: a verb
// entry of a state that its object lacks is never taken (a door that never
// opens); a character that none of the fonts drawing its line has shows as
// an empty box, in whichever language; and, as warnings that pass the
// check, a view point off the walkable ground and a camera step whose view
// reaches past the room's picture at the zoom in force there.
TEST(Game_check_starter, finds_the_traps_that_play_does_not_stop_at)
{
  const std::string door = "data/objects/door.yaml";
  const std::string seeds = "data/objects/seeds.yaml";
  const std::string hall = "data/rooms/hall.yaml";
  const std::string locale = "data/locale.yaml";
  const std::string plant = "Il doit bien y avoir quelque chose à planter par ici.";
  const std::string fade = "      - fadein: [\"1\"]\n";
  const std::string talk = "data/dialogs/gardener_talk.yaml";
  const std::string grow = "Flowers, if anyone brought me seeds.";
  // The mistake of a choice's condition that nothing emits, at the line of
  // the dialog that holds the text.
  const auto no_signal = [&](const std::string& condition, const std::string& offered, const std::string& hint,
                             const std::string& text) {
    return condition + " is no signal that the game emits (with emit, or as a dialog line's third entry): the "
           "choice is " + offered + " offered; " + hint + " (" + line_of(talk, text) + ", dialog gardener_talk)";
  };
  // The edits with a second achievement declared first, its text
  // translated, and a line of the gardener's that earns it.
  const auto with_achievement = [&](std::vector<Edit> edits) {
    edits.insert(edits.begin(),
                 {{"data/init.yaml", "  - [ACH_SOWN, \"Sowed the seeds\"]\n",
                   "  - [ACH_SOWN, \"Sowed the seeds\"]\n  - [ACH_STORY, \"Heard the story\"]\n"},
                  {locale, "lines:\n", "lines:\n  - en_US: \"Heard the story\"\n    fr_FR: \"Histoire entendue\"\n"},
                  {talk, "Forty summers now.\"]", "Forty summers now.\", ACH_STORY]"}});
    return edits;
  };
  Packaged_asset_manager::served().adopt("starter/", starter_packages());
  // "file:line" of the text, that many lines further down.
  const auto below = [](const std::string& member, const std::string& text, int lines) {
    const std::string place = line_of(member, text);
    return member + ":" + std::to_string(std::stoi(place.substr(place.rfind(':') + 1)) + lines);
  };
  // The camera steps written in place of the fade, the third of the start.
  const std::string third = line_of(hall, "fadein:") + ", action start, step 3";
  const std::string past_the_edge = "camera: at the zoom 1 the view from (380, 300) shows 1920 x 1080 pixels of the "
                                    "room hall, past the edge of its 1920 x 1080 picture, where the screen shows "
                                    "black; the camera is not kept inside the room: move it within, or zoom first "
                                    "and wait";
  expect_traps(starter_packages(), {
         {"an exit's entry of a state misspelt",
          {{door, "  - {id: shut, skin: door}", "  - {id: shut, skin: door}\n  - {id: open, skin: door}"},
           {door, "goto:\n  right: true", "goto:\n  state: opne\n  right: true"}},
          {"goto: door has no state opne; its states are shut, open; did you mean open? (" + below(door, "goto:", 2)
           + ", object door)"},
          {}},
         {"an entry of a list by state misspelt",
          {{seeds, "  - state: here\n", "  - state: hre\n"}},
          {"look: seeds has no state hre; its states are here, inventory, sown; did you mean here? ("
           + line_of(seeds, "  - state: here") + ", object seeds)"},
          {}},
         {"a translated line with a character its font lacks",
          {{locale, plant, "Il doit bien y avoir quelque chose à planter par ici 花."}},
          {"In fr_FR the character 花 (U+82B1) of \"Il doit bien y avoir quelque chose à planter par ici 花.\" is in "
           "none of the fonts that draw it (dialog_font), which show it as an empty box; give the game a font that "
           "has it, or write the text without it ("
           + line_of(locale, plant) + ")"},
          {}},
         {"a name with a character neither interface font has",
          {{door, "name: \"Garden door\"", "name: \"Garden door \U0001F6AA\""},
           {locale, "en_US: \"Garden door\"", "en_US: \"Garden door \U0001F6AA\""}},
          {"In en_US the character \U0001F6AA (U+1F6AA) of \"Garden door \U0001F6AA\" is in none of the fonts that "
           "draw it (interface_font, interface_light_font), which show it as an empty box; give the game a font "
           "that has it, or write the text without it (" + line_of(door, "name:") + ", object door)"},
          {}},
         {"letters that the fonts have", {{locale, plant, "Żółć, źdźbło i ŋ: ça pousse."}}, {}, {}},
         {"a view point off the walkable ground",
          {{seeds, "view: [640, 800]", "view: [640, 300]"}},
          {},
          {"view: seeds's view point (640, 300) is off the walkable ground of the room hall: the player stops at "
           "the ground nearest to it to act on seeds; put it on the ground map's grey (" + line_of(seeds, "view:")
           + ", object seeds)"}},
         {"a camera moved while a zoom glides", {{hall, fade, "      - zoom: [\"2\", \"2\"]\n      - camera: [\"380\", \"300\", \"2\"]\n"}},
          {}, {past_the_edge + " (" + below(hall, "fadein:", 1) + ", action start, step 4)"}},
         {"a camera past the edge at no zoom", {{hall, fade, "      - camera: [\"380\", \"300\", \"2\"]\n"}},
          {}, {past_the_edge + " (" + third + ")"}},
         {"a camera moved once the zoom is done",
          {{hall, fade, "      - zoom: [\"2\", \"2\"]\n      - wait: []\n      - camera: [\"380\", \"300\", \"2\"]\n"}},
          {}, {}},
         // Refused where it is read, rather than taken for infinity.
         {"a camera at a number beyond any double",
          {{hall, fade, "      - camera: [\"1" + std::string(400, '0') + "\", \"300\", \"2\"]\n"}},
          {"camera: expected a position from 0 to 16384, found 1" + std::string(23, '0') + "... (401 characters) ("
           + third + ")"},
          {}},
         {"a dialog line's signal that no achievement declares",
          with_achievement({{talk, grow + "\"]", grow + "\", ACH_STORE]"}}),
          {"line: ACH_STORE is no achievement of the game; did you mean ACH_STORY? (" + line_of(talk, grow)
           + ", dialog gardener_talk)"},
          {}},
         {"an emit of an achievement that the game does not declare",
          with_achievement({{hall, fade, "      - emit: [ACH_STORE]\n"}}),
          {"emit: ACH_STORE is no achievement of the game; did you mean ACH_STORY? (" + third + ")"}, {}},
         {"an emit of an achievement, which earns none",
          with_achievement({{hall, fade, "      - emit: [ACH_STORY]\n"}}), {},
          {"emit: ACH_STORY emits a signal of that name and earns no achievement: notify: [ACH_STORY] earns it ("
           + third + ")"}},
         {"a choice's if naming an item", {{talk, "goto: grow}", "goto: grow, if: seeds}"}},
          {no_signal("if: seeds", "never", "seeds is an item, not a signal: emit one when it is taken, and test that",
                     "goto: grow}")},
          {}},
         {"a choice's if naming an item whose taking emits a signal",
          {{talk, "goto: grow}", "goto: grow, if: seeds}"},
           {seeds, "    - set: [seeds, here, inventory]", "    - emit: [seeds_taken]\n    - set: [seeds, here, inventory]"}},
          {no_signal("if: seeds", "never", "did you mean the signal seeds_taken, emitted when it is taken?",
                     "goto: grow}")},
          {}},
         {"a choice's unless naming a signal misspelt",
          {{talk, "goto: who, unless: said}", "goto: who, unless: gate_opend}"}, {hall, fade, "      - emit: [gate_opened]\n"}},
          {no_signal("unless: gate_opend", "always", "did you mean gate_opened?", "unless: said}")},
          {}},
         {"a choice's if naming a signal that a line emits",
          {{talk, "goto: grow}", "goto: grow, if: told}"}, {talk, grow + "\"]", grow + "\", told]"}}, {}, {}},
         {"the help page misspelt in one language",
          {{locale, "fr_FR: \"help/hints.fr_FR.html\"", "fr_FR: \"help/hint.fr_FR.html\""}},
          {"Support_url: in fr_FR the help page help/hint.fr_FR.html is in none of the game's packages: the "
           "support link cannot open it; did you mean help/hints.fr_FR.html? ("
           + line_of(locale, "fr_FR: \"help/hints.fr_FR.html\"") + ")"},
          {}},
         {"a room's name, shown in the save slots, with a character no font has",
          {{hall, "name: \"The Hall\"", "name: \"The Hall \U0001F6AA\""},
           {locale, "en_US: \"The Hall\"", "en_US: \"The Hall \U0001F6AA\""}},
          {"In en_US the character \U0001F6AA (U+1F6AA) of \"The Hall \U0001F6AA\" is in none of the fonts that "
           "draw it (interface_font, interface_light_font), which show it as an empty box; give the game a font "
           "that has it, or write the text without it (" + line_of(hall, "name:") + ", room hall)"},
          {}},
       });
}

// Each name the check cannot find, told with the nearest one the game has
// (a room's arrival, a function, a dialog's label, a sound, a font, a
// verb's icon, a line, an interface text, a help page in one language), at
// its file and line; and, as warnings, a character put or standing off the
// walkable ground without a depth of its own, and an achievement that
// nothing earns.
TEST(Game_check_starter, tells_each_name_it_cannot_find_with_the_nearest_and_warns_of_what_play_hides)
{
  const std::string door = "data/objects/door.yaml";
  const std::string seeds = "data/objects/seeds.yaml";
  const std::string hall = "data/rooms/hall.yaml";
  const std::string garden = "data/rooms/garden.yaml";
  const std::string init = "data/init.yaml";
  const std::string locale = "data/locale.yaml";
  const std::string talk = "data/dialogs/gardener_talk.yaml";
  const std::string gardener = "data/characters/gardener.yaml";
  const std::string fade = "      - fadein: [\"1\"]\n";
  Packaged_asset_manager::served().adopt("starter/", starter_packages());
  const std::string third = line_of(hall, "fadein:") + ", action start, step 3";
  const std::string off_the_ground = ", off the walkable ground of the room hall: it stands there at the depth and size "
                                     "of the ground nearest to it; put it on the ground map's grey, or give it a "
                                     "depth of its own (move: [";
  expect_traps(starter_packages(), {
         {"an arrival misspelt", {{door, "load: [garden, from_hall]", "load: [garden, from_the_hall]"}},
          {"load: from_the_hall is no action read with the room garden; did you mean from_hall? ("
           + line_of(door, "load:") + ", object door, goto, step 4)"},
          {}},
         {"a named function misspelt", {{seeds, "func: [remark, seeds", "func: [remak, seeds"}},
          {"func: remak is no function of the list functions of data/init.yaml; did you mean remark? ("
           + line_of(seeds, "func: [remark, seeds") + ", object seeds, look, step 1)"},
          {}},
         {"a dialog's label misspelt", {{talk, "goto: grow}", "goto: grwo}"}},
          {"Dialog gardener_talk: no line has the label grwo; did you mean grow? (" + line_of(talk, "goto: grow}")
           + ", dialog gardener_talk)"},
          {}},
         {"a sound misspelt", {{hall, "sound: door_creak ", "sound: door_crek "}},
          {"Cannot load sound sounds/effects/door_crek.ogg; did you mean door_creak? ("
           + line_of(hall, "sound: door_creak") + ", sound door_creak)"},
          {}},
         {"a font misspelt", {{init, "dialog_font: DejaVuSans", "dialog_font: DejaVuSanz"}},
          {"Cannot load font fonts/DejaVuSanz.ttf; did you mean DejaVuSans? (" + line_of(init, "dialog_font:")
           + ", init)"},
          {}},
         {"a verb's icon misspelt, which only the selector opens", {{init, "icon: verb_look ", "icon: verb_lok "}},
          {"Packaged asset images/interface/verb_lok.png not found; did you mean verb_look? ("
           + line_of(init, "icon: verb_look") + ", init)"},
          {}},
         {"a line changed where it is said and not in the locale file",
          {{seeds, "Flower seeds. They want soil.", "Flower seeds, they want soil."}},
          {"Line \"Flower seeds, they want soil.\" has no fr_FR translation in data/locale.yaml; did you mean "
           "\"Flower seeds. They want soil.\"? (" + line_of(seeds, "Flower seeds.") + ", object seeds, look, step 1)"},
          {}},
         {"an interface text misspelt", {{init, "{id: Saving,", "{id: Savign,"}},
          {"text: the engine shows the texts Saving, which the list gives no value: add {id: ..., value: ...} for "
           "each (Savign: did you mean Saving?) (" + line_of(init, "{id: Switch_target") + ", init)"},
          {}},
         {"an interface text that the engine may do without, misspelt", {{init, "{id: Bag_empty,", "{id: Bag_emty,"}},
          {},
          {"text: Bag_emty is no text that the engine looks up, and for Bag_empty, which the list leaves out, it "
           "shows its default; did you mean Bag_empty? (" + line_of(init, "{id: Bag_empty,") + ", init)"}},
         {"a help page missing in one language",
          {{init, "value: \"help/hints.html\"", "value: \"help/tips.html\""},
           {locale, "en_US: \"help/hints.html\"", "en_US: \"help/tips.html\""},
           {locale, "fr_FR: \"help/hints.fr_FR.html\"", "fr_FR: \"help/tips.fr_FR.html\""},
           {"help/tips.html", "", "<p>Sow the seeds.</p>\n"}},
          {"Support_url: in fr_FR the help page help/tips.fr_FR.html is in none of the game's packages: the support "
           "link cannot open it; did you mean help/tips.html? (" + line_of(locale, "fr_FR: \"help/hints.fr_FR.html\"")
           + ")"},
          {}},
         {"a character moved off the ground", {{hall, fade, "      - move: [moss, \"1200\", \"300\", \"false\"]\n"}},
          {},
          {"move: moss is put at (1200, 300)" + off_the_ground + "moss, x, y, z, right]) (" + third + ")"}},
         {"a character given a depth of its own off the ground",
          {{hall, fade, "      - move: [moss, \"1200\", \"300\", \"2000\", \"false\"]\n"}}, {}, {}},
         {"a character standing off the ground", {{gardener, "coordinates: [1450, 880]", "coordinates: [1450, 300]"}},
          {},
          {"coordinates: gardener stands at (1450, 300), off the walkable ground of the room garden: it stands there at "
           "the depth and size of the ground nearest to it; put it on the ground map's grey, or give it a depth of "
           "its own (move: [gardener, x, y, z, right]) in the room's arrival (" + line_of(gardener, "coordinates:")
           + ", character gardener)"}},
         {"an achievement that nothing earns", {{garden, "      - notify: [ACH_SOWN]", "      - wait: []"}},
          {},
          {"achievements: ACH_SOWN is declared and nothing earns it: no notify: [ACH_SOWN] step, no dialog line "
           "with it as its third entry; the player never sees it (" + line_of(init, "- [ACH_SOWN") + ")"}},
       });
}

// What play never shows as the game writes it, each a mistake (or, for a
// walk, a warning) at its file and line: a verb that no selector offers on
// its thing, two files of one room, a sheet that its grid does not divide
// into whole cells, a thing drawn wholly beside its room's picture, a room
// where the player cannot walk, and a walk target off the ground in an
// action of the game that a room's step triggers.
TEST(Game_check_starter, finds_what_play_never_shows_as_written)
{
  const std::string door = "data/objects/door.yaml";
  const std::string seeds = "data/objects/seeds.yaml";
  const std::string pip = "data/characters/pip.yaml";
  const std::string hall = "data/rooms/hall.yaml";
  const std::string fade = "      - fadein: [\"1\"]\n";
  const std::string last_of_door = "    - load: [garden, from_hall]   # the garden, then its action from_hall\n";
  Packaged_asset_manager::served().adopt("starter/", starter_packages());
  // The use entry's effect, two lines below the door's last line.
  const std::string door_text = member_text(door);
  const std::string use_line = std::to_string(std::count(door_text.begin(), door_text.end(), '\n') + 2);
  const std::string two_files = ": a room is read from data/rooms/<id>.yaml alone, so one of them is never read, or "
                                "is the same file where case is not told apart; keep one";
  expect_traps(starter_packages(), {
         {"a use entry on a thing never carried",
          {{door, last_of_door, last_of_door + "use:\n  effect:\n    - talk: [\"The door to the garden.\"]\n"}},
          {"use: the selector never offers use on door: use is a verb of carried items, and no state of this object "
           "begins with inventory; on it the verbs offered are look, move, take and inventory (the Bag verb) ("
           + door + ":" + use_line + ", object door)"},
          {}},
         {"a room file in a folder of its own", {{"data/rooms/old/hall.yaml", "", "name: \"Old hall\"\n"}},
          {"the room hall is written in two files, data/rooms/hall.yaml and data/rooms/old/hall.yaml" + two_files
           + " (data/rooms/old/hall.yaml:1)"},
          {}},
         {"a sheet its poses do not divide",
          {{pip, "positions: [default]", "positions: [default, wave, sit]"}},
          {"images/characters/pip_idle.png is 160 x 600 pixels, which its grid of 3 x 2 cells does not divide into "
           "whole cells: the frames drift across the sheet; make it 159 x 600 pixels, or give it the grid it is "
           "drawn in (" + line_of(pip, "  idle:") + ", character pip)"},
          {}},
         {"a thing drawn past the room's picture",
          {{seeds, "coordinates: [640, 612, 2500]", "coordinates: [2640, 612, 2500]"}},
          {"coordinates: seeds's picture, drawn from (2610, 572) to (2670, 612), lies wholly outside the 1920 x 1080 "
           "picture of the room hall: it is never seen nor clicked; its coordinates are the bottom middle of its "
           "picture (" + line_of(seeds, "coordinates:") + ", object seeds)"},
          {}},
         {"a room without a ground map",
          {{hall, "ground_map: hall_map", "#"}, {hall, "front_z: 3240", "#"}, {hall, "back_z: 2500", "#"}},
          {"the room hall has no ground_map, so pip, the player, cannot walk in it: a click walks nowhere, and pip acts "
           "on everything from where it stands; give the room a ground_map (data/rooms/hall.yaml:1, room hall)"},
          {}},
         {"a walk off the ground in an action of the game",
          {{"data/actions/stroll.yaml", "", "effect:\n  - goto: [\"500\", \"300\"]\n"},
           {"data/init.yaml", "load: [hall, start]", "load: [hall, start]\nactions: [stroll]"},
           {hall, fade, fade + "      - trigger: [stroll]\n"}},
          {},
          {"goto: the walk target (500, 300) is off the walkable ground of the room hall: the player stops at the "
           "ground nearest to it; put it on the ground map's grey (data/actions/stroll.yaml:2, action stroll, step 1)"}},
       });
}

// A part of the hall's ground that no ground joins to the rest, around the
// seed packet's view point (640, 800): the player, put on the rest by the
// hall's move steps, never walks there. A thing whose entries change the
// game is needed to go on (the seeds are taken); what changes nothing, and
// a walk of a step, play passes.
TEST(Game_check_starter, finds_what_the_player_cannot_walk_to)
{
  const std::string seeds = "data/objects/seeds.yaml";
  const std::string hall = "data/rooms/hall.yaml";
  const std::string fade = "      - fadein: [\"1\"]\n";
  // The map with its graph, as the packer packs it.
  Tavlin::Test::Mask mask(1920, 1080);
  mask.ground(80, 760, 1760, 300, 200).wall(560, 760, 180, 90).ground(600, 775, 100, 60, 200);
  const SDL_Surface& pixels = *mask.surface();
  Tavlin::Test::Package_bytes map;
  map.image("images/backgrounds/hall_map.png", 1920, 1080, [&](int x, int y, bool) {
       return static_cast<const std::uint32_t*>(pixels.pixels)[y * pixels.pitch / 4 + x];
     })
    .plain("images/backgrounds/hall_map.graph", Component::Ground_map::encode(Tavlin::Test::built(mask).graph()));
  Packaged_asset_manager::Packages islands = starter_packages();
  islands[0].insert(islands[0].begin(), map.bytes.begin(), map.bytes.end());
  Packaged_asset_manager::served().adopt("starter/", islands);
  const std::string on_a_part = " is on a part of the walkable ground of the room hall that no ground joins to "
                                "where the player is put";
  const std::string seeds_apart = "view: seeds's view point (640, 800)" + on_a_part
                                  + ": the player never walks there, and a click that walks to seeds does "
                                    "nothing; join that part to the rest on the ground map, or move the view point ("
                                  + line_of(seeds, "view:") + ", object seeds)";
  const std::string third = line_of(hall, "fadein:") + ", action start, step 3";
  expect_traps(islands, {
         {"an item to take apart from the player", {}, {seeds_apart}, {}},
         {"a thing apart whose entries change nothing",
          {{seeds, "    - set: [seeds, here, inventory]   # only while it is still here\n", ""}}, {}, {seeds_apart}},
         {"a thing on the player's part", {{seeds, "view: [640, 800]", "view: [900, 800]"}}, {}, {}},
         {"walks of steps apart and off the ground",
          {{seeds, "view: [640, 800]", "view: [900, 800]"},
           {hall, fade, "      - goto: [\"650\", \"790\"]\n      - goto: [pip, \"500\", \"300\"]\n"}},
          {},
          {"goto: the walk target (650, 790)" + on_a_part
             + ": the player does not walk there; join that part to the rest on the ground map, or move the "
               "target (" + third + ")",
           "goto: the walk target (500, 300) is off the walkable ground of the room hall: pip stops at the ground "
           "nearest to it; put it on the ground map's grey ("
             + line_of(hall, "fadein:").substr(0, line_of(hall, "fadein:").rfind(':') + 1)
             + std::to_string(std::stoi(line_of(hall, "fadein:").substr(line_of(hall, "fadein:").rfind(':') + 1)) + 1)
             + ", action start, step 4)"}},
       });
}
