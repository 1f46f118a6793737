/*
 * Runs the save store against real files in the per-user folder and checks both the text on disk
 * and the game state read back from it. A test either fills a Content by hand and calls the store,
 * or sets the slot id and signals a menu would set and lets File_IO or a whole engine frame act on
 * them. Outcomes come back the same way, as signals on "Saves", a summary per slot, and an action
 * on "Saved_game" whose steps rebuild the scene. The served asset pack, the per-user folder and
 * the calendar source are shared by the whole process, so fixtures and tests set them up first,
 * and some put them back at the end.
 */
#include "Files/save_store.hpp"
#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"
#include "support/package_bytes.hpp"
#include "support/per_user_files.hpp"

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/calendar.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

using namespace Tavlin;
namespace fs = std::filesystem;
using Text = Component::Simple<std::string>;
using Int = Component::Simple<int>;
using Real = Component::Simple<double>;
using Save_info = Files::Save_slots::Save_info;
using Tavlin::Test::contents;
using Tavlin::Test::pref_file;
using Tavlin::Test::put;

namespace
{

// Asking for the base type lets one check cover signals, texts, positions and actions alike,
// whatever the component's own type is.
bool exists(const Content& content, const std::string& entity, const std::string& component)
{
  return content.request<Component::Base>(entity, component) != nullptr;
}

// The slot is pasted in unchecked: "2" gives save_2.yaml, and a bad slot such as "" gives
// save_.yaml, which the tests use to look for files that must not appear.
std::string save_path(const std::string& slot)
{
  return pref_file("save_" + slot + ".yaml");
}

// Expected saves are read from the source tree, while the packs come from the build tree, so an
// edited golden file counts without a rebuild.
std::string fixture(const std::string& name)
{
  return contents(std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/saves/" + name);
}

// The texts of an action's steps, "function:[a, b]".
std::vector<std::string> steps(const Content& content)
{
  std::vector<std::string> texts;
  for (const auto& step : *content.get<Component::Action>("Saved_game", "action"))
    texts.push_back(step.to_string());
  return texts;
}

// Image and grid are the same for every sheet. Only the entity and the loop flag vary, and the
// flag is what sets the scene animations in fill() apart from the parts of characters.
std::shared_ptr<Component::Animation> sheet(const std::string& entity, bool loop)
{
  return std::make_shared<Component::Animation>(entity, "image", Test::image_core(40, 40), 0, 2, 2, loop,
                                                Collision_type::BOX);
}

// A character: its group and the head whose first frame gives its facing.
void add_facing_character(Content& content, const std::string& name, bool facing_right)
{
  content.set<Component::Group>(name, "group");
  auto head = sheet(name + "_head", false);
  // Row 0 stands for facing right and row 1 for left. This is what ends up as the last value of a
  // character's move step: true for hero, false for dog.
  head->frames()[0].row = facing_right ? 0 : 1;
  content.set(head);
}

// Every section of a save, with the cases each rule must leave out.
void fill(Content& content)
{
  // The camera keeps its fraction and is read back as 320.25, unlike the object positions below,
  // which come back as whole numbers.
  content.get<Component::Absolute_position>(CAMERA_POSITION)->set(Point(320.25, 40));
  content.set<Text>("Follower", "name", "dog");
  auto inventory = content.get<Component::Inventory>("Game", "inventory");
  inventory->add("key");
  // The quotes inside the item name make the writer escape them; unescaped they would end the YAML
  // text early.
  inventory->add("old \"lamp\"");
  content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551234"});

  // Of the two sources only the disabled one leaves a trace, as the step fadeout:[theme, far, 0].
  // The source that still plays needs none.
  auto music = content.set<Component::Music>("theme", "music", [](const std::string&) { return nullptr; });
  music->add_source("far", {1.0}, 0, 0, 0, 0);
  music->add_source("near", {1.0}, 0, 0, 0, 0);
  music->disable_source("far", 0, 0);
  content.set<Component::Variable>("Game", "music", music);
  content.set<Real>("theme", "resume_at", 12.5);

  // These two travel together: the dialog returns as the final step trigger:[talk], and its
  // position 3 is read back under "Saved_game" rather than "Game".
  content.set<Text>("Game", "current_dialog", "talk");
  content.set<Int>("Game", "dialog_position", 3);

  add_facing_character(content, "hero", true);
  add_facing_character(content, "dog", false);
  // The animation "sit" is saved and returns as play:[dog, sit, -1], while the cat's "action" must
  // be left out and gives no play step.
  content.set<Text>("dog", "animation", "sit");
  add_facing_character(content, "cat", true);
  content.set<Text>("cat", "animation", "action");

  // The door is saved because its state was altered. The lamp was not altered but has a pending
  // set_state, so "off" is saved and not "on". The chest has neither and is left out. The text "a:
  // b" would read as a YAML mapping if it were written without quotes.
  content.set<Text>("door", "state", "open")->mark_as_altered();
  content.set<Text>("lamp", "state", "on");
  content.set<Text>("lamp", "set_state", "off");
  content.set<Text>("chest", "state", "closed");
  content.set<Text>("weird", "state", "a: b")->mark_as_altered();

  // The two names differ only in the case of the first letter: bell is saved, the capitalised Bell
  // is not.
  content.emit("bell", "signal");
  content.emit("Bell", "signal");

  // The three achievements cover done and stored, neither, and done but not yet stored. The
  // difference between first and third must survive the file.
  content.set<Component::Vector>("Achievements", "list", std::vector<std::string>{"first", "second", "third"});
  content.emit("first", "done");
  content.emit("first", "stored");
  content.emit("third", "done");

  // The position (-3.5, 10.49) comes back as (-4, 10). The hero has no depth, so its move step has
  // none either, while the dog's -3 appears in its step. The ghost's position was not altered and
  // must be left out.
  content.set<Component::Absolute_position>("hero", "position", Point(-3.5, 10.49), false)->mark_as_altered();
  content.set<Component::Absolute_position>("crate", "position", Point(640, 800), false)->mark_as_altered();
  content.set<Int>("crate", "z", 12);
  content.emit("crate", "z_rescaled");
  content.set<Component::Absolute_position>("dog", "position", Point(5, 6), false)->mark_as_altered();
  content.set<Int>("dog", "z", -3);
  content.set<Component::Absolute_position>("ghost", "position", Point(1, 1), false);

  // Only coins may be saved: Counter is altered but capitalised, and unchanged is in lower case
  // but not altered.
  content.set<Int>("coins", "value", 7)->mark_as_altered();
  content.set<Int>("Counter", "value", 9)->mark_as_altered();
  content.set<Int>("unchanged", "value", 4);

  // The cat is hidden twice over, by a body that is off and by a signal, yet must be listed once.
  // The vase has only the signal, and the mirror's set_visible cancels its set_hidden.
  auto body = sheet("cat_body", false);
  body->on() = false;
  content.set(body);
  content.emit("vase", "set_hidden");
  content.emit("cat", "set_hidden");
  content.emit("mirror", "set_hidden");
  content.emit("mirror", "set_visible");

  // Pending signals count before the present state. The fountain runs and is saved, the mill runs
  // but is about to stop and is left out, the wheel is off but about to start and is saved. The
  // torch loops too, but its state is "lit" and not "Dummy", so it is left out.
  content.set(sheet("fountain", true));
  content.set<Text>("fountain", "state", "Dummy");
  auto stopped = sheet("mill", true);
  content.set(stopped);
  content.set<Text>("mill", "state", "Dummy");
  content.emit("mill", "stop_animation");
  auto starting = sheet("wheel", true);
  starting->on() = false;
  content.set(starting);
  content.set<Text>("wheel", "state", "Dummy");
  content.emit("wheel", "start_animation");
  content.set(sheet("torch", true));
  content.set<Text>("torch", "state", "lit");
}

// Gives each test an empty per-user folder, the packed saves game and a fixed calendar, so that
// the written files are the same on every run.
struct Savefile : testing::Test
{
  Savefile()
  {
    Packaged_asset_manager::served().init(std::string(TAVLIN_BINARY_DIR) + "/tests/fixtures/packs/saves/", false);
    for (const auto& entry : fs::directory_iterator(Third_party::SDL_file::pref_path()))
      fs::remove_all(entry.path());
    // The date goes into the file and into the slot summary, so a running clock would make the
    // comparison with the golden file fail.
    set_calendar_source([] { return std::int64_t(1700000000); });
    Tavlin::Test::prepare_save_store(content);
  }
  // The calendar source is set outside the fixture and would outlast it, so the empty function
  // puts back the default for later tests.
  ~Savefile() override { set_calendar_source({}); }

  // As the menus ask for a save: the frame takes the slot from the store.
  bool save(const std::string& slot)
  {
    content.set<Text>("Savegame", "id", slot);
    content.emit("Game", "save");
    file_io.run();
    // Looks at the failure signal without taking it, so a caller can still receive it afterwards.
    // A caller that does not would see the next save reported as failed too if the signal stays.
    return !content.signal("Saves", "write_failed");
  }

  // Must be declared before file_io, which is built from it. Both are built before the
  // constructor's body runs, so file_io exists before the pack is loaded.
  Content content;
  System::File_IO file_io{content, Packaged_asset_manager::served()};
};

} // namespace

// Compares the whole file byte for byte, so any change of order, quoting or number format in the
// writer shows here. The frame must also take the slot id away and publish the new summary.
TEST_F(Savefile, writes_every_section_as_the_golden_file)
{
  fill(content);
  ASSERT_TRUE(save("2"));
  EXPECT_EQ(contents(save_path("2")), fixture("golden.yaml"));
  EXPECT_FALSE(exists(content, "Savegame", "id"));
  EXPECT_TRUE(content.receive("Saves", "have_changed"));
  // The summary holds the room's display name, the time played and the date: room "hall" appears
  // as "Great hall", and the date is the one set by the fixture.
  EXPECT_EQ(content.value<Save_info>("Save_2", "info"),
            std::make_tuple(std::string("Great hall"), 124.5, std::int64_t(1700000000)));
}

TEST_F(Savefile, written_game_reads_back)
{
  fill(content);
  ASSERT_TRUE(save("1"));

  // A second Content that fill() has not touched, so a value found in it below can only come from
  // the file or from the common preparation.
  Content loaded;
  Tavlin::Test::prepare_save_store(loaded);
  System::File_IO reader(loaded, Packaged_asset_manager::served());
  ASSERT_TRUE(reader.saves().read_savefile("1"));
  EXPECT_DOUBLE_EQ(loaded.value<Real>(CLOCK_SAVED_TIME), 124.5);
  EXPECT_EQ(loaded.value<Text>("Game", "new_room"), "hall");
  EXPECT_EQ(loaded.value<Text>("Game", "new_room_origin"), "Saved_game");
  EXPECT_EQ(loaded.value<Text>("Player", "name"), "hero");
  EXPECT_EQ(loaded.value<Text>("Follower", "name"), "dog");
  EXPECT_EQ(loaded.get<Component::Inventory>("Game", "inventory")->data(),
            (std::vector<std::string>{"key", "old \"lamp\""}));
  EXPECT_EQ(loaded.value<Component::Vector>("phone_numbers", "list"), std::vector<std::string>{"5551234"});
  EXPECT_DOUBLE_EQ(loaded.get<Component::Position>(CAMERA_POSITION)->value().x(), 320.25);
  EXPECT_DOUBLE_EQ(loaded.value<Real>("theme", "resume_at"), 12.5);
  // Restored states must be marked as altered again. The mark is what gets a state saved, so
  // without it the door would be missing from the next save.
  for (const auto& [entity, state] :
       std::vector<std::pair<std::string, std::string>>{{"door", "open"}, {"lamp", "off"}, {"weird", "a: b"}})
  {
    EXPECT_EQ(loaded.value<Text>(entity, "state"), state);
    EXPECT_TRUE(loaded.get<Text>(entity, "state")->was_altered());
  }
  // From here on absent components matter as much as present ones, since each of them was put into
  // fill() to be left out.
  EXPECT_FALSE(exists(loaded, "chest", "state"));
  EXPECT_TRUE(exists(loaded, "bell", "signal"));
  EXPECT_FALSE(exists(loaded, "Bell", "signal"));
  EXPECT_TRUE(exists(loaded, "first", "stored"));
  EXPECT_TRUE(exists(loaded, "third", "done"));
  EXPECT_FALSE(exists(loaded, "third", "stored"));
  EXPECT_FALSE(exists(loaded, "second", "done"));
  const auto hero = loaded.get<Component::Position>("hero", "position");
  // Checks the rounding of a negative half: -3.5 becomes -4, and 10.49 becomes 10.
  EXPECT_EQ(hero->value(), Point(-4, 10));
  EXPECT_TRUE(hero->was_altered());
  EXPECT_FALSE(hero->is_interface());
  EXPECT_FALSE(exists(loaded, "ghost", "position"));
  EXPECT_EQ(loaded.value<Int>("coins", "value"), 7);
  EXPECT_FALSE(exists(loaded, "Counter", "value"));
  EXPECT_EQ(loaded.value<Int>("Saved_game", "dialog_position"), 3);
  // The order is compared as well as the steps: music first, then the fade-in, moves and
  // animations, hiding, and the dialog trigger last. The crate has no group and gives no move
  // step.
  EXPECT_EQ(steps(loaded), (std::vector<std::string>{
                             "fadeout:[theme, far, 0]",
                             "play:[theme, 0.5]",
                             "fadein:[0.5]",
                             "move:[dog, 5, 6, -3, false]",
                             "play:[dog, sit, -1]",
                             "move:[hero, -4, 10, true]",
                             "hide:[cat]",
                             "hide:[vase]",
                             "play:[fountain]",
                             "play:[wheel]",
                             "trigger:[talk]",
                           }));
}

// The summary component decides whether a slot counts as free. A file in a slot without one is
// unknown to this run, so it is renamed instead of being lost.
TEST_F(Savefile, file_the_menus_offer_as_free_is_moved_aside_before_it_is_replaced)
{
  // Damaged at start-up, so without summary: the menus show the slot free.
  put(save_path("2"), "older damage");
  ASSERT_TRUE(save("2"));
  put(save_path("2"), "damage");
  // Without its summary the slot looks free again, although this test saved there a moment ago.
  // The name with .damaged is already taken, so the second file must get .damaged.1.
  content.remove("Save_2", "info");
  ASSERT_TRUE(save("2"));
  // Each under a free name: nothing set aside is written over.
  EXPECT_EQ(contents(save_path("2") + ".damaged"), "older damage");
  EXPECT_EQ(contents(save_path("2") + ".damaged.1"), "damage");
  // A slot with a summary holds a game this run wrote or read: replaced,
  // unless something else took its name since.
  const std::string written = contents(save_path("2"));
  content.get<Text>("Player", "name")->set("heroine");
  ASSERT_TRUE(save("2"));
  EXPECT_FALSE(fs::exists(save_path("2") + ".damaged.2"));
  EXPECT_NE(contents(save_path("2")), written);
  fs::remove(save_path("2"));
  // The link points at slot 1, which has no file here. The slot still has its summary, so this
  // shows that a summary alone does not allow replacing what is on disk: the link is moved aside
  // and not written through.
  fs::create_symlink(save_path("1"), save_path("2"));
  ASSERT_TRUE(save("2"));
  EXPECT_TRUE(fs::is_symlink(save_path("2") + ".damaged.2"));
  // symlink_status does not follow links, so this looks at the entry itself and would fail if a
  // link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save_path("2"))));
}

// None of the three names is a valid slot. The request must still be used up, otherwise the same
// failing save would be tried again on the next frame.
TEST_F(Savefile, save_that_cannot_be_written_is_reported_and_the_game_goes_on)
{
  for (const char* slot : {"6", "../x", ""})
  {
    EXPECT_FALSE(save(slot));
    // Receiving removes the signal, so the next slot starts without a failure left over from this
    // one.
    EXPECT_TRUE(content.receive("Saves", "write_failed")) << slot;
    EXPECT_FALSE(exists(content, "Saves", "have_changed")) << slot;
    EXPECT_FALSE(exists(content, "Savegame", "id")) << slot;
  }
  EXPECT_FALSE(fs::exists(pref_file("x.yaml")));
  EXPECT_FALSE(fs::exists(pref_file("save_.yaml")));
}

// A save goes to a .tmp file first and takes the slot's name only when it is complete, so a
// failure midway can damage only the temporary file. Both endings are tried: a write that returns
// an error, and a process killed while writing.
TEST_F(Savefile, interrupted_save_leaves_the_previous_one)
{
  fill(content);
  ASSERT_TRUE(save("1"));
  const std::string previous = contents(save_path("1"));
  const auto summary = content.value<Save_info>("Save_1", "info");
  content.get<Text>("Player", "name")->set("heroine");
  // Takes away the signal of the first save. The child inherits this content, and its check that a
  // failed save raises no have_changed would otherwise find the old one.
  content.receive("Saves", "have_changed");
  // A later date makes a summary updated by mistake differ from the one kept above, even with the
  // same room and time.
  set_calendar_source([] { return std::int64_t(1800000000); });

  // The child saves again under a file size limit below the save's size,
  // as a full disk would; it reports through its exit status.
  const auto save_in_child = [&](bool survive) {
    // The child works on a copy of the content and shares only the disk, so its limit, its signal
    // handling and its consumed signals do not reach the parent.
    const pid_t child = fork();
    if (child == 0)
    {
      // Writing past the limit raises SIGXFSZ. When it is ignored the write fails with an error
      // the store can report; by default it ends the process, which leaves no chance to clean up.
      std::signal(SIGXFSZ, survive ? SIG_IGN : SIG_DFL);
      const rlimit limit{200, 200};
      setrlimit(RLIMIT_FSIZE, &limit);
      const bool failed = !save("1") && content.receive("Saves", "write_failed")
                          && !exists(content, "Saves", "have_changed")
                          && content.value<Save_info>("Save_1", "info") == summary;
      // _exit skips destructors and exit handlers, which would otherwise run in the child on its
      // copy of the test program.
      _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };

  // The surviving child must remove its temporary file itself, and the slot must still hold the
  // first save.
  const int survived = save_in_child(true);
  EXPECT_TRUE(WIFEXITED(survived) && WEXITSTATUS(survived) == 0) << survived;
  EXPECT_EQ(contents(save_path("1")), previous);
  EXPECT_FALSE(fs::exists(save_path("1") + ".tmp"));

  const int killed = save_in_child(false);
  EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGXFSZ) << killed;
  EXPECT_EQ(contents(save_path("1")), previous);
  // The stale temporary file harms neither the scan nor the next save.
  EXPECT_TRUE(fs::exists(save_path("1") + ".tmp"));
  Content restarted;
  Tavlin::Test::prepare_save_store(restarted);
  // Names the room of a start without a save. The scan should find slot 1 whole beside the
  // temporary file and load it, which brings back the player "hero".
  restarted.set<Text>("Game", "init_new_room", "cellar");
  System::File_IO reader(restarted, Packaged_asset_manager::served());
  reader.saves().read_savefiles(Third_party::Yaml("data/init.yaml"));
  EXPECT_EQ(restarted.value<Save_info>("Save_1", "info"), summary);
  EXPECT_EQ(restarted.value<Text>("Player", "name"), "hero");
  // The parent's content still names the player "heroine" from before the forks, so this save
  // differs from the previous one, and it must also get rid of the stale temporary file.
  ASSERT_TRUE(save("1"));
  EXPECT_FALSE(fs::exists(save_path("1") + ".tmp"));
  EXPECT_NE(contents(save_path("1")).find("player: \"heroine\""), std::string::npos);
}

// Files in the older layout must stay loadable. The depth keeps its plus sign in the move step, as
// +12, because the sign is what tells a rescaled depth from a plain one.
TEST_F(Savefile, old_layout_reads)
{
  // Texts unescaped, states bare, a rescaled depth as +12, a 32-bit date.
  put(save_path("4"), fixture("old_layout.yaml"));
  ASSERT_TRUE(file_io.saves().read_savefile("4"));
  EXPECT_EQ(content.value<Text>("Game", "new_room"), "cellar");
  EXPECT_EQ(content.value<Text>("door", "state"), "half open");
  EXPECT_EQ(content.value<Text>("Player", "name"), "hero");
  EXPECT_EQ(steps(content), (std::vector<std::string>{"fadein:[0.5]", "move:[hero, 640, 800, +12, true]"}));
  EXPECT_DOUBLE_EQ(content.value<Real>(CLOCK_SAVED_TIME), 3600.5);
}

// Loading is all or nothing: the file must be checked to its end before the first value reaches
// the game, because a game restored by halves could not be undone.
TEST_F(Savefile, damaged_or_unusable_file_changes_nothing)
{
  const std::string good = fixture("old_layout.yaml");
  // If the fixture no longer holds the line, find gives npos and erase throws, so a case cannot go
  // on with an unchanged file. The two replacing helpers below fail in the same way.
  const auto without = [&](const std::string& line) {
    std::string text = good;
    text.erase(text.find(line), line.size());
    return text;
  };
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The golden file, which the saves' game holds whole, with one change.
  const std::string golden = fixture("golden.yaml");
  const auto golden_with = [&](const std::string& from, const std::string& to) {
    std::string text = golden;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case
  {
    std::string name;
    std::string text;
    // What the refusal tells, when the case looks at it.
    std::string told = "";
  };
  // With an empty told only the path and the colon are looked for. The large integer 4294967296 is
  // 2 to the power of 32, one more than 32 bits hold, and the large date does not fit into 64
  // bits. Other cases are well-formed YAML but name a room, item, player, state, music or
  // achievement that the pack does not have.
  for (const auto& [name, text, told] : std::vector<Case>{
         {"invalid YAML", good + "positions: [\n"},
         {"cut short", good.substr(0, good.size() / 2)},
         {"a missing key", without("player: \"hero\"\n")},
         {"a short list", replaced("[640, 800, +12]", "[640]")},
         {"a depth that is no number", replaced("+12", "+x")},
         {"a time not finite", replaced("3600.500000", "nan")},
         {"an integer too large", replaced("value: 3 }", "value: 4294967296 }")},
         {"a date too large", replaced("2000000000", "99999999999999999999")},
         {"a room the game no longer has", replaced("\"cellar\"", "\"attic\"")},
         {"an item the game no longer has", replaced("\"clé\"", "\"lantern_full\"")},
         {"a player the game no longer has", replaced("player: \"hero\"", "player: \"heroine\"")},
         {"a state the door no longer has", replaced("half open", "ajar")},
         {"no text at all", ""},
         // One byte flipped or cut short, as a sweep found them: each
         // changes what the save means, and is refused with its reason.
         {"a facing neither true nor false", golden_with("value: \"false\", animation", "value: \"f*lse\", animation"),
          "cannot be loaded, damaged (value is neither true nor false: \"f*lse\")"},
         {"a key misspelt", golden_with("achievements:", "achievemebts:"),
          "cannot be loaded, damaged (achievemebts is no key of a save; did you mean achievements?)"},
         {"the date's key misspelt", golden_with("date:", "dete:"),
          "cannot be loaded, damaged (dete is no key of a save; did you mean date?)"},
         {"a music position of a music the game lacks", golden_with("{ id: \"theme\", value: 12", "{ id: \"thyme\", value: 12"),
          "cannot be loaded, its music thyme is no longer in the game"},
         {"a key unknown in an entry", golden_with("{ id: \"coins\", value: 7 }", "{ id: \"coins\", value: 7, by: 1 }"),
          "cannot be loaded, damaged (by is no key of an integer)"},
         {"a text that is a list", golden_with("room: \"hall\"", "room: [\"hall\"]"),
          "cannot be loaded, damaged (room is no text: [hall])"},
         {"a list that is a text", golden_with("hidden:\n  - \"cat\"\n  - \"vase\"", "hidden: \"cat\""),
          "cannot be loaded, damaged (hidden is no list: cat)"},
         {"a time beyond its range", golden_with("time: 124.5", "time: -124.5"),
          "cannot be loaded, damaged (time: expected a time of play in seconds from 0 to 1000000000, found -124.500000)"},
         {"an achievement the game does not declare", golden_with("id: \"third\"", "id: \"fourth\""),
          "cannot be loaded, its achievement fourth is no longer in the game"},
       })
  {
    put(save_path("5"), text);
    // A new store for each case, so that a value leaking from one refused file is not blamed on
    // another.
    Content store;
    Tavlin::Test::prepare_save_store(store);
    System::File_IO reader(store, Packaged_asset_manager::served());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.saves().read_savefile("5")) << name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(save_path("5") + ": " + told), std::string::npos) << name << ": " << said;
    // These values belong to different parts of the save. The saved time must still be the 100
    // seconds of the preparation, and the inventory must still be empty.
    EXPECT_FALSE(exists(store, "Game", "new_room")) << name;
    EXPECT_FALSE(exists(store, "door", "state")) << name;
    EXPECT_DOUBLE_EQ(store.value<Real>(CLOCK_SAVED_TIME), 100.0) << name;
    EXPECT_EQ(store.get<Component::Inventory>("Game", "inventory")->size(), 0u) << name;
    // Left on disk as it was.
    EXPECT_EQ(contents(save_path("5")), text) << name;
  }
  // The golden file itself is whole.
  put(save_path("5"), golden);
  // Shows that the golden cases above were refused for their one change and not for something in
  // the file itself. Slot 3 has no file and is refused as well.
  EXPECT_TRUE(file_io.saves().read_savefile("5"));
  EXPECT_FALSE(file_io.saves().read_savefile("3"));
  // No other text names a file.
  put(pref_file("save_../x.yaml"), good);
  EXPECT_FALSE(file_io.saves().read_savefile("../x"));
}

