// The save and load menus on the packed menus game: their rows built from
// the slot records, what choosing a slot does, and saves that reach the
// disk, fail to, or vanish before they are loaded; settings and Quit that
// cannot write.
#include "System/menu_world.hpp"
#include "Third_party/SDL_fixture.hpp"
#include "support/per_user_files.hpp"

#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tavlin;
using Tavlin::Test::Menu_world;
using Text = Component::Simple<std::string>;
using Save_info = Files::Save_slots::Save_info;
using Tavlin::Test::contents;
namespace fs = std::filesystem;

namespace
{

fs::path per_user_file(const std::string& name)
{
  return fs::path(Third_party::SDL_file::pref_path()) / name;
}

// Every test starts without saves: the tests of one program share their
// per-user folder.
struct No_saves
{
  No_saves()
  {
    for (const auto& entry : fs::directory_iterator(Third_party::SDL_file::pref_path()))
      if (entry.path().filename().string().starts_with("save"))
        fs::remove_all(entry.path());
  }
};

// 2023-11-14, 22:13 in UTC, the time zone of the tests.
constexpr std::int64_t a_date = 1700000000;

class Loadsave : public testing::Test
{
protected:
  Loadsave()
  {
    // The first frame enters the start room; the game has no player of its
    // own, which a save names.
    w.harness.frame();
    c.set<Text>("Player", "name", std::string("hero"));
  }

  void record(const std::string& slot, const std::string& room, double played = 3725,
              std::int64_t date = a_date)
  {
    c.set<Save_info>("Save_" + slot, "info", std::make_tuple(room, played, date));
  }
  // What the game-data system does after a save: the menus are made again.
  void records_changed()
  {
    c.emit("Saves", "have_changed");
    w.harness.frame();
  }
  std::string current_menu() const { return w.text("Game", "current_menu"); }

  No_saves no_saves;
  Menu_world w;
  Content& c = w.content;
};

} // namespace

