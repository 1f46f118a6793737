/*
 * Plays the control system's gamepad handling in a simulated world, through the idle status,
 * action selector, inventory bar, dialogs, code locks, windows and menus. A test stores what the
 * status needs, enters it, then moves the stick or presses shoulders and face buttons. It judges
 * the outcome by the status stack, the triggered action and the texts and signals left in the
 * store. Order matters: what a status chooses on its first frame depends on what was stored before
 * it, and receive() takes a signal away where signal() only looks, so a later check sees only new
 * ones.
 */
#include "System/gamepad_world.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Menu.hpp>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

using Index = Component::Simple<int>;

// Adds nothing to the world; its name groups the tests of the idle status.
class Control_gamepad_idle : public Gamepad_world
{
};

// The inventory bar and the choice of an object to use on something.
class Control_gamepad_choices : public Gamepad_world
{
protected:
  // Names the items by index, item0 onwards, so that a table of cases can refer to them by number.
  void carry_many(int count)
  {
    for (int i = 0; i < count; ++i)
      carry("item" + std::to_string(i));
  }
  std::string active() { return text("Interface", "active_object"); }
};

// The statuses that cover the room: dialogs, code locks and windows.
class Control_gamepad_screens : public Gamepad_world
{
protected:
  // Gives -1 when no highlight is stored, so 0 can only mean the first choice.
  int highlighted() { return c.value<Index>("Interface", "active_dialog_item", -1); }
  // Opens a dialog with that many choices. They share one text, since only their number matters to
  // moving and choosing.
  void dialog(int choices)
  {
    c.set<Component::Vector>("Dialog", "choices", std::vector<std::string>(choices, "line"));
    set_text("Game", "current_dialog", "chat");
    status(Status::dialog);
    // The highlight is put on the first choice in this frame, so the choices have to be stored
    // before it.
    h.frame();
  }
};

} // namespace

// The stick, the confirm button and the controller.

TEST_F(Control_gamepad_screens, a_stick_deflection_is_one_step)
{
  dialog(3);
  ASSERT_EQ(highlighted(), 0);
  stick(0, 1);
  EXPECT_EQ(highlighted(), 1);
  // The stick is still held down: five more frames add no step.
  h.frames(5);
  EXPECT_EQ(highlighted(), 1);
  // Turning without passing through rest is the same deflection.
  stick(1, 0);
  stick(0, 1);
  EXPECT_EQ(highlighted(), 1);
  // Only rest ends the deflection, so the next push down counts and moves from 1 to 2.
  stick(0, 0);
  stick(0, 1);
  EXPECT_EQ(highlighted(), 2);
  // The handler has taken the signal of the step, so no later frame can act on it again.
  EXPECT_FALSE(c.signal("Stick", "moved"));
}

TEST_F(Control_gamepad_screens, a_stick_at_rest_when_read_gives_no_step_but_holds_the_latch)
{
  dialog(3);
  stick(0, 1);
  // A new status clears the latch while the stick is still deflected; its
  // release is read as a step of no direction.
  enter(Status::dialog);
  h.frame();
  ASSERT_EQ(highlighted(), 0);
  stick(0, 0);
  EXPECT_EQ(highlighted(), 0);
  // The release above took the latch, so this push is ignored and the highlight stays at 0.
  stick(0, -1);
  EXPECT_EQ(highlighted(), 0);
  stick(0, 0);
  stick(0, -1);
  // After a rest that freed the latch, up counts again and wraps from 0 to the last of three
  // choices.
  EXPECT_EQ(highlighted(), 2);
}

