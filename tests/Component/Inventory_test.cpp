#include <Tavlin/Component/Inventory.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavlin::Component::Inventory;

namespace
{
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
  // items carried -> answers of next() until it says no, then the position
  struct Case
  {
    std::size_t items;
    std::size_t steps;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {9, 0}, {10, 1}, {12, 3}})
  {
    Inventory inventory = carrying(c.items);
    std::size_t steps = 0;
    while (inventory.next())
      ++steps;
    EXPECT_EQ(steps, c.steps) << c.items;
    EXPECT_EQ(inventory.position(), c.steps) << c.items;
    EXPECT_FALSE(inventory.next());
  }
}

TEST(Inventory, prev_stops_at_the_first_item_and_clear_rewinds)
{
  Inventory inventory = carrying(11);
  EXPECT_FALSE(inventory.prev());
  inventory.next();
  inventory.next();
  EXPECT_TRUE(inventory.prev());
  EXPECT_EQ(inventory.position(), 1u);
  inventory.clear();
  EXPECT_EQ(inventory.size(), 0u);
  EXPECT_EQ(inventory.position(), 0u);
}

TEST(Inventory, add_and_remove_keep_order_and_scroll)
{
  Inventory inventory = carrying(10);
  inventory.next();
  inventory.add("key");
  inventory.add("rope");
  inventory.add("key");
  inventory.remove("key");
  inventory.remove("lamp");
  EXPECT_EQ(inventory.position(), 1u);
  ASSERT_EQ(inventory.size(), 12u);
  EXPECT_EQ(inventory.get(10), "rope");
  EXPECT_EQ(inventory.get(11), "key");
  EXPECT_EQ(std::vector<std::string>(inventory.begin(), inventory.end()), inventory.data());
}
