/*
 * Checks how a packed game's YAML becomes components in the content store: single documents and
 * points, room requests, whole rooms, clean-up, objects with their verbs, actions with named
 * functions. One fixture serves all suites under alias names; it gets its store from the frame
 * harness and adds start components and the init functions before a test body runs. Tests then
 * call the parts behind io.data() directly, or go through read_room, run or a harness frame, and
 * look up the results by entity and component. Broken data must end in a fatal message naming the
 * document, function or key at fault.
 */
#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/File_IO.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavlin;
using Text = Component::Simple<std::string>;
using Node = Third_party::Yaml::Node;

namespace
{

// The packed "rooms" game on a store with the engine's start components, the
// full reset's blackscreen and logic action, the game's named functions, and
// an open window for images.
struct Game_data : Third_party::Test::Video
{
  // The video base goes first, since the blackscreen image below needs its renderer. Whatever a
  // test body finds in the store beyond the harness's own components was put there here.
  void SetUp() override
  {
    Video::SetUp();
    // Switched off and with a last colour value of 0, so that the full reset test can see both
    // on() and alpha() change, the latter to 255.
    content.set<Component::Image>("Blackscreen", "image", 4, 4, 0, 0, 0, 0)->on() = false;
    content.set<Component::Action>("Logic", "action");
    content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                               Input_mode::mouse);
    // Functions are read up front because reading an action expands its function calls on the
    // spot; the door's "use" verb, for example, comes out as the steps of the function it calls.
    io.data().scripts().read_init_functions(*io.data().rules().open_document("data/init.yaml"));
  }
  // Images go before the renderer does.
  void TearDown() override
  {
    content.clear();
    Video::TearDown();
  }

  // Whether anything is stored under the key.
  bool has(const std::string& entity, const std::string& component)
  {
    // Asking for the base type matches a component of whatever type. It sees what is stored, not
    // what a conditional currently leads to: lamp_take:label counts as present although its state
    // maps to no text.
    return content.request<Component::Base>(entity, component) != nullptr;
  }
  std::string text(const std::string& entity, const std::string& component)
  {
    // Follows a conditional to the text chosen at this moment, so the same key can give "Open"
    // and, after a change of state, "Close".
    return content.value<Text>(entity, component);
  }
  // The steps of an action as "function:[args]" texts.
  std::vector<std::string> steps(const std::string& entity, const std::string& component)
  {
    // The action is looked up anew at each call. For one that depends on state or input mode, the
    // result is the list for the current state or mode, without reading the document again.
    std::vector<std::string> out;
    for (const auto& step : *content.get<Component::Action>(entity, component))
      out.push_back(step.to_string());
    return out;
  }

  // Declaration order matters: content refers into the harness and io is made by it, so the
  // harness has to be constructed first and destroyed last.
  Tavlin::Test::Frame_harness harness{"rooms"};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
};

using Common_rules = Game_data;

} // namespace

TEST_F(Common_rules, documents_are_members_found_by_their_exact_name)
{
  // Names are compared as whole texts, not resolved as paths. The third name below would lead to
  // the attic on a file system, yet it ends the same way as a document that does not exist.
  EXPECT_EQ((*io.data().rules().open_document("data/rooms/attic.yaml"))["name"].string(), "Attic");
  EXPECT_FATAL(io.data().rules().open_document("data/rooms/cave.yaml"), "Can't open data/rooms/cave.yaml");
  EXPECT_FATAL(io.data().rules().open_document("data/objects/../rooms/attic.yaml"),
               "Can't open data/objects/../rooms/attic.yaml");
}

TEST_F(Common_rules, a_section_reads_named_and_inline_entities_with_progress)
{
  // With progress on, the hall's two objects, door and key, give one loading call each. The second
  // reading passes false and must leave the count at 2.
  auto hall = io.data().rules().open_document("data/rooms/hall.yaml");
  io.data().read_section("objects", (*hall)["objects"], true);
  EXPECT_EQ(text("door", "name"), "Door");
  EXPECT_EQ(text("key", "name"), "Key");
  EXPECT_EQ(harness.loading_calls(), 2);

  io.data().read_section("objects", (*hall)["objects"], false);
  EXPECT_EQ(harness.loading_calls(), 2);

  auto ghost = io.data().rules().open_document("data/rooms/ghost.yaml");
  // The message adds the document and line that named the missing object, because the object's own
  // path does not tell which room asked for it.
  EXPECT_FATAL(io.data().read_section("objects", (*ghost)["objects"], true),
               "Can't open data/objects/ghost.yaml (data/rooms/ghost.yaml:2, object ghost)");
  auto escape = io.data().rules().open_document("data/rooms/escape.yaml");
  EXPECT_FATAL(io.data().read_section("objects", (*escape)["objects"], true),
               "Can't open data/objects/../rooms/hall.yaml (data/rooms/escape.yaml:2, object ../rooms/hall)");
  // A map without "id", or the empty name, is an inline entity without id.
  auto door = io.data().rules().open_document("data/objects/door.yaml");
  EXPECT_FATAL(io.data().read_section("objects", (*door)["use"], false),
               "id: required key missing; found effect, label, state (data/objects/door.yaml:20)");
}

