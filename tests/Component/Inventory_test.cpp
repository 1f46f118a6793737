/*
 * Drives the scrolling item bar of the inventory. Its position is the index of the first item
 * shown, moved by next() and prev(), which answer whether they could move. The room in the bar
 * depends on the interface scale passed to next().
 */
#include <Tavlin/Component/Inventory.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavlin::Component::Inventory;

namespace
{
// Names the items item0, item1 and so on, so an index tells which one is meant.
Inventory carrying(std::size_t count)
{
  Inventory inventory("Game", "inventory");
  for (std::size_t i = 0; i < count; ++i)
    inventory.add("item" + std::to_string(i));
  return inventory;
}
} // namespace

TEST(Inventory, next_scrolls_until_the_last_item_is_in_the_bar)
{
  // items carried at an interface scale -> answers of next() until it says
  // no, then the position: nine slots at scale 1, six at scale 2 (the bar
  // no larger than at Large's 1.5)
  struct Case
  {
    std::size_t items;
    double scale;
    std::size_t steps;
  };
  // The expected steps are the items that do not fit: 12 - 9 = 3 at scale 1, 9 - 6 = 3 at scale 2,
  // and 0 when all fit.
  for (const Case& c : std::vector<Case>{{0, 1, 0}, {9, 1, 0}, {10, 1, 1}, {12, 1, 3}, {6, 2, 0}, {9, 2, 3}})
  {
    Inventory inventory = carrying(c.items);
    std::size_t steps = 0;
    while (inventory.next(c.scale))
      ++steps;
    EXPECT_EQ(steps, c.steps) << c.items << " at " << c.scale;
    EXPECT_EQ(inventory.position(), c.steps) << c.items << " at " << c.scale;
    EXPECT_FALSE(inventory.next(c.scale));
  }
}

TEST(Inventory, prev_stops_at_the_first_item_and_clear_rewinds)
{
  Inventory inventory = carrying(11);
  EXPECT_FALSE(inventory.prev());
  inventory.next(1);
  inventory.next(1);
  EXPECT_TRUE(inventory.prev());
  EXPECT_EQ(inventory.position(), 1u);
  inventory.clear();
  EXPECT_EQ(inventory.size(), 0u);
  EXPECT_EQ(inventory.position(), 0u);
}

TEST(Inventory, add_and_remove_keep_order_and_scroll)
{
  Inventory inventory = carrying(10);
  inventory.next(1);
  inventory.add("key");
  inventory.add("rope");
  inventory.add("key");
  // Takes out the first "key", at index 10, so "rope" moves to 10 and the second "key" to 11. The
  // unknown "lamp" is ignored, which leaves 13 - 1 = 12 items.
  inventory.remove("key");
  inventory.remove("lamp");
  EXPECT_EQ(inventory.position(), 1u);
  ASSERT_EQ(inventory.size(), 12u);
  EXPECT_EQ(inventory.get(10), "rope");
  EXPECT_EQ(inventory.get(11), "key");
  EXPECT_EQ(std::vector<std::string>(inventory.begin(), inventory.end()), inventory.data());
}
