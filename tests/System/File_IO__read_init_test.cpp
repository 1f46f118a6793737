/*
 * Checks what a game's data/init.yaml turns into once it is read. The fixture writes the file from
 * a map of keys, opens the game and has a new reader fill a content store, which the tests then
 * query by entity and component name. Most tests change or drop one key and look either at the
 * stored components or at the exact fatal message. Some components are chosen at lookup time from
 * state in the store, so those tests set the state first and then ask for the picture again. Each
 * read through the fixture replaces the store of the one before.
 */
#include "System/game_data.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/random.hpp>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

using namespace Tavlin;
using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;
using Third_party::SDL;

namespace
{
// Holds the reader of the latest read() so that a test can still inspect its store after
// read_init() has ended in a fatal error. Tests that must touch the store or attach an observer
// before reading build their own reader instead.
class Init_file : public Tavlin::Test::Game_data
{
protected:
  void SetUp() override
  {
    Game_data::SetUp();
    add_game();
    open();
  }
  void TearDown() override
  {
    // Drops the fixed draw that the reaction test installs, so that it doesn't carry over into a
    // later test of the same process.
    set_random_source({});
    Game_data::TearDown();
  }

  // A fresh store reading the given init file, the complete one by default.
  Content& read(const std::map<std::string, std::string>& keys = Tavlin::Test::init_keys())
  {
    // Every change to a game file here is followed by another open() before a reader reads it,
    // even though SetUp has already opened the game once. Keep that order when adding files:
    // write, open, then read.
    add_text("data/init.yaml", Tavlin::Test::init_file(keys));
    open();
    // Replacing the reader destroys the previous store, so a Content reference returned by an
    // earlier read() must not be used after the next one. The member is assigned before
    // read_init() runs, which keeps whatever was stored before a fatal error within reach of the
    // test.
    reader = std::make_unique<Tavlin::Test::Reader>();
    reader->file_io.read_init();
    return reader->content;
  }

  // The init file with one key changed, or dropped when the value is empty.
  static std::map<std::string, std::string> with(const std::string& key, const std::string& value)
  {
    auto keys = Tavlin::Test::init_keys();
    // Because an empty value means removal, this helper can't write a key whose value is empty. To
    // do that, or to change two keys at once, a test edits the returned map, which is its own
    // copy.
    if (value.empty())
      keys.erase(key);
    else
      keys[key] = value;
    return keys;
  }

  // Uses request, which gives a null pointer when there is no such component, so tests can check
  // that a picture is absent. It looks in the store of the current reader, so read() must have run
  // first, and a result obtained earlier doesn't follow later changes of state.
  std::shared_ptr<Component::Image> image(const std::string& entity)
  {
    return reader->content.request<Component::Image>(entity, "image");
  }

  // Loads the expected picture by its bare name, for comparison with the core of a stored image.
  // The comparison needs a second load of the same file to compare equal to what the reader
  // loaded. It must also leave highlight_loaded as the reader set it, since the picture table
  // checks that flag after calling this.
  static SDL::Image picture(const std::string& name)
  {
    return SDL::load_image("images/interface/" + name + ".png", false, false);
  }

  // Null until read() or a test creates one, and image() dereferences it without a check.
  std::unique_ptr<Tavlin::Test::Reader> reader;
};

Point position(const Content& content, const std::string& entity)
{
  return content.get<Component::Absolute_position>(entity, "position")->value();
}
} // namespace

namespace
{
// Records the keys that the readers look up in each document they open.
struct Key_watcher : Game_observer
{
  void document_opened(const Third_party::Yaml& document) override { keys.record(document); }
  Third_party::Yaml::Key_record keys;
};
} // namespace

// Comparing for equality guards both directions: a key that is looked up but not listed fails, and
// so does a listed key that nothing looks up. Adding a key to the reader therefore means adding it
// to Tavlin::init_keys() as well.
TEST_F(Init_file, the_readers_read_the_listed_init_keys_and_no_other)
{
  Key_watcher watcher;
  add_text("data/init.yaml", Tavlin::Test::init_file(Tavlin::Test::init_keys()));
  open();
  reader = std::make_unique<Tavlin::Test::Reader>("", &watcher);
  reader->file_io.read_init();
  // Keys looked up in this step count too, because the watcher is still attached and the
  // comparison comes afterwards.
  reader->file_io.choose_per_user_folder();
  Third_party::SDL_file::use_game_folder("");
  std::set<std::string> listed;
  for (const Init_key& key : Tavlin::init_keys())
    listed.emplace(key.key);
  // Turned into a set below, so the order of the lookups and repeated lookups of one key make no
  // difference.
  const std::vector<std::string> asked = watcher.keys.asked_at_top("data/init.yaml");
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), listed);
}