// The written sign of the first value decides for both. With the entity at (100, 200), [+0, -50]
// gives (100, 150) and [-5, 0] gives (95, 200), while [10, +5] is the fixed point (10, 5) despite
// its second sign. A plain 0 and +0 therefore mean different things.
TEST_F(Common_rules, anchored_points_follow_the_entity_only_when_the_first_value_is_signed)
{
  auto position = content.set<Component::Absolute_position>("door", "position", Point(100, 200),
                                                            false);
  auto door = io.data().rules().open_document("data/objects/door.yaml");
  auto gallery = io.data().rules().open_document("data/objects/gallery.yaml");
  struct Case
  {
    // A reference into the parsed document, so door and gallery must stay alive while the cases
    // run.
    const Node& point;
    Point expected;
    Point after_move;
  };
  for (const auto& [point, expected, after_move] : std::vector<Case>{
         {(*door)["label"], Point(100, 150), Point(110, 160)},  // [+0, -50]
         {(*door)["view"], Point(0, -50), Point(0, -50)},       // [0, -50]
         {(*gallery)["label"], Point(10, 5), Point(10, 5)},     // [10, +5]
         {(*gallery)["view"], Point(95, 200), Point(105, 210)}, // [-5, 0]
       })
  {
    // Undoes the move made by the previous case, so that each point is read with the entity at
    // (100, 200).
    position->set(Point(100, 200));
    auto anchored = io.data().rules().read_anchored_point("door", "anchor", point);
    // The returned point is the stored component itself, and a further reading under the same key
    // takes the place of the one before.
    EXPECT_EQ(content.get<Component::Position>("door", "anchor"), anchored);
    EXPECT_EQ(anchored->value(), expected) << point.string();
    EXPECT_FALSE(anchored->is_interface());
    // Moving the entity by (10, 10) after the reading shows that an anchored point works out its
    // value when asked: (100, 150) becomes (110, 160), and fixed points do not move.
    position->set(Point(110, 210));
    EXPECT_EQ(anchored->value(), after_move) << point.string();
  }
  // A signed point needs the position it hangs on, so the entity's position has to be stored
  // before its label or view is read.
  EXPECT_FATAL(io.data().rules().read_anchored_point("nobody", "label", (*door)["label"]),
               "Cannot find nobody:position");
}

TEST_F(Common_rules, the_state_of_an_entity_is_the_stored_one_or_a_new_empty_text)
{
  // The new state is stored right away and counts as unaltered, so making it does not look like a
  // change of state to code that checks was_altered().
  auto made = io.data().rules().entity_state("chest");
  EXPECT_EQ(made->value(), "");
  EXPECT_FALSE(made->was_altered());
  EXPECT_EQ(content.get<Text>("chest", "state"), made);
  made->set("open");
  // A second call hands back the same component rather than a fresh one; otherwise "open" would be
  // lost.
  EXPECT_EQ(io.data().rules().entity_state("chest"), made);
  EXPECT_EQ(made->value(), "open");
}

namespace
{

using Room_requests = Game_data;
using Rooms = Game_data;
using Clean_up = Game_data;
using Objects = Game_data;
using Actions = Game_data;

} // namespace

// -- The room request ---------------------------------------------------------

TEST_F(Room_requests, a_text_a_variable_or_nothing_is_served_and_only_the_request_goes)
{
  // A frame without a request must leave no trace, neither a current room nor the mark of a new
  // one.
  harness.frame();
  EXPECT_FALSE(has("Game", "current_room"));
  EXPECT_FALSE(has("Game", "in_new_room"));

  // Serving the request removes Game:new_room but not the origin stored beside it, which stays
  // readable in the new room. A running speed-up ends with the change of room.
  content.set<Text>("Game", "new_room", "attic");
  content.set<Text>("Game", "new_room_origin", "stairs");
  content.emit("Time", "speedup");
  harness.frame();
  EXPECT_EQ(text("Game", "current_room"), "attic");
  EXPECT_FALSE(has("Game", "new_room"));
  EXPECT_EQ(text("Game", "new_room_origin"), "stairs");
  EXPECT_FALSE(has("Time", "speedup"));
  EXPECT_TRUE(has("Game", "clear_notifications"));

  // Here the request is a variable that leads to a text kept under another key. The room name is
  // read through it, and serving takes away the variable while the text it leads to stays.
  auto start = content.set<Text>("Game", "init_new_room", "hall");
  content.set<Component::Variable>("Game", "new_room", start);
  harness.frame();
  EXPECT_EQ(text("Game", "current_room"), "hall");
  EXPECT_FALSE(has("Game", "new_room"));
  EXPECT_EQ(content.get<Text>("Game", "init_new_room"), start);

  // Not a text: nothing happens and the request stays.
  content.set<Component::Simple<int>>("Game", "new_room", 3);
  harness.frame();
  EXPECT_EQ(text("Game", "current_room"), "hall");
  EXPECT_TRUE(has("Game", "new_room"));
}