// Other components may hold the same position object. Replacing it on load would leave them with
// the old one, so the load has to change the object in place.
TEST_F(Savefile, restoring_a_position_moves_the_object_already_there)
{
  put(save_path("4"), fixture("old_layout.yaml"));
  // A global character: its body stands for its position.
  auto position = content.set<Component::Absolute_position>("hero", "position", Point(1, 2), true);
  auto body = content.set<Component::Variable>("hero_body", "position", position);
  ASSERT_TRUE(file_io.saves().read_savefile("4"));
  // Compares pointers, not coordinates: it must be the very same object, which is why the body's
  // variable also reads (640, 800).
  EXPECT_EQ(content.get<Component::Position>("hero", "position"), position);
  EXPECT_EQ(position->value(), Point(640, 800));
  EXPECT_FALSE(position->is_interface());
  EXPECT_TRUE(position->was_altered());
  EXPECT_EQ(Component::cast<Component::Position>(body)->value(), Point(640, 800));
}

// Checks the scan at start-up: which slots get a summary, and which one is loaded. The newest
// usable save wins, a forced room wins over every save, and without either the init room is used.
TEST_F(Savefile, slot_summaries_and_the_first_room)
{
  // A save of the given room, dated unless the date is empty.
  const auto save_text = [](const std::string& room, const std::string& date, const std::string& time,
                             const std::string& item = "key") {
    // An empty date leaves the key out altogether instead of writing an empty value, which is how
    // the case without a date gets its file.
    return (date.empty() ? "" : "date: " + date + "\n") + "time: " + time + "\nroom: \"" + room
           + "\"\nplayer: \"hero\"\ncamera: 0\ninventory: [" + item
           + "]\ncharacters:\nstates:\nsignals:\npositions:\nintegers:\nhidden:\nactive_animations:\n";
  };
  // The slot to be loaded has its own number as its time, for example slot 3 with time 3, so the
  // saved time tells which file was loaded. A new case must keep to this.
  struct Case
  {
    std::string name;
    std::map<std::string, std::string> slots;
    std::vector<std::string> summaries;
    // The slot loaded, whose time becomes the saved time; empty for none.
    std::string loaded;
    std::int64_t date = 0;
    bool forced = false;
  };
  // A date of -5 must still win when it is the only one, so the search cannot start from 0 as its
  // lowest date. 4102444800 is above 2147483647, the largest signed 32-bit value, and must still
  // count as later than 2000000000.
  for (const auto& [name, slots, summaries, loaded, date, forced] : std::vector<Case>{
         {"no save", {}, {}, ""},
         {"newer date wins", {{"auto", save_text("hall", "100", "1")}, {"3", save_text("cellar", "200", "3")}},
          {"auto", "3"}, "3", 200},
         {"equal dates: the earlier slot", {{"1", save_text("hall", "5", "1")}, {"2", save_text("hall", "5", "2")}},
          {"1", "2"}, "1", 5},
         {"no date counts as 0", {{"4", save_text("hall", "", "4")}}, {"4"}, "4", 0},
         {"a date before 1970 is still a save", {{"2", save_text("hall", "-5", "2")}}, {"2"}, "2", -5},
         {"a slot whose room is gone is skipped, later slots count",
          {{"1", save_text("attic", "300", "1")}, {"2", save_text("cellar", "200", "2")}}, {"2"}, "2", 200},
         {"a slot whose item is gone is skipped, later slots count",
          {{"1", save_text("hall", "300", "1", "lantern_full")}, {"2", save_text("cellar", "200", "2")}}, {"2"}, "2",
          200},
         {"a damaged slot is skipped", {{"1", "time: [\n"}, {"5", save_text("hall", "1", "5")}}, {"5"}, "5", 1},
         {"dates past 2038", {{"1", save_text("hall", "2000000000", "1")}, {"2", save_text("hall", "4102444800", "2")}},
          {"1", "2"}, "2", 4102444800},
         {"a forced room", {{"1", save_text("hall", "1", "1")}}, {"1"}, "", 0, true},
       })
  {
    // The cases share one folder, so files of the case before would be scanned as well.
    for (const auto& entry : fs::directory_iterator(Third_party::SDL_file::pref_path()))
      fs::remove_all(entry.path());
    for (const auto& [slot, text] : slots)
      put(save_path(slot), text);
    Content store;
    Tavlin::Test::prepare_save_store(store);
    store.set<Text>("Game", "init_new_room", "hall");
    store.set<Text>("Game", "init_new_room_origin", "door");
    if (forced)
      store.set<Text>("Force_load", "room", "cellar");
    System::File_IO reader(store, Packaged_asset_manager::served());
    reader.saves().read_savefiles(Third_party::Yaml("data/init.yaml"));

    std::vector<std::string> found;
    // Collects the slots in the order of Config::save_ids, so the expected lists must follow that
    // order, with "auto" before the numbers.
    for (const std::string& slot : Config::save_ids)
      if (exists(store, "Save_" + slot, "info"))
        found.push_back(slot);
    EXPECT_EQ(found, summaries) << name;
    const std::string room = store.value<Text>("Game", "new_room");
    const std::string origin = store.value<Text>("Game", "new_room_origin");
    if (!loaded.empty())
    {
      EXPECT_EQ(origin, "Saved_game") << name;
      EXPECT_DOUBLE_EQ(store.value<Real>(CLOCK_SAVED_TIME), std::stod(loaded)) << name;
      const auto& [room_name, time, newest] = store.value<Save_info>("Save_" + loaded, "info");
      EXPECT_EQ(room_name, room == "hall" ? "Great hall" : "Cellar") << name;
      EXPECT_DOUBLE_EQ(time, std::stod(loaded)) << name;
      EXPECT_EQ(newest, date) << name;
    }
    else if (forced)
    {
      // The forced room starts from its own origin with the clock untouched, although slot 1 is
      // usable and has its summary.
      EXPECT_EQ(room, "cellar") << name;
      EXPECT_EQ(origin, "cellar_test") << name;
      EXPECT_DOUBLE_EQ(store.value<Real>(CLOCK_SAVED_TIME), 100.0) << name;
    }
    else
    {
      EXPECT_EQ(room, "hall") << name;
      EXPECT_EQ(origin, "door") << name;
      // Without a save new_room is a variable and not a text of its own, yet it still reads as the
      // text "hall" above.
      EXPECT_TRUE(store.request<Component::Variable>("Game", "new_room")) << name;
    }
  }
}

