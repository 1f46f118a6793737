/*
 * Checks the store that holds components under a key of entity and name, and for some also in a
 * slot. Keyed lookups go through the map for the component's name, which rarer names share, while
 * slots answer on their own and outlive the removal of the key. Signals are components too: emit()
 * stores one under its key, signal() looks at it and receive() takes it out. The tests also fix
 * which calls end the game on a missing component and which return null, false or a default.
 */
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>

#include "support/fatal.hpp"

#include <gtest/gtest.h>

namespace C = Tavlin::Component;
using Tavlin::Content;
using Int = C::Simple<int>;

TEST(Content, set_replaces_by_key_and_old_component_lives_on)
{
  Content content;
  auto first = content.set<Int>("a", "value", 1);
  auto second = std::make_shared<Int>("a", "value", 2);
  content.set(second);
  EXPECT_EQ(content.request<Int>("a", "value"), second);
  // The store has let go of the first component, but this shared pointer keeps it alive with its
  // own value.
  EXPECT_EQ(first->value(), 1);
  content.set(second); // storing the same again changes nothing
  EXPECT_EQ(content.get<Int>("a", "value"), second);
  EXPECT_EQ(content.value<Int>("a", "value"), 2);
}

TEST(Content, slots_share_the_entry_until_replaced)
{
  Content content;
  // One call files the component under both the slot and the key.
  auto status = content.set<C::Status>(Tavlin::GAME_STATUS, "Game", "status");
  EXPECT_EQ(content.get<C::Status>(Tavlin::GAME_STATUS), status);
  EXPECT_EQ(content.get<C::Status>("Game", "status"), status);
  EXPECT_EQ(content.value<C::Status>(Tavlin::GAME_STATUS), Tavlin::Status::locked);
  // Removal by key leaves the slot filled, so code that reads the slot still finds the status.
  content.remove("Game", "status");
  EXPECT_EQ(content.get<C::Status>(Tavlin::GAME_STATUS), status);
  // An empty slot gives null here, whereas get() by a missing key is fatal.
  EXPECT_EQ(content.get<Int>(Tavlin::CAMERA_ZOOM), nullptr);
}

TEST(Content, missing_or_wrong_kind_is_fatal_for_get_and_null_for_request)
{
  Content content;
  content.set<Int>("a", "b", 1);
  EXPECT_FATAL(content.get<Int>("x", "y"), "Cannot find x:y");
  // A component of another kind is reported just like a missing one.
  EXPECT_FATAL(content.get<C::Signal>("a", "b"), "Cannot find a:b");
  EXPECT_FATAL(content.value<Int>("x", "y"), "Cannot find x:y");
  EXPECT_EQ(content.request<C::Signal>("a", "b"), nullptr);
  // With a default given, value() returns it where the call above ends the game.
  EXPECT_EQ(content.value<Int>("x", "y", 7), 7);
}

TEST(Content, conditionals_are_seen_through_except_as_base)
{
  Content content;
  auto state = std::make_shared<C::Simple<std::string>>("door", "state", "open");
  auto conditional = content.set<C::Simple_conditional<std::string>>("door", "image", state);
  // The state is "open", so a lookup of door:image as an Int lands on this component and gives 5.
  conditional->add("open", std::make_shared<Int>("door", "open_value", 5));
  EXPECT_EQ(content.request<C::Base>("door", "image"), conditional);
  EXPECT_EQ(content.value<Int>("door", "image"), 5);
  state->set("closed");
  // No choice was added for "closed", so the conditional leads to nothing and the default 9 comes
  // back.
  EXPECT_EQ(content.value<Int>("door", "image", 9), 9);
}

TEST(Content, signals)
{
  Content content;
  content.set<Int>("door", "image", 1);
  // The key already holds an Int; the signal takes its place.
  content.emit("door", "image");
  EXPECT_NE(content.request<C::Signal>("door", "image"), nullptr);
  content.emit("door", "image");
  EXPECT_TRUE(content.signal("Game", "x") == false);
  EXPECT_TRUE(content.signal("door", "image"));
  // Asking twice shows that signal() leaves the signal stored; receive() below removes it, so a
  // second receive() fails.
  EXPECT_TRUE(content.signal("door", "image"));
  EXPECT_TRUE(content.receive("door", "image"));
  EXPECT_FALSE(content.receive("door", "image"));

  content.set<Int>("n", "value", 3);
  // What is stored here is no signal, so receive() returns false and must leave it in place.
  EXPECT_FALSE(content.receive("n", "value"));
  EXPECT_EQ(content.value<Int>("n", "value"), 3);

  auto signal = std::make_shared<C::Signal>("s", "t");
  content.set<C::Variable>("Game", "pending", signal);
  // The signal is found through the Variable, and what goes is the entry at Game:pending, although
  // the signal's own key is s:t.
  EXPECT_TRUE(content.receive("Game", "pending"));
  EXPECT_EQ(content.request<C::Base>("Game", "pending"), nullptr);
}