TEST_F(Control_gamepad_choices, confirm_and_cancel_follow_the_active_controller)
{
  // One press while choosing an item to use on the vase, and what it should come to.
  struct Case
  {
    int controller;  // -1 none, 0 confirms on the right, 1 at the bottom
    const char* key;
    const char* outcome;  // "confirm", "cancel" or "nothing"
  };
  const Case cases[] = {
    {-1, "inventory", "confirm"}, {-1, "look", "cancel"}, {1, "inventory", "confirm"}, {1, "look", "cancel"},
    {0, "look", "confirm"},       {0, "inventory", "cancel"}, {-1, "move", "nothing"}, {0, "take", "nothing"},
  };
  carry("coin");
  for (const auto& k : cases)
  {
    // Forgets the controller of the case before; without this the -1 cases would run with
    // whichever was set last.
    c.remove("Gamepad", "id", true);
    if (k.controller >= 0)
      controller(k.controller == 1);
    c.remove("Character", "triggered_action", true);
    enter(Status::object);
    // No action is registered for the coin on the vase, so a confirm falls back to
    // Default_inventory.
    set_text("Interface", "target_object", "vase");
    press(k.key);
    // The action is looked at first because a confirm also returns to idle; idle without an action
    // is a cancel.
    const std::string outcome = triggered() == "Default_inventory" ? "confirm"
                                : stack() == " idle"                ? "cancel"
                                                                    : "nothing";
    EXPECT_EQ(outcome, k.outcome) << k.controller << " " << k.key;
    EXPECT_EQ(clicked_and_rumbled(), outcome != "nothing") << k.controller << " " << k.key;
  }
}

// Idle: walk, switch, act, open the inventory.

TEST_F(Control_gamepad_idle, the_right_button_opens_the_selector_or_leaves_by_an_exit)
{
  near("vase", 900);
  // The object near the player becomes the active one in a frame, so one has to run before the
  // press.
  h.frame();
  press("look");
  EXPECT_EQ(stack(), " action idle");
  EXPECT_EQ(text("Interface", "action_choice_target"), "vase");
  EXPECT_TRUE(clicked_and_rumbled());
  // Opening the selector also interrupts the player: the running action is cancelled and the walk
  // stopped.
  EXPECT_TRUE(c.receive("Cancel", "action"));
  EXPECT_TRUE(c.receive("hero", "stop_walking"));

  // An exit is taken at once, by its own action or the default one.
  status(Status::idle);
  // Without its label the vase is no longer offered, which leaves the door as the only object
  // near.
  c.remove("vase", "label");
  near("door", 1100);
  // The value is false, yet the press below still takes the exit.
  c.set<Component::Boolean>("door_goto", "right", false);
  h.frame();
  press("look");
  EXPECT_EQ(triggered(), "Default_goto");
  // Once the door has an action of its own, the same press picks it over the default one.
  h.action("door_goto", {});
  press("look");
  EXPECT_EQ(triggered(), "door_goto");
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(clicked_and_rumbled());
}

TEST_F(Control_gamepad_idle, the_right_button_with_nothing_near_only_stops_the_player)
{
  // A path still to be walked; stopping the player has to remove it too.
  c.set<Component::Boolean>("hero", "path", true);
  press("look");
  EXPECT_TRUE(c.receive("Cancel", "action"));
  EXPECT_TRUE(c.receive("hero", "stop_walking"));
  EXPECT_FALSE(has("hero", "path"));
  // Stopping is no choice, so it gives neither the click nor the rumble of one.
  EXPECT_TRUE(quiet());
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
}

TEST_F(Control_gamepad_idle, the_bottom_button_opens_the_inventory_set_up_at_once)
{
  near("vase", 900);
  carry("coin");
  carry("key");
  h.frame();
  // With the right button in the same frame: the inventory only.
  c.emit("Action", "look");
  press("inventory");
  EXPECT_EQ(stack(), " in_inventory idle");
  // The first item carried is active in the very frame of the press, and the object active in the
  // room is kept as the previous one.
  EXPECT_EQ(text("Interface", "active_object"), "coin");
  EXPECT_EQ(text("Interface", "previous_active_object"), "vase");
  // The right button's press opened no selector, and it is gone, so it cannot act in the bar a
  // frame later.
  EXPECT_FALSE(has("Interface", "action_choice_target"));
  EXPECT_FALSE(c.signal("Action", "look"));
  EXPECT_TRUE(clicked_and_rumbled());
  EXPECT_TRUE(c.receive("hero", "stop_walking"));
  // The next frame sees no change of status: nothing is set up again.
  set_text("Interface", "active_object", "key");
  h.frame();
  // A second setup would have made the coin active again.
  EXPECT_EQ(text("Interface", "active_object"), "key");
}