// Two games save in the same slot: each keeps its own file, and the slot
// scan of each finds only its own game there.
TEST(Per_user_folder, two_games_never_share_a_save)
{
  struct Game
  {
    std::string pack;
    std::string room;
    std::string room_name;
  };
  // The ghost room exists only in the rooms game.
  const std::vector<Game> games = {{"saves", "cellar", "Cellar"}, {"rooms", "ghost", "Haunted"}};
  // The pack must be served before the folder is chosen, since the folder's name comes from the
  // pack's init file. The choice outlives the temporary File_IO, and save_path follows it from
  // then on. ASSERT_TRUE leaves only this lambda, not the test.
  const auto enter = [](const Game& game, Content& content) {
    ASSERT_TRUE(Packaged_asset_manager::served().init(Tavlin::Test::Frame_harness::fixture_folder(game.pack), false));
    Tavlin::Test::prepare_save_store(content);
    content.get<Text>("Game", "current_room")->set(game.room);
    content.get<Text>("Player", "name")->set("hero");
    System::File_IO(content, Packaged_asset_manager::served()).choose_per_user_folder();
  };
  std::map<std::string, std::string> written;
  // Both games write before either is read again, so in a shared folder the second save would have
  // taken the first one's place.
  for (const Game& game : games)
  {
    Content content;
    enter(game, content);
    ASSERT_TRUE(System::File_IO(content, Packaged_asset_manager::served()).saves().write_savefile("1"));
    written[game.pack] = contents(save_path("1"));
  }
  for (const Game& game : games)
  {
    Content content;
    enter(game, content);
    EXPECT_EQ(contents(save_path("1")), written[game.pack]) << game.pack;
    content.set<Text>("Game", "init_new_room", "hall");
    System::File_IO(content, Packaged_asset_manager::served()).saves().read_savefiles(Third_party::Yaml("data/init.yaml"));
    // Slot 1 must be the only one with a summary; the room name and player checked next show that
    // it is the game's own.
    for (const std::string& slot : Config::save_ids)
      EXPECT_EQ(exists(content, "Save_" + slot, "info"), slot == "1") << game.pack << " slot " << slot;
    EXPECT_EQ(std::get<0>(content.value<Save_info>("Save_1", "info")), game.room_name);
    EXPECT_EQ(content.value<Text>("Player", "name"), "hero");
  }
  // In a shared folder the second game, having no summary for slot 1, would have moved the first
  // game's file aside under this name.
  EXPECT_FALSE(fs::exists(save_path("1") + ".damaged"));
  // The chosen folder applies to the whole process, so it is set back for the tests that follow.
  Third_party::SDL_file::use_game_folder("");
}