TEST_F(Init_file, general_settings)
{
  Content& content = read();
  EXPECT_EQ(content.value<Text>("Version", "string"), "v1.6.0-d12-full");
  EXPECT_EQ(content.value<Text>("Game", "name"), "Test game");
  EXPECT_TRUE(content.signal("Game", "name_changed"));
  EXPECT_FALSE(content.signal("Game", "no_menu"));
  EXPECT_EQ(content.value<Text>("Icon", "filename"), "images/interface/icon.png");

  // A 400 x 100 sheet of 4 frames: centred 1.5 frames from the bottom-right corner.
  auto spinner = content.get<Component::Animation>(LOADING_SPIN_IMAGE);
  ASSERT_TRUE(spinner);
  // The constant and the pair of names must lead to the same object, not to two equal animations.
  EXPECT_EQ(spinner, content.request<Component::Animation>("Loading_spin", "image"));
  // One frame, not the sheet: 400 / 4 = 100.
  EXPECT_EQ(spinner->width(), 100);
  EXPECT_FALSE(spinner->on());
  EXPECT_EQ(spinner->z(), Depth::front);
  auto spinner_position = content.get<Component::Absolute_position>(LOADING_SPIN_POSITION);
  // On a 1920 x 1080 screen, 1.5 frames of 100 pixels is 150, so 1920 - 150 = 1770 and 1080 - 150
  // = 930.
  EXPECT_EQ(spinner_position->value(), Point(1770, 930));
  EXPECT_TRUE(spinner_position->is_interface());

  for (const auto& [entity, file] :
       {std::pair{"Code_success", "success"}, std::pair{"Code_failure", "failure"}})
  {
    EXPECT_EQ(image(entity)->core(), picture(file));
    EXPECT_EQ(image(entity)->z(), Depth::label);
    EXPECT_FALSE(image(entity)->on());
    // The middle of an 8 x 8 picture, so that it is centred on the position of Code_result, itself
    // the middle of the screen.
    EXPECT_EQ(image(entity)->origin(), Point(4, 4));
  }
  EXPECT_EQ(position(content, "Code_result"), Point(960, 540));

  EXPECT_EQ(content.get<Component::Font>("Debug", "font")->core(),
            SDL::load_font("fonts/DejaVuSans.ttf", 40));
  for (const auto& [entity, component] :
       {std::pair{"Interface", "font"}, std::pair{"Interface", "light_font"},
        std::pair{"Dialog", "font"}})
    EXPECT_EQ(content.get<Component::Font>(entity, component)->core(),
              SDL::load_font("fonts/DejaVuSans.ttf", 80));

  // Without saves, the first room is the start room.
  EXPECT_EQ(content.value<Text>("Game", "init_new_room"), "street");
  EXPECT_EQ(content.value<Text>("Game", "init_new_room_origin"), "door");
  EXPECT_EQ(content.value<Text>("Game", "new_room"), "street");
  EXPECT_EQ(content.value<Text>("Game", "new_room_origin"), "door");
  // The locale file was read on the way.
  EXPECT_EQ(content.value<Component::Vector>("Game", "available_locales").size(), 3u);
}

// Guards an order inside read_init(): the locales must be stored before the first global entity is
// read. The observer copies the list at the moment of each entity's reading, because a look at the
// store afterwards couldn't tell which came first.
TEST_F(Init_file, global_entities_are_read_with_the_languages_known)
{
  auto keys = Tavlin::Test::init_keys();
  keys["integers"] = "[score]";
  add_text("data/init.yaml", Tavlin::Test::init_file(keys));
  add_text("data/integers/score.yaml", "value: 3\n");
  open();
  // A global picture or drawn text is built once per declared language:
  // the languages are known when a global entity is read.
  struct Languages_seen : Game_observer
  {
    void entity_read(const std::string&, const std::string& id, const Third_party::Yaml::Node&) override
    {
      seen[id] = content->value<Component::Vector>("Game", "available_locales");
    }
    // The observer has to exist before the reader that takes its address, so this pointer can only
    // be filled in once the reader is built. It must be set before read_init(), since entity_read
    // dereferences it.
    const Content* content = nullptr;
    std::map<std::string, std::vector<std::string>> seen;
  };
  // Declared before the reader so that it is destroyed after it.
  Languages_seen languages;
  Tavlin::Test::Reader reader("", &languages);
  languages.content = &reader.content;
  reader.file_io.read_init();
  // If score was never read, the lookup creates an empty list and the comparison fails instead of
  // crashing.
  EXPECT_EQ(languages.seen["score"], (std::vector<std::string>{"fr_FR", "en_US", "de_DE"}));
  EXPECT_TRUE(reader.content.signal("score", "is_global"));
}