TEST_F(Control_gamepad_idle, the_shoulders_wrap_over_the_objects_near)
{
  near("first", 900);
  near("second", 1000);
  near("third", 1100);
  h.frame();
  EXPECT_EQ(text("Interface", "active_object"), "first");
  // Left from the first object goes round to the last, and right from there comes back to the
  // first.
  shoulder(false);
  EXPECT_EQ(text("Interface", "active_object"), "third");
  shoulder(true);
  EXPECT_EQ(text("Interface", "active_object"), "first");
  shoulder(true);
  EXPECT_EQ(text("Interface", "active_object"), "second");
  EXPECT_FALSE(has("Switch", "right"));
  EXPECT_TRUE(quiet());

  // With one object left, the step wraps onto that same object.
  c.remove("first", "label");
  c.remove("third", "label");
  shoulder(true);
  EXPECT_EQ(text("Interface", "active_object"), "second");
}

TEST_F(Control_gamepad_idle, every_change_of_the_stick_cancels_the_action)
{
  // Stands until the player first moves; the deflection below has to clear it.
  c.emit("Player", "not_moved_yet");
  stick(1, 0);
  EXPECT_FALSE(c.signal("Player", "not_moved_yet"));
  EXPECT_TRUE(c.receive("Cancel", "action"));
  // The logic walks the player along it: the move stays.
  EXPECT_TRUE(c.receive("Stick", "moved"));
  // The stick is held but does not change, so this frame cancels nothing.
  h.frame();
  EXPECT_FALSE(c.signal("Cancel", "action"));
  // Going back to rest is a change as well, and cancels once more.
  stick(0, 0);
  EXPECT_TRUE(c.receive("Cancel", "action"));
}

TEST_F(Control_gamepad_idle, without_a_player_the_buttons_stop_nobody)
{
  // With no name stored there is no character to stop, but the action is still cancelled and the
  // bar still opens.
  c.remove("Player", "name");
  carry("coin");
  press("look");
  EXPECT_TRUE(c.receive("Cancel", "action"));
  press("inventory");
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_TRUE(c.receive("Cancel", "action"));
}

TEST_F(Control_gamepad_idle, presses_the_handler_does_not_use_are_dropped)
{
  c.emit("Action", "move");
  c.emit("Action", "take");
  h.frame();
  // All four keys are checked, since a press left in the store could act in a later status.
  for (const char* key : {"move", "take", "look", "inventory"})
    EXPECT_FALSE(c.signal("Action", key)) << key;
  EXPECT_EQ(stack(), " idle");
}

// The action selector.

TEST_F(Control_gamepad_choices, the_selector_chooses_a_verb_or_an_object_to_use)
{
  // Only taking has an action of its own; the other verbs fall back to Default_ and the verb's
  // name.
  h.action("vase_take", {});
  struct Case
  {
    const char* key;
    const char* action;
    const char* stack;
    // True unless a row says otherwise, so only the last row has to name it.
    bool carrying = true;
  };
  const Case cases[] = {
    {"take", "vase_take", " idle"},
    {"move", "Default_move", " idle"},
    {"look", "Default_look", " idle"},
    {"inventory", "<none>", " object idle"},
    // With nothing in the bag the player says so, and no bag opens.
    {"inventory", "Bag_empty", " idle", false},
  };
  carry("coin");
  for (const auto& k : cases)
  {
    // The coin is never given back, so a row without it has to come after those that need it.
    if (!k.carrying)
      inventory().remove("coin");
    c.remove("Character", "triggered_action", true);
    set_text("Interface", "action_choice_target", "vase");
    status(Status::action);
    press(k.key);
    EXPECT_EQ(triggered(), k.action) << k.key;
    EXPECT_EQ(stack(), k.stack) << k.key;
    EXPECT_TRUE(clicked_and_rumbled()) << k.key;
  }
  // Left by the row that opened the bag: the selector's target became the target of the item to be
  // chosen.
  EXPECT_EQ(text("Interface", "target_object"), "vase");
  // Closing the selector does not clear its own target.
  EXPECT_EQ(text("Interface", "action_choice_target"), "vase");
}

TEST_F(Control_gamepad_choices, a_shoulder_closes_the_selector_silently)
{
  set_text("Interface", "action_choice_target", "vase");
  status(Status::action);
  // The verb arrives in the same frame as the shoulder: the shoulder wins, and the verb is dropped
  // rather than run.
  c.emit("Action", "take");
  shoulder(false);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
  EXPECT_TRUE(quiet());
  EXPECT_FALSE(c.signal("Action", "take"));
}

