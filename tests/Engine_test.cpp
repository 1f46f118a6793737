#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Engine.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Version.hpp>

#include "support/manual_time.hpp"
#include "support/per_user_files.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::pref_file;
using Text = Component::Simple<std::string>;

namespace
{
const std::string game_folder = std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/engine_game/";

struct Arguments
{
  explicit Arguments(std::vector<std::string> words)
    : words(std::move(words))
  {
    pointers.push_back(const_cast<char*>("tavlin"));
    for (auto& word : this->words)
      pointers.push_back(word.data());
  }
  int argc() const { return int(pointers.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

// Records what the engine does, and lets a test act at a given step.
struct Recorder
{
  Recorder() { Engine::set_trace([this](const std::string& event) { record(event); }); }
  ~Recorder() { Engine::set_trace(nullptr); }

  void record(const std::string& event)
  {
    events.push_back(event);
    if (event == "run Time")
      ++frames;
    if (on_event)
      on_event(event);
  }

  std::vector<std::string> starting_with(const std::string& prefix) const
  {
    std::vector<std::string> out;
    for (const auto& event : events)
      if (event.rfind(prefix, 0) == 0 || prefix.empty())
        out.push_back(event);
    return out;
  }

  std::vector<std::string> events;
  int frames = 0;
  std::function<void(const std::string&)> on_event;
};

std::vector<std::string> synced_folders;

bool record_synced_folder(const std::string& folder)
{
  synced_folders.push_back(folder);
  return true;
}
} // namespace

TEST(Engine, command_line)
{
  struct Case
  {
    std::vector<std::string> words;
    std::string locale; // empty: nothing stored
  };
  for (const auto& [words, locale] : std::vector<Case>{
         {{}, ""},
         {{"--fullscreen", "x"}, ""},
         {{"--locale", "fr_FR"}, "fr_FR"},
         {{"-l", "de_DE", "--locale", "fr_FR"}, "fr_FR"},
         {{"--locale"}, ""},
         {{"--locale", "-l", "x"}, "-l"},
       })
  {
    Arguments arguments(words);
    Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
    EXPECT_EQ(engine.content().value<Text>("Cmdline", "locale", ""), locale);
  }
}

TEST(Engine, version)
{
  EXPECT_EQ(Version::str(false), "1.6.0");
  EXPECT_EQ(Version::str(true), "1.6.0-mit");
}

TEST(Engine, a_folder_without_a_game_fails_at_once)
{
  Recorder recorder;
  Arguments arguments({"-l", "it"});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  EXPECT_FALSE(engine.run(std::filesystem::temp_directory_path().string() + "/no-such-game/"));
  EXPECT_TRUE(recorder.events.empty());
  std::size_t stored = 0;
  for (const auto& map : engine.content())
    stored += map.size();
  EXPECT_EQ(stored, 1u); // Cmdline:locale only
}

TEST(Engine, orders_of_creation_init_frames_and_destruction)
{
  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Time" && recorder.frames == 2)
      engine.content().emit("Game", "exit");
  };
  ASSERT_TRUE(engine.run(game_folder));

  EXPECT_EQ(recorder.starting_with("create"),
            (std::vector<std::string>{"create File_IO", "create Graphic", "create Control",
                                      "create Interface", "create Menu", "create Time",
                                      "create Animation", "create Input", "create Logic",
                                      "create Sound"}));
  EXPECT_EQ(recorder.starting_with("init"),
            (std::vector<std::string>{"init Graphic", "init Control", "init Interface", "init Menu"}));
  std::vector<std::string> frame = {"run File_IO",   "run Input",  "run Control", "run Interface",
                                    "run Menu",      "run Logic",  "run Animation", "run Layout",
                                    "run Sound",     "run Graphic", "run Time"};
  std::vector<std::string> two_frames = frame;
  two_frames.insert(two_frames.end(), frame.begin(), frame.end());
  EXPECT_EQ(recorder.starting_with("run"), two_frames);
  std::vector<std::string> shutdown;
  for (const auto& event : recorder.events)
    if (event.rfind("destroy", 0) == 0 || event == "clear store")
      shutdown.push_back(event);
  EXPECT_EQ(shutdown, (std::vector<std::string>{"destroy Input", "destroy Logic", "destroy Sound",
                                                "destroy Interface", "clear store",
                                                "destroy Animation", "destroy Time", "destroy Menu",
                                                "destroy Control", "destroy Graphic",
                                                "destroy File_IO"}));
}

TEST(Engine, exit_asked_during_start_up_or_twice_ends_after_one_frame)
{
  for (const std::string moment : {"init Menu", "run Logic"})
  {
    Recorder recorder;
    Arguments arguments({});
    Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
    recorder.on_event = [&](const std::string& event) {
      if (event == moment)
      {
        engine.content().emit("Game", "exit");
        engine.content().emit("Game", "exit");
      }
    };
    ASSERT_TRUE(engine.run(game_folder));
    EXPECT_EQ(recorder.frames, 1) << moment;
  }
}

TEST(Engine, first_frame_enters_the_start_room_unlocked)
{
  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  std::string room;
  bool idle = false;
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Time")
    {
      room = engine.content().value<Text>("Game", "current_room", "");
      idle = engine.content().get<Component::Status>(GAME_STATUS)->is(Status::idle);
      engine.content().emit("Game", "exit");
    }
  };
  ASSERT_TRUE(engine.run(game_folder));
  EXPECT_EQ(room, "hall");
  EXPECT_TRUE(idle);
}

TEST(Engine, configuration_and_pending_save_are_written_after_the_loop)
{
  std::filesystem::remove(pref_file("config.yaml"));
  std::filesystem::remove(pref_file("save_2.yaml"));
  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Graphic") // after the file system has run in this frame
    {
      // What the room and the init file give a save to record.
      engine.content().set<Text>("Game", "current_room_name", "Hall");
      engine.content().set<Text>("Player", "name", "hero");
      engine.content().set<Text>("Savegame", "id", "2");
      engine.content().emit("Game", "save");
      engine.content().emit("Game", "exit");
    }
  };
  const auto previous = Third_party::SDL_file::set_folder_sync(record_synced_folder);
  ASSERT_TRUE(engine.run(game_folder));
  Third_party::SDL_file::set_folder_sync(previous);
  EXPECT_TRUE(std::filesystem::exists(pref_file("config.yaml")));
  // Each file's rename reached the disk with its folder.
  const std::string folder = std::filesystem::path(pref_file("config.yaml")).parent_path().string();
  EXPECT_EQ(synced_folders, (std::vector<std::string>{folder, folder}));
  std::ifstream save(pref_file("save_2.yaml"));
  std::string first_line;
  std::getline(save, first_line);
  EXPECT_EQ(first_line.rfind("date: ", 0), 0u) << first_line;
}