// Covers the three ways to choose the first room. With nothing forced, the load key decides. With
// only a room forced, the origin becomes the room's name followed by _test, so attic gives
// attic_test. With both forced, both are taken as given.
TEST_F(Init_file, a_forced_room_comes_before_the_start_room)
{
  struct Case
  {
    // An absent value means that the component is not set at all, which is different from setting
    // it to an empty text.
    std::optional<std::string> room, origin; // Force_load's
    std::string expected_room, expected_origin;
  };
  for (const auto& [room, origin, expected_room, expected_origin] : std::vector<Case>{
         {std::nullopt, std::nullopt, "street", "door"},
         {"attic", std::nullopt, "attic", "attic_test"},
         {"attic", "ladder", "attic", "ladder"},
       })
  {
    add_text("data/init.yaml", Tavlin::Test::init_file(Tavlin::Test::init_keys()));
    open();
    // A local reader, because Force_load must be in the store before read_init() runs, and read()
    // leaves no room for that between creating the reader and reading.
    Tavlin::Test::Reader reader;
    Content& content = reader.content;
    if (room)
      content.set<Text>("Force_load", "room", *room);
    if (origin)
      content.set<Text>("Force_load", "origin", *origin);
    reader.file_io.read_init();
    EXPECT_EQ(content.value<Text>("Game", "new_room"), expected_room);
    EXPECT_EQ(content.value<Text>("Game", "new_room_origin"), expected_origin);
    // The start room stays known for a new game.
    EXPECT_EQ(content.value<Text>("Game", "init_new_room"), "street");
  }
}

TEST_F(Init_file, the_menus_headings_take_the_games_colour_or_white)
{
  EXPECT_EQ(read(with("menu_heading_color", "3A7BD5")).value<Text>("Menu", "heading_color"), "3A7BD5");
  // The empty value drops the key, so this is the default for a game that names no colour.
  EXPECT_EQ(read(with("menu_heading_color", "")).value<Text>("Menu", "heading_color"), "FFFFFF");
}

// The value is compared as text, not as a YAML boolean: True and yes, which YAML 1.1 also takes as
// true, emit nothing. The last case has no key at all.
TEST_F(Init_file, no_menu_only_for_the_exact_text_true)
{
  for (const auto& [value, emitted] : std::vector<std::pair<std::string, bool>>{
         {"true", true}, {"True", false}, {"yes", false}, {"", false}})
    EXPECT_EQ(read(with("no_menu", value)).signal("Game", "no_menu"), emitted) << value;
}

// The required version is compared part by part with the engine's 1.6.0, the first differing part
// deciding. So 1.5.100 passes because 5 < 6, whatever the last part is, while 1.6.1 fails only at
// its last part. Leading zeros don't matter, as 1.06.00 shows.
TEST_F(Init_file, minimum_engine_version)
{
  const std::string too_new = "Error: min version {} incompatible with Tavlin 1.6.0-mit";
  // An example of the wrapping: with parts packed as major * 10000 and so on, 429497 * 10000 =
  // 4294970000 would wrap in 32 bits to 2704 and look older than 1.6.0. A negative first part is
  // refused, whereas a negative second part passes. The value is quoted when written, so YAML
  // keeps it as text.
  for (const auto& [version, passes] : std::vector<std::pair<std::string, bool>>{
         {"1.6.0", true},
         {"1.6.1", false},
         {"2.0.0", false},
         {"0.99.99", true},
         {"1.06.00", true},
         {"1.5.100", true},
         {"1.6.", true},
         // Parts that would wrap around in 32 bits, and negative ones.
         {"429497.0.0", false},
         {"99999999999.0.0", false},
         {"-1.0.0", false},
         {"1.-1.0", true},
       })
  {
    if (passes)
      EXPECT_EQ(read(with("min_tavlin_version", "\"" + version + "\"")).value<Text>("Game", "name"),
                "Test game")
        << version;
    else
      EXPECT_FATAL(read(with("min_tavlin_version", "\"" + version + "\"")),
                   "Error: min version " + version
                     + " incompatible with Tavlin 1.6.0-mit (data/init.yaml:1, init)");
  }
  // What counts is the two dots: 1.6. above has them and passes with an empty last part, while
  // these have one or none. The place in the message is the start of the file, not the line of the
  // key.
  for (const std::string version : {"1.6", "160", " "})
    EXPECT_FATAL(read(with("min_tavlin_version", "\"" + version + "\"")),
                 "Value min_tavlin_version of data/init.yaml is not three numbers joined by dots: "
                   + version + " (data/init.yaml:1, init)");
}