// The inventory bar.

TEST_F(Control_gamepad_choices, moving_along_the_bar)
{
  // One step along the bar. Items are given by index, and scroll is the index of the first item in
  // view.
  struct Case
  {
    const char* what;
    int items;
    int scroll;
    int active;
    int held;  // -1: none
    bool right;
    int expected;
    int expected_scroll;
  };
  // Nine items are in view. At scroll 0 these are 0 to 8, so moving from 8 to 9 scrolls to 1, and
  // passing over a held 9 to reach 10 scrolls to 2. To the left, the scroll falls to the new
  // item's index once that lies before the view: from 3 past a held 2 to 1 gives scroll 1.
  const Case cases[] = {
    {"next", 5, 0, 2, -1, true, 3, 0},
    {"no wrap at the end", 5, 0, 4, -1, true, 4, 0},
    {"no wrap at the start", 5, 0, 0, -1, false, 0, 0},
    {"held skipped", 5, 0, 0, 1, true, 2, 0},
    {"held last", 3, 0, 1, 2, true, 1, 0},
    {"held first", 3, 0, 1, 0, false, 1, 0},
    {"scrolls on", 12, 0, 8, -1, true, 9, 1},
    {"stays in view", 12, 1, 9, -1, false, 8, 1},
    {"scrolls back", 12, 3, 3, -1, false, 2, 2},
    {"held at the right edge", 12, 0, 7, 8, true, 9, 1},
    {"skips two past the right edge", 12, 0, 8, 9, true, 10, 2},
    {"skips two past the left edge", 12, 3, 3, 2, false, 1, 1},
  };
  for (const auto& k : cases)
  {
    // Every row starts from its own number of items, with nothing left of the row before.
    inventory().clear();
    carry_many(k.items);
    enter(Status::object);
    if (k.held >= 0)
      set_text("Interface", "source_object", "item" + std::to_string(k.held));
    set_text("Interface", "target_object", "vase");
    h.frame();  // the status's own choice, replaced below
    // Steps back until prev() finds nothing before the view; the loop after it then steps forward
    // to the row's scroll position.
    while (inventory().prev())
    {
    }
    while (inventory().position() < static_cast<std::size_t>(k.scroll))
      inventory().next(1);
    set_text("Interface", "active_object", "item" + std::to_string(k.active));
    // The first row moves with the stick and the others with the shoulders, as both move along the
    // bar. The string is built because comparing two char pointers would compare addresses.
    if (k.what == std::string("next"))
      stick(k.right ? 1 : -1, 0);
    else
      shoulder(k.right);
    EXPECT_EQ(active(), "item" + std::to_string(k.expected)) << k.what;
    EXPECT_EQ(inventory().position(), static_cast<std::size_t>(k.expected_scroll)) << k.what;
    EXPECT_TRUE(quiet()) << k.what;
    // Only the first row deflects the stick; letting it go keeps the deflection from lasting into
    // later rows.
    stick(0, 0);
  }
}

TEST_F(Control_gamepad_choices, the_face_buttons_use_hold_look_or_close)
{
  carry("coin");
  carry("key");
  // Looking at the coin has its own action, while using it falls back to Default_use.
  h.action("coin_look", {});
  struct Case
  {
    const char* key;
    const char* action;
    const char* stack;
  };
  const Case cases[] = {
    {"look", "coin_look", " idle"},
    {"move", "Default_use", " idle"},
    {"inventory", "<none>", " idle"},
  };
  for (const auto& k : cases)
  {
    c.remove("Character", "triggered_action", true);
    enter(Status::in_inventory);
    press(k.key);
    EXPECT_EQ(triggered(), k.action) << k.key;
    EXPECT_EQ(stack(), k.stack) << k.key;
    // Leaving the bar clears the active item but remembers it under another name.
    EXPECT_FALSE(has("Interface", "active_object")) << k.key;
    EXPECT_EQ(text("Interface", "previous_active_inventory_object"), "coin") << k.key;
    EXPECT_TRUE(clicked_and_rumbled()) << k.key;
    // Removed so that the next row cannot pass its check on the value this one left.
    c.remove("Interface", "previous_active_inventory_object");
  }

  // The left button holds the item to combine it; the next status knows it.
  enter(Status::in_inventory);
  press("take");
  EXPECT_EQ(stack(), " object idle");
  EXPECT_EQ(text("Interface", "source_object"), "coin");
  EXPECT_TRUE(clicked_and_rumbled());
  h.frame();
  // The coin is held and cannot be used on itself, so the choice falls on the other item.
  EXPECT_EQ(active(), "key");
}

