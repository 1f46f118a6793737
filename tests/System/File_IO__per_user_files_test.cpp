// Odd things at every name that the engine keeps in the per-user folder, met
// by everything the player does that reads or writes there: what lay there
// is still there afterwards, at its name or set aside beside it, and the
// player was told what concerns them. Run as a normal user, where
// permissions are what a player has: root reads an unreadable file and
// writes into a read-only folder.
#include "System/save_store.hpp"

#include <Packer.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Tavlin;
namespace fs = std::filesystem;
using Text = Component::Simple<std::string>;

namespace
{

constexpr uid_t normal_user = 65534;
constexpr int cannot_become_normal_user = 77;

enum class Kind
{
  link,
  dangling_link,
  hard_link,
  folder,
  pipe,
  empty,
  unreadable,
  sparse
};
constexpr Kind kinds[] = {Kind::link,  Kind::dangling_link, Kind::hard_link,  Kind::folder,
                          Kind::pipe,  Kind::empty,         Kind::unreadable, Kind::sparse};
const char* name_of(Kind kind)
{
  constexpr const char* names[] = {"a link", "a dangling link", "a hard link", "a folder",
                                   "a pipe", "an empty file",   "an unreadable file", "a huge sparse file"};
  return names[static_cast<int>(kind)];
}

// Where the odd thing lies: at a file's own name, at its temporary name, or
// at the name a damaged file is set aside under.
enum class Place
{
  own,
  temporary,
  damaged
};

enum class Operation
{
  start,
  save,
  setting,
  quit
};

const char* name_of(Operation operation)
{
  constexpr const char* names[] = {"the start", "a save", "a setting", "Quit"};
  return names[static_cast<int>(operation)];
}

struct Per_user_file
{
  std::string name;
  // The save slot, empty for the configuration.
  std::string slot;
};

std::vector<Per_user_file> per_user_files()
{
  std::vector<Per_user_file> files = {{"config.yaml", ""}};
  for (const std::string& slot : Config::save_ids)
    files.push_back({"save_" + slot + ".yaml", slot});
  return files;
}

const std::string notes = "the player's notes\n";
const std::string broken = "broken: [\n";
const std::string unreadable_text = "music_volume: 3\n";
constexpr std::uintmax_t sparse_size = std::uintmax_t(64) << 30;

std::string contents(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

fs::file_status status_of(const std::string& path)
{
  std::error_code ignored;
  return fs::symlink_status(path, ignored);
}

// The per-user folder and a folder outside it, where links point.
struct Folders
{
  std::string own = Third_party::SDL_file::pref_path();
  std::string outside = fs::path(own).parent_path().parent_path().parent_path().string() + "/outside/";

  void empty() const
  {
    for (const std::string& folder : {own, outside})
    {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    std::ofstream(outside + "target") << notes;
  }

  void make(const std::string& path, Kind kind) const
  {
    switch (kind)
    {
    case Kind::link: fs::create_symlink(outside + "target", path); break;
    case Kind::dangling_link: fs::create_symlink(outside + "nowhere", path); break;
    case Kind::hard_link: fs::create_hard_link(outside + "target", path); break;
    case Kind::folder:
      fs::create_directory(path);
      std::ofstream(path + "/inside.txt") << notes;
      break;
    case Kind::pipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; break;
    case Kind::empty: std::ofstream(path).flush(); break;
    case Kind::unreadable:
      std::ofstream(path) << unreadable_text;
      fs::permissions(path, fs::perms::none);
      break;
    case Kind::sparse:
      std::ofstream(path) << "a: 1\n";
      fs::resize_file(path, sparse_size);
      break;
    }
  }

  // Whether the thing made at some name now lies, whole, at this one; and
  // what a link or a hard link shares with the outside is whole there too.
  bool holds(const std::string& path, Kind kind) const
  {
    const auto status = status_of(path);
    const bool target_whole = contents(outside + "target") == notes;
    std::error_code ignored;
    switch (kind)
    {
    case Kind::link: return fs::is_symlink(status) && fs::read_symlink(path) == outside + "target" && target_whole;
    case Kind::dangling_link: return fs::is_symlink(status) && fs::read_symlink(path) == outside + "nowhere";
    case Kind::hard_link:
      return fs::is_regular_file(status) && fs::hard_link_count(path) == 2 && contents(path) == notes && target_whole;
    case Kind::folder: return fs::is_directory(status) && contents(path + "/inside.txt") == notes;
    case Kind::pipe: return fs::is_fifo(status);
    case Kind::empty: return fs::is_regular_file(status) && fs::file_size(path, ignored) == 0;
    case Kind::unreadable:
      return fs::is_regular_file(status) && status.permissions() == fs::perms::none
             && fs::file_size(path, ignored) == unreadable_text.size();
    case Kind::sparse: return fs::is_regular_file(status) && fs::file_size(path, ignored) == sparse_size;
    }
    return false;
  }
};

// The engine's store as the start leaves it for the per-user files.
void prepare_started_store(Content& content)
{
  Test::prepare_save_store(content);
  content.set<Text>("Game", "init_new_room", "hall");
}

// What the player does, as the engine's start, the menus and its end ask
// the per-user files for it.
void start(System::File_IO& io, Content& content)
{
  io.remove_stale_temporary_files();
  io.read_config();
  io.read_player_files(Third_party::Yaml("data/init.yaml"));
  // The first room itself is no concern here.
  content.remove("Game", "new_room", true);
}

void act(Operation operation, const std::string& slot, System::File_IO& io, Content& content)
{
  switch (operation)
  {
  case Operation::start: return;
  case Operation::save:
    content.set<Text>("Savegame", "id", slot);
    content.emit("Game", "save");
    break;
  case Operation::setting: content.emit("Game", "config_changed"); break;
  case Operation::quit:
    content.emit("Game", "quit");
    content.emit("Game", "save");
    content.set<Text>("Savegame", "id", std::string("auto"));
    break;
  }
  io.run();
  // The engine writes the settings once more as it ends.
  if (operation == Operation::quit && content.signal("Game", "exit"))
    io.write_config();
}

bool writes(const Per_user_file& file, Operation operation, const std::string& saved_slot)
{
  if (file.slot.empty())
    return operation == Operation::setting || operation == Operation::quit;
  return (operation == Operation::save && file.slot == saved_slot)
         || (operation == Operation::quit && file.slot == "auto");
}

// What the player was told: the notices of the start, then the message of a
// failed write; and whether Quit ended the game.
struct Told
{
  std::vector<std::string> notices;
  std::string failure;
  bool exit = false;
  bool quit_failed = false;
};

Told told(Content& content)
{
  Told seen;
  if (auto notices = content.request<Component::Vector>("Player_files", "notices"))
    seen.notices = notices->value();
  seen.failure = content.value<Text>("Saves", "failure", std::string());
  seen.exit = content.signal("Game", "exit");
  seen.quit_failed = content.signal("Game", "quit_failed");
  return seen;
}

std::string notice_for(const Per_user_file& file)
{
  return (file.slot.empty() ? "The settings cannot be read: the default settings hold, and the file is kept."
                            : Files::Save_slots::slot_label(file.slot, "(Auto)")
                                + "This saved game cannot be loaded; its file is kept.")
         + " (" + file.name + ")";
}

// What the player reads of a thing moved aside, by its new name.
std::vector<std::string> kept_as(const std::string& path)
{
  return {"The file in the way is kept as " + fs::path(path).filename().string() + "."};
}

// Runs the checks in a child process as a normal user, in a fresh folder of
// its own that XDG_DATA_HOME names; as root the child becomes user 65534,
// and the test is skipped when that is impossible. The child's failures are
// printed by the child and fail the test through its exit status.
void as_normal_user(const std::function<void()>& checks)
{
  std::string folder = (fs::temp_directory_path() / "tavlin-per-user-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << "cannot make a folder in " << fs::temp_directory_path();
  if (geteuid() == 0)
  {
    ASSERT_EQ(chown(folder.c_str(), normal_user, normal_user), 0);
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0)
  {
    if (geteuid() == 0
        && (setgroups(0, nullptr) != 0 || setresgid(normal_user, normal_user, normal_user) != 0
            || setresuid(normal_user, normal_user, normal_user) != 0))
      _exit(cannot_become_normal_user);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    // Hundreds of writes into a folder removed afterwards need not reach the
    // disk; what the engine tells on its error stream is no concern here.
    Third_party::SDL_file::set_disk_sync(false);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0)
      dup2(quiet, STDERR_FILENO);
    int status = 0;
    try
    {
      checks();
      status = testing::Test::HasFailure() ? 1 : 0;
    }
    catch (const std::exception& error)
    {
      std::printf("the checks ended with: %s\n", error.what());
      status = 2;
    }
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(folder);
  if (WIFEXITED(status) && WEXITSTATUS(status) == cannot_become_normal_user)
    GTEST_SKIP() << "root cannot become user " << normal_user << " here: permissions would not be checked";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status: " << status;
}

struct Per_user_files : testing::Test
{
  Per_user_files()
  {
    // Read into memory before the child gives up the rights to the build folder.
    Packaged_asset_manager::init(std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/saves/", false);
  }
};

} // namespace

TEST_F(Per_user_files, odd_things_at_every_name_are_kept_and_told_whatever_the_player_does)
{
  as_normal_user([] {
    const Folders folders;
    for (const Per_user_file& file : per_user_files())
      for (const Place place : {Place::own, Place::temporary, Place::damaged})
        for (const Kind kind : kinds)
          for (const Operation operation : {Operation::start, Operation::save, Operation::setting, Operation::quit})
          {
            const std::string own = folders.own + file.name;
            const std::string at = place == Place::own ? own : own + (place == Place::temporary ? ".tmp" : ".damaged");
            const std::string saved_slot = file.slot.empty() ? "1" : file.slot;
            SCOPED_TRACE(name_of(kind) + std::string(" at ") + fs::path(at).filename().string() + ", then "
                         + name_of(operation));
            folders.empty();
            folders.make(at, kind);
            if (place == Place::damaged)
              std::ofstream(own) << broken;

            Content content;
            prepare_started_store(content);
            System::File_IO io(content);
            start(io, content);
            const Told at_start = told(content);
            content.remove("Player_files", "notices", true);
            act(operation, saved_slot, io, content);
            const Told after = told(content);

            const bool written = writes(file, operation, saved_slot);
            switch (place)
            {
            case Place::own: EXPECT_TRUE(folders.holds(written ? own + ".damaged" : own, kind)); break;
            case Place::damaged:
              EXPECT_TRUE(folders.holds(at, kind));
              EXPECT_EQ(contents(written ? own + ".damaged.1" : own), broken);
              break;
            case Place::temporary:
              // What a cut write leaves, a link and a pipe go; a folder that
              // holds something is set aside, a link's target stays.
              if (kind == Kind::folder)
              {
                EXPECT_TRUE(folders.holds(at + ".damaged", kind));
              }
              else
              {
                EXPECT_FALSE(fs::exists(status_of(at)));
              }
              EXPECT_EQ(contents(folders.outside + "target"), notes);
              break;
            }
            if (written)
            {
              EXPECT_TRUE(file.slot.empty() ? contents(own).starts_with("locale: ")
                                            : contents(own).find("room: \"hall\"") != std::string::npos);
            }
            // Each file named, and where a thing moved aside went.
            std::vector<std::string> notices{notice_for(file)};
            if (place == Place::temporary)
              notices = kind == Kind::folder ? kept_as(at + ".damaged") : std::vector<std::string>{};
            EXPECT_EQ(at_start.notices, notices);
            std::vector<std::string> notices_after;
            if (written && place != Place::temporary)
              notices_after = kept_as(own + (place == Place::own ? ".damaged" : ".damaged.1"));
            EXPECT_EQ(after.notices, notices_after);
            EXPECT_EQ(after.failure, "");
            EXPECT_EQ(after.exit, operation == Operation::quit);
            EXPECT_FALSE(after.quit_failed);
          }
  });
}

// A write that cannot be made: nothing is lost, nothing is written at a name
// whose file cannot be moved aside, and the player is told what was not
// saved and why; Quit then waits for the player's choice.
TEST_F(Per_user_files, a_write_that_cannot_be_made_keeps_everything_and_says_why)
{
  as_normal_user([] {
    const Folders folders;
    const std::string in_the_way = "A file in its place cannot be moved aside.";
    const std::string no_permission = "No permission to write.";
    const std::string full = "The file is over the size limit that the system sets.";
    const std::string settings = "The settings could not be saved. (config.yaml)\n";
    const std::string game = "The game could not be saved. (save_1.yaml)\n";
    const std::string autosave = "The game could not be saved. (save_auto.yaml)\n";
    enum class Hindrance
    {
      // The folder cannot be written.
      read_only,
      // Every name beside the file is taken: it cannot be moved aside.
      no_free_name,
      // A full disk.
      full
    };
    struct Case
    {
      Hindrance hindrance;
      Operation operation;
      // A file that cannot be moved, holding broken settings or a save.
      std::string blocked;
      // What the player reads: every failure, each with its file.
      std::string failure;
      // s: the save failed, c: the settings did.
      std::string failed;
      // Written all the same.
      std::vector<std::string> written;
    };
    for (const auto& [hindrance, operation, blocked, failure, failed, written] : std::vector<Case>{
           {Hindrance::read_only, Operation::setting, "", settings + no_permission, "c", {}},
           {Hindrance::read_only, Operation::setting, "config.yaml", settings + in_the_way, "c", {}},
           {Hindrance::read_only, Operation::save, "", game + no_permission, "s", {}},
           {Hindrance::read_only, Operation::quit, "save_auto.yaml", autosave + in_the_way + "\n" + settings + no_permission,
            "sc", {}},
           {Hindrance::no_free_name, Operation::setting, "config.yaml", settings + in_the_way, "c", {}},
           {Hindrance::no_free_name, Operation::save, "save_1.yaml", game + in_the_way, "s", {}},
           {Hindrance::no_free_name, Operation::quit, "config.yaml", settings + in_the_way, "c", {"save_auto.yaml"}},
           {Hindrance::full, Operation::setting, "", settings + full, "c", {}},
           // A reason both writes share is said once, after both.
           {Hindrance::full, Operation::quit, "", autosave + settings + full, "sc", {}},
         })
    {
      SCOPED_TRACE(failure + " (" + std::to_string(static_cast<int>(operation)) + ", " + blocked + ")");
      folders.empty();
      if (!blocked.empty())
        std::ofstream(folders.own + blocked) << broken;
      if (hindrance == Hindrance::no_free_name)
        for (int n = 0; n < 1000; ++n)
          std::ofstream(folders.own + blocked + ".damaged" + (n == 0 ? "" : "." + std::to_string(n))).flush();
      Content content;
      prepare_started_store(content);
      System::File_IO io(content);
      start(io, content);
      content.remove("Player_files", "notices", true);
      if (hindrance == Hindrance::read_only)
        fs::permissions(folders.own, fs::perms::owner_read | fs::perms::owner_exec);
      if (hindrance == Hindrance::full)
      {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit nothing{0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &nothing);
      }
      act(operation, "1", io, content);
      const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &unlimited);
      fs::permissions(folders.own, fs::perms::owner_all);

      const Told after = told(content);
      EXPECT_EQ(after.failure, failure);
      EXPECT_FALSE(after.exit);
      EXPECT_EQ(after.quit_failed, operation == Operation::quit);
      EXPECT_EQ(content.signal("Saves", "write_failed"), failed.find('s') != std::string::npos);
      EXPECT_EQ(content.signal("Settings", "write_failed"), failed.find('c') != std::string::npos);
      if (!blocked.empty())
      {
        EXPECT_EQ(contents(folders.own + blocked), broken);
      }
      for (const std::string name : {"config.yaml", "save_1.yaml", "save_auto.yaml"})
      {
        if (name != blocked)
        {
          EXPECT_EQ(fs::exists(status_of(folders.own + name)),
                    std::find(written.begin(), written.end(), name) != written.end())
            << name;
        }
      }
      for (const auto& entry : fs::directory_iterator(folders.own))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
  });
}

// A second copy of the game on the same folder, while the first plays: it
// reads the files, removes and replaces none (not even the first copy's
// write in progress), says so at its start and at each write it cannot make
// (once for the two of Quit), and lists the slots the first copy saves; once
// the first copy has ended, a new one holds the folder.
TEST_F(Per_user_files, a_second_copy_reads_the_files_writes_none_and_says_so)
{
  const Folders folders;
  folders.empty();
  const std::string running = "The game is already running: this copy saves nothing.";
  auto first_content = std::make_unique<Content>();
  prepare_started_store(*first_content);
  auto first = std::make_unique<System::File_IO>(*first_content);
  first->claim_per_user_folder();
  start(*first, *first_content);
  act(Operation::save, "1", *first, *first_content);
  act(Operation::setting, "", *first, *first_content);
  const std::string save = contents(folders.own + "save_1.yaml");
  const std::string settings = contents(folders.own + "config.yaml");
  ASSERT_FALSE(save.empty());
  // The first copy's write in progress.
  std::ofstream(folders.own + "save_2.yaml.tmp") << "half a sa";

  struct Case
  {
    Operation operation;
    std::string failure;
  };
  for (const auto& [operation, failure] : std::vector<Case>{
         {Operation::save, "The game could not be saved. (save_1.yaml)\n" + running},
         {Operation::setting, "The settings could not be saved. (config.yaml)\n" + running},
         {Operation::quit, "The game could not be saved. (save_auto.yaml)\nThe settings could not be saved. "
                           "(config.yaml)\n" + running},
       })
  {
    SCOPED_TRACE(name_of(operation));
    Content content;
    prepare_started_store(content);
    content.get<Component::Inventory>("Game", "inventory")->add("coin");
    System::File_IO second(content);
    testing::internal::CaptureStderr();
    second.claim_per_user_folder();
    start(second, content);
    EXPECT_TRUE(content.request<Component::Base>("Save_1", "info"));
    EXPECT_EQ(told(content).notices, std::vector<std::string>{running});
    content.remove("Player_files", "notices", true);
    act(operation, "1", second, content);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("another copy of the game is running on " + folders.own), std::string::npos) << errors;
    const Told after = told(content);
    EXPECT_EQ(after.failure, failure);
    EXPECT_EQ(after.quit_failed, operation == Operation::quit);
    EXPECT_EQ(contents(folders.own + "save_1.yaml"), save);
    EXPECT_EQ(contents(folders.own + "config.yaml"), settings);
    EXPECT_EQ(contents(folders.own + "save_2.yaml.tmp"), "half a sa");
    EXPECT_FALSE(fs::exists(folders.own + "save_auto.yaml"));
  }

  // The first copy saves on: each time the second's Save or Load page
  // opens (Saves:look_again) it lists the slots as they are on disk.
  {
    Content content;
    prepare_started_store(content);
    System::File_IO second(content);
    second.claim_per_user_folder();
    start(second, content);
    EXPECT_FALSE(content.request<Component::Base>("Save_3", "info"));
    act(Operation::save, "3", *first, *first_content);
    for (const bool news : {true, false})
    {
      content.emit("Saves", "look_again");
      second.run();
      EXPECT_EQ(content.receive("Saves", "have_changed"), news);
      EXPECT_TRUE(content.request<Component::Base>("Save_3", "info"));
    }
  }

  // The first copy ends; the next one holds the folder and writes.
  first.reset();
  first_content.reset();
  Content content;
  prepare_started_store(content);
  System::File_IO next(content);
  next.claim_per_user_folder();
  start(next, content);
  EXPECT_TRUE(told(content).notices.empty());
  EXPECT_FALSE(fs::exists(folders.own + "save_2.yaml.tmp"));
  act(Operation::save, "2", next, content);
  EXPECT_EQ(told(content).failure, "");
  EXPECT_TRUE(fs::exists(folders.own + "save_2.yaml"));
}

// The game's folder itself: a link to a folder elsewhere is followed, the
// files written and read there; one that is no folder is told as what it is,
// on the error stream and on screen with its path, is left as it was, and
// each write fails with that reason.
TEST_F(Per_user_files, a_game_folder_that_is_a_link_is_followed_and_one_that_is_no_folder_is_told)
{
  const Folders folders;
  const std::string folder = folders.own.substr(0, folders.own.size() - 1);
  const std::string notice = "The folder for the saves and settings is not a folder: this copy saves nothing. ("
                             + folder + ")";
  struct Case
  {
    Kind kind;
    // What the error stream calls it; empty where it is a folder.
    std::string fault;
  };
  for (const auto& [kind, fault] : std::vector<Case>{{Kind::link, ""},
                                                     {Kind::empty, "is a file, not a folder"},
                                                     {Kind::pipe, "is a pipe, not a folder"},
                                                     {Kind::dangling_link, "is a link to nothing"}})
  {
    SCOPED_TRACE(name_of(kind));
    if (!fs::is_directory(status_of(folder)))
      fs::remove(folder);
    folders.empty();
    fs::remove(folder);
    if (kind == Kind::link)
      fs::create_directory_symlink(folders.outside, folder);
    else
      folders.make(folder, kind);
    for (const Operation operation : {Operation::save, Operation::setting})
    {
      Content content;
      prepare_started_store(content);
      System::File_IO io(content);
      testing::internal::CaptureStderr();
      io.claim_per_user_folder();
      start(io, content);
      act(operation, "1", io, content);
      const std::string errors = testing::internal::GetCapturedStderr();
      const Told after = told(content);
      if (fault.empty())
      {
        EXPECT_EQ(errors, "");
        EXPECT_EQ(after.notices, std::vector<std::string>{});
        EXPECT_EQ(after.failure, "");
        continue;
      }
      EXPECT_EQ(errors.substr(0, errors.find('\n')),
                "Tavlin: " + folder + " " + fault + ": this copy writes no save and no settings");
      EXPECT_EQ(after.notices, std::vector<std::string>{notice});
      EXPECT_EQ(after.failure, (operation == Operation::save ? "The game could not be saved. (save_1.yaml)\n"
                                                             : "The settings could not be saved. (config.yaml)\n")
                                 + notice);
      EXPECT_TRUE(folders.holds(folder, kind));
    }
    if (kind == Kind::link)
    {
      // Written through the link, and read back through it.
      EXPECT_TRUE(contents(folders.outside + "config.yaml").starts_with("locale: "));
      Content content;
      prepare_started_store(content);
      System::File_IO io(content);
      io.claim_per_user_folder();
      start(io, content);
      EXPECT_TRUE(content.request<Component::Base>("Save_1", "info"));
      EXPECT_TRUE(fs::is_symlink(status_of(folder)));
    }
  }
  fs::remove(folder);
  fs::create_directory(folder);
}

// The help page that a game ships is written whole to the per-user folder
// as help.html and opened from there; a page the packages lack is told by
// its name. A second copy writes nothing: it opens the page the first copy
// wrote when it is the one asked for, and says why it cannot otherwise.
TEST_F(Per_user_files, the_help_page_is_written_to_be_opened_and_a_second_copy_writes_none)
{
  const Folders folders;
  folders.empty();
  const std::string hints = "<p>Ring the bell three times.</p>";
  Pack::Package_set packages;
  packages.add_file("help/hints.html", std::vector<std::uint8_t>(hints.begin(), hints.end()));
  packages.add_file("help/other.html", {'<', 'p', '>'});
  const std::string wide("<\0p\0>\0", 6);
  packages.add_file("help/wide.html", std::vector<std::uint8_t>(wide.begin(), wide.end()));
  Packaged_asset_manager::adopt("help-page/", packages.finish());
  const auto open_page = [](Content& content, System::File_IO& io, const std::string& member) {
    content.set<Text>("Help", "page", member);
    io.run();
    EXPECT_FALSE(content.request<Component::Base>("Help", "page"));
    const std::pair told(content.value<Text>("Link", "open", ""), content.value<Text>("Link", "failure", ""));
    content.remove("Link", "open", true);
    content.remove("Link", "failure", true);
    return told;
  };
  const std::string page = folders.own + "help.html";
  Content first_content;
  prepare_started_store(first_content);
  System::File_IO first(first_content);
  first.claim_per_user_folder();
  EXPECT_EQ(open_page(first_content, first, "help/hints.html"), std::pair(page, std::string()));
  EXPECT_EQ(contents(page), hints);
  EXPECT_FALSE(fs::exists(page + ".tmp"));
  EXPECT_EQ(open_page(first_content, first, "help/missing.html"), std::pair(std::string(), std::string("help/missing.html")));
  // A page in UTF-16 has a zero byte in every character: it is written whole.
  EXPECT_EQ(open_page(first_content, first, "help/wide.html"), std::pair(page, std::string()));
  EXPECT_EQ(contents(page), wide);

  // On a full disk the page written before stays, and the player reads why.
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit nothing{0, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &nothing);
  const auto full = open_page(first_content, first, "help/other.html");
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, ignored);
  EXPECT_EQ(full, std::pair(std::string(), std::string("The file is over the size limit that the system sets.")));
  EXPECT_EQ(contents(page), wide);
  EXPECT_FALSE(fs::exists(page + ".tmp"));
  // What lies at the page's name and is no page the game wrote (a folder,
  // empty or holding a file, a link, a pipe) is set aside whole, a link
  // itself and never what it points to, and the player told where it went;
  // a file there, a hard link too, is replaced, and what it shares with the
  // outside stays.
  const auto notices = [&] {
    const auto told = first_content.value<Component::Vector>("Player_files", "notices", {});
    first_content.remove("Player_files", "notices", true);
    return told;
  };
  const std::vector<std::string> set_aside = {"The file in the way is kept as help.html.damaged."};
  for (const Kind kind : {Kind::folder, Kind::link, Kind::dangling_link, Kind::pipe, Kind::hard_link, Kind::unreadable})
  {
    SCOPED_TRACE(static_cast<int>(kind));
    fs::remove_all(page);
    fs::remove_all(page + ".damaged");
    std::ofstream(folders.outside + "target") << notes;
    folders.make(page, kind);
    EXPECT_EQ(open_page(first_content, first, "help/hints.html"), std::pair(page, std::string()));
    EXPECT_TRUE(fs::is_regular_file(status_of(page)));
    EXPECT_EQ(contents(page), hints);
    EXPECT_EQ(contents(folders.outside + "target"), notes);
    const bool aside = kind != Kind::hard_link && kind != Kind::unreadable;
    EXPECT_EQ(folders.holds(page + ".damaged", kind), aside);
    EXPECT_EQ(notices(), aside ? set_aside : std::vector<std::string>());
  }
  fs::remove_all(page + ".damaged");
  fs::remove(page);
  fs::create_directory(page);
  EXPECT_EQ(open_page(first_content, first, "help/hints.html"), std::pair(page, std::string()));
  EXPECT_TRUE(fs::is_directory(status_of(page + ".damaged")));
  EXPECT_EQ(notices(), set_aside);
  // A folder that cannot be moved aside stays, and the player reads why.
  fs::remove_all(page + ".damaged");
  fs::remove(page);
  folders.make(page, Kind::folder);
  for (int n = 0; n < 1000; ++n)
    std::ofstream(page + ".damaged" + (n == 0 ? "" : "." + std::to_string(n))).flush();
  EXPECT_EQ(open_page(first_content, first, "help/hints.html"),
            std::pair(std::string(), std::string("A file in its place cannot be moved aside.")));
  EXPECT_TRUE(folders.holds(page, Kind::folder));
  for (int n = 0; n < 1000; ++n)
    fs::remove(page + ".damaged" + (n == 0 ? "" : "." + std::to_string(n)));
  fs::remove_all(page);
  ASSERT_EQ(open_page(first_content, first, "help/hints.html"), std::pair(page, std::string()));

  Content content;
  prepare_started_store(content);
  System::File_IO second(content);
  second.claim_per_user_folder();
  EXPECT_EQ(open_page(content, second, "help/hints.html"), std::pair(page, std::string()));
  EXPECT_EQ(open_page(content, second, "help/other.html"),
            std::pair(std::string(), std::string("The game is already running: this copy saves nothing.")));
  EXPECT_EQ(contents(page), hints);
}
