/*
 * Tests how player settings pass between config.yaml and the component store. A test puts text at
 * the settings path, lets read_config() fill the store, and checks the components; the write tests
 * go the other way with write_config() and compare the file's text or load it into a second store.
 * Bad values, unreadable files and failed writes are covered too, down to the message the player
 * gets. The tests share one path on disk, so the fixture clears it before and after, and they
 * cannot run side by side against the same preference folder.
 */
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tavlin;
using Int = Component::Simple<int>;

namespace
{
// GoogleTest builds a new fixture for each test, so the store and reader start fresh and only the
// disk carries anything over. Files made under other names, such as the ".damaged" ones, must be
// removed by the test that causes them.
struct Configuration : testing::Test
{
  // Gone again afterwards: a later test of the same process would read it.
  Configuration() { std::filesystem::remove(path()); }
  ~Configuration() override { std::filesystem::remove(path()); }

  // The name is appended directly, so this relies on pref_path() ending in a separator.
  static std::string path() { return Third_party::SDL_file::pref_path() + "config.yaml"; }

  // The temporary stream truncates what was there and closes at the end of the statement, so the
  // text is on disk before a following read_config().
  void write_file(const std::string& text) { std::ofstream(path()) << text; }
  static std::string contents(const std::string& name)
  {
    // A file that cannot be opened gives an empty string, the same result as an empty file.
    std::ifstream file(name);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  int number(const std::string& entity, const std::string& component)
  {
    return content.value<Int>(entity, component);
  }

  // Declared before file_io, which is constructed with a reference to it; members are initialised
  // in declaration order.
  Content content;
  System::File_IO file_io{content, Packaged_asset_manager::served()};
};
} // namespace

TEST_F(Configuration, without_a_file_every_default_holds)
{
  file_io.read_config();
  EXPECT_EQ(content.value<Component::Simple<std::string>>(GAME_CURRENT_LOCALE), "");
  EXPECT_TRUE(content.value<Component::Boolean>("Window", "fullscreen"));
  EXPECT_EQ(content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::mouse);
  EXPECT_EQ(number("Dialog", "speed"), 12);
  EXPECT_EQ(number("Interface", "scale"), 6);
  // The stored scale is a whole number and the factor is derived from it: 6 gives 1.0 here, and 9
  // gives 1.5 (9 / 6) in the next test.
  EXPECT_DOUBLE_EQ(System::interface_scale(content), 1.0);
  EXPECT_EQ(number("Music", "volume"), 7);
  EXPECT_EQ(number("Sounds", "volume"), 9);
  EXPECT_TRUE(content.value<Component::Boolean>("Game", "autosave"));
  // With no usable size configured both sides are -1, which is also what a rejected window entry
  // leaves.
  EXPECT_EQ(number("Window", "width"), -1);
  EXPECT_EQ(number("Window", "height"), -1);
  EXPECT_TRUE(content.components("gamepad").empty());
}

TEST_F(Configuration, read_values_replace_defaults)
{
  struct Case
  {
    std::string text;
    std::string entity, component;
    int expected;
  };
  // The rows share one store, so a read must also undo the row before: scale 5 gives the default
  // 6, not the 4 just read. Volumes out of range are clamped to 0 or 10, while a word in place of
  // a number gives the default. 4294967296 is 2^32, which would wrap to 0 in 32 bits; expecting
  // 16384 shows that the limit is applied before narrowing.
  for (const auto& [text, entity, component, expected] : std::vector<Case>{
         {"locale: \"fr\"\n", "Dialog", "speed", 12},
         {"dialog_speed: 12.9\n", "Dialog", "speed", 12},
         {"dialog_speed: 18\n", "Dialog", "speed", 18},
         // Speeds the menu never offers would break the timing of talk.
         {"dialog_speed: -3.5\n", "Dialog", "speed", 12},
         {"dialog_speed: 0\n", "Dialog", "speed", 12},
         {"dialog_speed: 1e30\n", "Dialog", "speed", 12},
         {"dialog_speed: nan\n", "Dialog", "speed", 12},
         {"interface_scale: 4\n", "Interface", "scale", 4},
         {"interface_scale: 5\n", "Interface", "scale", 6},
         {"window: [1280, 720]\n", "Window", "width", 1280},
         {"window: [1280, 720]\n", "Window", "height", 720},
         {"window: 5\n", "Window", "width", -1},
         {"window: [-1, 720]\n", "Window", "height", 720},
         // A side of no pixels lets the window creation choose both; one
         // too large is kept as the largest, the other side with it.
         {"window: [1280, 0]\n", "Window", "width", -1},
         {"window: [1280, 99999]\n", "Window", "width", 1280},
         {"window: [1280, 99999]\n", "Window", "height", 16384},
         {"window: [4294967296, 720]\n", "Window", "width", 16384},
         {"music_volume: 3\n", "Music", "volume", 3},
         {"music_volume: 11\n", "Music", "volume", 10},
         {"sounds_volume: -2\n", "Sounds", "volume", 0},
         {"sounds_volume: 99999999999\n", "Sounds", "volume", 10},
         {"sounds_volume: loud\n", "Sounds", "volume", 9},
       })
  {
    write_file(text);
    file_io.read_config();
    EXPECT_EQ(number(entity, component), expected) << text;
  }
  // Three keys in one file: the unknown mode and the unclear truth value fall back to their
  // defaults without costing the valid scale between them.
  write_file("input_mode: 7\ninterface_scale: 9\nfullscreen: maybe\n");
  file_io.read_config();
  EXPECT_EQ(content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::mouse);
  EXPECT_DOUBLE_EQ(System::interface_scale(content), 1.5);
  EXPECT_TRUE(content.value<Component::Boolean>("Window", "fullscreen"));
  // The mode was just checked to be mouse, so gamepad can only come from this number.
  write_file("input_mode: 2\n");
  file_io.read_config();
  EXPECT_EQ(content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);
}

TEST_F(Configuration, gamepad_elements_without_a_key_are_skipped_and_unknown_labels_read_as_none)
{
  // Only the first element has both an id and labels. The others lack one of them, or are not a
  // map at all, and must not stop the list from being read.
  write_file("gamepads:\n"
             "  - { id: \"1:2\", labels: \"7\", ok_down: \"true\" }\n"
             "  - { id: \"3:4\", ok_down: \"true\" }\n"
             "  - { labels: \"1\", ok_down: \"true\" }\n"
             "  - plain\n");
  file_io.read_config();
  ASSERT_EQ(content.components("gamepad").size(), 1u);
  // The id becomes part of the entity name, "1:2" giving "Gamepad(1:2)", while the component is
  // called "gamepad" for all pads; that is why components("gamepad") counts them.
  const auto& gamepad = content.value<Component::Simple<Gamepad_info>>("Gamepad(1:2)", "gamepad");
  EXPECT_EQ(gamepad.labels, Gamepad_labels::NO_LABEL);
  EXPECT_TRUE(gamepad.ok_down);
}

// Settings that cannot be read are kept as they are: the defaults hold, and
// the next write first sets the file aside under a free name.
TEST_F(Configuration, unread_settings_give_the_defaults_and_are_set_aside_at_the_next_write)
{
  // Occupies the first choice of name, so that the files set aside below have to take numbered
  // ones.
  const std::string aside = path() + ".damaged";
  std::ofstream(aside) << "older";
  // An unclosed bracket, a list where a map is expected, and an empty file. The first holds a
  // valid volume of 3 ahead of the error, yet the default 7 must hold: nothing is taken from a
  // file that fails to parse.
  const std::vector<std::string> texts = {"music_volume: 3\nwindow: [1280, 720\n", "- a list\n", ""};
  for (const std::string& text : texts)
  {
    write_file(text);
    file_io.read_config();
    EXPECT_EQ(number("Music", "volume"), 7) << text;
    // Reading leaves the file untouched; it is moved only by the write that follows.
    EXPECT_EQ(contents(path()), text);
    EXPECT_TRUE(file_io.write_config());
  }
  // The older file is not overwritten, and the three texts land in order under ".damaged.1" to
  // ".damaged.3".
  EXPECT_EQ(contents(aside), "older");
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(contents(aside + "." + std::to_string(i + 1)), texts[i]);
  // What the engine wrote reads as settings and is written over in place.
  file_io.read_config();
  // The file read just before was well formed, so this write sets nothing aside and no fourth name
  // appears.
  EXPECT_TRUE(file_io.write_config());
  EXPECT_FALSE(std::filesystem::exists(aside + ".4"));
  EXPECT_TRUE(contents(path()).starts_with("locale: "));
  // Index 0 stands for the bare ".damaged" name and 1 to 3 for the numbered ones, hence the
  // inclusive bound.
  for (std::size_t i = 0; i <= texts.size(); ++i)
    std::filesystem::remove(aside + (i == 0 ? "" : "." + std::to_string(i)));
}

TEST_F(Configuration, settings_that_cannot_be_written_are_told_and_the_game_goes_on)
{
  file_io.read_config();
  // A folder in the file's place is set aside whole.
  std::filesystem::create_directories(path() + "/inside");
  // The folder is not empty, so it has to be moved as a whole to make room for the file.
  EXPECT_TRUE(file_io.write_config());
  EXPECT_TRUE(std::filesystem::is_directory(path() + ".damaged/inside"));
  std::filesystem::remove_all(path() + ".damaged");
  // A folder that is not there cannot take the file.
  content.set<Component::Simple<std::string>>("Save", "suffix", "/missing");
  // Capturing has to start before the write, since the complaint goes to stderr during it.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file_io.write_config());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the settings were not saved: Can't open "), std::string::npos);
  EXPECT_TRUE(content.receive("Settings", "write_failed"));
  // The suffix goes between "config" and ".yaml", so "/missing" turns the name into
  // config/missing.yaml, inside a folder that does not exist.
  EXPECT_EQ(content.value<Component::Simple<std::string>>("Saves", "failure"),
            "The settings could not be saved. (config/missing.yaml)");
  // The failed write must not create the folder either.
  EXPECT_FALSE(std::filesystem::exists(Third_party::SDL_file::pref_path() + "config"));
}

TEST_F(Configuration, full_file_reads_and_writes_back_unchanged)
{
  std::ifstream golden(std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/config/full.yaml");
  const std::string text((std::istreambuf_iterator<char>(golden)), {});
  write_file(text);
  file_io.read_config();
  EXPECT_EQ(number("Dialog", "speed"), 18);
  EXPECT_DOUBLE_EQ(System::interface_scale(content), 1.5);
  EXPECT_EQ(content.components("gamepad").size(), 2u);
  // Removed so that the comparison sees what write_config() produces and not the fixture copied
  // here earlier.
  std::filesystem::remove(path());
  ASSERT_TRUE(file_io.write_config());
  std::ifstream written(path());
  // Compared as whole text, so key order, quoting and spacing in the fixture must match the writer
  // exactly.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), {}), text);
}

// The stored value of a setting of the table, as a text to compare.
std::string stored_setting(Content& content, const Files::Settings_file::Setting& setting)
{
  using Type = Files::Settings_file::Setting::Type;
  const std::string entity(setting.entity);
  const std::string component(setting.component);
  switch (setting.type)
  {
  case Type::locale: return content.value<Component::Simple<std::string>>(GAME_CURRENT_LOCALE);
  case Type::truth: return content.value<Component::Boolean>(entity, component) ? "true" : "false";
  case Type::input_mode:
    return std::to_string(static_cast<int>(content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)));
  case Type::text_speed:
  case Type::interface_size:
  case Type::volume: return std::to_string(content.value<Int>(entity, component));
  // Both sides go into one text, such as "1280x720", so a change in either shows.
  case Type::window:
    return std::to_string(content.value<Int>(entity, "width")) + "x"
           + std::to_string(content.value<Int>(entity, "height"));
  // Only the number of pads is compared; their fields are covered by the round trip's comparison
  // of the whole file.
  case Type::gamepads: return std::to_string(content.components(component).size());
  }
  // A type without a case above ends here with the same text for any store, so the round trip's
  // EXPECT_NE fails until the case is added.
  return "";
}

// A file that gives every setting of the table a value other than its
// default is read into the store, written back as it was, and read again
// to the same values.
TEST_F(Configuration, every_setting_of_the_table_round_trips)
{
  std::ifstream golden(std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/config/full.yaml");
  const std::string text((std::istreambuf_iterator<char>(golden)), {});
  // Read before the file is written, so content holds the defaults that the loop compares against.
  file_io.read_config();
  Content read;
  System::File_IO reader(read, Packaged_asset_manager::served());
  write_file(text);
  reader.read_config();
  std::filesystem::remove(path());
  ASSERT_TRUE(reader.write_config());
  EXPECT_EQ(contents(path()), text);
  Content again;
  System::File_IO(again, Packaged_asset_manager::served()).read_config();
  for (const auto& setting : Files::Settings_file::table)
  {
    // Guards the fixture: a setting left at its default there would pass the second check even if
    // it were never read or written.
    EXPECT_NE(stored_setting(read, setting), stored_setting(content, setting)) << setting.key;
    EXPECT_EQ(stored_setting(again, setting), stored_setting(read, setting)) << setting.key;
  }
}

TEST_F(Configuration, test_input_mode_mutes_both_volumes)
{
  // Neither these volumes nor the defaults 7 and 9 are zero, so the zeros below come from the test
  // mode. The event is emitted ahead of the read, which acts on it.
  write_file("music_volume: 3\nsounds_volume: 4\n");
  content.emit("Game", "test_input_mode");
  file_io.read_config();
  EXPECT_EQ(number("Music", "volume"), 0);
  EXPECT_EQ(number("Sounds", "volume"), 0);
}

TEST_F(Configuration, written_settings_and_gamepads_read_back)
{
  // Puts the default components in the store first, because get() below is dereferenced without a
  // check.
  file_io.read_config();
  // The quotes inside the value make the writer escape them and the reader undo it.
  content.get<Component::Simple<std::string>>(GAME_CURRENT_LOCALE)->set("de \"quoted\"");
  content.get<Component::Boolean>("Window", "fullscreen")->set(false);
  content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(Input_mode::gamepad);
  content.get<Int>("Window", "width")->set(1600);
  content.get<Int>("Window", "height")->set(900);
  content.set<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad",
                                              Gamepad_info("1118:654", Gamepad_labels::XBOX, false));
  file_io.write_config();

  // An empty store, so the values checked below must have come through the file.
  Content fresh;
  System::File_IO reader(fresh, Packaged_asset_manager::served());
  reader.read_config();
  EXPECT_EQ(fresh.value<Component::Simple<std::string>>(GAME_CURRENT_LOCALE), "de \"quoted\"");
  EXPECT_FALSE(fresh.value<Component::Boolean>("Window", "fullscreen"));
  EXPECT_EQ(fresh.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);
  EXPECT_EQ(fresh.value<Int>("Window", "width"), 1600);
  EXPECT_EQ(fresh.value<Int>("Window", "height"), 900);
  const auto& gamepad = fresh.value<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad");
  // The file keeps a pad's id, labels and ok_down but no name, so the name given above is replaced
  // by a fixed one on reading.
  EXPECT_EQ(gamepad.name, "Saved controller");
  EXPECT_EQ(gamepad.labels, Gamepad_labels::XBOX);
  EXPECT_FALSE(gamepad.ok_down);

  std::ifstream written(path());
  std::string text((std::istreambuf_iterator<char>(written)), {});
  EXPECT_NE(text.find("gamepads:\n  - { id: \"1118:654\", labels: \"2\", ok_down: \"false\" }\n"),
            std::string::npos)
    << text;
}

// What the player reads of a failed write is chosen by its cause, the
// system's error number or a kind of the file layer's own, never by the
// words, which say the same for every cause here.
TEST_F(Configuration, a_failed_write_is_told_by_its_cause_not_its_words)
{
  using Cause = File_failure::Cause;
  const std::string headed = "The game could not be saved. (save_1.yaml)";
  struct Case
  {
    Cause cause;
    // Matters only when the cause is system: ENOSPC under other adds no line, and EACCES under
    // in_the_way still tells of the file in its place.
    int error;
    // The line added after the heading, with its leading newline; empty where the cause has no
    // explanation for the player, as with EIO.
    std::string told;
  };
  for (const Case& c : std::vector<Case>{
         {Cause::system, ENOSPC, "\nNo space left."},
         {Cause::system, EDQUOT, "\nNo space left."},
         {Cause::system, EFBIG, "\nThe file is over the size limit that the system sets."},
         {Cause::system, EACCES, "\nNo permission to write."},
         {Cause::system, EROFS, "\nNo permission to write."},
         {Cause::system, EPERM, "\nNo permission to write."},
         {Cause::system, EIO, ""},
         {Cause::system, 0, ""},
         {Cause::in_the_way, EEXIST, "\nA file in its place cannot be moved aside."},
         {Cause::in_the_way, EACCES, "\nA file in its place cannot be moved aside."},
         {Cause::held_elsewhere, 0, "\nThe game is already running: this copy saves nothing."},
         {Cause::other, ENOSPC, ""},
       })
  {
    SCOPED_TRACE(c.error);
    // The words mention permission, space and moving aside all at once, so a choice made by
    // searching them would give wrong lines for several rows.
    EXPECT_EQ(file_io.saves().save_failure_message("1", {c.cause, c.error, "Permission denied: No space left aside: "}),
              headed + c.told);
  }
}