TEST_F(Control_gamepad_choices, a_single_item_cannot_be_held)
{
  carry("coin");
  status(Status::in_inventory);
  // There is no second item to combine the coin with, so the press is ignored and the bar stays
  // open.
  press("take");
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_FALSE(has("Interface", "source_object"));
  EXPECT_TRUE(quiet());
}

TEST_F(Control_gamepad_choices, confirming_builds_the_action_of_what_is_used_on_what)
{
  carry("coin");
  carry("key");
  // The name is built from the target, "_inventory_" and the item used on it: vase, then coin.
  h.action("vase_inventory_coin", {});
  h.action("key_inventory_coin", {});

  set_text("Interface", "target_object", "vase");
  status(Status::object);
  press("inventory");
  EXPECT_EQ(triggered(), "vase_inventory_coin");
  EXPECT_FALSE(has("Interface", "target_object"));
  EXPECT_EQ(text("Interface", "previous_active_inventory_object"), "coin");

  // Held coin, key active: the key on the coin.
  enter(Status::object);
  // Stored before the next frame, so that the choice made there passes over the coin and makes the
  // key active.
  set_text("Interface", "source_object", "coin");
  press("inventory");
  // The active item takes the target's place in the name and the held one comes last.
  EXPECT_EQ(triggered(), "key_inventory_coin");
  EXPECT_FALSE(has("Interface", "source_object"));
  EXPECT_FALSE(has("Interface", "active_object"));
  EXPECT_EQ(stack(), " idle");

  // A cancel drops what was held and what it was for.
  controller(true);
  // With this controller the bottom button confirms, so the right one, pressed below, cancels.
  enter(Status::object);
  set_text("Interface", "source_object", "coin");
  set_text("Interface", "target_object", "vase");
  press("look");
  EXPECT_EQ(stack(), " idle");
  EXPECT_FALSE(has("Interface", "source_object"));
  EXPECT_FALSE(has("Interface", "target_object"));
  EXPECT_TRUE(clicked_and_rumbled());
}

TEST_F(Control_gamepad_choices, with_no_active_item_only_closing_works)
{
  // An empty inventory: the bottom button closes, nothing else acts.
  status(Status::in_inventory);
  h.frame();
  ASSERT_FALSE(has("Interface", "active_object"));
  for (const char* key : {"look", "move", "take"})
    press(key);
  shoulder(true);
  stick(1, 0);
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_TRUE(quiet());
  press("inventory");
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(clicked_and_rumbled());
  // No item was active, so closing has none to remember.
  EXPECT_FALSE(has("Interface", "previous_active_inventory_object"));

  // The held item alone: confirm does nothing, cancel gives up.
  carry("coin");
  enter(Status::object);
  // The only item is the held one, which leaves none to be active and a confirm without an object.
  set_text("Interface", "source_object", "coin");
  press("inventory");
  EXPECT_EQ(stack(), " object idle");
  EXPECT_TRUE(quiet());
  press("look");
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(clicked_and_rumbled());
  EXPECT_FALSE(has("Interface", "previous_active_inventory_object"));
}

TEST_F(Control_gamepad_choices, after_a_room_load_confirm_gives_up_the_choice)
{
  carry("coin");
  set_text("Interface", "target_object", "vase");
  status(Status::object);
  // Lets the coin become active first, so that the missing action below is due to the room's
  // signal and not to an empty choice.
  h.frame();
  c.emit("Game", "in_new_room");
  // The signal is still there when confirm is read: the status ends as with a cancel, and nothing
  // is used on the vase.
  press("inventory");
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
}

// Dialogs, code locks, windows.

