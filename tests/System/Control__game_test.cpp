#include "System/pointer_world.hpp"

#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Logic.hpp>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

// The packed study read by the room loader, with the real logic running
// what the pointer triggers in the same frame; the selector's and the
// bar's pictures are stand-ins until the interface draws them.
class Control_game : public Pointer_world
{
protected:
  Control_game()
    : Pointer_world(Input_mode::mouse, "pointer")
  {
    // The pictures load into the renderer's memory: the window opens, unseen.
    graphic.init();
    h.add<System::Logic>();
    c.set<Text>("Player", "name", "hero");
    c.set<Component::Action>("Logic", "action");
    c.get<Component::Inventory>("Game", "inventory")->add("coin");
    // The room loads under the locked status, which the logic then leaves;
    // the animation system would take the room's signal away.
    status(Status::locked);
    io.read_room("study");
    h.frame();
    c.receive("Game", "in_new_room");
  }
  // Clicks a stand-in of the selector's image of that name.
  void choose(const std::string& entity)
  {
    button(entity, 800, 100);
    click(850, 125);
    c.remove(entity, "image");
  }
  bool ran(const std::string& signal) { return c.receive(signal, "signal"); }

  System::File_IO& io = h.add<System::File_IO>();
  System::Graphic graphic{c};
};

// The vase stands at x 250 to 350, y 400 to 500; the door at x 1150 to
// 1250, y 400 to 600; the carried coin lies on the bar at (500, 1000).

TEST_F(Control_game, a_verb_chosen_on_an_object_runs_its_action_or_the_default)
{
  hover(300, 450);
  EXPECT_EQ(text("Interface", "active_object"), "vase");
  click(300, 450);
  EXPECT_EQ(stack(), " action idle");
  choose("vase_look_label");
  EXPECT_TRUE(ran("vase_seen"));
  EXPECT_EQ(stack(), " idle");

  click(300, 450);
  choose("vase_take_button_back");
  EXPECT_TRUE(ran("taken_by_default"));
}

TEST_F(Control_game, an_exit_is_taken_at_once_unless_an_object_is_held)
{
  c.set<Text>("Interface", "source_object", "coin");
  click(1200, 500);
  EXPECT_FALSE(has("Interface", "source_object"));
  EXPECT_FALSE(ran("door_taken"));
  EXPECT_FALSE(c.signal("Cursor", "clicked"));

  click(1200, 500);
  EXPECT_TRUE(ran("door_taken"));
  EXPECT_EQ(stack(), " idle");
}

TEST_F(Control_game, a_carried_object_is_used_on_a_room_object)
{
  click(300, 450);
  choose("vase_inventory_label");
  EXPECT_EQ(stack(), " object idle");
  click(500, 1000);
  EXPECT_TRUE(ran("coin_in_vase"));
  EXPECT_EQ(text("Click", "target"), "vase");
  EXPECT_EQ(stack(), " idle");

  // Held for use, the coin goes on the vase by a click in the room.
  status(Status::inventory_action);
  choose("coin_combine_label");
  click(300, 450);
  EXPECT_TRUE(ran("coin_in_vase"));
  EXPECT_FALSE(has("Interface", "source_object"));
}

} // namespace
