#include "Third_party/SDL_fixture.hpp"
#include "support/ogg_pages.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Game_check.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tavlin;

namespace
{

// The packed sample game, read once.
const Packaged_asset_manager::Packages& sample_packages()
{
  static const Packaged_asset_manager::Packages packages = [] {
    Packaged_asset_manager::Packages read;
    for (std::size_t i = 0; i < read.size(); ++i)
    {
      std::ifstream file(std::string(TAVLIN_BINARY_DIR) + "/game/data/"
                           + Packaged_asset_manager::package_file_name(i),
                         std::ios::binary);
      read[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return read;
  }();
  return packages;
}

std::string member_text(const std::string& name)
{
  Packaged_asset asset = Packaged_asset_manager::open(name);
  std::string text(asset.size(), '\0');
  asset.binary_read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  return text;
}

// The sample game with one member's bytes replaced: its record goes first,
// and the first record of a name is the one the index keeps.
void adopt_replaced(const std::string& member, const std::string& text)
{
  Packaged_asset_manager::Packages packages = sample_packages();
  std::vector<std::uint8_t> record{static_cast<std::uint8_t>(member.size())};
  record.insert(record.end(), member.begin(), member.end());
  for (int shift = 0; shift < 32; shift += 8)
    record.push_back(static_cast<std::uint8_t>(text.size() >> shift));
  record.insert(record.end(), text.begin(), text.end());
  packages[0].insert(packages[0].begin(), record.begin(), record.end());
  Packaged_asset_manager::adopt("sample/", std::move(packages));
}

// The sample game with one document changed.
void adopt_damaged(const std::string& member, const std::string& from, const std::string& to)
{
  Packaged_asset_manager::adopt("sample/", sample_packages());
  std::string text = member_text(member);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << member << ": " << from;
  text.replace(at, from.size(), to);
  adopt_replaced(member, text);
}

class Game_check_sample : public Third_party::Test::Video
{
protected:
  Third_party::SDL_mixer_ext mixer;
};

} // namespace

TEST_F(Game_check_sample, the_sample_game_checks_clean)
{
  Packaged_asset_manager::adopt("sample/", sample_packages());
  EXPECT_EQ(Game_check::whole_game(), std::vector<std::string>{});
}

TEST_F(Game_check_sample, each_damaged_copy_gives_its_one_line_with_file_and_line)
{
  struct Case
  {
    std::string member;
    std::string from;
    std::string to;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
         {"data/objects/oil_can.yaml", "view: [720, 880]\n", "",
          "Value view not found in Yaml input  (data/objects/oil_can.yaml:2, object oil_can)"},
         {"data/rooms/yard.yaml", "      - play: [flag]\n", "      - {play: [flag], wait: []}\n",
          "Checking for nstring in non-singular input (data/rooms/yard.yaml:29, action start, step "
          "5)"},
         {"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - plya: [fireflies]\n",
          "plya is not a valid function (data/rooms/yard.yaml:30, action start, step 6)"},
         {"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: [fireflies, 1, 2, 3]\n",
          "function_play takes 1, 2 or 3 arguments (data/rooms/yard.yaml:30, action start, step 6)"},
         {"data/rooms/yard.yaml", "      - play: [fireflies]\n", "      - play: fireflies\n",
          "Value play is the single value fireflies, not a list (data/rooms/yard.yaml:30, action "
          "start, step 6)"},
         {"data/rooms/yard.yaml", "objects: [tower_door, workshop_door, bell, oil_barrel, notice_board, moth]",
          "objects: tower_door",
          "Value objects is the single value tower_door, not a list (data/rooms/yard.yaml:8, room "
          "yard)"},
         {"data/rooms/yard.yaml", "characters: [mara, tock, keeper, whisk]", "characters: {mara: 1}",
          "Value characters is a mapping, not a list (data/rooms/yard.yaml:9, room yard)"},
         {"data/rooms/yard.yaml", "front_z: 3240", "front_z: high",
          "Value front_z is not a number: high (data/rooms/yard.yaml:6, room yard)"},
         {"data/objects/oil_can.yaml", "coordinates: [600, 640, 300]", "coordinates: [600, x, 300]",
          "Value coordinates is not a number: x (data/objects/oil_can.yaml:3, object oil_can)"},
         {"data/init.yaml", "load: [yard, start]", "load: [[yard], start]",
          "Value load is a list, not a text (data/init.yaml:144, init)"},
         {"data/init.yaml", "load: [yard, start]", "load: [yrad, start]",
          "Can't open data/rooms/yrad.yaml (data/init.yaml:144, init)"},
         {"data/scenery/lamp_post.yaml", "skin: lamp_post", "skin: lamp_pots",
          "Packaged asset images/scenery/lamp_pots.png not found (data/scenery/lamp_post.yaml:3, "
          "scenery lamp_post)"},
         {"data/sounds/pour.yaml", "sound: pour", "sound: puor",
          "Cannot load sound sounds/effects/puor.ogg (data/sounds/pour.yaml:2, sound pour)"},
         {"data/locale.yaml", "en_US: \"Lantern Yard, at dusk\"", "en_US: \"Lantern Yard at dusk\"",
          "Line Lantern Yard, at dusk not found in locale Locale(Game:locale) "
          "(data/texts/yard_title.yaml:2, text yard_title)"},
         {"data/locale.yaml", "    fr_FR: \"La Cour aux Lanternes\"\n", "",
          "Value fr_FR not found in Yaml input  (data/locale.yaml:7, locale)"},
         {"data/dialogs/keeper_talk.yaml", "goto: code}", "goto: cdoe}",
          "Dialog keeper_talk: no line has the label cdoe (data/dialogs/keeper_talk.yaml:8, dialog "
          "keeper_talk)"},
         {"data/init.yaml", "name: \"Lantern Yard\"", "id: \"..\"\nname: \"Lantern Yard\"",
          "The id \"..\" of data/init.yaml is no folder name: only letters, digits, - and _ may make it "
          "(data/init.yaml:7, init)"},
         {"data/init.yaml", "name: \"Lantern Yard\"", "name: \"* * *\"",
          "The name \"* * *\" of data/init.yaml gives no folder name: give the game an id of letters, digits, "
          "- and _ (data/init.yaml:7, init)"},
         {"data/characters/keeper.yaml", "trigger: [keeper_talk]",
          "trigger: [keeper_tlak, continue]",
          "Dialog keeper_tlak not found: trigger keeper_tlak continue goes on with a dialog "
          "(data/characters/keeper.yaml:31, character keeper, move, step 4)"},
       })
  {
    adopt_damaged(c.member, c.from, c.to);
    const std::vector<std::string> found = Game_check::whole_game();
    ASSERT_FALSE(found.empty()) << c.member << ": " << c.to;
    // A missing locale line of its own also leaves the texts that need it.
    EXPECT_EQ(found.front(), c.expected) << c.member << ": " << c.to;
    EXPECT_TRUE(found.size() == 1 || c.member == "data/locale.yaml") << found.back();
  }
}

// What the game opens only when it needs it is opened or decoded by the
// check: a flipped byte half-way through a font, a sound or a music track
// is a mistake naming the package and the member.
TEST_F(Game_check_sample, damaged_fonts_sounds_and_music_tracks_are_mistakes_naming_their_member)
{
  struct Case
  {
    std::string member;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
         {"fonts/DejaVuSans.ttf", "Damaged font fonts/DejaVuSans.ttf: its table \"glyf\" fails its checksum"},
         {"sounds/effects/bell_ring.ogg", "Cannot load sound sounds/effects/bell_ring.ogg: its Ogg page at byte "},
         {"sounds/musics/yard_tune.ogg", "Cannot load music sounds/musics/yard_tune.ogg: its Ogg page at byte "},
       })
  {
    Packaged_asset_manager::adopt("sample/", sample_packages());
    std::string bytes = member_text(c.member);
    const std::size_t half = bytes.size() / 2;
    bytes[half] = static_cast<char>(bytes[half] ^ 0x5A);
    adopt_replaced(c.member, bytes);
    const std::string page = c.expected.ends_with("byte ")
                               ? std::to_string(Tavlin::Test::ogg_page_start(bytes, half)) + " is damaged"
                               : "";
    EXPECT_EQ(Game_check::whole_game(), std::vector<std::string>{c.expected + page + " (package sample/general.data, member "
                                                                 + c.member + ")"});
  }
}