TEST_F(Control_gamepad_screens, dialog_choices_wrap_and_are_taken_by_the_right_or_bottom_button)
{
  dialog(3);
  // Up from the first of three choices wraps to the last, index 2; the shoulders wrap in the same
  // way.
  stick(0, -1);
  EXPECT_EQ(highlighted(), 2);
  stick(0, 0);
  stick(0, 1);
  EXPECT_EQ(highlighted(), 0);
  shoulder(false);
  EXPECT_EQ(highlighted(), 2);
  shoulder(true);
  EXPECT_EQ(highlighted(), 0);
  shoulder(true);
  EXPECT_EQ(highlighted(), 1);
  EXPECT_TRUE(quiet());

  // These two buttons have no part in a dialog, which stays open.
  press("move");
  press("take");
  EXPECT_EQ(stack(), " dialog idle");
  for (bool ok_down : {true, false})
  {
    controller(ok_down);
    dialog(3);
    // Not the first choice, so that the answer 1 cannot come from the highlight's starting place.
    c.set<Index>("Interface", "active_dialog_item", 1);
    // Each round presses the button that would cancel elsewhere: the right one when the bottom
    // confirms, and the other way round. A dialog cannot be cancelled, so both take the choice.
    press(ok_down ? "look" : "inventory");
    EXPECT_EQ(stack(), " idle");
    EXPECT_EQ(c.value<Index>("Dialog", "choice"), 1);
    EXPECT_TRUE(clicked_and_rumbled());
  }
}

TEST_F(Control_gamepad_screens, with_no_choice_on_offer_moving_does_nothing)
{
  // With no choices there is nothing to wrap round: the highlight stays at 0, and a confirm
  // neither answers nor closes the dialog.
  dialog(0);
  stick(0, -1);
  shoulder(false);
  EXPECT_EQ(highlighted(), 0);
  press("inventory");
  EXPECT_EQ(stack(), " dialog idle");
  EXPECT_FALSE(has("Gamepad", "rumble"));
}

TEST_F(Control_gamepad_screens, the_lock_moves_once_per_deflection_enters_and_cancels)
{
  auto code = c.set<Component::Code>("Game", "code");
  code->add_button("1", 0, 0, 10, 10);
  code->add_button("2", 20, 0, 10, 10);
  code->add_button("3", 40, 0, 10, 10);
  // The answer is "2" then "3", so the first button, lit at the start, is not part of it.
  code->add_answer_item("2");
  code->add_answer_item("3");
  image("Lock", 960, 540, 100, 100, 5, true);
  c.set<Component::Image>("Game", "window", *c.get<Component::Image>("Lock", "image"));
  status(Status::in_code);
  h.frame();
  // Entering the lock lights a button at once; taking the signal here leaves the next check to the
  // stick alone.
  ASSERT_TRUE(c.receive("Code", "hover"));

  stick(1, 0);
  EXPECT_TRUE(c.receive("Code", "hover"));
  // Holding the stick asks for no further highlight, and the lit button stays the second, which
  // starts at x 20.
  h.frames(3);
  EXPECT_FALSE(c.signal("Code", "hover"));
  EXPECT_EQ(code->xmin(), 20);

  press("inventory");
  EXPECT_TRUE(c.receive("code", "button_clicked"));
  EXPECT_TRUE(rumbled_once());
  // The lock signals its own button press in place of the usual click sound.
  EXPECT_FALSE(c.signal("Click", "play_sound"));
  press("inventory");
  EXPECT_TRUE(c.receive("code", "button_clicked"));
  EXPECT_TRUE(rumbled_once());
  // "2" was entered twice where "2" and "3" are the answer, so the second press completes a wrong
  // entry.
  EXPECT_TRUE(code->failure());

  // Stands for the highlight on the screen, which leaving the lock has to remove.
  image("Code_hover", 0, 0, 10, 10);
  press("look");
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(c.receive("Interface", "hide_window"));
  EXPECT_FALSE(has("Code_hover", "image"));
  // Leaving also clears the wrong entry, so the lock no longer counts as failed.
  EXPECT_FALSE(code->failure());

  // A lock without buttons has nothing to press.
  c.set<Component::Code>("Game", "code");
  status(Status::in_code);
  press("inventory");
  EXPECT_FALSE(c.signal("code", "button_clicked"));
  EXPECT_FALSE(has("Gamepad", "rumble"));
  // Nor anything to light: the interface is never asked to draw a highlight.
  stick(1, 0);
  EXPECT_FALSE(c.signal("Code", "hover"));
  stick(0, 0);

  // A pointer that left the buttons leaves none lit: a press lights the
  // first one and enters nothing.
  code = c.set<Component::Code>("Game", "code");
  code->add_button("1", 0, 0, 10, 10);
  code->add_answer_item("1");
  // The point lies outside the only button, which covers 0 to 10 both ways.
  code->hover(50, 50);
  press("inventory");
  EXPECT_FALSE(c.signal("code", "button_clicked"));
  EXPECT_TRUE(c.receive("Code", "hover"));
  EXPECT_EQ(code->xmin(), 0);
}