// -- Rooms --------------------------------------------------------------------

TEST_F(Rooms, a_room_reads_its_sections_in_the_fixed_order_with_progress_after_each_entity)
{
  // The nine calls are five steps plus four entities. The attic, in a later test, gives the bare
  // five, so a change to the number of steps shows in both tests.
  io.read_room("hall");
  // Five steps and four entities.
  EXPECT_EQ(harness.loading_calls(), 9);
  EXPECT_EQ(text("Game", "current_room"), "hall");
  EXPECT_EQ(text("Game", "current_room_name"), "Great hall");
  auto background = content.get<Component::Image>("background", "image");
  EXPECT_EQ(background->z(), 0);
  EXPECT_EQ(background->collision(), Collision_type::BOX);
  EXPECT_EQ(content.get<Component::Position>("background", "position")->value(), Point(0, 0));
  EXPECT_TRUE(has("background", "ground_map"));
  EXPECT_FALSE(has("background", "2nd_ground_map"));
  // Raised here because the hall has a first ground map; the next test shows what happens to the
  // signal in rooms without one.
  EXPECT_TRUE(has("Player", "not_moved_yet"));
  EXPECT_TRUE(has("Game", "in_new_room"));
  EXPECT_TRUE(has("Window", "rescaled"));

  // Listed first in the file, the actions are still read after the objects:
  // door:label ends as the action's text, not the object's anchor.
  EXPECT_EQ(text("door", "label"), "Knock");
  EXPECT_EQ(text("door", "name"), "Door");
  EXPECT_EQ(steps("bell", "action"),
            (std::vector<std::string>{"play:[creak]", "set:[bell, open]"}));
}

// Three cases for Player:not_moved_yet: a first ground map raises it, a second map alone leaves it
// as it was, and a room with neither removes it.
TEST_F(Rooms, ground_maps_one_two_or_none)
{
  io.read_room("cellar");
  EXPECT_FALSE(has("background", "ground_map"));
  EXPECT_TRUE(has("background", "2nd_ground_map"));
  EXPECT_FALSE(has("Player", "not_moved_yet"));
  // Raised by hand, so that the second reading of the cellar shows the signal is left alone, not
  // just absent as it was after the first.
  content.emit("Player", "not_moved_yet");
  io.read_room("cellar");
  EXPECT_TRUE(has("Player", "not_moved_yet"));

  // The attic has no background picture or maps, so what the cellar stored under "background" must
  // be gone and not show through.
  io.read_room("attic");
  for (const char* component : {"image", "ground_map", "2nd_ground_map"})
    EXPECT_FALSE(has("background", component)) << component;
  EXPECT_FALSE(has("Player", "not_moved_yet"));
}

TEST_F(Rooms, a_revisit_keeps_the_state_and_the_position)
{
  io.read_room("hall");
  auto state = content.get<Text>("door", "state");
  EXPECT_EQ(state->value(), "closed");
  // A first state that comes from an object's document counts as unaltered; only a later set() is
  // a change.
  EXPECT_FALSE(state->was_altered());
  state->set("open");
  // Differs from the (100, 200) of the door's document, so a position read anew on the revisit
  // would be noticed.
  content.get<Component::Position>("door", "position")->set(Point(300, 210));

  // The room in between drops the door's name and picture, so whatever the hall shows afterwards
  // has been read again.
  io.read_room("attic");
  EXPECT_FALSE(has("door", "name"));
  EXPECT_FALSE(has("door", "image"));
  io.read_room("hall");
  EXPECT_EQ(text("door", "state"), "open");
  EXPECT_EQ(content.get<Component::Position>("door", "position")->value(), Point(300, 210));
  // The door is 10 wide when closed and 12 when open. The width of 12 shows that the picture read
  // again follows the state kept from the first visit.
  EXPECT_EQ(content.get<Component::Image>("door", "image")->width(), 12);
}