// The cursor's image is picked from its state on each lookup, so a pointer fetched earlier says
// nothing about the state set afterwards.
TEST_F(Init_file, cursor_follows_its_state)
{
  Content& content = read();
  auto state = content.get<Text>("Cursor", "state");
  EXPECT_EQ(state->value(), "default");
  auto pointer = image("Cursor");
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->core(), picture("arrow"));
  EXPECT_EQ(pointer->origin(), Point(2, 3)); // 0.1 of 20 x 30
  EXPECT_EQ(pointer->z(), Depth::cursor);
  EXPECT_TRUE(pointer->on());
  // The constant and the names must share one component, so that moving the cursor through either
  // is seen through both.
  EXPECT_EQ(content.get<Component::Absolute_position>(CURSOR_POSITION),
            content.get<Component::Absolute_position>("Cursor", "position"));
  EXPECT_EQ(position(content, "Cursor"), Point(0, 0));

  struct Case
  {
    std::string state;
    std::optional<std::string> file;
    Point origin;
  };
  // The origin is the point of the picture that sits on the cursor position. In these 8 x 8
  // pictures, (4, 4) is the middle, (8, 4) the middle of the right edge and (0, 4) that of the
  // left edge; the hand's is at 0.28 of the width and 0.12 of the height. States are matched
  // exactly, so Default shows nothing although default shows the arrow.
  for (const auto& [name, file, origin] : std::vector<Case>{
         {"object", "target", Point(4, 4)},
         {"goto_left", "walk_left", Point(8, 4)},
         {"goto_right", "walk_right", Point(0, 4)},
         {"fake_touchscreen", "hand", Point(8 * 0.28, 8 * 0.12)},
         {"selected", "selected", Point(4, 4)},
         {"none", std::nullopt, {}},
         {"Default", std::nullopt, {}},
       })
  {
    state->set(name);
    auto shown = image("Cursor");
    // Stops the test on a mismatch, because the lines below dereference the image whenever a file
    // is expected.
    ASSERT_EQ(bool(shown), bool(file)) << name;
    if (!file)
      continue;
    EXPECT_EQ(shown->core(), picture(*file)) << name;
    EXPECT_EQ(shown->origin(), origin) << name;
  }

  // The walk pictures on their own start hidden; the pointer's stay shown.
  for (const auto& [entity, file] :
       {std::pair{"Goto_left", "walk_left"}, std::pair{"Goto_right", "walk_right"}})
  {
    // The same file serves two image components: the one under Goto_left and the one the cursor
    // shows. They share the picture but not the on flag.
    EXPECT_EQ(image(entity)->core(), picture(file));
    EXPECT_FALSE(image(entity)->on());
  }
  // The loop ended on a state without a picture, so a state with one has to be set again before
  // the image is dereferenced.
  state->set("goto_left");
  EXPECT_TRUE(image("Cursor")->on());
}