TEST_F(Control_gamepad_screens, a_window_closes_with_the_right_or_bottom_button)
{
  for (const char* key : {"look", "inventory"})
  {
    status(Status::in_window);
    // Neither this button nor the stick has a use in a window, so both leave it open.
    press("move");
    stick(1, 0);
    EXPECT_EQ(stack(), " in_window idle");
    press(key);
    EXPECT_EQ(stack(), " idle") << key;
    EXPECT_TRUE(c.receive("Interface", "hide_window"));
    EXPECT_TRUE(quiet());
    // Back at rest, so that the stick's move in the second round is a new deflection.
    stick(0, 0);
  }
}

// Menus.

namespace
{

// A menu of buttons, or a settings menu with two rows and its lone Ok
// button: the rows' arrows lie as deep in the tree as the button.
class Control_gamepad_menu : public Gamepad_world
{
protected:
  // Builds the menu, makes it the current one and enters it. Without gamepad_item no selection is
  // stored, as when the menu was not opened for a controller.
  void show(const std::string& name, bool gamepad_item = true)
  {
    auto menu = c.set<Component::Menu>(name, "menu");
    if (name == "Settings")
    {
      menu->split(Component::Split_direction::VERTICAL, 3);
      for (std::size_t row = 0; row < 2; ++row)
      {
        // The middle cell's picture is Music_5 but its position belongs to Music, and that is the
        // name a selection uses.
        const std::string setting = row == 0 ? "Music" : "Sounds";
        (*menu)[row].split(Component::Split_direction::HORIZONTAL, 3);
        (*menu)[row][0].init(box_image(setting + "_left_arrow"), place(setting + "_left_arrow"));
        (*menu)[row][1].init(box_image(setting + "_5"), place(setting));
        (*menu)[row][2].init(box_image(setting + "_right_arrow"), place(setting + "_right_arrow"));
      }
      (*menu)[2].split(Component::Split_direction::SINGLE_CHILD, 1);
      (*menu)[2][0].init(box_image("Ok_alone_button"), place("Ok_alone_button"));
    }
    else
    {
      // The title is a cell like the buttons, yet moving passes over it: left from Play_button
      // gives Quit_button.
      menu->split(Component::Split_direction::VERTICAL, 3);
      (*menu)[0].init(box_image("Title"), place("Title"));
      (*menu)[1].init(box_image("Play_button"), place("Play_button"));
      (*menu)[2].init(box_image("Quit_button"), place("Quit_button"));
    }
    set_text("Game", "current_menu", name);
    if (gamepad_item)
      set_text("Interface", "gamepad_active_menu_item", name == "Settings" ? "Music" : "Play_button");
    // The status comes after the menu and its selection, so that its first frame finds both.
    status(Status::in_menu);
    h.frame();
  }
  static std::shared_ptr<Component::Absolute_position> place(const std::string& entity)
  {
    return std::make_shared<Component::Absolute_position>(entity, "position", Point(0, 0), true);
  }
  std::string selected() { return text("Interface", "gamepad_active_menu_item"); }
  // The item the menus were told to act on, "" without a click.
  std::string clicked()
  {
    // Takes the click away, so each call tells only of what happened since the last one.
    return c.receive("Menu", "clicked") ? text("Interface", "active_menu_item") : "";
  }
};

} // namespace