// The init file's id, else its name folded, names the one folder under the
// organisation's; what would name no folder of its own ends the start.
TEST(Per_user_folder, is_named_by_the_game_id_or_its_name)
{
  struct Case
  {
    std::string init;
    std::string folder; // empty: refused with the message
    std::string message;
  };
  // The place data/init.yaml:1 is fixed in the message, so the cases with a bad id must have it on
  // the first line.
  const auto bad_id = [](const std::string& id) {
    return "The id \"" + id + "\" of data/init.yaml is no folder name: only letters, digits, - and _ may make it "
           "(data/init.yaml:1, init)";
  };
  // A name is put in lower case, each run of other characters becomes one dash, and none is left
  // at the ends: " The 2nd  Café: Night!" gives the-2nd-caf-night. An id is used as it is,
  // capitals included, and comes before the name. The name "../.." has nothing left after folding,
  // so it is refused.
  for (const auto& [init, folder, message] : std::vector<Case>{
         {"name: \"Lantern Yard\"\n", "lantern-yard", ""},
         {"name: \" The 2nd  Café: Night!\"\n", "the-2nd-caf-night", ""},
         {"id: Yard_2-b\nname: \"Lantern Yard\"\n", "Yard_2-b", ""},
         {"id: \"..\"\nname: x\n", "", bad_id("..")},
         {"id: \"a/b\"\n", "", bad_id("a/b")},
         {"id: \"\"\n", "", bad_id("")},
         {"name: \"../..\"\n", "",
          "The name \"../..\" of data/init.yaml gives no folder name: give the game an id of letters, digits, - "
          "and _ (data/init.yaml:1, init)"},
       })
  {
    // The pack is built in memory with the case's own init file, so no fixture folder is needed
    // for each text.
    Packaged_asset_manager::served().adopt(
      "mem/", Tavlin::Test::packages_with_general(Tavlin::Test::Package_bytes().plain("data/init.yaml", init).end()));
    Content content;
    System::File_IO io(content, Packaged_asset_manager::served());
    // A known folder to start from: after a refusal the path must still end in it, which shows
    // that nothing was switched before the check.
    Third_party::SDL_file::use_game_folder("before");
    if (folder.empty())
    {
      EXPECT_FATAL(io.choose_per_user_folder(), message);
      EXPECT_TRUE(Third_party::SDL_file::pref_path().ends_with("/brennix/before/")) << init;
    }
    else
    {
      io.choose_per_user_folder();
      EXPECT_TRUE(Third_party::SDL_file::pref_path().ends_with("/brennix/" + folder + "/"))
        << Third_party::SDL_file::pref_path();
    }
  }
  Third_party::SDL_file::use_game_folder("");
}

