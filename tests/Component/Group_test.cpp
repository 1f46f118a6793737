/*
 * Checks how a group walks its members, removes one and prints itself. Images are told apart by
 * entity name, so a walk is compared as a list of strings collected by one helper. Nested groups
 * and conditionals show that the walk reaches images held inside other members.
 */
#include "support/image_core.hpp"

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Component/Simple.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace C = Tavlin::Component;
using Tavlin::Test::box_image;

namespace
{
std::vector<std::string> visited(const C::Group& group)
{
  // The callback runs inside apply, before it returns, so capturing the local vector by reference
  // is enough.
  std::vector<std::string> out;
  group.apply([&out](const std::shared_ptr<C::Image>& image) { out.push_back(image->entity()); });
  return out;
}
} // namespace

TEST(Group, apply_visits_images_depth_first_and_skips_the_rest)
{
  auto inner = std::make_shared<C::Group>("label", "group");
  inner->add(box_image("b"));
  inner->add(box_image("c"));
  C::Group group("hero", "group");
  EXPECT_TRUE(visited(group).empty());

  group.add(box_image("a"));
  // A signal is a legal member but holds no image, so it leaves no trace in the list.
  group.add(std::make_shared<C::Signal>("x", "signal"));
  group.add(inner);
  group.add(box_image("d"));
  EXPECT_EQ(visited(group), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(Group, apply_sees_through_conditionals_as_they_select_now)
{
  auto state = std::make_shared<C::Simple<std::string>>("hero", "state", "idle");
  auto body = std::make_shared<C::Simple_conditional<std::string>>("hero_body", "image", state);
  body->add("idle", box_image("idle"));
  // A null entry is a valid choice: when the state is "gone" the walk meets no image and must not
  // call the callback.
  body->add("gone", nullptr);
  C::Group group("hero", "group");
  group.add(body);

  EXPECT_EQ(visited(group), std::vector<std::string>{"idle"});
  state->set("gone");
  EXPECT_TRUE(visited(group).empty());
}

TEST(Group, remove_drops_the_first_entry_of_that_very_object)
{
  auto a = box_image("a");
  // Equal id but another object. Removal compares identity, so this one matches nothing and the
  // group keeps its three entries.
  auto same_key = box_image("a");
  C::Group group("g", "group");
  group.add(a);
  group.add(box_image("b"));
  group.add(a);
  group.remove(same_key);
  EXPECT_EQ(visited(group), (std::vector<std::string>{"a", "b", "a"}));
  group.remove(a);
  EXPECT_EQ(visited(group), (std::vector<std::string>{"b", "a"}));
}

TEST(Group, text_lists_the_members_one_level_deeper)
{
  C::Group group("g", "group");
  group.add(box_image("a"));
  group.add(box_image("b"));
  const std::string member = "Image(a:image) = ON, z=0, scale=1.000000, alpha=255, highlight=0\n";
  std::string b_member = member;
  // Index 6 is the entity letter, just after the six characters of "Image(".
  b_member[6] = 'b';
  EXPECT_EQ(group.str(), "Group(g:group)\n--Item = " + member + "--Item = " + b_member);
}
