/*
 * Reads the packed game's Yaml documents through File_IO and checks what arrives in the content
 * store. Each test opens a document, hands one of its nodes to a read method, then looks the
 * resulting components up by entity and component name. The store belongs to the harness and is
 * shared by File_IO and the fixture, so the tests see exactly what the reader stored. Failures are
 * fatal errors, and their messages are compared too.
 */
#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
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
  // The base set-up runs first because the Blackscreen image needs the video layer.
  void SetUp() override
  {
    Video::SetUp();
    content.set<Component::Image>("Blackscreen", "image", 4, 4, 0, 0, 0, 0)->on() = false;
    content.set<Component::Action>("Logic", "action");
    content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                               Input_mode::mouse);
    io.read_init_functions(*io.open_document("data/init.yaml"));
  }
  // Images go before the renderer does.
  void TearDown() override
  {
    content.clear();
    Video::TearDown();
  }

  std::string text(const std::string& entity, const std::string& component)
  {
    return content.value<Text>(entity, component);
  }
  // The steps of an action as "function:[args]" texts.
  std::vector<std::string> steps(const std::string& entity, const std::string& component)
  {
    std::vector<std::string> out;
    for (const auto& step : *content.get<Component::Action>(entity, component))
      out.push_back(step.to_string());
    return out;
  }

  // Members are initialised in the order declared, and the two references below are taken from the
  // harness, so it has to stay first.
  Tavlin::Test::Frame_harness harness{"rooms"};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
};

using Common_rules = Game_data;

} // namespace

TEST_F(Common_rules, documents_are_members_found_by_their_exact_name)
{
  EXPECT_EQ((*io.open_document("data/rooms/attic.yaml"))["name"].string(), "Attic");
  EXPECT_FATAL(io.open_document("data/rooms/cave.yaml"), "Can't open data/rooms/cave.yaml");
  // Resolved as a file path, this would lead to the attic document opened above. It fails because
  // the name is looked up as written, without folding the "..".
  EXPECT_FATAL(io.open_document("data/objects/../rooms/attic.yaml"),
               "Can't open data/objects/../rooms/attic.yaml");
}

TEST_F(Common_rules, a_section_reads_named_and_inline_entities_with_progress)
{
  auto hall = io.open_document("data/rooms/hall.yaml");
  io.read_section("objects", (*hall)["objects"], true);
  EXPECT_EQ(text("door", "name"), "Door");
  EXPECT_EQ(text("key", "name"), "Key");
  EXPECT_EQ(harness.loading_calls(), 2);

  // The counter is cumulative, so staying at 2 means this second pass reported no progress.
  io.read_section("objects", (*hall)["objects"], false);
  EXPECT_EQ(harness.loading_calls(), 2);

  auto ghost = io.open_document("data/rooms/ghost.yaml");
  EXPECT_FATAL(io.read_section("objects", (*ghost)["objects"], true),
               "Can't open data/objects/ghost.yaml");
  // The message shows how an id becomes a name: "data/objects/", the id, then ".yaml".
  auto escape = io.open_document("data/rooms/escape.yaml");
  EXPECT_FATAL(io.read_section("objects", (*escape)["objects"], true),
               "Can't open data/objects/../rooms/hall.yaml");
  // A map without "id", or the empty name, is an inline entity without id.
  auto door = io.open_document("data/objects/door.yaml");
  EXPECT_FATAL(io.read_section("objects", (*door)["use"], false),
               "Value id not found in Yaml input ");
}

TEST_F(Common_rules, anchored_points_follow_the_entity_only_when_the_first_value_is_signed)
{
  auto position = content.set<Component::Absolute_position>("door", "position", Point(100, 200),
                                                            false);
  auto door = io.open_document("data/objects/door.yaml");
  auto gallery = io.open_document("data/objects/gallery.yaml");
  struct Case
  {
    // A reference, so the node it is bound to must outlive the loop.
    const Node& point;
    Point expected;
    Point after_move;
  };
  // With the door at (100, 200), [+0, -50] gives (100, 150), and (110, 160) once the door is at
  // (110, 210). In [0, -50] and [10, +5] only the second value is signed, so both stay fixed
  // points.
  for (const auto& [point, expected, after_move] : std::vector<Case>{
         {(*door)["label"], Point(100, 150), Point(110, 160)},  // [+0, -50]
         {(*door)["view"], Point(0, -50), Point(0, -50)},       // [0, -50]
         {(*gallery)["label"], Point(10, 5), Point(10, 5)},     // [10, +5]
         {(*gallery)["view"], Point(95, 200), Point(105, 210)}, // [-5, 0]
       })
  {
    // The previous pass left the door at (110, 210), while the expected values count from (100,
    // 200).
    position->set(Point(100, 200));
    auto anchored = io.read_anchored_point("door", "anchor", point);
    EXPECT_EQ(content.get<Component::Position>("door", "anchor"), anchored);
    EXPECT_EQ(anchored->value(), expected) << point.string();
    EXPECT_FALSE(anchored->is_interface());
    // Moving the door after the read tells a live link from a sum worked out once.
    position->set(Point(110, 210));
    EXPECT_EQ(anchored->value(), after_move) << point.string();
  }
  // This label starts with a sign, so it needs the position of its entity, and "nobody" has none.
  EXPECT_FATAL(io.read_anchored_point("nobody", "label", (*door)["label"]),
               "Cannot find nobody:position");
}

TEST_F(Common_rules, the_state_of_an_entity_is_the_stored_one_or_a_new_empty_text)
{
  auto made = io.entity_state("chest");
  EXPECT_EQ(made->value(), "");
  EXPECT_FALSE(made->was_altered());
  EXPECT_EQ(content.get<Text>("chest", "state"), made);
  made->set("open");
  // The same component comes back, so asking again does not reset "open" to the empty text.
  EXPECT_EQ(io.entity_state("chest"), made);
  EXPECT_EQ(made->value(), "open");
}