namespace
{

// The packed rooms game in the engine's frame, with what a full reset and
// a save need, in its hall with a coin in the inventory.
struct Save_requests : Third_party::Test::Video
{
  // The base set-up comes first and the room is entered last, because entering runs a whole frame
  // that needs the components set above it.
  void SetUp() override
  {
    Video::SetUp();
    for (const auto& entry : fs::directory_iterator(Third_party::SDL_file::pref_path()))
      fs::remove_all(entry.path());
    content.set<Component::Image>("Blackscreen", "image", 4, 4, 0, 0, 0, 0)->on() = false;
    content.set<Component::Action>("Logic", "action");
    content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                               Input_mode::mouse);
    content.set<Real>(CLOCK_SAVED_TIME, "Clock", "saved_time", 10.0);
    content.set<Real>(CLOCK_TIME, "Clock", "time", 0.0);
    content.set<Real>(CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 0.0);
    content.set<Text>("Player", "name", "hero");
    io.data().scripts().read_init_functions(*io.data().rules().open_document("data/init.yaml"));
    enter("hall");
    inventory()->add("coin");
  }
  void TearDown() override
  {
    // The harness is a member and is destroyed only after TearDown, so its content is emptied
    // here, while the video set up by the base is still there.
    content.clear();
    Video::TearDown();
  }