TEST_F(Rooms, a_phone_number_added_in_a_room_is_callable_at_once)
{
  // The room is read before the number is in the list, so reading the room cannot have loaded the
  // action; it has to come from run() answering the "added" signal, which is used up by that.
  io.read_room("attic");
  content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551234"});
  content.emit("phone_numbers", "added");
  io.run();
  EXPECT_EQ(steps("5551234", "action"), std::vector<std::string>{"talk:[mum]"});
  EXPECT_FALSE(content.signal("phone_numbers", "added"));
}

TEST_F(Rooms, inventory_objects_and_phone_actions_are_read_only_when_missing)
{
  // The coin has no components yet and must be read from its document. The medal already has a
  // name and must be left as it is.
  auto inventory = content.get<Component::Inventory>("Game", "inventory");
  inventory->add("coin");
  inventory->add("medal");
  // A global item keeps its components through the clean-up.
  content.emit("medal", "is_global");
  content.set<Text>("medal", "name", "Medal");
  content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551234"});
  io.read_room("attic");
  EXPECT_EQ(text("coin", "name"), "Coin");
  EXPECT_EQ(text("medal", "name"), "Medal");
  EXPECT_EQ(steps("5551234", "action"), std::vector<std::string>{"talk:[mum]"});
  // Loading callbacks are for the room's own steps and entities only.
  EXPECT_EQ(harness.loading_calls(), 5);

  // A known number's action outlives rooms and is not read again.
  content.get<Component::Action>("5551234", "action")->add("hang_up", {});
  io.read_room("attic");
  EXPECT_EQ(steps("5551234", "action"), (std::vector<std::string>{"talk:[mum]", "hang_up:[]"}));

  // No place follows this message, unlike the one for a room's own object, since the name comes
  // from the inventory and not from a line of a document.
  inventory->add("ghost");
  EXPECT_FATAL(io.read_room("attic"), "Can't open data/objects/ghost.yaml");
  // Taken out again so that the next failure can come from the unknown phone number alone.
  inventory->remove("ghost");
  content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"000"});
  EXPECT_FATAL(io.read_room("attic"), "Can't open data/actions/000.yaml");
}

TEST_F(Rooms, missing_documents_end_with_their_name)
{
  // A missing room gets its own wording with the room's name first; missing objects are reported
  // by path and by the place that names them.
  EXPECT_FATAL(io.read_room("cave"), "cave is no room of the game (no data/rooms/cave.yaml)");
  EXPECT_FATAL(io.read_room("ghost"),
               "Can't open data/objects/ghost.yaml (data/rooms/ghost.yaml:2, object ghost)");
  EXPECT_FATAL(io.read_room("escape"), "Can't open data/objects/../rooms/hall.yaml "
                                       "(data/rooms/escape.yaml:2, object ../rooms/hall)");
  // Progress is reported through this component, so read_room cannot do without it, even for a
  // room without entities.
  content.remove("Game", "loading_callback");
  EXPECT_FATAL(io.read_room("attic"), "Cannot find Game:loading_callback");
}

// The order counts: reading an object's verbs passes the global mark on to them, so an entity
// marked too late would keep its own components but lose its verbs at the next change of room.
TEST_F(Rooms, global_entities_are_marked_before_their_reader_runs)
{
  io.data().read_init_global_items(*io.data().rules().open_document("data/init.yaml"));
  EXPECT_TRUE(has("lamp", "is_global"));
  EXPECT_TRUE(has("radio", "is_global"));
  // The lamp's verbs saw the signal already.
  for (const char* verb : {"lamp_look", "lamp_take"})
    EXPECT_TRUE(has(verb, "is_global")) << verb;
  // Reading a room runs the ordinary clean-up, which the lamp and its verbs have to outlive.
  io.read_room("attic");
  EXPECT_EQ(text("lamp", "name"), "Lamp");
  EXPECT_EQ(text("lamp_look", "label"), "Lamp");
}

// -- Clean-up -----------------------------------------------------------------