namespace
{
// Every write of a per-user file ends with a sync of its folder: the name of
// the file just written, the newest there, is a line in the pipe, from this
// process and from the child that ends the game. The writes that a case
// names ("save_auto.yaml#2": the second write of the autosave) fail, as on a
// full disk.
int sync_pipe[2] = {-1, -1};
std::set<std::string> failing_writes;
std::map<std::string, int> writes_of;

std::string newest_file(const std::string& folder)
{
  std::string newest;
  std::filesystem::file_time_type newest_time;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && (newest.empty() || entry.last_write_time() > newest_time))
    {
      newest = entry.path().filename().string();
      newest_time = entry.last_write_time();
    }
  return newest;
}

bool count_synced_folder(const std::string& folder)
{
  const std::string name = newest_file(folder);
  const std::string line = name + "\n";
  EXPECT_EQ(write(sync_pipe[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  return !failing_writes.contains(name + "#" + std::to_string(++writes_of[name]));
}

// The files written, in order, once every writer has closed the pipe.
std::vector<std::string> files_written()
{
  close(sync_pipe[1]);
  std::string lines;
  char bytes[256];
  for (ssize_t n; (n = read(sync_pipe[0], bytes, sizeof bytes)) > 0;)
    lines.append(bytes, static_cast<std::size_t>(n));
  close(sync_pipe[0]);
  std::vector<std::string> names;
  std::istringstream stream(lines);
  for (std::string name; std::getline(stream, name);)
    names.push_back(name);
  return names;
}

// The end that ships, Engine::end_program (or, for a display that went
// away, Engine::end_as_closed), in a child process, which it ends: its exit
// status.
int status_of_the_end(Engine& engine, bool display_lost = false)
{
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0 && display_lost)
    engine.end_as_closed();
  if (child == 0)
    engine.end_program();
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// Every way out of a game writes the settings and a pending save at most
// once each, and the program's status tells whether the last write of a file
// for the end failed: Quit writes them before the game ends, and the end
// writes nothing more, also when the player quits though Quit's writes
// failed; a player who goes back to the game after a failed Quit has the
// failed save tried again at the next way out, and the settings that Quit
// wrote are not written again. The end panel's Quit is Quit without a save;
// a closed window, a signal or a script's exit leave the writes to the end.
// The player's ways out (a closed window, a signal, a display gone) write
// the autosave as Quit would: not at the end panel, nor in a game without
// menus, nor in a scene or an action of the player, whose steps to come no
// save keeps, also behind a pause.
TEST(Engine, every_way_out_writes_the_player_files_once_and_its_status_tells_a_failure)
{
  using Store_state = std::function<void(Content&)>;
  const Store_state none;
  const auto in = [](std::vector<Status> statuses) {
    return [statuses](Content& content) {
      for (const Status status : statuses)
        content.get<Component::Status>(GAME_STATUS)->push(status);
    };
  };
  using Signals = std::vector<std::pair<const char*, const char*>>;
  const Signals quit = {{"Game", "quit"}, {"Game", "save"}};
  const Signals end_panel_quit = {{"Game", "quit"}};
  // What the platform sends: the window's close, SIGTERM.
  const Signals window_closed = {{"SDL", "quit"}};
  const Signals terminated = {{"process", "SIGTERM"}};
  const Signals exit = {{"Game", "exit"}};
  const std::string S = "save_auto.yaml";
  const std::string C = "config.yaml";
  struct Case
  {
    const char* way;
    // The signals of each frame, after the file system has run in it.
    std::vector<Signals> frames;
    std::set<std::string> failing;
    std::vector<std::string> written;
    int status;
    // The game as the first frame leaves it, before its signals.
    Store_state state{};
    // The display goes away after the frames, in no frame's end.
    bool display_lost = false;
  };
  for (const Case& c : std::vector<Case>{
         {"Quit from the menu", {quit}, {}, {S, C}, 0},
         {"Quit, its writes failed, then quit anyway", {quit, {{"Game", "quit_anyway"}}}, {S + "#1", C + "#1"}, {S, C}, 1},
         {"the window closed", {window_closed}, {}, {C, S}, 0},
         {"the window closed with a save pending", {{{"Game", "save"}, {"Game", "exit"}}}, {}, {C, S}, 0},
         {"the window closed, the settings not written", {window_closed}, {C + "#1"}, {C, S}, 1},
         {"a signal, the settings not written", {terminated}, {C + "#1"}, {C, S}, 1},
         {"a signal, the autosave not written", {terminated}, {S + "#1"}, {C, S}, 1},
         {"the display gone", {{}}, {}, {C, S}, 0, none, true},
         {"the display gone in a cutscene", {{}}, {}, {C}, 0, in({Status::cutscene}), true},
         {"the window closed in a cutscene", {window_closed}, {}, {C}, 0, in({Status::cutscene})},
         {"the window closed in the background", {window_closed}, {}, {C, S}, 0, in({Status::pause})},
         {"a signal in the background, in an action of the player", {terminated}, {}, {C}, 0,
          in({Status::locked, Status::pause})},
         {"the window closed at the end panel", {window_closed}, {}, {C}, 0,
          [](Content& content) {
            content.get<Component::Status>(GAME_STATUS)->push(Status::in_menu);
            content.set<Text>("Game", "current_menu", "End");
          }},
         {"the window closed in a game without menus", {window_closed}, {}, {C}, 0,
          [](Content& content) { content.emit("Game", "no_menu"); }},
         {"a script's exit", {exit}, {}, {C}, 0},
         {"a script's exit, its save not written", {{{"Game", "save"}, {"Game", "exit"}}}, {S + "#1"}, {C, S}, 1},
         {"the end panel's Quit, the settings not written, then quit anyway",
          {end_panel_quit, {{"Game", "quit_anyway"}}}, {C + "#1"}, {C}, 1},
         {"Quit, the save failed, back to the game, then the window closed", {quit, {}, window_closed},
          {S + "#1"}, {S, C, S}, 0},
         {"Quit, the save failed, back to the game, then a signal, the save failing again",
          {quit, {}, terminated}, {S + "#1", S + "#2"}, {S, C, S}, 1},
         {"Quit, the settings failed, back to the game, then a script's exit", {quit, {}, exit}, {C + "#1"},
          {S, C, C}, 0},
         {"Quit, the save failed, back to the game, then Quit again", {quit, {}, quit}, {S + "#1"},
          {S, C, S, C}, 0},
       })
  {
    SCOPED_TRACE(c.way);
    ASSERT_EQ(pipe(sync_pipe), 0);
    failing_writes = c.failing;
    writes_of.clear();
    Recorder recorder;
    Arguments arguments({});
    Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
    recorder.on_event = [&](const std::string& event) {
      if (event != "run Graphic" || recorder.frames >= int(c.frames.size()))
        return;
      engine.content().set<Text>("Game", "current_room_name", "Hall");
      engine.content().set<Text>("Player", "name", "hero");
      engine.content().set<Text>("Savegame", "id", "auto");
      if (recorder.frames == 0 && c.state)
        c.state(engine.content());
      for (const auto& [entity, signal] : c.frames[std::size_t(recorder.frames)])
        if (entity == std::string("SDL"))
        {
          SDL_Event quit_event{};
          quit_event.type = SDL_QUIT;
          SDL_PushEvent(&quit_event);
        }
        else if (entity == std::string("process"))
          std::raise(SIGTERM);
        else
          engine.content().emit(entity, signal);
    };
    const auto previous = Third_party::SDL_file::set_folder_sync(count_synced_folder);
    ASSERT_TRUE(engine.start(game_folder));
    if (c.display_lost)
      for (std::size_t frame = 0; frame < c.frames.size(); ++frame)
        ASSERT_TRUE(engine.run());
    else
      while (engine.run())
      {
      }
    EXPECT_EQ(status_of_the_end(engine, c.display_lost), c.status);
    Third_party::SDL_file::set_folder_sync(previous);
    EXPECT_EQ(files_written(), c.written);
    recorder.on_event = nullptr;
    engine.stop();
  }
}

// The command line's language holds for its run, over the configuration,
// which keeps its own at the end.
TEST(Engine, locale_of_the_command_line_wins_for_its_run_and_the_configuration_keeps_its_own)
{
  Third_party::SDL_file::use_game_folder("engine-test");
  const std::string config = pref_file("config.yaml");
  Third_party::SDL_file::use_game_folder("");
  std::ofstream(config) << "locale: fr_FR\n";
  Arguments arguments({"--locale", "en_US"});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  std::string in_play;
  Recorder recorder;
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Time")
    {
      in_play = engine.content().value<Text>(GAME_CURRENT_LOCALE);
      engine.content().emit("Game", "exit");
    }
  };
  ASSERT_TRUE(engine.run(game_folder));
  EXPECT_EQ(in_play, "en_US");
  std::ifstream written(config);
  std::string first_line;
  std::getline(written, first_line);
  EXPECT_EQ(first_line, "locale: \"fr_FR\"");
}

namespace
{
// The per-user folder of the engine tests' game, emptied of what earlier
// tests of this program wrote there.
std::string emptied_game_folder()
{
  Third_party::SDL_file::use_game_folder("engine-test");
  const std::string folder = Third_party::SDL_file::pref_path();
  Third_party::SDL_file::use_game_folder("");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  return folder;
}
} // namespace

// What a crash, a kill or a person may leave in the per-user folder: pipes
// where the files go, whose ordinary open would wait for a writer forever,
// and the temporary files of writes cut short. The start waits on nothing
// and loses nothing: the pipes are told and kept, and set aside before a
// write at their names; the engine's own temporary names are freed (an
// empty folder there goes too), and only those.
TEST(Engine, starts_past_pipes_and_stale_temporary_files_and_keeps_the_saves)
{
  const std::string folder = emptied_game_folder();
  const std::string save = "date: 1700000000\ntime: 5.0\nroom: \"hall\"\nplayer: \"hero\"\ncamera: 0\n"
                           "inventory:\ncharacters:\nstates:\nsignals:\npositions:\nintegers:\nhidden:\n"
                           "active_animations:\n";
  std::ofstream(folder + "save_1.yaml") << save;
  for (const char* pipe : {"config.yaml", "save_2.yaml"})
    ASSERT_EQ(mkfifo((folder + pipe).c_str(), 0600), 0) << pipe;
  const std::vector<std::string> stale = {"config.yaml.tmp", "save_1.yaml.tmp", "save_auto.yaml.tmp"};
  const std::vector<std::string> foreign = {"notes.tmp", "save_9.yaml.tmp", "save_1.yaml.damaged"};
  for (const auto& names : {stale, foreign})
    for (const std::string& name : names)
      std::ofstream(folder + name) << "half a fi";
  std::filesystem::create_directory(folder + "save_3.yaml.tmp");

  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  bool slot_1 = false;
  bool slot_2 = true;
  std::set<std::string> shown;
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Time")
    {
      slot_1 = engine.content().request<Component::Base>("Save_1", "info") != nullptr;
      slot_2 = engine.content().request<Component::Base>("Save_2", "info") != nullptr;
      for (const auto& [id, notification] : engine.content().components("notification"))
        shown.insert(Component::cast<Text>(notification)->value());
      engine.content().emit("Game", "exit");
    }
  };
  testing::internal::CaptureStderr();
  ASSERT_TRUE(engine.run(game_folder));
  const std::string told = testing::internal::GetCapturedStderr();

  for (const std::string& name : stale)
    EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
  for (const std::string& name : foreign)
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(folder + "save_3.yaml.tmp"));
  std::ifstream kept(folder + "save_1.yaml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), save);
  EXPECT_TRUE(slot_1);
  EXPECT_FALSE(slot_2);
  // The player is told too, in the first room.
  EXPECT_EQ(shown, (std::set<std::string>{
                     "The settings cannot be read: the default settings hold, and the file is kept. (config.yaml)",
                     "2. This saved game cannot be loaded; its file is kept. (save_2.yaml)"}));
  EXPECT_TRUE(std::filesystem::is_fifo(folder + "save_2.yaml"));
  // The settings' pipe is set aside, and the settings written anew at the end.
  EXPECT_TRUE(std::filesystem::is_fifo(folder + "config.yaml.damaged"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "config.yaml"));
  for (const std::string& line : std::vector<std::string>{"config.yaml: config.yaml is a pipe, not a regular file; the default settings "
                                 "hold and the file is kept\n",
                                 "save_2.yaml: save_2.yaml is a pipe, not a regular file; the slot is shown as "
                                 "free and the file kept\n",
                                 "config.yaml is set aside as " + folder + "config.yaml.damaged\n"})
    EXPECT_NE(told.find(folder + line), std::string::npos) << told;
  emptied_game_folder();
}

// Links where the engine keeps its own files, to files outside the
// per-user folder: nothing is read or written through them. A stale
// temporary link goes; a link at a file's own name is damage, told and set
// aside as a pipe is, and the file is written anew in its place; the files
// outside stay byte for byte.
TEST(Engine, reads_and_writes_no_per_user_file_through_a_link)
{
  const std::string folder = emptied_game_folder();
  std::string outside = (std::filesystem::temp_directory_path() / "tavlin-outside-XXXXXX").string();
  ASSERT_NE(mkdtemp(outside.data()), nullptr);
  const std::map<std::string, std::string> kept = {
    {"config.yaml", "locale: \"fr_FR\"\nmusic_volume: 3\n"},
    {"save.yaml", "date: 1700000000\ntime: 5.0\nroom: \"hall\"\nplayer: \"hero\"\ncamera: 0\n"},
    {"other.txt", "not the engine's"}};
  for (const auto& [name, text] : kept)
    std::ofstream(outside + "/" + name) << text;
  for (const auto& [link, target] : std::vector<std::pair<std::string, std::string>>{
         {"config.yaml", "config.yaml"}, {"config.yaml.tmp", "other.txt"},
         {"save_1.yaml", "save.yaml"}, {"save_1.yaml.tmp", "other.txt"}})
    std::filesystem::create_symlink(outside + "/" + target, folder + link);

  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  bool slot_1 = true;
  recorder.on_event = [&](const std::string& event) {
    if (event == "run Graphic")
    {
      slot_1 = engine.content().request<Component::Base>("Save_1", "info") != nullptr;
      engine.content().set<Text>("Game", "current_room_name", "Hall");
      engine.content().set<Text>("Player", "name", "hero");
      engine.content().set<Text>("Savegame", "id", "1");
      engine.content().emit("Game", "save");
      engine.content().emit("Game", "exit");
    }
  };
  testing::internal::CaptureStderr();
  ASSERT_TRUE(engine.run(game_folder));
  const std::string told = testing::internal::GetCapturedStderr();

  for (const auto& [name, text] : kept)
  {
    std::ifstream file(outside + "/" + name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text) << name;
  }
  EXPECT_FALSE(slot_1);
  for (const char* name : {"config.yaml", "save_1.yaml"})
  {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + name))) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(folder + name + ".damaged")) << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder + name + ".tmp"))) << name;
  }
  for (const char* line : {"config.yaml: config.yaml is a link, not a regular file; the default settings hold "
                           "and the file is kept\n",
                           "save_1.yaml: save_1.yaml is a link, not a regular file; the slot is shown as free "
                           "and the file kept\n"})
    EXPECT_NE(told.find(folder + line), std::string::npos) << told;
  emptied_game_folder();
  std::filesystem::remove_all(outside);
}

TEST(Engine, loading_callback_advances_the_spinner_once_per_animation_tick)
{
  Tavlin::Test::Manual_time manual_time;
  Recorder recorder;
  Arguments arguments({});
  Engine engine(Packaged_asset_manager::served(), arguments.argc(), arguments.argv());
  std::vector<std::size_t> frames;
  recorder.on_event = [&](const std::string& event) {
    if (event != "init Menu")
      return;
    Content& content = engine.content();
    auto callback = content.value<Component::Simple<std::function<void()>>>("Game", "loading_callback");
    auto spinner = content.get<Component::Animation>(LOADING_SPIN_IMAGE);
    for (double step_ms : {0.0, 10.0, 10.0, 70.0, 1.0, 1.0})
    {
      manual_time.source->advance_ms(step_ms);
      callback();
      frames.push_back(spinner->current());
    }
    content.emit("Game", "exit");
  };
  ASSERT_TRUE(engine.run(game_folder));
  // The tick changes once, at 91 ms: only that step advances the spinner.
  EXPECT_EQ(frames, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1}));
}