  // Only asks for the room; the frame that follows makes the change, so the room is current when
  // this returns.
  void enter(const std::string& room)
  {
    content.set<Text>("Game", "new_room", room);
    harness.frame();
  }
  // Looked up on each call instead of being kept, so after a load it gives the inventory the game
  // has then.
  std::shared_ptr<Component::Inventory> inventory()
  {
    return content.get<Component::Inventory>("Game", "inventory");
  }
  // What the load menu asks for.
  void ask_load(const std::string& slot)
  {
    // A load uses the same slot component as a save, and it comes together with a reset of the
    // running game. The signals only ask; the next frame acts on them.
    content.set<Text>("Savegame", "id", slot);
    content.emit("Game", "load");
    content.emit("Game", "reset");
  }

  // Must come first, since content and io below both refer to what it owns.
  Tavlin::Test::Frame_harness harness{"rooms"};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
};

} // namespace

// State, inventory and room are all changed after the save, and a single frame must bring all
// three back. If the load needed a second frame, the player would see the wrong room in between.
TEST_F(Save_requests, a_saved_game_loads_with_its_room_in_the_same_frame)
{
  content.get<Text>("door", "state")->set("open");
  content.set<Text>("Savegame", "id", "1");
  content.emit("Game", "save");
  harness.frame();
  ASSERT_TRUE(exists(content, "Save_1", "info"));
  // Receiving the signal here lets the list of leftovers below show that the dropped save wrote
  // nothing: a second have_changed would be found there.
  ASSERT_TRUE(content.receive("Saves", "have_changed"));

  content.get<Text>("door", "state")->set("closed");
  inventory()->add("coin");
  enter("attic");
  // A save asked in the frame of a load finds its slot taken: it is dropped.
  ask_load("1");
  content.emit("Game", "save");
  harness.frame();
  EXPECT_EQ(content.value<Text>("Game", "current_room"), "hall");
  EXPECT_EQ(content.value<Text>("Game", "new_room_origin"), "Saved_game");
  EXPECT_EQ(content.value<Text>("door", "state"), "open");
  // One coin as saved, not the two held before the load, so the inventory is replaced and not
  // added to.
  EXPECT_EQ(inventory()->data(), std::vector<std::string>{"coin"});
  EXPECT_EQ(steps(content).front(), "fadein:[0.5]");
  for (const auto& [entity, component] : std::vector<std::pair<std::string, std::string>>{
         {"Savegame", "id"}, {"Game", "load"}, {"Game", "reset"}, {"Game", "save"}, {"Saves", "have_changed"}})
    EXPECT_FALSE(exists(content, entity, component)) << entity << ":" << component;

  // After the full reset File_IO must still answer other requests, here by writing the
  // configuration.
  io.read_config();
  content.emit("Game", "config_changed");
  harness.frame();
  EXPECT_TRUE(fs::exists(pref_file("config.yaml")));
}