// Signals received are kept for their keys' next emit: each comes back
// under its own key only, and one still held elsewhere is not reused.
TEST(Content, a_received_signal_comes_back_under_its_own_key)
{
  Content content;
  for (int frame = 0; frame < 3; ++frame)
  {
    content.emit("Music", "adjust_mix");
    content.emit("Step", "play_sound");
    EXPECT_TRUE(content.receive("Music", "adjust_mix"));
    EXPECT_FALSE(content.signal("Music", "adjust_mix"));
    EXPECT_TRUE(content.signal("Step", "play_sound"));
    EXPECT_TRUE(content.receive("Step", "play_sound"));
    EXPECT_FALSE(content.receive("Step", "play_sound"));
  }

  // Retired by the handle of the system that served it, as receive() takes
  // one.
  content.emit("hero", "stop_walking");
  content.retire(content.request<C::Base>("hero", "stop_walking"));
  EXPECT_FALSE(content.signal("hero", "stop_walking"));
  content.emit("hero", "stop_walking");
  EXPECT_TRUE(content.signal("hero", "stop_walking"));

  content.emit("door", "open");
  const auto held = content.request<C::Signal>("door", "open");
  EXPECT_TRUE(content.receive("door", "open"));
  content.emit("door", "open");
  // The test still owns the received signal, so reusing it would turn an old handle into the newly
  // emitted signal.
  EXPECT_NE(content.request<C::Signal>("door", "open"), held);

  // More keys than are kept, received in turn.
  constexpr int keys = 40;
  for (int i = 0; i < keys; ++i)
  {
    content.emit("e" + std::to_string(i), "go");
    EXPECT_TRUE(content.receive("e" + std::to_string(i), "go"));
  }
  // Nothing is received in this round, so all forty signals are stored at once; one object reused
  // for two keys would show up as a wrong entity below.
  for (int i = 0; i < keys; ++i)
    content.emit("e" + std::to_string(i), "go");
  const auto all = content.snapshot("go");
  ASSERT_EQ(all.size(), std::size_t(keys));
  for (const auto& signal : all)
    EXPECT_EQ(content.request<C::Signal>(signal->entity(), "go"), signal);
}

TEST(Content, remove)
{
  Content content;
  // The third argument makes a missing key an ordinary false; without it the same call is fatal.
  EXPECT_FALSE(content.remove("a", "b", true));
  EXPECT_FATAL(content.remove("a", "b"), "Id a:b doesn't exist");
  auto old = content.set<Int>("a", "b", 1);
  content.set<Int>("a", "b", 2);
  // The handle serves only for its key: the old component is no longer stored, and its successor
  // with value 2 is removed.
  EXPECT_TRUE(content.remove(old)); // removes whatever is now under its key
  EXPECT_EQ(content.request<Int>("a", "b"), nullptr);
}

TEST(Content, maps_by_component_name)
{
  Content content;
  content.set<Int>("hero", "position", 1);
  content.set<Int>("door", "position", 2);
  content.set<Int>("hero", "weight", 3);
  content.set<Int>("Game", "height", 4);
  EXPECT_EQ(content.components("position").size(), 2u);
  EXPECT_EQ(&content.handle_map("weight"), &content.handle_map("height"));
  // The shared map counts both names: hero:weight and Game:height.
  EXPECT_EQ(content.handle_map("weight").size(), 2u);
  // Only four components are stored, so size() counts the maps and not what is in them.
  EXPECT_EQ(content.size(), 31u);
  // The rarer names share a map: a snapshot gives the name's own only, and
  // the shared map is never walked as if it were the name's.
  const auto weights = content.snapshot("weight");
  ASSERT_EQ(weights.size(), 1u);
  EXPECT_EQ(weights[0]->entity(), "hero");
  EXPECT_FATAL(content.components("weight"),
               "The store keeps no map of its own for weight: its components are seen through snapshot()");

  // Symmetric keys share a hash and stay apart.
  content.set<Int>("a", "b", 1);
  content.set<Int>("b", "a", 2);
  // Two empty names make a key like any other.
  content.set<Int>("", "", 3);
  EXPECT_EQ(content.value<Int>("a", "b"), 1);
  EXPECT_EQ(content.value<Int>("b", "a"), 2);
  EXPECT_EQ(content.value<Int>("", ""), 3);
}