// Pins the depth, collision, highlight and origin of each interface picture. All of them start
// hidden, so whatever displays one must switch it on.
TEST_F(Init_file, interface_and_menu_pictures)
{
  Content& content = read();
  // Seen in the source language, which the pictures' plain files draw.
  content.get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
  struct Case
  {
    const char* entity;
    const char* file;
    int z;
    Collision_type collision;
    bool highlight;
    Point origin; // of an 8 x 8 picture
  };
  const auto box = Collision_type::BOX;
  const auto none = Collision_type::UNCLICKABLE;
  // Entity names are looked up exactly as spelled here, Menu_canel included, so renaming one means
  // changing the reader and its users together. The two menu arrows have their origins on their
  // outer edges, (0, 4) on the left and (8, 4) on the right.
  for (const auto& c : std::vector<Case>{
         {"Left_circle", "circle_left", 1, box, true, {0, 0}},
         {"Right_circle", "circle_right", 1, box, true, {0, 0}},
         {"White_left_circle", "white_left", 1, box, true, {0, 0}},
         {"White_right_circle", "white_right", 1, box, true, {0, 0}},
         {"Playstation_triangle", "ps_triangle", 1, none, true, {0, 0}},
         {"Playstation_square", "ps_square", 1, none, true, {0, 0}},
         {"Playstation_cross", "ps_cross", 1, none, true, {0, 0}},
         {"Playstation_circle", "ps_circle", 1, none, true, {0, 0}},
         {"Menu_background", "menu_background", Depth::menu_panel, none, false, {4, 4}},
         {"Menu_logo", "logo", 0, none, false, {0, 0}},
         {"Menu_left_arrow", "menu_left", 0, none, false, {0, 4}},
         {"Menu_right_arrow", "menu_right", 0, none, false, {8, 4}},
         {"Menu_ok", "menu_ok", 0, none, false, {4, 4}},
         {"Menu_canel", "menu_cancel", 0, none, false, {4, 4}},
         {"Menu_main_button", "main_button", 1, box, false, {4, 4}},
         {"Menu_settings_button", "settings_button", 1, box, false, {4, 4}},
         {"Support_button", "donate", Depth::menu_button, box, false, {4, 4}},
         {"Yellow_left_circle", "notif_left", 1, box, true, {0, 0}},
         {"Yellow_right_circle", "notif_right", 1, box, true, {0, 0}},
         {"Star", "star", 1, box, true, {0, 0}},
       })
  {
    // Menu_logo depends on the language, so this lookup relies on the locale set above; in another
    // language it would give a different file.
    auto shown = image(c.entity);
    ASSERT_TRUE(shown) << c.entity;
    EXPECT_EQ(shown->core(), picture(c.file)) << c.entity;
    EXPECT_EQ(shown->z(), c.z) << c.entity;
    EXPECT_EQ(shown->collision(), c.collision) << c.entity;
    EXPECT_EQ(shown->core()->highlight_loaded, c.highlight) << c.entity;
    EXPECT_EQ(shown->origin(), c.origin) << c.entity;
    EXPECT_FALSE(shown->on()) << c.entity;
  }
  EXPECT_EQ(position(content, "Menu_background"), Point(960, 540));
  EXPECT_TRUE(content.request<Component::Sound>("Click", "sound"));
  EXPECT_TRUE(content.request<Component::Sound>("Step", "sound"));

  // Every language has its support picture and its logo; the donate button
  // lacks one and stays plain.
  ASSERT_TRUE(content.request<Text_conditional>("Support_text", "image"));
  ASSERT_TRUE(content.request<Text_conditional>("Menu_logo", "image"));
  for (const std::string locale : {"fr_FR", "en_US", "de_DE"})
  {
    // The source language uses the plain file and the others add their name: support for fr_FR,
    // support.en_US for en_US.
    const std::string variant = locale == "fr_FR" ? "" : "." + locale;
    // The choice is made at lookup, so changing the locale is enough to get another picture
    // without reading the init file again.
    content.get<Text>(GAME_CURRENT_LOCALE)->set(locale);
    EXPECT_EQ(image("Support_text")->core(), picture("support" + variant)) << locale;
    EXPECT_EQ(image("Support_text")->z(), Depth::menu_text);
    EXPECT_FALSE(image("Support_text")->on());
    EXPECT_EQ(image("Menu_logo")->core(), picture("logo" + variant)) << locale;
    EXPECT_FALSE(image("Menu_logo")->on());
  }
  // No conditional component is created here, so the donate button looks the same in every
  // language.
  EXPECT_FALSE(content.request<Text_conditional>("Support_button", "image"));
}

// During a cutscene the skipping picture needs both a touchscreen and a wanted speed-up. In the
// other statuses tried, the faster picture shows for a touchscreen even without that signal, and
// for mouse or gamepad only with it.
TEST_F(Init_file, fast_forward_picture_follows_status_input_mode_and_speed_up)
{
  Content& content = read();
  // The picture's choice depends on the status and the input mode, so the test puts both in the
  // store and keeps the pointers to change them for each case.
  auto status = content.set<Component::Status>(GAME_STATUS, "Game", "status");
  auto mode = content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface",
                                                         "input_mode", Input_mode::mouse);
  // With an origin at the top right corner of the picture, (8, 0) of 8 x 8, this leaves a margin
  // of 20 pixels to the right and top edges of a screen 1920 wide.
  EXPECT_EQ(position(content, "Fast_forward"), Point(1900, 20));
  struct Case
  {
    Status top;
    Input_mode mode;
    bool wanted;
    const char* file; // null: nothing shown
  };
  for (const auto& c : std::vector<Case>{
         {Status::cutscene, Input_mode::touchscreen, true, "skipping"},
         {Status::cutscene, Input_mode::mouse, false, nullptr},
         {Status::cutscene, Input_mode::touchscreen, false, nullptr},
         {Status::idle, Input_mode::touchscreen, false, "faster"},
         {Status::idle, Input_mode::mouse, true, "faster"},
         {Status::dialog, Input_mode::gamepad, true, "faster"},
         {Status::idle, Input_mode::mouse, false, nullptr},
         {Status::idle, Input_mode::gamepad, false, nullptr},
       })
  {
    // Statuses pile up over the loop and are not popped; only the one on top is meant to count.
    status->push(c.top);
    mode->set(c.mode);
    // Signals last from one case to the next, so each case sets or clears its own. Clearing may
    // find nothing to remove: the second and third cases both want the signal absent.
    if (c.wanted)
      content.emit("Time", "speedup_wanted");
    else
      content.remove("Time", "speedup_wanted", true);
    auto shown = image("Fast_forward");
    ASSERT_EQ(bool(shown), c.file != nullptr)
      << int(c.top) << " " << int(c.mode) << " " << c.wanted;
    if (c.file)
    {
      EXPECT_EQ(shown->core(), picture(c.file));
      EXPECT_EQ(shown->alpha(), 64);
      EXPECT_EQ(shown->origin(), Point(8, 0));
      EXPECT_EQ(shown->z(), Depth::over_cursor);
    }
    // Only looked at: the signal stays for the player's hold.
    EXPECT_EQ(content.signal("Time", "speedup_wanted"), c.wanted);
  }
}