// A load arrives with a reset, so a refused load has to cancel the reset too; otherwise the player
// would lose the running game to a file that cannot be read.
TEST_F(Save_requests, a_missing_or_damaged_slot_leaves_the_game_as_it_was)
{
  put(save_path("5"), "time: [\n");
  content.get<Text>("door", "state")->set("open");
  for (const char* slot : {"4", "5"})
  {
    ask_load(slot);
    harness.frame();
    EXPECT_EQ(content.value<Text>("Game", "current_room"), "hall") << slot;
    EXPECT_EQ(content.value<Text>("door", "state"), "open") << slot;
    // The image belongs to the room in play, so its presence shows that the room was not taken
    // down.
    EXPECT_TRUE(exists(content, "door", "image")) << slot;
    EXPECT_EQ(inventory()->data(), std::vector<std::string>{"coin"}) << slot;
    // The requests must be gone, or the failing load would be repeated on the next frame, and no
    // new room or restoring action may be left behind.
    for (const auto& [entity, component] : std::vector<std::pair<std::string, std::string>>{
           {"Savegame", "id"}, {"Game", "load"}, {"Game", "reset"}, {"Game", "new_room"}, {"Saved_game", "action"}})
      EXPECT_FALSE(exists(content, entity, component)) << slot << " " << entity << ":" << component;
  }
  EXPECT_EQ(contents(save_path("5")), "time: [\n");
}