TEST_F(Control_gamepad_menu, settings_rows_change_with_the_sides_and_the_stick_moves_between_them)
{
  show("Settings");
  struct Case
  {
    const char* from;
    double x, y;  // a stick deflection; (0, 0) for the confirm button
    const char* selected;
    const char* clicked;
  };
  // The longer axis of the deflection decides: (0.6, 0.8) moves down and (-0.8, 0.6) presses the
  // left arrow. An equal diagonal counts as up or down. Moving wraps between Music and the Ok
  // button, and a side push does nothing on that button, which has no arrows.
  const Case cases[] = {
    {"Music", 0.6, 0.8, "Sounds", ""},
    {"Sounds", 0, 1, "Ok_alone_button", ""},
    {"Ok_alone_button", 0, 1, "Music", ""},
    {"Music", 0.707107, -0.707107, "Ok_alone_button", ""},
    {"Music", -0.8, 0.6, "Music", "Music_left_arrow"},
    {"Sounds", 1, 0, "Sounds", "Sounds_right_arrow"},
    {"Ok_alone_button", -1, 0, "Ok_alone_button", ""},
    {"Ok_alone_button", 1, 0, "Ok_alone_button", ""},
    {"Sounds", 0, 0, "Sounds", "Sounds_right_arrow"},
    {"Ok_alone_button", 0, 0, "Ok_alone_button", "Ok_alone_button"},
  };
  for (const auto& k : cases)
  {
    set_text("Interface", "gamepad_active_menu_item", k.from);
    // Confirm on a row presses its right arrow; on the Ok button it clicks the button itself.
    if (k.x == 0 && k.y == 0)
      press("inventory");
    else
    {
      stick(k.x, k.y);
      // Each row needs a deflection of its own, so the stick goes back to rest first.
      stick(0, 0);
    }
    EXPECT_EQ(selected(), k.selected) << k.from << " " << k.x << ", " << k.y;
    EXPECT_EQ(clicked(), k.clicked) << k.from << " " << k.x << ", " << k.y;
  }
  // A move highlights the new item too.
  EXPECT_EQ(text("Interface", "active_menu_item"), "Ok_alone_button");
}

TEST_F(Control_gamepad_menu, elsewhere_the_shoulders_move_and_confirm_clicks)
{
  show("Main");
  shoulder(false);
  EXPECT_EQ(selected(), "Quit_button");
  shoulder(true);
  EXPECT_EQ(selected(), "Play_button");
  // Moving the selection alone is not a click.
  EXPECT_EQ(clicked(), "");
  // Now the right button confirms, so the press below clicks where it would otherwise go back.
  controller(false);
  press("look");
  EXPECT_EQ(clicked(), "Play_button");
  EXPECT_EQ(stack(), " in_menu idle");
}

TEST_F(Control_gamepad_menu, cancel_goes_back_in_the_same_frame)
{
  show("Main");
  press("look");
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(text("Menu", "delete"), "Main");
  // The request to go back has already been served and taken, so the next frame cannot close
  // something else.
  EXPECT_FALSE(c.signal("Game", "escape"));

  // The end panel stays: only its own Quit button ends the game.
  show("End");
  // The entries are those of Main; only the menu's name and the selected button differ from the
  // case above.
  set_text("Interface", "gamepad_active_menu_item", "Quit_button");
  press("look");
  EXPECT_FALSE(c.signal("Game", "exit"));
  EXPECT_EQ(stack(), " in_menu idle");
}

TEST_F(Control_gamepad_menu, without_a_gamepad_item_the_pad_has_no_say)
{
  show("Main", false);
  // Neither a selection nor a current menu is left, so even the cancel button has nothing to
  // leave.
  c.remove("Game", "current_menu");
  shoulder(true);
  stick(0, 1);
  press("inventory");
  press("look");
  EXPECT_EQ(stack(), " in_menu idle");
  EXPECT_FALSE(c.signal("Menu", "clicked"));
  EXPECT_FALSE(has("Interface", "active_menu_item"));
}

TEST_F(Control_gamepad_menu, a_selection_the_menu_does_not_hold_moves_to_its_first_item)
{
  show("Main");
  // One name the menu lacks, and an empty one.
  for (const char* held : {"Gone_button", ""})
  {
    set_text("Interface", "gamepad_active_menu_item", held);
    shoulder(false);
    // A step left from Play_button would give Quit_button, so this shows a fresh start at the
    // first button and not a step.
    EXPECT_EQ(selected(), "Play_button") << "from \"" << held << "\"";
  }
}