TEST(Content, snapshot_is_sorted_and_survives_removal_while_walking)
{
  Content content;
  for (const char* entity : {"c", "a", "d", "b"})
    content.set<Int>(entity, "position", 0);
  std::string order;
  for (const auto& component : content.snapshot("position"))
  {
    order += component->entity();
    // The snapshot's handle keeps the component alive after its removal, so the next line can
    // still read its entity.
    content.remove(component);
    content.set<Int>(component->entity() + "2", "position", 0);
  }
  // The walk follows the sorted entities, not the order of insertion, and never meets a2 to d2,
  // which are added on the way and are the four left at the end.
  EXPECT_EQ(order, "abcd");
  EXPECT_EQ(content.components("position").size(), 4u);
}

TEST(Content, clear_with_predicate_keeps_slots)
{
  Content content;
  auto status = content.set<C::Status>(Tavlin::GAME_STATUS, "Game", "status");
  content.set<Int>("hero", "position", 1);
  content.set<Int>("Game", "x", 1);
  // The predicate picks what to drop, so false for every component keeps them all.
  content.clear([](const Content::Handle&) { return false; });
  EXPECT_NE(content.request<Int>("hero", "position"), nullptr);
  // A component of the Game entity counts as a system one and stays, while hero's goes.
  content.clear([](const Content::Handle& c) { return !c->is_system(); });
  EXPECT_EQ(content.request<Int>("hero", "position"), nullptr);
  EXPECT_NE(content.request<Int>("Game", "x"), nullptr);
  content.clear([](const Content::Handle&) { return true; });
  std::size_t total = 0;
  for (const auto& map : content)
    total += map.size();
  EXPECT_EQ(total, 0u);
  // Even a predicate that drops everything empties only the maps; the plain clear() below empties
  // the slots and drops the maps too.
  EXPECT_EQ(content.get<C::Status>(Tavlin::GAME_STATUS), status);

  content.clear();
  EXPECT_EQ(content.size(), 0u);
  EXPECT_EQ(content.get<C::Status>(Tavlin::GAME_STATUS), nullptr);
  // Clearing again must work on a store that has no maps left.
  content.clear();
}

// Keyed calls take views of their names: a part of a longer text names
// exactly that part, in every map.
TEST(Content, names_are_viewed_not_copied)
{
  Content content;
  content.set<Int>("chest", "toggle_fullscreen", 1);
  content.set<Int>("chest", "position", 2);
  content.emit("chest_of_drawers", "opened");
  const std::string text = "chest_of_drawers toggle_fullscreen_positions";
  const std::string_view chest = std::string_view(text).substr(0, 5);
  // In the text, toggle_fullscreen starts at 17 and is 17 long, and position starts at 35 and is 8
  // long. No view ends at a terminator, so a lookup must go by length; with 9 characters the name
  // becomes positions, which is not stored.
  EXPECT_EQ(content.value<Int>(chest, std::string_view(text).substr(17, 17)), 1);
  EXPECT_EQ(content.value<Int>(chest, std::string_view(text).substr(35, 8)), 2);
  EXPECT_EQ(content.request<Int>(chest, std::string_view(text).substr(35, 9)), nullptr);
  // The signal belongs to chest_of_drawers, and chest is only the start of that name, so it must
  // not match.
  EXPECT_FALSE(content.signal(chest, "opened"));
  EXPECT_TRUE(content.receive(std::string_view(text).substr(0, 16), "opened"));
  EXPECT_TRUE(content.remove(chest, std::string_view(text).substr(35, 8)));
  EXPECT_FATAL(content.get<Int>(chest, std::string_view(text).substr(35, 8)),
               "Cannot find chest:position");
}
