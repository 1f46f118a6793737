/*
 * Covers the kinds of position: a fixed point, one computed from a reference and an offset, one
 * computed from two other positions, and one returned by a function. Values are worked out when
 * asked for, so moving a reference moves whatever hangs on it. Setting a Point fixes the resulting
 * place, while setting a Vector replaces the offset. The altered mark is tracked along the way, as
 * not every change sets it.
 */
#include "support/fatal.hpp"

#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Content.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace Tavlin;
using Tavlin::Component::Absolute_position;
using Tavlin::Component::Double_relative_position;
using Tavlin::Component::Functional_position;
using Tavlin::Component::Position;
using Tavlin::Component::Position_handle;
using Tavlin::Component::Relative_position;

namespace
{

std::shared_ptr<Absolute_position> absolute(const Point& point, bool is_interface = false)
{
  return std::make_shared<Absolute_position>("object", "position", point, is_interface);
}

// The value is factor * reference + offset; the factor does not scale the offset.
std::shared_ptr<Relative_position> relative(const Position_handle& reference,
                                            const Tavlin::Vector& offset, double factor)
{
  return std::make_shared<Relative_position>("label", "position", reference, offset, factor);
}

} // namespace

TEST(Position, relative_follows_its_reference)
{
  auto reference = absolute({100, 50});
  auto follower = relative(reference, {10, 0}, 1.0);
  auto opposite = relative(reference, {10, 0}, -1.0);
  EXPECT_EQ(follower->value(), Point(110, 50));
  // -1 * (100, 50) + (10, 0) = (-90, -50).
  EXPECT_EQ(opposite->value(), Point(-90, -50));
  reference->set({200, 50});
  EXPECT_EQ(follower->value(), Point(210, 50));
}

TEST(Position, set_on_relative_moves_the_offset_only)
{
  auto reference = absolute({100, 50});
  for (double factor : {1.0, -1.0, 0.5})
  {
    auto position = relative(reference, {10, 0}, factor);
    // The offset is solved from the wanted place as point - factor * reference. For factor 0.5
    // that is (300, 300) - (50, 25) = (250, 275), and the reference stays put.
    position->set(Point(300, 300));
    EXPECT_EQ(position->value(), Point(300, 300)) << factor;
    EXPECT_EQ(reference->value(), Point(100, 50));
    EXPECT_TRUE(position->was_altered());
  }
  auto position = relative(reference, {0, 0}, 1.0);
  position->set(Point(300, 300));
  EXPECT_EQ(position->str_value(), "Vector(200.000000;250.000000)");

  position->mark_as_unaltered();
  // A Vector is taken as the new offset itself, giving (100, 50) + (1, 2), and leaves the altered
  // mark alone. The argument type therefore decides both the meaning and the mark.
  position->set(Tavlin::Vector(1, 2));
  EXPECT_EQ(position->value(), Point(101, 52));
  EXPECT_FALSE(position->was_altered());
}

TEST(Position, set_on_double_relative_moves_the_difference)
{
  auto camera = absolute({30, 20});
  auto anchor = absolute({500, 400});
  // The value is factor * first + second, so -1 * (30, 20) + (500, 400) = (470, 380).
  Double_relative_position position("o_label", "base_global_position", camera, anchor, -1.0);
  EXPECT_EQ(position.value(), Point(470, 380));

  // The second position takes up the change: (100, 100) + (30, 20) = (130, 120). It is a shared
  // object, so others that use the anchor move as well, and both it and this position are marked.
  position.set(Point(100, 100));
  EXPECT_EQ(position.value(), Point(100, 100));
  EXPECT_EQ(anchor->value(), Point(130, 120));
  EXPECT_EQ(camera->value(), Point(30, 20));
  EXPECT_TRUE(position.was_altered());
  EXPECT_TRUE(anchor->was_altered());

  position.mark_as_unaltered();
  // The Vector goes straight into the anchor as its new point, without the camera being counted
  // in.
  position.set(Tavlin::Vector(7, 8));
  EXPECT_EQ(anchor->value(), Point(7, 8));
  EXPECT_FALSE(position.was_altered());
}

TEST(Position, interface_flag_comes_from_the_reference)
{
  auto screen = absolute({0, 0}, true);
  auto room = absolute({0, 0}, false);
  EXPECT_TRUE(relative(screen, {5000, 5000}, 1.0)->is_interface());
  EXPECT_FALSE(relative(room, {0, 0}, 1.0)->is_interface());
  // With two positions the first one decides the flag; the second has no say, as the swapped pair
  // shows.
  EXPECT_TRUE(Double_relative_position("a", "b", screen, room, 1.0).is_interface());
  EXPECT_FALSE(Double_relative_position("a", "b", room, screen, 1.0).is_interface());

  // The flag can be written through the accessor, and that does not count as an alteration.
  room->is_interface() = true;
  EXPECT_TRUE(relative(room, {0, 0}, 1.0)->is_interface());
  EXPECT_FALSE(room->was_altered());
}

