#include "support/fatal.hpp"
#include "support/pictures.hpp"
#include "support/sdl_memory.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace
{

// Headless defaults; what the caller set wins.
void set_headless_environment()
{
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
  setenv("TZ", "UTC", 0);
}

// Every test program (ctest runs several at once) gets a per-user
// folder of its own, removed when it ends. The tests write and remove files
// there: without a folder of its own, the program stops before any test
// rather than run in the caller's, which may be a player's.
// A new temporary folder, named from the pattern; what it is for names it
// in the message of a program that cannot make it.
std::filesystem::path temporary_folder(const char* pattern, const char* what)
{
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  std::string folder = (temporary / pattern).string();
  if (failure || mkdtemp(folder.data()) == nullptr)
  {
    const std::string why = failure ? failure.message() : std::strerror(errno);
    const char* named = std::getenv("TMPDIR");
    const std::string where = !temporary.empty() ? temporary.string()
                              : named != nullptr  ? named
                                                  : "the temporary folder";
    std::fprintf(stderr, "tavlin_tests: cannot make %s of its own in %s: %s\n", what, where.c_str(),
                 why.c_str());
    std::exit(1);
  }
  return folder;
}

std::filesystem::path fresh_per_user_folder()
{
  const std::filesystem::path folder = temporary_folder("tavlin-tests-XXXXXX", "a per-user folder");
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  return folder;
}

// A home of the program's own, with its XDG folders: neither the engine
// nor a library it loads (the sound server's client, the graphics driver's
// shader cache) writes into the home of whoever runs the tests.
std::filesystem::path own_home()
{
  const std::filesystem::path folder = temporary_folder("tavlin-home-XXXXXX", "a home folder");
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder / ".cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (folder / ".local/state").c_str(), 1);
  return folder;
}

// Each test starts with the per-user folder empty: a save or the settings
// that one test left would change what the next one finds.
class Empty_per_user_folder : public testing::EmptyTestEventListener
{
public:
  explicit Empty_per_user_folder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  void OnTestStart(const testing::TestInfo&) override
  {
    std::error_code failure;
    for (std::filesystem::directory_iterator entry(m_folder, failure), end; !failure && entry != end;
         entry.increment(failure))
      std::filesystem::remove_all(entry->path(), failure);
    if (failure)
      std::fprintf(stderr, "tavlin_tests: cannot empty the per-user folder %s: %s\n", m_folder.c_str(),
                   failure.message().c_str());
  }

private:
  std::filesystem::path m_folder;
};

} // namespace

int main(int argc, char** argv)
{
  Tavlin::Test::keep_sdl_large_blocks();
  set_headless_environment();
  // A death test's child runs in its parent's folder.
  bool death_test_child = false;
  for (int i = 1; i < argc; ++i)
    death_test_child |= std::string(argv[i]).starts_with("--gtest_internal_run_death_test");
  const std::filesystem::path per_user = death_test_child ? "" : fresh_per_user_folder();
  const std::filesystem::path home = death_test_child ? "" : own_home();
  // A test asserts the exact message of a fatal check, which it catches.
  const Tavlin::Fatal_catch catching;
  // The packages that the tests adopt, open and play from, served for the
  // whole run: a test that needs packages of its own makes them.
  Tavlin::Packaged_asset_manager packages;
  const Tavlin::Packaged_asset_manager::Serving serving(packages);
  testing::InitGoogleTest(&argc, argv);
  if (!per_user.empty())
    testing::UnitTest::GetInstance()->listeners().Append(new Empty_per_user_folder(per_user));
  int status = RUN_ALL_TESTS();
  if (!per_user.empty())
    std::filesystem::remove_all(per_user);
  if (!home.empty())
    std::filesystem::remove_all(home);
  Tavlin::Test::remove_own_picture_folder();
  return status;
}