TEST_F(Clean_up, what_each_mode_keeps)
{
  struct Case
  {
    std::string entity, component;
    // Whether the key is still there after the ordinary clean-up and after the full reset.
    bool ordinary, reset;
  };
  // Two groups stand out: Interface keys and named functions outlive both modes, while progress
  // such as states, positions, integers, globals and known phone numbers outlives a change of room
  // but not a reset. Pictures, comments and finishing actions go in both.
  const std::vector<Case> cases = {
    {"Interface", "thing", true, true},
    {"globe", "name", true, false},
    {"phone_numbers", "list", true, false},
    {"5551234", "action", true, false},
    {"Finishing_bob", "action", false, false},
    {"Comment_0", "image", false, false},
    {"Commentary", "text", false, false},
    {"chest", "state", true, false},
    {"chest", "position", true, false},
    {"chest", "signal", true, false},
    {"chest", "resume_at", true, false},
    {"chest", "image", false, false},
    {"chest", "count", true, false},
    {"chest", "score", true, false},
    {"Comment_x", "function", true, true},
    {"2go", "function", true, true},
    {"_x", "function", true, true},
  };
  // Both modes start from freshly seeded keys, so the reset's result does not depend on what the
  // first pass left.
  for (const bool reset : {false, true})
  {
    // All keys start as bare signals, so chest:state or chest:resume_at is kept for its name, not
    // its type. The chest's count and score are replaced by integers further down and are kept for
    // their type.
    for (const auto& seeded : cases)
      content.set<Component::Signal>(seeded.entity, seeded.component);
    content.emit("globe", "is_global");
    // The list is what makes 5551234 a known number; its action is kept because of this entry.
    content.set<Component::Vector>("phone_numbers", "list", std::vector<std::string>{"5551234"});
    content.set<Component::Simple<int>>("chest", "count", 3);
    // An integer behind a conditional counts as one.
    content.set<Component::Variable>("chest", "score",
                                     std::make_shared<Component::Simple<int>>("x", "y", 1));
    // This signal is what turns the same clean_content() call into a full reset.
    if (reset)
      content.emit("Game", "reset");
    io.data().clean_content();
    for (const auto& [entity, component, ordinary, after_reset] : cases)
      EXPECT_EQ(has(entity, component), reset ? after_reset : ordinary)
        << entity << ":" << component << (reset ? " after a reset" : "");
  }
}

TEST_F(Clean_up, the_full_reset_returns_the_game_to_its_start)
{
  // Puts dialog on top of the status stack in place of what was there. After the reset, locked
  // must be on top with idle beneath it.
  auto status = content.get<Component::Status>(GAME_STATUS);
  status->pop();
  status->push(Status::dialog);
  content.get<Component::Position>("Camera", "position")->set(Point(40, 50));
  auto zoom = content.get<Component::Simple<double>>("Camera", "zoom");
  zoom->set(2.0);
  // Clears the mark left by set(2.0), so that was_altered() further down can be true only through
  // the reset itself.
  zoom->mark_as_unaltered();
  auto logic = content.get<Component::Action>("Logic", "action");
  logic->add("wait", {"1"});
  logic->launch();
  content.emit("Character", "action");
  content.emit("Character", "triggered_action");
  content.emit("Game", "current_dialog");
  content.set<Text>("Player", "name", "bob");
  content.set<Text>("Follower", "name", "ann");
  auto inventory = content.get<Component::Inventory>("Game", "inventory");
  // The pointer is kept, so the picture can still be checked after the reset whatever becomes of
  // its key.
  auto coin = content.set<Component::Image>("Coin", "image", 2, 2, 0, 0, 0, 255);
  inventory->add("Coin");
  // Carried in a state without picture.
  inventory->add("feather");
  // Earned in the game left: the platform took one, not the other.
  content.set<Component::Vector>("Achievements", "list", std::vector<std::string>{"ACH_A", "ACH_B"});
  content.set<Text>("ACH_A", "text", "Found it");
  for (const char* id : {"ACH_A", "ACH_B"})
    content.emit(id, "done");
  // Only the second achievement carries both marks, so the reset is tested on one that is done and
  // on one that is done and stored.
  content.emit("ACH_B", "stored");

  content.emit("Game", "reset");
  io.data().clean_content();

  auto blackscreen = content.get<Component::Image>("Blackscreen", "image");
  EXPECT_TRUE(blackscreen->on());
  EXPECT_EQ(blackscreen->alpha(), 255);
  EXPECT_EQ(content.get<Component::Position>("Camera", "position")->value(), Point(0, 0));
  EXPECT_EQ(zoom->value(), 1.0);
  EXPECT_TRUE(zoom->was_altered());
  EXPECT_TRUE(status->is(Status::locked));
  EXPECT_TRUE(status->was(Status::idle));
  EXPECT_EQ(logic->size(), 0u);
  EXPECT_FALSE(logic->on());
  for (const auto& [entity, component] : std::vector<std::pair<std::string, std::string>>{
         {"Character", "action"},
         {"Character", "triggered_action"},
         {"Game", "current_dialog"},
         {"Player", "name"},
         {"Follower", "name"}})
    EXPECT_FALSE(has(entity, component)) << entity << ":" << component;
  EXPECT_EQ(inventory->size(), 0u);
  EXPECT_FALSE(coin->on());
  // A new game has earned nothing yet; the achievements themselves stay.
  for (const char* id : {"ACH_A", "ACH_B"})
    for (const char* mark : {"done", "stored"})
      EXPECT_FALSE(has(id, mark)) << id << ":" << mark;
  EXPECT_EQ(text("ACH_A", "text"), "Found it");
  // The reset uses up its own signal; if it stayed, the next clean-up would wipe the game again.
  EXPECT_FALSE(has("Game", "reset"));
  // The global entities are read again.
  EXPECT_TRUE(has("lamp", "is_global"));
  EXPECT_EQ(text("lamp", "name"), "Lamp");
  EXPECT_TRUE(has("Game", "clear_managers"));
  EXPECT_TRUE(has("Dialog", "clean"));
}

