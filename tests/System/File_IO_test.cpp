/*
 * Checks how user settings travel between config.yaml and the content store. A test puts text in
 * the file or changes components, calls read_config or write_config, and compares the values in
 * the store. The tests share one file in the preference folder, so they must not run at the same
 * time. The interface scale is also checked as a factor in Config, which lives outside the store.
 */
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/gamepad.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tavlin;
using Int = Component::Simple<int>;

namespace
{
struct Configuration : testing::Test
{
  // This body runs after file_io is built but before the test reads anything. Removing a file that
  // does not exist is no error.
  Configuration() { std::filesystem::remove(path()); }

  // Nothing is put between the two parts, so pref_path() has to end with a separator.
  static std::string path() { return Third_party::SDL_file::pref_path() + "config.yaml"; }

  // Opening the stream drops the old text, and the temporary closes at the end of the statement,
  // so the new text is on disk before the next read.
  void write_file(const std::string& text) { std::ofstream(path()) << text; }

  int number(const std::string& entity, const std::string& component)
  {
    return content.value<Int>(entity, component);
  }

  Content content;
  System::File_IO file_io{content};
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
  EXPECT_DOUBLE_EQ(Config::interface_scale, 1.0);
  EXPECT_EQ(number("Music", "volume"), 7);
  EXPECT_EQ(number("Sounds", "volume"), 9);
  EXPECT_TRUE(content.value<Component::Boolean>("Game", "autosave"));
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
  // All passes share one store, so a key that is absent or unusable must bring the default back
  // over the previous pass's value: 1e30 fits no int and gives 12 after -3. Fractions are cut
  // towards zero, -3.5 to -3 and not -4. A window that is not a pair leaves -1.
  for (const auto& [text, entity, component, expected] : std::vector<Case>{
         {"locale: \"fr\"\n", "Dialog", "speed", 12},
         {"dialog_speed: 12.9\n", "Dialog", "speed", 12},
         {"dialog_speed: -3.5\n", "Dialog", "speed", -3},
         {"dialog_speed: 1e30\n", "Dialog", "speed", 12},
         {"window: [1280, 720]\n", "Window", "width", 1280},
         {"window: [1280, 720]\n", "Window", "height", 720},
         {"window: 5\n", "Window", "width", -1},
         {"music_volume: 3\n", "Music", "volume", 3},
       })
  {
    write_file(text);
    file_io.read_config();
    EXPECT_EQ(number(entity, component), expected) << text;
  }
  write_file("input_mode: 7\ninterface_scale: 9\n");
  file_io.read_config();
  EXPECT_EQ(content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::mouse);
  EXPECT_DOUBLE_EQ(Config::interface_scale, 1.5);
}

TEST_F(Configuration, test_input_mode_mutes_both_volumes)
{
  write_file("music_volume: 3\nsounds_volume: 4\n");
  // The signal has to be up before the read, which then stores 0 in place of 3 and 4.
  content.emit("Game", "test_input_mode");
  file_io.read_config();
  EXPECT_EQ(number("Music", "volume"), 0);
  EXPECT_EQ(number("Sounds", "volume"), 0);
}

TEST_F(Configuration, written_settings_and_gamepads_read_back)
{
  // This first read creates the components that the lines below fetch and change.
  file_io.read_config();
  content.get<Component::Simple<std::string>>(GAME_CURRENT_LOCALE)->set("de \"quoted\"");
  content.get<Component::Boolean>("Window", "fullscreen")->set(false);
  content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(Input_mode::gamepad);
  content.get<Int>("Window", "width")->set(1600);
  content.get<Int>("Window", "height")->set(900);
  content.set<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad",
                                              Gamepad_info("1118:654", Gamepad_labels::XBOX, false));
  file_io.write_config();

  // An empty second store, so the values checked can only have come from the file.
  Content fresh;
  System::File_IO reader(fresh);
  reader.read_config();
  EXPECT_EQ(fresh.value<Component::Simple<std::string>>(GAME_CURRENT_LOCALE), "de \"quoted\"");
  EXPECT_FALSE(fresh.value<Component::Boolean>("Window", "fullscreen"));
  EXPECT_EQ(fresh.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE), Input_mode::gamepad);
  EXPECT_EQ(fresh.value<Int>("Window", "width"), 1600);
  EXPECT_EQ(fresh.value<Int>("Window", "height"), 900);
  const auto& gamepad = fresh.value<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad");
  // The name is not among the saved fields, so the reader supplies this one.
  EXPECT_EQ(gamepad.name, "Saved controller");
  EXPECT_EQ(gamepad.labels, Gamepad_labels::XBOX);
  EXPECT_FALSE(gamepad.ok_down);

  std::ifstream written(path());
  std::string text((std::istreambuf_iterator<char>(written)), {});
  // The labels are saved as the number of their enumerator, here 2 for XBOX, so renumbering
  // Gamepad_labels would change what existing files mean.
  EXPECT_NE(text.find("gamepads:\n  - { id: \"1118:654\", labels: \"2\", ok_down: \"false\" }\n"),
            std::string::npos)
    << text;
}
