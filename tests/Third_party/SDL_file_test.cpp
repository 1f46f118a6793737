#include "support/fatal.hpp"
#include "support/per_user_files.hpp"

#include <Tavlin/Third_party/SDL_file.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace SDL_file = Tavlin::Third_party::SDL_file;

namespace
{

// A variable of the environment set for the test's time, then put back.
class Environment
{
public:
  Environment(const char* name, const char* value)
    : m_name(name)
  {
    if (const char* previous = std::getenv(name))
      m_previous = previous;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment()
  {
    if (m_previous)
      setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

// A folder of the test's own inside the per-user folder, emptied.
std::string scratch(const std::string& name)
{
  const std::string folder = SDL_file::pref_path() + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

} // namespace

// An empty or relative XDG_DATA_HOME is no folder: the files go under
// $HOME/.local/share, made for the user alone. Without an absolute HOME the
// start ends with a message, and nothing is made anywhere.
TEST(SDL_file, per_user_folder_follows_the_xdg_rule)
{
  // The relative names are looked for in a folder of the test's own.
  const Tavlin::Test::Working_folder working(scratch("working"));
  const std::string home = scratch("home");
  const std::string expected = home + "/.local/share/brennix/hollowbrick-quandry/";
  for (const char* data_home : {"", "relative", static_cast<const char*>(nullptr)})
  {
    SCOPED_TRACE(data_home ? data_home : "unset");
    const Environment xdg("XDG_DATA_HOME", data_home);
    const Environment user_home("HOME", home.c_str());
    EXPECT_EQ(SDL_file::pref_path(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(fs::status(home + "/.local").permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists("relative"));
  }
  const Environment xdg("XDG_DATA_HOME", "");
  {
    const Environment user_home("HOME", nullptr);
    EXPECT_FATAL(SDL_file::pref_path(),
                 "Can't find the per-user folder, HOME is not set and XDG_DATA_HOME names no absolute folder");
  }
  {
    const Environment user_home("HOME", "home");
    EXPECT_FATAL(SDL_file::pref_path(), "Can't find the per-user folder, HOME is not an absolute path: \"home\" "
                                        "and XDG_DATA_HOME names no absolute folder");
    EXPECT_FALSE(fs::exists("home"));
  }
}

// What is set aside goes to the first free name and never over anything,
// not over a dangling link either; a link moves itself, not its target.
TEST(SDL_file, set_aside_takes_the_first_free_name)
{
  const std::string folder = scratch("aside");
  const std::string path = folder + "/config.yaml";
  std::ofstream(path + ".damaged") << "older";
  fs::create_symlink(folder + "/nowhere", path + ".damaged.1");
  fs::create_symlink(folder + "/target", path);
  std::ofstream(folder + "/target") << "target";
  EXPECT_EQ(SDL_file::set_aside(path), path + ".damaged.2");
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_EQ(fs::read_symlink(path + ".damaged.2"), folder + "/target");
  EXPECT_TRUE(fs::is_symlink(path + ".damaged.1"));
  std::ifstream older(path + ".damaged");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
  // Nothing there: nothing to move, and the reason.
  EXPECT_EQ(SDL_file::set_aside(path), std::nullopt);
  EXPECT_NE(std::string(SDL_GetError()).find("No such file"), std::string::npos) << SDL_GetError();
}

// A temporary name is freed of anything that holds no one's bytes; a
// folder that holds some is set aside whole.
TEST(SDL_file, free_name_removes_what_holds_nothing_and_sets_aside_a_full_folder)
{
  const std::string folder = scratch("free");
  const std::string path = folder + "/save_1.yaml.tmp";
  std::ofstream(folder + "/target") << "target";
  const std::vector<std::pair<std::string, std::function<void()>>> kinds = {
    {"nothing", [] {}},
    {"a file", [&] { std::ofstream(path) << "half a fi"; }},
    {"a link", [&] { fs::create_symlink(folder + "/target", path); }},
    {"a dangling link", [&] { fs::create_symlink(folder + "/nowhere", path); }},
    {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"an empty folder", [&] { fs::create_directory(path); }},
  };
  for (const auto& [kind, make] : kinds)
  {
    make();
    EXPECT_TRUE(SDL_file::free_name(path)) << kind;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << kind;
  }
  std::ifstream target(folder + "/target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "target");
  fs::create_directories(path + "/inside");
  EXPECT_TRUE(SDL_file::free_name(path));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(fs::is_directory(path + ".damaged/inside"));
}
