#include "support/fatal.hpp"

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

using Tavlin::Packaged_asset;
namespace fs = std::filesystem;

namespace
{

std::string pref_file(const std::string& name)
{
  return Tavlin::Third_party::SDL_file::pref_path() + name;
}

std::string contents(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void put(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace

static_assert(!std::is_copy_constructible_v<Packaged_asset>);
static_assert(!std::is_copy_assignable_v<Packaged_asset>);

TEST(Packaged_asset, missing_file_folder_or_pipe_is_a_false_handle_that_closes_quietly)
{
  fs::create_directories(pref_file("folder.yaml"));
  // A pipe cannot tell its size.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::write(pipe_ends[1], "abc", 3), 3);
  const std::string pipe_path = "/proc/self/fd/" + std::to_string(pipe_ends[0]);
  for (const std::string& path : {pref_file("missing.txt"), pref_file("folder.yaml"), pipe_path})
  {
    Packaged_asset asset(path, false);
    EXPECT_FALSE(asset) << path;
    EXPECT_EQ(asset.size(), 0u) << path;
    char byte;
    EXPECT_EQ(asset.read(&byte, 1), 0u);
    asset.close();
    asset.close();
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST(Packaged_asset, moved_handle_owns_the_stream_alone)
{
  const char text[] = "abcdef";
  Packaged_asset first(text, 6);
  Packaged_asset second(std::move(first));
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  char read[3] = {};
  EXPECT_EQ(second.read(read, 3), 3u);
  EXPECT_EQ(std::string(read, 3), "abc");
  EXPECT_EQ(second.seek(0), 0);
  EXPECT_EQ(second.read(read, 3), 3u);
  EXPECT_EQ(std::string(read, 3), "abc");
  first = std::move(second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(Packaged_asset(text, 0));
}

TEST(Packaged_asset, written_file_replaces_the_previous_only_on_close)
{
  const std::string path = pref_file("replace.yaml");
  put(path, "old");
  Packaged_asset asset(path, true);
  asset.write("new");
  asset.write(std::string("kept\0dropped", 12));
  EXPECT_EQ(contents(path), "old");
  EXPECT_TRUE(asset.close());
  EXPECT_EQ(asset.failure(), "");
  EXPECT_EQ(contents(path), "newkept");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Packaged_asset, written_file_left_without_close_keeps_the_previous_file)
{
  const std::string path = pref_file("abandoned.yaml");
  put(path, "previous");
  for (const bool by_assignment : {false, true})
  {
    Packaged_asset asset(path, true);
    asset.write("half a fi");
    if (by_assignment)
      asset = Packaged_asset();
  }
  EXPECT_EQ(contents(path), "previous");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Packaged_asset, failed_write_is_returned_and_keeps_the_previous_file)
{
  const std::string path = pref_file("full.yaml");
  put(path, "previous");
  // A file size limit makes the platform refuse the write, as a full disk
  // would; the refusal may come at a write or when the buffers are flushed.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit saved = limit;
  limit.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  Packaged_asset asset(path, true);
  for (int i = 0; i < 100; ++i)
    asset.write(std::string(100, 'x'));
  const bool closed = asset.close();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(asset.failure().starts_with("Can't write " + path + ", ")
              || asset.failure().starts_with("Can't sync " + path + ", "))
    << asset.failure();
  EXPECT_FALSE(asset);
  EXPECT_EQ(contents(path), "previous");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(Packaged_asset, file_that_cannot_be_opened_for_writing_fails_at_close)
{
  const std::string path = pref_file("no/such/folder/file.yaml");
  Packaged_asset asset(path, true);
  EXPECT_FALSE(asset);
  EXPECT_EQ(asset.write("ignored"), 0u);
  EXPECT_FALSE(asset.close());
  EXPECT_TRUE(asset.failure().starts_with("Can't open " + path + ".tmp, ")) << asset.failure();
}

TEST(Packaged_asset, file_that_cannot_replace_the_previous_one_fails_at_close)
{
  // A folder in the file's place cannot be replaced by a file.
  const std::string path = pref_file("occupied");
  fs::create_directories(path + "/inside");
  Packaged_asset asset(path, true);
  asset.write("text");
  EXPECT_FALSE(asset.close());
  EXPECT_TRUE(asset.failure().starts_with("Can't replace " + path + ", ")) << asset.failure();
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  fs::remove_all(path);
}

TEST(Packaged_asset, write_on_a_stream_not_open_for_writing_is_fatal_and_touches_no_file)
{
  // A stray ".tmp" beside the program is no temporary file of this handle.
  const fs::path stray = fs::current_path() / ".tmp";
  put(stray.string(), "stray");
  const char text[] = "read only";
  for (const bool open : {false, true})
  {
    Packaged_asset asset = open ? Packaged_asset(text, 9) : Packaged_asset();
    try
    {
      asset.write("x");
      ADD_FAILURE() << "the write should fail";
    }
    catch (const Tavlin::Test::Fatal_error& error)
    {
      EXPECT_EQ(std::string(error.what()).rfind("Can't write a stream not open for writing, ", 0), 0u)
        << error.what();
    }
    EXPECT_FALSE(asset);
  }
  EXPECT_EQ(contents(stray.string()), "stray");
  fs::remove(stray);
}