TEST_F(Clean_up, missing_engine_components_end_naming_their_key)
{
  // A store without the harness's start components. Adding the missing one after each failure
  // shows the order of the look-ups: the inventory even without a reset, then the blackscreen,
  // then the camera's position.
  Content bare;
  System::File_IO reader(bare, Packaged_asset_manager::served());
  EXPECT_FATAL(reader.data().clean_content(), "Cannot find Game:inventory");
  bare.set<Component::Inventory>("Game", "inventory");
  bare.emit("Game", "reset");
  EXPECT_FATAL(reader.data().clean_content(), "Cannot find Blackscreen:image");
  bare.set<Component::Image>("Blackscreen", "image", 2, 2, 0, 0, 0, 255);
  // Raised again so that a reset is asked for whether or not the failed attempt had already used
  // up the signal.
  bare.emit("Game", "reset");
  EXPECT_FATAL(reader.data().clean_content(), "Cannot find Camera:position");
  bare.clear();
}

// -- Objects and their verbs --------------------------------------------------

TEST_F(Objects, each_kind_of_state_picture)
{
  io.data().objects().read_object("gallery", io.data().rules().open_document("data/objects/gallery.yaml")->root());
  auto state = content.get<Text>("gallery", "state");
  // With nothing stored before, the document's first state is taken, and as with the door it does
  // not count as altered.
  EXPECT_EQ(state->value(), "skin");
  EXPECT_FALSE(state->was_altered());
  EXPECT_FALSE(has("gallery", "reach_factor"));

  struct Case
  {
    const char* state;
    int width, height;
    Point origin;
    int z;
    int alpha;
  };
  // Origins sit at the middle of the lower edge, so 10 x 20 gives (5, 20) and 40 x 60 gives (20,
  // 60). The inventory picture is held by its centre instead, 6 x 6 giving (3, 3), and is drawn at
  // panel depth. The mask differs by its alpha of 0.
  for (const auto& [id, width, height, origin, z, alpha] : std::vector<Case>{
         {"skin", 10, 20, Point(5, 20), 7, 255},
         {"inventory_coin", 6, 6, Point(3, 3), Depth::panel_detail, 255},
         {"mask", 10, 10, Point(5, 10), 7, 0},
         // Invisible through its transparent pixels.
         {"zone", 40, 60, Point(20, 60), 7, 255},
         {"burning", 2, 4, Point(1, 4), 7, 255},
       })
  {
    // Setting the state is enough to switch pictures; the object is read once, before the loop.
    state->set(id);
    auto image = content.get<Component::Image>("gallery", "image");
    EXPECT_EQ(image->entity(), "gallery");
    // The picture keeps the key it was made with, while it is reached through the conditional
    // stored under "image".
    EXPECT_EQ(image->component(), "conditional_image");
    EXPECT_EQ(image->width(), width) << id;
    EXPECT_EQ(image->height(), height) << id;
    EXPECT_EQ(image->origin(), origin) << id;
    EXPECT_EQ(image->z(), z) << id;
    EXPECT_EQ(image->alpha(), alpha) << id;
    EXPECT_EQ(image->collision(), Collision_type::BOX) << id;
  }
  state->set("burning");
  auto flame = content.get<Component::Animation>("gallery", "image");
  EXPECT_EQ(flame->frames().size(), 4u);
  EXPECT_EQ(flame->frames()[3].duration, 2);
  EXPECT_TRUE(flame->loop());
  // A state without a picture leads to no image. request() is used because it answers with null
  // here.
  state->set("none");
  EXPECT_EQ(content.request<Component::Image>("gallery", "image"), nullptr);
}