TEST_F(Init_file, named_texts_verb_labels_and_default_reactions)
{
  Content& content = read();
  EXPECT_EQ(content.value<Text>("Ok", "text"), "OK");
  EXPECT_EQ(content.value<Text>("Skip_cutscene", "text"), "Skip");
  auto icon = image("Ok_icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->core(), picture("check"));
  EXPECT_EQ(icon->z(), Depth::menu_text);
  EXPECT_EQ(icon->collision(), Collision_type::UNCLICKABLE);
  EXPECT_FALSE(icon->core()->highlight_loaded);
  EXPECT_EQ(icon->origin(), Point(4, 4));
  EXPECT_FALSE(icon->on());
  // An icon is optional for a named text: Ok has one, Skip_cutscene has only its text.
  EXPECT_FALSE(image("Skip_cutscene_icon"));

  for (const auto& [verb, label] :
       std::vector<std::pair<std::string, std::string>>{{"look", "Look"},
                                                        {"move", "Move"},
                                                        {"take", "Take"},
                                                        {"inventory", "Bag"},
                                                        {"use", "Use"},
                                                        {"combine", "Combine"},
                                                        {"goto", "Go"}})
    EXPECT_EQ(content.value<Text>("Default_" + verb, "label"), label);
  // The inventory verb's label is stored twice, under Default_inventory and here, and the two must
  // agree.
  EXPECT_EQ(content.value<Text>("Inventory", "label"), "Bag");

  // Each reaction is drawn anew: the draw picks one of the three in order.
  EXPECT_FALSE(content.request<Component::Base>("Default_move", "action"));
  struct Case
  {
    int draw;
    std::string component;
    std::string function;
    std::vector<std::string> args;
  };
  // The draws are the two ends and the middle of the range. With three reactions, half the range
  // falls at 1.5 and gives index 1, and the highest draw must still give index 2, not run past the
  // end to 3.
  for (const auto& [draw, component, function, args] :
       std::vector<Case>{{0, "0", "talk", {"Nice."}},
                         {random_max / 2, "1", "talk", {"Hm.", "2"}},
                         {random_max, "2", "wait", {}}})
  {
    // The init capture copies the value, since C++17 doesn't let a lambda capture a structured
    // binding by name. The source must be set before the lookup below, which is where the draw is
    // made.
    set_random_source([draw = draw] { return draw; });
    auto action = content.get<Component::Action>("Default_look", "action");
    EXPECT_EQ(action->entity(), "Default_look");
    EXPECT_EQ(action->component(), component);
    // The first step is the verb itself, without arguments, and the second is the drawn reaction.
    // The component name is the index of that reaction.
    ASSERT_EQ(action->size(), 2u);
    EXPECT_EQ(action->first_step().function(), "look");
    EXPECT_TRUE(action->first_step().args().empty());
    EXPECT_EQ(action->last_step().function(), function);
    EXPECT_EQ(action->last_step().args(), args);
  }
}

TEST_F(Init_file, text_ids_that_a_room_change_would_remove_are_refused)
{
  // The accented id is written as UTF-8 bytes, so its first byte is outside a to z. The id comment
  // is refused although it starts with a small letter: the reserved word is matched whatever the
  // case of its first letter.
  for (const std::string id :
       {"\xC3\xA9t\xC3\xA9", "9lives", "_x", "Comment_1", "comment", "Finishing_bob"})
    EXPECT_FATAL(
      read(with("text", "[{id: \"" + id + "\", value: v}]")),
      "Text id " + id
        + " of data/init.yaml must begin with a letter from a to z and not with Comment or "
          "Finishing_ (data/init.yaml:32, text "
        + id + ")");
  // Achievement ids are kept as written: they must be capitalised already.
  for (const std::string id : {"ach_one", "\xC3\x89t\xC3\xA9", "Comment_1", "Finishing_x", "9"})
    EXPECT_FATAL(read(with("achievements", "[[Ok, \"Fine\"], [\"" + id + "\", \"Earned\"]]")),
                 "Achievement id " + id
                   + " of data/init.yaml must begin with a letter from A to Z and not with Comment "
                     "or Finishing_ (data/init.yaml:2, init)");
}

// Verbs are stored one at a time as they are read, so those before the missing one stay in the
// store. The message lists the keys found in alphabetical order, not in the order of the file.
TEST_F(Init_file, a_verb_missing_from_the_defaults_ends_at_that_verb)
{
  std::map<std::string, std::string> keys = with(
    "default", "{look: {label: L}, move: {label: M}, take: {label: T}, inventory: {label: I}, "
               "use: {label: U}, goto: {label: G}}");
  EXPECT_FATAL(read(keys), "combine: required key missing; found goto, inventory, look, move, take, use (data/init.yaml:10, default)");
  // Works only because read() keeps the reader in the fixture when read_init() fails.
  EXPECT_EQ(reader->content.value<Text>("Default_use", "label"), "U");
  EXPECT_FALSE(reader->content.request<Text>("Default_combine", "label"));
}

TEST_F(Init_file, achievements_and_inventory_pictures)
{
  Content& content = read();
  EXPECT_EQ(content.value<Component::Vector>("Achievements", "list"),
            (std::vector<std::string>{"Met_owl", "Lamp_lit", "Odd"}));
  EXPECT_EQ(content.value<Text>("Met_owl", "text"), "Met the owl");
  // An achievement without a number gets no value component at all, rather than a zero.
  EXPECT_FALSE(content.request<Component::Simple<int>>("Met_owl", "value"));
  EXPECT_EQ(content.value<Component::Simple<int>>("Lamp_lit", "value"), 3);
  // Four entries: only the text.
  EXPECT_EQ(content.value<Text>("Odd", "text"), "x");
  EXPECT_FALSE(content.request<Component::Simple<int>>("Odd", "value"));

  struct Case
  {
    const char* entity;
    const char* file;
    int z;
    Collision_type collision;
    Point origin;
  };
  for (const auto& c : std::vector<Case>{
         {"Left_arrow", "inventory_left", Depth::panel_detail, Collision_type::PIXEL_PERFECT, {0, 4}},
         {"Right_arrow", "inventory_right", Depth::panel_detail, Collision_type::PIXEL_PERFECT, {8, 4}},
         {"Chamfer", "chamfer", Depth::panel, Collision_type::UNCLICKABLE, {0, 0}},
       })
  {
    auto shown = image(c.entity);
    EXPECT_EQ(shown->core(), picture(c.file)) << c.entity;
    EXPECT_EQ(shown->z(), c.z) << c.entity;
    EXPECT_EQ(shown->collision(), c.collision) << c.entity;
    EXPECT_EQ(shown->origin(), c.origin) << c.entity;
    EXPECT_TRUE(shown->on()) << c.entity;
  }
  // Pixel-perfect collision needs the picture's mask, so it must have been built on loading.
  EXPECT_FALSE(content.get<Component::Image>("Left_arrow", "image")->core()->mask.empty());

  // Without achievements nothing of them is read; an empty list still needs its pictures.
  Content& without = read(with("achievements", ""));
  EXPECT_FALSE(without.request<Component::Vector>("Achievements", "list"));
  EXPECT_FALSE(image("Star"));
  // This read destroys the store behind both earlier references, so their checks have to come
  // before it.
  Content& empty = read(with("achievements", "[]"));
  EXPECT_TRUE(empty.value<Component::Vector>("Achievements", "list").empty());
  EXPECT_TRUE(image("Star"));
  // Two keys change at once here, which with() can't do alone. With a list present, even an empty
  // one, the notification pictures become required.
  auto keys = with("achievements", "[]");
  keys.erase("achievement_notif");
  EXPECT_FATAL(read(keys), "achievement_notif: required key missing; found achievements, circle, click_sound, code_results, cursor, data_variant, data_version, debug_font, default, dialog_font, fast_forward, functions and 19 more (data/init.yaml:1, init)");
}

// The line numbers in the messages follow from the map, which writes its keys in alphabetical
// order, one per line: achievement_notif is 1, achievements 2, circle 3. Adding a key to the
// default set shifts the numbers of those after it, and may change the names and the count in the
// messages about missing keys.
TEST_F(Init_file, damaged_files_end_the_program_naming_the_key)
{
  struct Case
  {
    std::string key;
    std::string value; // empty: the key is dropped
    std::string message;
  };
  for (
    const auto& [key, value, message] : std::vector<Case>{
      {"loading_spin", "[spinner]", "loading_spin: expected a list of 2 items (a picture and its number of frames), found [spinner] (data/init.yaml:21, init)"},
      {"loading_spin", "[spinner, 0]",
       "loading_spin: expected a number of frames from 1 to 16384, found 0 (data/init.yaml:21, init)"},
      {"code_results", "[success]", "code_results: expected a list of 2 pictures, found [success] (data/init.yaml:5, init)"},
      {"achievements", "[[Lonely]]", "achievements: expected at least 2 items, found [Lonely] (data/init.yaml:2, init)"},
      {"achievement_notif", "[notif_left, notif_right]",
       "achievement_notif: expected a list of 3 pictures, found [notif_left, notif_right] (data/init.yaml:1, init)"},
      {"cursor", "[arrow, target, walk_left]",
       "cursor: expected a list of 4 pictures, found [arrow, target, walk_left] (data/init.yaml:6, init)"},
      {"circle", "[circle_left, circle_right]",
       "circle: expected a list of 5 pictures, found [circle_left, circle_right] (data/init.yaml:3, init)"},
      {"circle", "[circle_left, circle_right, selected, white_left]",
       "circle: expected a list of 5 pictures, found [circle_left, circle_right, selected, white_left] (data/init.yaml:3, init)"},
      {"inventory_arrows", "[inventory_left]",
       "inventory_arrows: expected a list of 2 pictures, found [inventory_left] (data/init.yaml:18, init)"},
      {"load", "[street]", "load: expected a list of 2 names (a room and the action that enters it), found [street] (data/init.yaml:20, init)"},
      {"playstation", "[ps_triangle, ps_square, ps_cross]",
       "playstation: expected a list of 4 pictures, found [ps_triangle, ps_square, ps_cross] (data/init.yaml:30, init)"},
      {"fast_forward", "[faster]", "fast_forward: expected a list of 2 pictures, found [faster] (data/init.yaml:12, init)"},
      {"menu_arrows", "[menu_left]", "menu_arrows: expected a list of 2 pictures, found [menu_left] (data/init.yaml:22, init)"},
      {"menu_oknotok", "[menu_ok]", "menu_oknotok: expected a list of 2 pictures, found [menu_ok] (data/init.yaml:26, init)"},
      {"menu_buttons", "[main_button]",
       "menu_buttons: expected a list of 2 pictures, found [main_button] (data/init.yaml:24, init)"},
      {"menu_support", "[support]", "menu_support: expected a list of 2 pictures, found [support] (data/init.yaml:27, init)"},
      {"data_version", "", "data_version: required key missing; found achievement_notif, achievements, circle, click_sound, code_results, cursor, data_variant, debug_font, default, dialog_font, fast_forward, functions and 19 more (data/init.yaml:1, init)"},
      {"menu_logo", "", "menu_logo: required key missing; found achievement_notif, achievements, circle, click_sound, code_results, cursor, data_variant, data_version, debug_font, default, dialog_font, fast_forward and 19 more (data/init.yaml:1, init)"},
      {"min_tavlin_version", "\"1.6\"",
       "Value min_tavlin_version of data/init.yaml is not three numbers joined by dots: 1.6 (data/init.yaml:1, init)"},
    })
    EXPECT_FATAL(read(with(key, value)), message);

  // Has to come before init.yaml is removed, because read() writes that file again and would undo
  // the removal.
  remove_member("data/locale.yaml");
  EXPECT_FATAL(read(), "Can't open data/locale.yaml");
  remove_member("data/init.yaml");
  open();
  // A separate reader, since read() would put the init file back. It is used again after the first
  // failure, and sees the new file once the game is reopened.
  Tavlin::Test::Reader fresh;
  EXPECT_FATAL(fresh.file_io.read_init(), "Can't open data/init.yaml");
  add_text("data/init.yaml", "name: [unclosed\n");
  open();
  // Where the parser stopped, once, in its own words.
  EXPECT_FATAL(fresh.file_io.read_init(), "Failed parsing Yaml file: did not find expected ',' or ']' "
                                          "while parsing a flow sequence from line 1, column 7 "
                                          "(data/init.yaml:2, column 1)");
}