TEST(Position, functional_computes_until_a_point_is_pinned)
{
  int calls = 0;
  Functional_position position(
    "hero_head", "position",
    [&calls](const std::string& argument) {
      ++calls;
      // x is the length of the argument, 4 for "hero", and y counts the calls, so a cached answer
      // would show up as an unchanged y.
      return Point(argument.size(), calls);
    },
    "hero", false);
  EXPECT_EQ(position.value(), Point(4, 1));
  EXPECT_EQ(position.value(), Point(4, 2));

  // From here the pinned point is returned and the function is not called, which is why the count
  // stays at 2. Pinning does not mark the position as altered.
  position.set(Point(9, 9));
  EXPECT_EQ(position.value(), Point(9, 9));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(position.was_altered());

  // Replacing the function keeps the pinned point.
  position.set([](const std::string&) { return Point(-1, -1); });
  EXPECT_EQ(position.value(), Point(9, 9));
  // The invalid point is the signal to unpin; the function set meanwhile comes into use now.
  position.set(Point::invalid());
  EXPECT_EQ(position.value(), Point(-1, -1));
  EXPECT_EQ(position.function()("x"), Point(-1, -1));
}

TEST(Position, only_set_on_absolute_marks_it)
{
  auto position = absolute({0, 0});
  EXPECT_FALSE(position->was_altered());
  position->set({1, 2});
  EXPECT_TRUE(position->was_altered());
  EXPECT_EQ(position->value(), Point(1, 2));
}

TEST(Position, absolute_reference_follows_the_chain)
{
  auto root = absolute({0, 0});
  auto first = relative(root, {1, 1}, 1.0);
  // Factors and offsets play no part here: the search goes from reference to reference until it
  // meets an absolute position.
  auto second = relative(relative(first, {2, 2}, 1.0), {3, 3}, -1.0);
  EXPECT_EQ(first->absolute_reference(), root);
  EXPECT_EQ(second->absolute_reference(), root);
  EXPECT_EQ(Double_relative_position("a", "b", first, root, 1.0).absolute_reference(), root);

  auto functional = std::make_shared<Functional_position>(
    "f", "position", [](const std::string&) { return Point(0, 0); }, "", false);
  // A functional position has no absolute one behind it, so callers must be ready for null.
  EXPECT_EQ(relative(functional, {0, 0}, 1.0)->absolute_reference(), nullptr);
}

TEST(Position, text_forms)
{
  auto root = absolute({1.5, -2});
  EXPECT_EQ(root->str(), "Absolute_position(object:position) = Point(1.500000;-2.000000)");
  // The referenced position is printed in full on its own line, whereas an absolute position alone
  // ends without a line break.
  EXPECT_EQ(relative(root, {3, 0}, 1.0)->str(),
            "Relative_position(label:position) = Vector(3.000000;0.000000)\n"
            "--Reference -> Absolute_position(object:position) = Point(1.500000;-2.000000)\n");
  EXPECT_EQ(Double_relative_position("a", "b", root, root, 1.0).str(),
            "Double_relative_position(a:b)\n"
            "--Ref = Absolute_position(object:position) = Point(1.500000;-2.000000)\n"
            "--Diff = Absolute_position(object:position) = Point(1.500000;-2.000000)\n");
  Functional_position functional(
    "f", "position", [](const std::string&) { return Point(0, 0); }, "hero", false);
  EXPECT_EQ(functional.str(), "Functional_position(f:position) = arg(hero)");
}

TEST(Position, missing_references_and_function_are_fatal)
{
  // Missing references stop the program at construction, so no value is asked for here.
  EXPECT_FATAL(relative(nullptr, {0, 0}, 1.0), "Relative_position label:position has no reference");
  EXPECT_FATAL(Double_relative_position("a", "b", nullptr, absolute({0, 0}), 1.0),
               "Double_relative_position a:b has no reference");
  EXPECT_FATAL(Double_relative_position("a", "b", absolute({0, 0}), nullptr, 1.0),
               "Double_relative_position a:b has no difference");
  // A missing function is accepted at construction and becomes fatal when a value has to be
  // computed. A pinned point avoids the call altogether.
  Functional_position position("f", "position", nullptr, "", false);
  EXPECT_FATAL(position.value(), "Functional_position f:position has no function");
  position.set(Point(1, 1));
  EXPECT_EQ(position.value(), Point(1, 1));
}

TEST(Position, store_reads_any_kind_through_the_base)
{
  Content content;
  // set() returns a handle to the stored object, which the label then uses as its reference.
  auto camera = content.set<Absolute_position>(CAMERA_POSITION, "Camera", "position", Point(3, 4),
                                               false);
  content.set<Relative_position>("label", "position", camera, Tavlin::Vector(1, 1), 1.0);
  EXPECT_EQ(content.value<Position>(CAMERA_POSITION), Point(3, 4));
  // Asking by the base type finds the relative position too and computes its value: (3, 4) + (1,
  // 1) = (4, 5).
  EXPECT_EQ(content.value<Position>("label", "position"), Point(4, 5));
}