TEST_F(Loadsave, rows_of_both_menus_follow_the_records)
{
  struct Case
  {
    const char* records; // slots with a record: a for auto, digits
    std::vector<std::string> save_slots;
    std::vector<std::string> load_slots;
  };
  const std::vector<Case> cases = {
    {"", {"1"}, {}},
    {"12", {"1", "2", "3"}, {"1", "2"}},
    {"12345", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
    // A slot without record ends the Save menu's used rows, not the Load list.
    {"13", {"1", "2"}, {"1", "3"}},
    {"a", {"1"}, {"auto"}},
    {"a12345", {"1", "2", "3", "4", "5"}, {"auto", "1", "2", "3", "4", "5"}},
  };
  for (const Case& k : cases)
  {
    const std::string records = k.records;
    for (const std::string& slot : Config::save_ids)
      c.remove("Save_" + slot, "info", true);
    for (char r : records)
    {
      const std::string slot = r == 'a' ? "auto" : std::string(1, r);
      record(slot, "Room " + slot);
    }
    records_changed();
    // The time played, then the date of the save (the tests' clock is UTC).
    const std::string used = "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13";

    auto save = w.tree("Save");
    ASSERT_EQ(save->nb_children(), k.save_slots.size() + 2) << records;
    EXPECT_EQ((*save)[0].image(), w.image("Title_Save"));
    for (std::size_t i = 1; i <= k.save_slots.size(); ++i)
    {
      const std::string& slot = k.save_slots[i - 1];
      const std::string id = "Save_" + slot;
      const bool has_record = records.find(slot) != std::string::npos;
      auto row = (*save)[i];
      EXPECT_EQ(row.image(), w.image(id + "_button")) << records << " " << id;
      EXPECT_EQ(w.position(id + "_button"), Point(960, 68 + 135 + 115 * int(i - 1) + 50));
      EXPECT_EQ(w.text(id, "effect"), id);
      EXPECT_TRUE(w.shows(row[0].image(), slot + ". " + (has_record ? "Room " + slot : "")))
        << records << " " << id;
      EXPECT_TRUE(w.shows(row[1].image(), has_record ? used : "free", "light_font"))
        << records << " " << id;
    }
    EXPECT_EQ((*save)[k.save_slots.size() + 1].image(), w.image("Ok_alone_button"));

    auto load = w.tree("Load");
    const std::size_t rows = std::max<std::size_t>(k.load_slots.size(), 1);
    ASSERT_EQ(load->nb_children(), rows + 2) << records;
    for (std::size_t j = 1; j <= k.load_slots.size(); ++j)
    {
      const std::string& slot = k.load_slots[j - 1];
      const std::string id = "Load_" + slot;
      auto row = (*load)[j];
      EXPECT_EQ(row.image(), w.image(id + "_button")) << records << " " << id;
      EXPECT_EQ(w.position(id + "_button"), Point(960, 68 + 135 + 115 * int(j - 1) + 50));
      EXPECT_EQ(w.text(id, "effect"), id);
      const std::string title = (slot == "auto" ? "(Auto) " : slot + ". ") + "Room " + slot;
      EXPECT_TRUE(w.shows(row[0].image(), title)) << records << " " << id;
      EXPECT_TRUE(w.shows(row[1].image(), used, "light_font")) << records << " " << id;
    }
    if (k.load_slots.empty())
    {
      EXPECT_EQ((*load)[1][0].image(), w.image("No_savegame_0"));
    }
    EXPECT_EQ((*load)[rows + 1].image(), w.image("Ok_alone_button"));
  }
}

TEST_F(Loadsave, texts_of_a_record)
{
  struct Case
  {
    const char* locale;
    const char* room;
    double played;
    const char* title;
    const char* subtitle;
  };
  const std::vector<Case> cases = {
    {"en_US", "Hall", 3725, "1. Hall", "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
    {"en_US", "Hall", 37230, "1. Hall", "10\u00a0h\u00a020\u00a0min \u00b7 2023-11-14, 22:13"},
    {"en_US", "Hall", 960, "1. Hall", "16\u00a0min \u00b7 2023-11-14, 22:13"},
    {"fr_FR", "Hall", 3725, "1. FR Hall", "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
    // A room the language has no line for is shown as written.
    {"fr_FR", "Attic", 3725, "1. Attic", "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
    // Its first letter a capital by the language's rules, as names are.
    {"en_US", "the well yard", 3725, "1. The well yard", "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
    {"el_GR", "\u03ac\u03bd\u03c9 \u03c4\u03b1\u03c1\u03ac\u03c4\u03c3\u03b1", 3725,
     "1. \u0386\u03bd\u03c9 \u03c4\u03b1\u03c1\u03ac\u03c4\u03c3\u03b1",
     "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
    {"tr_TR", "iskele", 3725, "1. \u0130skele", "1\u00a0h\u00a002\u00a0min \u00b7 2023-11-14, 22:13"},
  };
  for (const Case& k : cases)
  {
    c.get<Text>(GAME_CURRENT_LOCALE)->set(k.locale);
    record("1", k.room, k.played);
    records_changed();
    for (const char* menu : {"Save", "Load"})
    {
      auto row = (*w.tree(menu))[1];
      EXPECT_TRUE(w.shows(row[0].image(), k.title)) << menu << " " << k.title;
      EXPECT_TRUE(w.shows(row[1].image(), k.subtitle, "light_font")) << menu << " " << k.subtitle;
    }
  }
  // The autosave is named by the game's text, "(Auto)" without one.
  c.get<Text>(GAME_CURRENT_LOCALE)->set("en_US");
  c.set<Text>("Auto_slot", "text", "(Oto)");
  record("auto", "Hall");
  records_changed();
  EXPECT_TRUE(w.shows((*w.tree("Load"))[1][0].image(), "(Oto) Hall"));
}

// The rows keep one text size however many slots are used and whatever
// room a save names: a title too long for its row is cut, not shrunk.
TEST_F(Loadsave, rows_keep_one_text_size_as_slots_are_added)
{
  record("1", "Hall");
  records_changed();
  auto sizes = [&](const char* menu, std::size_t row) {
    auto node = (*w.tree(menu))[row];
    return std::pair{node[0].image()->scale(), node[1].image()->scale()};
  };
  const auto alone = sizes("Load", 1);
  for (const char* slot : {"2", "3", "4", "5"})
    record(slot, "A room whose name no row of the list could ever hold whole on its lines");
  records_changed();
  for (const char* menu : {"Save", "Load"})
    for (std::size_t row = 1; row <= 5; ++row)
    {
      EXPECT_EQ(sizes(menu, row), alone) << menu << " " << row;
      auto title = (*w.tree(menu))[row][0].image();
      EXPECT_LE(title->width() * title->scale(), 415 + 1e-9) << menu << " " << row;
    }
}

TEST_F(Loadsave, an_autosave_coming_first_moves_every_bar_with_its_row)
{
  record("1", "Hall");
  records_changed();
  const auto bar = w.image("Load_1_button");
  record("auto", "Cellar");
  records_changed();
  auto load = w.tree("Load");
  ASSERT_EQ(load->nb_children(), 4u);
  EXPECT_EQ((*load)[2].image(), bar);
  for (std::size_t j = 1; j <= 2; ++j)
  {
    auto row = (*load)[j];
    // The bar's centre lies halfway between its title's top and its lower
    // line's bottom.
    EXPECT_DOUBLE_EQ(row.position()->value().y(),
                     (row[0].position()->value().y() + row[1].position()->value().y()) / 2)
      << j;
    EXPECT_EQ(row.position()->value().y(), 68 + 135 + 115 * int(j - 1) + 50) << j;
  }
}

TEST(Loadsave_slots, choosing_confirming_and_cancelling)
{
  struct Case
  {
    const char* records; // a for auto, digits
    const char* flags;   // r: Game:prevent_restart
    const char* menu;
    std::vector<const char*> clicks;
    const char* menu_after;
    const char* stack_after;
    const char* signals; // s save, l load, r reset, m music stop
    const char* slot;    // Savegame:id after, "<none>" when none
  };
  const std::vector<Case> cases = {
    // A free slot saves at once; a used one asks, and only Ok saves.
    {"", "", "Save", {"Save_1_button"}, "Saved", " in_menu idle", "s", "1"},
    {"12", "", "Save", {"Save_3_button"}, "Saved", " in_menu idle", "s", "3"},
    {"1", "", "Save", {"Save_1_button"}, "Wanna_save", " in_menu idle", "", "1"},
    {"1", "", "Save", {"Save_1_button", "Ok_button"}, "Saved", " in_menu idle", "s", "1"},
    {"1", "", "Save", {"Save_1_button", "Cancel_button"}, "Save", " in_menu idle", "", "1"},
    // Saved's OK goes back to play.
    {"", "", "Save", {"Save_1_button", "Ok_alone_button"}, "Saved", " idle", "s", "1"},
    {"a", "", "Load", {"Load_auto_button"}, "Wanna_load", " in_menu idle", "", "auto"},
    {"a1", "", "Load", {"Load_1_button", "Ok_button"}, "Wanna_load", " idle", "lrm", "1"},
    {"a1", "r", "Load", {"Load_1_button", "Ok_button"}, "Wanna_load", " in_menu idle", "", "1"},
    {"a1", "r", "Load", {"Load_1_button", "Cancel_button"}, "Load", " in_menu idle", "", "1"},
    {"", "", "Load", {"Ok_alone_button"}, "Exit", " in_menu idle", "", "<none>"},
  };
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    const Case& k = cases[row];
    No_saves no_saves;
    Menu_world w;
    Content& c = w.content;
    for (char r : std::string(k.records))
      c.set<Save_info>(r == 'a' ? "Save_auto" : std::string("Save_") + r, "info",
                       std::make_tuple(std::string("Hall"), 60.0, a_date));
    if (std::string(k.flags) == "r")
      c.emit("Game", "prevent_restart");
    c.emit("Saves", "have_changed");
    w.harness.frame();
    w.open(k.menu);
    for (const char* item : k.clicks)
      w.click(item);
    EXPECT_EQ(w.text("Game", "current_menu"), k.menu_after) << "row " << row;
    EXPECT_EQ(w.status()->str_value(), k.stack_after) << "row " << row;
    EXPECT_EQ(w.text("Savegame", "id"), k.slot) << "row " << row;
    const std::string signals = k.signals;
    const std::pair<char, std::pair<const char*, const char*>> expected[]
      = {{'s', {"Game", "save"}},
         {'l', {"Game", "load"}},
         {'r', {"Game", "reset"}},
         {'m', {"Music", "stop"}}};
    for (const auto& [letter, key] : expected)
      EXPECT_EQ(c.signal(key.first, key.second), signals.find(letter) != std::string::npos)
        << "row " << row << " " << key.first << ":" << key.second;
    // The menu left behind shows nothing.
    if (std::string(k.stack_after) == " idle")
    {
      EXPECT_FALSE((*w.tree(k.menu_after))[0].image()->on()) << "row " << row;
    }
  }
}

TEST_F(Loadsave, a_save_that_cannot_be_written_says_so_before_the_save_menu)
{
  // The save's file names a folder that is not there: it cannot be made.
  c.set<Text>("Save", "suffix", std::string("/missing"));
  w.open("Save");
  w.click("Save_1_button");
  EXPECT_EQ(current_menu(), "Saved");
  w.harness.frame();
  // The game has no words of its own for it: the engine's stand in.
  EXPECT_EQ(current_menu(), "Save_failed");
  EXPECT_TRUE(w.image("Save_failed_message_0")->on());
  // Wider than the box, the line goes on below.
  EXPECT_TRUE(w.shows(w.image("Save_failed_message_0"), "The game could not", "light_font"));
  EXPECT_TRUE(w.shows(w.image("Save_failed_message_1"), "be saved.", "light_font"));
  EXPECT_FALSE(w.image("Saved_0")->on());
  EXPECT_FALSE(c.signal("Saves", "write_failed"));
  EXPECT_FALSE(c.request<Text>("Saves", "failure"));
  EXPECT_FALSE(c.request<Save_info>("Save_1", "info"));
  w.click("Ok_alone_button");
  EXPECT_EQ(current_menu(), "Save");
  EXPECT_EQ(w.status()->str_value(), " in_menu idle");
  EXPECT_TRUE(w.image("Save_1_button")->on());
  EXPECT_FALSE(w.image("Save_failed_message_0")->on());

  // Once the way is clear the same slot saves, and Saved stays.
  c.remove("Save", "suffix");
  w.click("Save_1_button");
  w.harness.frame();
  EXPECT_EQ(current_menu(), "Saved");
  EXPECT_TRUE(fs::exists(per_user_file("save_1.yaml")));
  EXPECT_TRUE(w.shows((*w.tree("Load"))[1][0].image(), "1. Hall"));
  const std::string previous = contents(per_user_file("save_1.yaml"));

  // The menus closed (Escape on Saved) before the write fails: no menu
  // opens, the room tells it in a notification, the slot's file stays.
  // (Saved's OK goes back to play.)
  w.harness.add<System::Logic>();
  c.set<Text>("Save", "suffix", std::string("/missing"));
  w.click("Ok_alone_button");
  ASSERT_EQ(w.status()->str_value(), " idle");
  w.open("Save");
  w.click("Save_1_button");
  w.click("Ok_button");
  c.set<Text>("Menu", "delete", current_menu());
  w.status()->pop();
  w.harness.frame();
  EXPECT_EQ(w.status()->str_value(), " idle");
  EXPECT_FALSE(w.image("Save_failed_message_0")->on());
  EXPECT_EQ(c.value<Text>("Notification_0", "notification", ""), "The game could not be saved. (save/missing_1.yaml)");
  EXPECT_FALSE(c.request<Text>("Saves", "failure"));
  EXPECT_EQ(contents(per_user_file("save_1.yaml")), previous);
}

// The settings, written as their menu closes, and the autosave and the
// settings that Quit writes: when they cannot be, a box says so over the
// main menu, and Quit waits for the player to quit anyway or go back.
TEST_F(Loadsave, settings_and_quit_that_cannot_write_say_so_and_quit_waits_for_the_player)
{
  c.set<Text>("Save", "suffix", std::string("/missing"));
  w.open("Settings");
  w.click("Ok_alone_button");
  EXPECT_EQ(current_menu(), "Exit");
  w.harness.frame();
  EXPECT_EQ(current_menu(), "Save_failed");
  EXPECT_EQ(w.text("Save_failed_message", "text"), "The settings could not be saved. (config/missing.yaml)");
  EXPECT_EQ((*w.tree("Save_failed"))[0].image()->entity(), "Title_Settings");
  w.click("Ok_alone_button");
  EXPECT_EQ(current_menu(), "Exit");

  w.click("Quit_button");
  w.harness.frame();
  EXPECT_FALSE(c.signal("Game", "exit"));
  EXPECT_EQ(current_menu(), "Quit_failed");
  EXPECT_EQ((*w.tree("Quit_failed"))[0].image()->entity(), "Title_Quit");
  // Every write that failed, each with its file.
  EXPECT_EQ(w.text("Quit_failed_message", "text"),
            "The game could not be saved. (save/missing_auto.yaml)\n"
            "The settings could not be saved. (config/missing.yaml)\nQuit anyway?");
  EXPECT_TRUE(w.image("Cancel_button")->on());
  w.click("Cancel_button");
  EXPECT_EQ(current_menu(), "Exit");
  EXPECT_EQ(w.status()->str_value(), " in_menu idle");
  EXPECT_FALSE(c.signal("Game", "exit"));
  w.click("Quit_button");
  w.harness.frame();
  // Quit anyway ends the game without writing again what failed.
  w.click("Ok_button");
  EXPECT_FALSE(c.signal("Game", "exit"));
  w.harness.frame();
  EXPECT_TRUE(c.receive("Game", "exit"));

  // Once the files can be written, Quit ends the game as soon as they are.
  c.set<Text>("Menu", "delete", std::string("Quit_failed"));
  w.harness.frame();
  c.set<Text>("Menu", "create", std::string("Exit"));
  w.harness.frame();
  c.remove("Save", "suffix");
  w.click("Quit_button");
  EXPECT_FALSE(c.signal("Game", "exit"));
  w.harness.frame();
  EXPECT_TRUE(c.signal("Game", "exit"));
  EXPECT_EQ(current_menu(), "Exit");
  EXPECT_TRUE(fs::exists(per_user_file("save_auto.yaml")));
  EXPECT_TRUE(fs::exists(per_user_file("config.yaml")));
}

// The end panel's Quit is Quit: under a file-size limit its box names the
// settings that could not be written and why; Cancel goes back to the panel,
// and OK quits without writing again.
TEST_F(Loadsave, the_end_panel_quit_tells_a_failed_write_and_waits_for_the_player)
{
  w.open("End");
  const pid_t child = fork();
  if (child == 0)
  {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit nothing{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &nothing);
    w.click("End_quit_button");
    w.harness.frame();
    const bool told = !c.signal("Game", "exit") && current_menu() == "Quit_failed"
                      && w.text("Quit_failed_message", "text")
                           == "The settings could not be saved. (config.yaml)\n"
                              "The file is over the size limit that the system sets.\nQuit anyway?";
    w.click("Cancel_button");
    const bool back = current_menu() == "End" && !c.signal("Game", "exit");
    w.click("End_quit_button");
    w.harness.frame();
    w.click("Ok_button");
    w.harness.frame();
    const bool ended = c.signal("Game", "exit");
    _exit((told ? 0 : 1) | (back ? 0 : 2) | (ended ? 0 : 4));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the box, 2: back to the panel, 4: the end";
  EXPECT_FALSE(fs::exists(per_user_file("config.yaml")));
}

TEST_F(Loadsave, an_interrupted_overwrite_keeps_the_previous_save)
{
  w.open("Save");
  w.click("Save_1_button");
  w.harness.frame();
  const std::string previous = contents(per_user_file("save_1.yaml"));
  ASSERT_FALSE(previous.empty());
  const auto summary = c.value<Save_info>("Save_1", "info");
  w.click("Ok_alone_button");

  // The child writes over slot 1 under a file size limit below the save's
  // size, as a full disk would; it reports through its exit status.
  c.get<Component::Inventory>("Game", "inventory")->add("coin");
  w.open("Save");
  const pid_t child = fork();
  if (child == 0)
  {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    w.click("Save_1_button");
    w.click("Ok_button");
    w.io.run();
    w.menu.run();
    // Over the file size limit: the reason is named as what it is.
    const bool kept = w.text("Game", "current_menu") == "Save_failed"
                      && w.text("Save_failed_message", "text") == "The game could not be saved. (save_1.yaml)\nThe file is over the size limit that the system sets."
                      && c.value<Save_info>("Save_1", "info") == summary;
    _exit(kept ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contents(per_user_file("save_1.yaml")), previous);
}

TEST_F(Loadsave, a_slot_whose_file_vanished_loads_nothing)
{
  w.open("Save");
  w.click("Save_1_button");
  w.harness.frame();
  w.click("Ok_alone_button");
  c.set<Text>("Game", "new_room", std::string("cellar"));
  w.harness.frame();
  // A carried object (drawn by the inventory bar) and a value the game
  // remembers: a load would empty the one and forget the other.
  c.set<Component::Image>("coin", "image", 10, 10, 255, 200, 0, 255);
  c.set<Component::Absolute_position>("coin", "position", Point(0, 0), true);
  auto inventory = c.get<Component::Inventory>("Game", "inventory");
  inventory->add("coin");
  c.set<Component::Simple<int>>("counter", "value", 7)->mark_as_altered();
  fs::remove(per_user_file("save_1.yaml"));

  w.open("Load");
  w.click("Load_1_button");
  w.click("Ok_button");
  w.harness.frame();
  EXPECT_EQ(w.text("Game", "current_room"), "cellar");
  EXPECT_EQ(inventory->data(), std::vector<std::string>{"coin"});
  EXPECT_EQ(w.status()->str_value(), " idle");
  EXPECT_FALSE(c.signal("Game", "reset"));
  // The slot is no longer offered for loading, and is free for a save.
  EXPECT_EQ(w.tree("Load")->nb_children(), 3u);
  EXPECT_TRUE(w.shows((*w.tree("Save"))[1][1].image(), "free", "light_font"));

  // The next room change is an ordinary one (the game has no object files:
  // the coin is spent first).
  inventory->clear();
  c.set<Text>("Game", "new_room", std::string("attic"));
  w.harness.frame();
  EXPECT_EQ(w.text("Game", "current_room"), "attic");
  EXPECT_EQ(c.value<Component::Simple<int>>("counter", "value"), 7);
  EXPECT_EQ(w.status()->str_value(), " idle");
}

namespace
{

// The menus game played with pushed keys and pointer events through the
// input and control systems, drawn by the graphic system.
class Loadsave_play : public testing::Test
{
protected:
  Loadsave_play()
  {
    control.init();
    w.harness.frame();
    w.content.set<Text>("Player", "name", std::string("hero"));
  }
  std::string current_menu() const { return w.text("Game", "current_menu"); }
  // White text pixels in a band of the screen.
  static int white_in(const Tavlin::Test::Screen& screen, int x0, int x1, int y0, int y1)
  {
    int white = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; ++x)
      {
        const SDL_Color c = screen.at(x, y);
        white += c.r > 200 && c.g > 200 && c.b > 200;
      }
    return white;
  }

  No_saves no_saves;
  Tavlin::Test::Sdl_input sdl;
  Menu_world w;
  System::Input& input = w.harness.add<System::Input>();
  System::Control& control = w.harness.add<System::Control>();
  System::Logic& logic = w.harness.add<System::Logic>();
};

// Where the rows stand on the 1920 x 1080 screen.
constexpr double entry_x = 960;
constexpr double save_entry_y = 738;
constexpr double load_entry_y = 648;
constexpr double first_row_y = 253;
constexpr double ok_alone_x = 960;
constexpr double ok_x = 840;
constexpr double ok_y = 926;
const SDL_Color row_bar{0x80, 0x40, 0xc0, 0xff};

} // namespace

TEST_F(Loadsave_play, a_game_saved_from_the_menu_loads_back_into_its_room)
{
  auto& h = w.harness;
  ASSERT_EQ(w.text("Game", "current_room"), "hall");

  h.press_key(SDLK_ESCAPE);
  ASSERT_EQ(current_menu(), "Exit");
  h.click(entry_x, save_entry_y);
  ASSERT_EQ(current_menu(), "Save");
  h.click(entry_x, first_row_y);
  ASSERT_EQ(current_menu(), "Saved");
  const auto saved = h.screenshot("loadsave_saved");
  // The title about the bars' centre line, the text below it.
  EXPECT_GT(white_in(saved, 800, 1120, 148, 170), 10);
  EXPECT_GT(white_in(saved, 755, 1100, 288, 320), 10);
  h.frame();
  EXPECT_TRUE(fs::exists(per_user_file("save_1.yaml")));
  EXPECT_EQ(current_menu(), "Saved");
  // Its OK goes back to play at once; the slots list the save.
  h.click(ok_alone_x, ok_y);
  EXPECT_EQ(w.status()->str_value(), " idle");
  EXPECT_TRUE(w.shows((*w.tree("Save"))[1][0].image(), "1. Hall"));

  // The Load menu lists slot 1.
  h.press_key(SDLK_ESCAPE);
  h.click(entry_x, load_entry_y);
  ASSERT_EQ(current_menu(), "Load");
  EXPECT_TRUE(w.shows((*w.tree("Load"))[1][0].image(), "1. Hall"));
  h.move_mouse(entry_x, first_row_y);
  h.frame();
  const auto load = h.screenshot("loadsave_load_menu");
  EXPECT_EQ(load.at(1150, first_row_y), row_bar);
  EXPECT_GT(white_in(load, 755, 1100, 228, 248), 10);
  h.click(ok_alone_x, ok_y);
  h.click(ok_alone_x, ok_y);
  ASSERT_EQ(w.status()->str_value(), " idle");

  // In the other room, slot 1 brings the hall back.
  w.content.set<Text>("Game", "new_room", std::string("cellar"));
  h.frame();
  ASSERT_EQ(w.text("Game", "current_room"), "cellar");
  h.press_key(SDLK_ESCAPE);
  h.click(entry_x, load_entry_y);
  h.click(entry_x, first_row_y);
  ASSERT_EQ(current_menu(), "Wanna_load");
  h.move_mouse(ok_x, ok_y);
  const auto ask = h.screenshot("loadsave_wanna_load");
  EXPECT_GT(white_in(ask, 755, 1100, 288, 320), 10);
  h.click(ok_x, ok_y);
  h.frame();
  EXPECT_EQ(w.text("Game", "current_room"), "hall");
  EXPECT_EQ(w.text("Player", "name"), "hero");
  EXPECT_FALSE(w.image("Menu_background")->on());
  // The saved game's start steps run and hand the game back to the player.
  EXPECT_TRUE(h.wait_until([&] { return w.status()->str_value() == " idle"; }, 120))
    << w.status()->str_value();
}