TEST_F(Objects, name_points_and_first_state_of_an_object)
{
  io.data().objects().read_object("door", io.data().rules().open_document("data/objects/door.yaml")->root());
  EXPECT_EQ(text("door", "name"), "Door");
  auto position = content.get<Component::Absolute_position>("door", "position");
  EXPECT_EQ(position->value(), Point(100, 200));
  EXPECT_FALSE(position->is_interface());
  // The label is written [+0, -50] and so hangs on the position: (100 + 0, 200 - 50). The view [0,
  // -50] has no sign on its first value and is a fixed point.
  EXPECT_EQ(content.get<Component::Position>("door", "label")->value(), Point(100, 150));
  EXPECT_EQ(content.get<Component::Position>("door", "view")->value(), Point(0, -50));
  EXPECT_EQ(content.value<Component::Simple<double>>("door", "reach_factor"), 1.5);
  // The first of two "closed" states gives the picture; the object is hit pixel by pixel.
  auto image = content.get<Component::Image>("door", "image");
  EXPECT_EQ(image->width(), 10);
  EXPECT_EQ(image->collision(), Collision_type::PIXEL_PERFECT);
  content.get<Text>("door", "state")->set("gone");
  EXPECT_EQ(content.request<Component::Image>("door", "image"), nullptr);

  // A stored state and position stay; the position only leaves the interface.
  position->set(Point(1, 2));
  position->is_interface() = true;
  io.data().objects().read_object("door", io.data().rules().open_document("data/objects/door.yaml")->root());
  EXPECT_EQ(text("door", "state"), "gone");
  EXPECT_EQ(position->value(), Point(1, 2));
  EXPECT_FALSE(position->is_interface());
}

TEST_F(Objects, a_frame_count_beyond_the_strip_ends_naming_the_picture)
{
  // Forty cells across 8 pixels would leave less than one pixel per cell, so the count is refused
  // when the object is read and not when a frame is drawn.
  EXPECT_FATAL(io.data().objects().read_object("bonfire", io.data().rules().open_document("data/objects/bonfire.yaml")->root()),
               "Animation images/objects/flame.png has 40 x 1 cells on a sheet of 8 x 4 "
               "pixels (data/objects/bonfire.yaml:8, state burning)");
}

TEST_F(Objects, verbs_plain_by_state_with_a_second_object_and_sides)
{
  io.data().objects().read_object("door", io.data().rules().open_document("data/objects/door.yaml")->root());
  // Each verb is stored as an entity of its own, named after the object and the verb, with a label
  // and an action.
  EXPECT_EQ(text("door_look", "label"), "Look at the door");
  EXPECT_EQ(steps("door_look", "action"), std::vector<std::string>{"talk:[door, A door.]"});

  // By state: closed runs the expanded function, open has a label and no script.
  EXPECT_EQ(text("door_use", "label"), "Open");
  EXPECT_EQ(steps("door_use", "action"),
            (std::vector<std::string>{"play:[creak]", "set:[door, open]"}));
  // The verb's label and action both hang on the door's state, so this one change switches them
  // together.
  content.get<Text>("door", "state")->set("open");
  EXPECT_EQ(text("door_use", "label"), "Close");
  EXPECT_EQ(content.request<Component::Action>("door_use", "action"), nullptr);

  // With a second object, the action is stored under a key that ends in that object's name, while
  // the label is shared under door_inventory.
  EXPECT_EQ(steps("door_inventory_key", "action"), std::vector<std::string>{"unlock:[door]"});
  EXPECT_EQ(steps("door_inventory_rope", "action"), std::vector<std::string>{"talk:[door, No.]"});
  EXPECT_EQ(text("door_inventory", "label"), "Tie the rope");
  EXPECT_TRUE(content.value<Component::Boolean>("door_goto", "right"));
  EXPECT_FALSE(has("door_goto", "is_global"));

  // A state entry without label: the state maps to no label.
  content.emit("lamp", "is_global");
  io.data().objects().read_object("lamp", io.data().rules().open_document("data/objects/lamp.yaml")->root());
  // The key is there, but the state leads to no text, which is why has() and request() differ.
  EXPECT_TRUE(has("lamp_take", "label"));
  EXPECT_EQ(content.request<Text>("lamp_take", "label"), nullptr);
  EXPECT_EQ(steps("lamp_take", "action"), std::vector<std::string>{"talk:[lamp, Hot.]"});

  auto door = io.data().rules().open_document("data/objects/door.yaml");
  // The verb reader looks up the state and does not make one, so a verb that depends on states
  // needs the entity's state stored beforehand.
  EXPECT_FATAL(io.data().objects().read_object_action("nobody", "use", (*door)["use"]), "Cannot find nobody:state");
}

// -- Actions and named functions ----------------------------------------------

