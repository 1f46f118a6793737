#include "support/fatal.hpp"
#include "support/per_user_files.hpp"

#include <Tavlin/Assets/Packaged_asset.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <type_traits>
#include <utility>
#include <vector>

using Tavlin::Packaged_asset;
using Tavlin::Test::contents;
using Tavlin::Test::pref_file;
using Tavlin::Test::put;
using Tavlin::Test::Working_folder;
namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<Packaged_asset>);
static_assert(!std::is_copy_assignable_v<Packaged_asset>);

// Nothing but a regular file is opened, and nothing waits: a named pipe
// would block an ordinary open until a writer came. A link to a regular
// file is followed, unless the file is one the engine writes.
TEST(Packaged_asset, only_regular_files_open_and_nothing_waits_on_a_pipe)
{
  fs::create_directories(pref_file("folder.yaml"));
  fs::remove(pref_file("fifo.yaml"));
  ASSERT_EQ(mkfifo(pref_file("fifo.yaml").c_str(), 0600), 0);
  put(pref_file("target.yaml"), "linked");
  fs::remove(pref_file("link.yaml"));
  fs::create_symlink(pref_file("target.yaml"), pref_file("link.yaml"));
  // An unnamed pipe with data waiting cannot tell its size either.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::write(pipe_ends[1], "abc", 3), 3);
  const std::string pipe_name = std::to_string(pipe_ends[0]);
  struct Case
  {
    std::string path;
    std::string failure;
    std::string text;
  };
  for (const auto& [path, failure, text] : std::vector<Case>{
         {pref_file("missing.txt"), "", ""},
         {pref_file("folder.yaml"), "folder.yaml is a folder, not a regular file", ""},
         {pref_file("fifo.yaml"), "fifo.yaml is a pipe, not a regular file", ""},
         {"/proc/self/fd/" + pipe_name, pipe_name + " is a pipe, not a regular file", ""},
         {"/dev/null", "null is a device, not a regular file", ""},
         {pref_file("link.yaml"), "", "linked"},
       })
  {
    Packaged_asset asset(path, false);
    EXPECT_EQ(static_cast<bool>(asset), !text.empty()) << path;
    EXPECT_EQ(asset.failure().text, failure);
    EXPECT_EQ(asset.size(), text.size()) << path;
    std::string read(text.size() + 1, '\0');
    EXPECT_EQ(asset.read(read.data(), read.size()), text.size()) << path;
    EXPECT_EQ(read.substr(0, text.size()), text);
    asset.close();
    asset.close();
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  // The engine's own files are never read through a link.
  Packaged_asset own(pref_file("link.yaml"), false, false);
  EXPECT_FALSE(own);
  EXPECT_EQ(own.failure().text, "link.yaml is a link, not a regular file");
  // Nor does a write wait for a reader of a pipe where its temporary file
  // goes: the file is made new in the pipe's place. A folder there goes as
  // well, and is set aside whole when it holds anything.
  fs::rename(pref_file("fifo.yaml"), pref_file("written.yaml.tmp"));
  Packaged_asset written(pref_file("written.yaml"), true);
  written.write("whole");
  EXPECT_TRUE(written.close()) << written.failure().text;
  EXPECT_EQ(contents(pref_file("written.yaml")), "whole");
  fs::rename(pref_file("folder.yaml"), pref_file("written.yaml.tmp"));
  put(pref_file("written.yaml.tmp/inside"), "kept");
  Packaged_asset again(pref_file("written.yaml"), true);
  again.write("again");
  EXPECT_TRUE(again.close()) << again.failure().text;
  EXPECT_EQ(contents(pref_file("written.yaml")), "again");
  EXPECT_EQ(contents(pref_file("written.yaml.tmp.damaged/inside")), "kept");
  fs::remove_all(pref_file("written.yaml.tmp.damaged"));
  for (const char* name : {"written.yaml", "link.yaml", "target.yaml"})
    fs::remove(pref_file(name));
}

// A write goes through no link, neither one at its temporary file's name
// nor one at its own: the file that the link points to, outside the
// per-user folder, stays byte for byte, and the written file takes the
// link's place.
TEST(Packaged_asset, a_write_goes_through_no_link)
{
  std::string outside_folder = (fs::temp_directory_path() / "tavlin-outside-XXXXXX").string();
  ASSERT_NE(mkdtemp(outside_folder.data()), nullptr);
  const std::string outside = outside_folder + "/kept.yaml";
  put(outside, "kept");
  for (const char* link : {"linked.yaml.tmp", "linked.yaml"})
  {
    SCOPED_TRACE(link);
    fs::create_symlink(outside, pref_file(link));
    Packaged_asset asset(pref_file("linked.yaml"), true);
    asset.write("new");
    EXPECT_TRUE(asset.close()) << asset.failure().text;
    EXPECT_EQ(contents(outside), "kept");
    EXPECT_FALSE(fs::is_symlink(pref_file("linked.yaml")));
    EXPECT_EQ(contents(pref_file("linked.yaml")), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(pref_file("linked.yaml.tmp"))));
    fs::remove(pref_file("linked.yaml"));
  }
  fs::remove_all(outside_folder);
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

// Bytes in memory beyond what SDL measures in int are read whole all the
// same, as the packer reads a sound of more than 2 GiB: here pages that
// nobody writes, which cost nothing until they are read.
TEST(Packaged_asset, memory_past_two_gibibytes_is_read_whole)
{
  const std::uint64_t size = std::uint64_t(3) << 30;
  void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  {
    Packaged_asset asset(pages, size);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset.size(), size);
    EXPECT_EQ(asset.seek(size - 4), std::int64_t(size - 4));
    char tail[8] = {1, 1, 1, 1};
    EXPECT_EQ(asset.read(tail, sizeof tail), 4u);
    EXPECT_EQ(std::string(tail, 4), std::string(4, '\0'));
  }
  munmap(pages, size);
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
  EXPECT_EQ(asset.failure().text, "");
  EXPECT_EQ(contents(path), "newkept");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

namespace
{
// The folder syncs asked for, each with the written file's content then.
std::vector<std::pair<std::string, std::string>> folder_syncs;
bool sync_succeeds = true;

bool record_folder_sync(const std::string& folder)
{
  folder_syncs.emplace_back(folder, contents(folder + "/durable.yaml"));
  return sync_succeeds || SDL_SetError("Input/output error") == 0;
}
} // namespace

// The rename that makes the new file the file lives in the folder: the
// folder is synced after it, or a power cut could bring the old file back.
TEST(Packaged_asset, the_folder_is_synced_after_the_rename)
{
  namespace SDL_file = Tavlin::Third_party::SDL_file;
  const SDL_file::Folder_sync previous = SDL_file::set_folder_sync(record_folder_sync);
  const std::string path = pref_file("durable.yaml");
  const std::string folder = fs::path(path).parent_path().string();
  for (const bool succeeds : {true, false})
  {
    folder_syncs.clear();
    sync_succeeds = succeeds;
    Packaged_asset asset(path, true);
    asset.write(succeeds ? "first" : "second");
    EXPECT_EQ(asset.close(), succeeds);
    const std::string written = succeeds ? "first" : "second";
    EXPECT_EQ(folder_syncs, (std::vector<std::pair<std::string, std::string>>{{folder, written}}));
    // Renamed already: what failed is the promise that it lasts.
    EXPECT_EQ(asset.failure().text, succeeds ? "" : "Can't sync the folder of " + path + ", Input/output error");
    EXPECT_EQ(contents(path), written);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
  SDL_file::set_folder_sync(previous);
  fs::remove(path);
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
  EXPECT_TRUE(asset.failure().text.starts_with("Can't write " + path + ", ")
              || asset.failure().text.starts_with("Can't sync " + path + ", "))
    << asset.failure().text;
  // The cause travels as the system's number, not as its words.
  EXPECT_EQ(asset.failure().cause, Tavlin::File_failure::Cause::system);
  EXPECT_EQ(asset.failure().error, EFBIG);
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
  EXPECT_TRUE(asset.failure().text.starts_with("Can't open " + path + ".tmp, ")) << asset.failure().text;
  EXPECT_EQ(asset.failure().error, ENOENT);
}

TEST(Packaged_asset, file_that_cannot_replace_the_previous_one_fails_at_close)
{
  // A folder in the file's place cannot be replaced by a file.
  const std::string path = pref_file("occupied");
  fs::create_directories(path + "/inside");
  Packaged_asset asset(path, true);
  asset.write("text");
  EXPECT_FALSE(asset.close());
  EXPECT_TRUE(asset.failure().text.starts_with("Can't replace " + path + ", ")) << asset.failure().text;
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  fs::remove_all(path);
}

TEST(Packaged_asset, write_on_a_stream_not_open_for_writing_is_fatal_and_touches_no_file)
{
  // A stray ".tmp" in the working folder is no temporary file of this
  // handle, whose path is empty; the test works in its own folder.
  const Working_folder working(pref_file(""));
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