TEST_F(Actions, plain_by_state_and_by_input_mode)
{
  // An action document writes to the entity itself, door:label and door:action, and not to a verb
  // entity such as door_use.
  io.data().objects().read_action("door", io.data().rules().open_document("data/actions/door.yaml")->root());
  EXPECT_EQ(text("door", "label"), "Knock");
  EXPECT_EQ(steps("door", "action"), std::vector<std::string>{"talk:[door, Knock knock.]"});
  // Where the data write it, as the reading names it, for the messages of
  // the running step.
  EXPECT_EQ(content.get<Component::Action>("door", "action")->first_step().place()->words,
            "data/actions/door.yaml:3, step 1");

  // States win over modes; the first state is stored as a change.
  io.data().objects().read_action("chest", io.data().rules().open_document("data/actions/chest.yaml")->root());
  auto state = content.get<Text>("chest", "state");
  EXPECT_EQ(state->value(), "shut");
  // The opposite of an object's first state, which is stored as unaltered. Code that reacts to
  // altered states will see this one.
  EXPECT_TRUE(state->was_altered());
  EXPECT_EQ(steps("chest", "action"), std::vector<std::string>{"talk:[chest, Shut.]"});
  state->set("ajar");
  EXPECT_EQ(steps("chest", "action"), (std::vector<std::string>{"lock:[]", "talk:[single]"}));
  // A second reading must not put the state back to "shut"; the first state is used only where
  // none has been set.
  io.data().objects().read_action("chest", io.data().rules().open_document("data/actions/chest.yaml")->root());
  EXPECT_EQ(text("chest", "state"), "ajar");

  io.data().objects().read_action("radio", io.data().rules().open_document("data/actions/radio.yaml")->root());
  auto mode = content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  for (const auto& [input_mode, expected] : std::vector<std::pair<Input_mode, std::string>>{
         {Input_mode::mouse, "play:[click]"},
         {Input_mode::touchscreen, "play:[tap]"},
         {Input_mode::gamepad, "play:[rumble]"}})
  {
    // The stored action follows the mode at once; the radio's document is not read again between
    // the cases.
    mode->set(input_mode);
    EXPECT_EQ(steps("radio", "action"), std::vector<std::string>{expected});
  }
  EXPECT_FATAL(io.data().objects().read_action("bad", io.data().rules().open_document("data/actions/bad_mode.yaml")->root()),
               "Invalid mode Keyboard (data/actions/bad_mode.yaml:2)");
}

TEST_F(Actions, function_calls_and_their_arguments)
{
  // These keys carry a capital first letter where there is one to raise. Calls may write it small:
  // "open_door" finds Open_door, and "éclair" finds Éclair, so raising the letter has to work
  // beyond ASCII.
  for (const char* id : {"Open_door", "Éclair", "Comment_x", "2go"})
    EXPECT_TRUE(has(id, "function")) << id;

  struct Case
  {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  // The first entry names the function and the rest fill ARG0, ARG1 and so on. For open_door,
  // "creak" is ARG0 and "door1" is ARG1. Values left over, like "c" in the second case, are
  // ignored.
  for (const auto& [args, expected] : std::vector<Case>{
         {{"open_door", "creak", "door1"}, {"play:[creak]", "set:[door1, open]"}},
         {{"Open_door", "a", "b", "c"}, {"play:[a]", "set:[b, open]"}},
         {{"éclair", "x"}, {"talk:[x]"}},
         // A call inside a function is expanded when the function is read.
         {{"2go"}, {"play:[x]", "set:[y, open]"}},
       })
  {
    // A fresh action that is not in the store, so the steps compared are those of this call alone.
    Component::Action action("test", "action");
    io.data().scripts().parse_function(args, action);
    std::vector<std::string> got;
    for (const auto& step : action)
      got.push_back(step.to_string());
    EXPECT_EQ(got, expected) << args[0];
  }

  struct Failure
  {
    std::vector<std::string> args;
    std::string message;
  };
  // Numbers outside the given values are refused, not wrapped. ARG4294967296 is 2 to the power of
  // 32, which would become 0 in 32 bits and wrongly pick "x"; the message must show the number as
  // written. An empty list is reported before a name is looked for.
  for (const auto& [args, message] : std::vector<Failure>{
         {{"open_door", "creak"}, "Function open_door has no value for ARG1"},
         {{"back", "x"}, "Function back has no value for ARG-1"},
         {{"far", "x"}, "Function far has no value for ARG4294967296"},
         {{"ghost"}, "func: ghost is no function of the list functions of data/init.yaml"},
         {{}, "A func step names no function"},
       })
  {
    Component::Action action("test", "action");
    EXPECT_FATAL(io.data().scripts().parse_function(args, action), message);
  }
}
