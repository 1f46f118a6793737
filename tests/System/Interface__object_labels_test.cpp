#include "support/frame_harness.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace Tavlin::Test
{
namespace
{

using Text = Component::Simple<std::string>;
using Absolute = Component::Absolute_position;

// The spreading needs no picture: a bare store, the interface, no room
// background (a width of 1920).
class Spreading : public testing::Test
{
protected:
  // An object whose name is `name` with its label anchor at p; an exit when
  // `exit` is "left" or "right".
  std::shared_ptr<Absolute> object(const std::string& e, const Point& p,
                                   const std::string& name = "ab", const std::string& exit = "",
                                   const std::string& state = "none")
  {
    c().set<Text>(e, "name", name);
    c().set<Text>(e, "state", state);
    if (!exit.empty())
      c().set<Component::Boolean>(e + "_goto", "right", exit == "right");
    return c().set<Absolute>(e, "label", p, false);
  }
  void spread()
  {
    c().emit("Game", "new_room_loaded");
    ui.update_object_labels();
  }
  Content& c() { return h.content(); }

  Frame_harness h{""};
  System::Interface& ui = h.add<System::Interface>();
};

// At s = 1 the margin is 5, the half height 30 and "ab" is 82 wide (exits 132).
TEST_F(Spreading, a_single_label_is_moved_inside_each_edge_once)
{
  struct Case
  {
    Point from;
    const char* exit;
    Point to;
  };
  for (const Case& k : {Case{{10, 500}, "", {51, 500}},
                        Case{{1910, 500}, "", {1869, 500}},
                        Case{{500, 10}, "", {500, 35}},
                        Case{{500, 1075}, "", {500, 1045}},
                        Case{{10, 10}, "", {51, 35}},
                        Case{{960, 540}, "", {960, 540}},
                        // Exits reach from their anchor towards their arrow's other side.
                        Case{{10, 500}, "right", {142, 500}},
                        Case{{1910, 500}, "right", {1910, 500}},
                        Case{{1910, 500}, "left", {1778, 500}},
                        Case{{2, 500}, "left", {10, 500}}})
  {
    SCOPED_TRACE(std::to_string(k.from.x()) + "," + std::to_string(k.from.y()) + " " + k.exit);
    c().remove("label", "label_backup", true);
    c().remove("label_goto", "right", true);
    auto anchor = object("label", k.from, "ab", k.exit);
    spread();
    EXPECT_EQ(anchor->value(), k.to);
    // The backup keeps the game data's point, in screen coordinates.
    auto backup = c().get<Absolute>("label", "label_backup");
    EXPECT_EQ(backup->value(), k.from);
    EXPECT_TRUE(backup->is_interface());
  }
}

TEST_F(Spreading, runs_on_its_triggers_only_and_skips_what_it_cannot_spread)
{
  auto anchor = object("lamp", {10, 500});
  ui.update_object_labels();
  EXPECT_EQ(anchor->value(), Point(10, 500));

  c().emit("Interface", "force_refresh");
  ui.update_object_labels();
  EXPECT_EQ(anchor->value(), Point(51, 500));
  EXPECT_TRUE(c().signal("Interface", "force_refresh")); // only tested here

  spread();
  EXPECT_FALSE(c().signal("Game", "new_room_loaded")); // received here

  auto carried = object("coin", {10, 500}, "ab", "", "inventory");
  auto nameless = c().set<Absolute>("ghost", "label", Point(10, 500), false);
  c().set<Text>("ghost", "state", "none");
  auto relative = c().set<Component::Relative_position>("rel", "label", anchor, Vector(0, 0), 1.0);
  c().set<Text>("rel", "name", "ab");
  c().set<Text>("rel", "state", "none");
  spread();
  EXPECT_EQ(carried->value(), Point(10, 500));
  EXPECT_EQ(nameless->value(), Point(10, 500));
  EXPECT_FALSE(c().request<Absolute>("coin", "label_backup"));
  EXPECT_FALSE(c().request<Absolute>("rel", "label_backup"));
}

TEST_F(Spreading, touching_boxes_are_pushed_apart_and_equal_backups_or_centres_are_not)
{
  // Side by side, touching along an edge: the overlap is 0 wide and 60 high,
  // so each moves 60 × 0.05 outwards in one pass and they are apart.
  auto a = object("a", {500, 500});
  auto b = object("b", {592, 500});
  // Both at one point: nothing tells which way to go.
  auto c1 = object("c1", {900, 200});
  auto c2 = object("c2", {900, 200});
  // Different points that the right edge moves onto one centre.
  auto d1 = object("d1", {1910, 900});
  auto d2 = object("d2", {1900, 900});
  spread();
  EXPECT_EQ(a->value(), Point(497, 500));
  EXPECT_EQ(b->value(), Point(595, 500));
  EXPECT_EQ(c1->value(), Point(900, 200));
  EXPECT_EQ(c2->value(), Point(900, 200));
  EXPECT_EQ(d1->value(), Point(1869, 900));
  EXPECT_EQ(d2->value(), Point(1869, 900));

  // One above the other: the push is vertical, by the overlap's width.
  auto u = object("u", {1300, 500});
  auto v = object("v", {1300, 550});
  c().remove("a", "label");
  c().remove("b", "label");
  spread();
  EXPECT_EQ(u->value().x(), 1300);
  EXPECT_LT(u->value().y(), 500);
  EXPECT_GE(v->value().y() - u->value().y(), 60);
}

TEST_F(Spreading, a_refresh_starts_from_the_backups_with_the_new_scale)
{
  auto anchor = object("lamp", {10, 500});
  spread();
  EXPECT_EQ(anchor->value(), Point(51, 500));
  anchor->set(Point(700, 700));

  // s = 1.5: the margin is truncated to 7 and "ab" is 123 wide.
  set_interface_scale(c(), 1.5);
  c().emit("Interface", "force_refresh");
  ui.update_object_labels();
  EXPECT_EQ(anchor->value(), Point(75.5, 500));
  EXPECT_EQ(c().get<Absolute>("lamp", "label_backup")->value(), Point(10, 500));
}

TEST_F(Spreading, fifty_random_labels_end_inside_the_screen_and_apart)
{
  std::mt19937 random(26);
  std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
  std::uniform_int_distribution<int> length(1, 8);
  std::vector<std::pair<std::shared_ptr<Absolute>, double>> labels;
  for (int i = 0; i < 50; ++i)
  {
    const std::string name(length(random), 'x');
    labels.emplace_back(object("o" + std::to_string(i), {x(random), y(random)}, name),
                        name.size() * 16 + 50);
  }
  spread();

  // This layout settles well within the hundred passes.
  auto box = [&](std::size_t i) {
    const Point p = labels[i].first->value();
    const double w = labels[i].second / 2;
    return Box{p.x() - 5 - w, p.y() - 30, p.x() + 5 + w, p.y() + 30};
  };
  for (std::size_t i = 0; i < labels.size(); ++i)
  {
    const Box a = box(i);
    EXPECT_GE(a.xmin, 5 - 1e-9);
    EXPECT_LE(a.xmax, 1915 + 1e-9);
    EXPECT_GE(a.ymin, 5 - 1e-9);
    EXPECT_LE(a.ymax, 1075 + 1e-9);
    for (std::size_t j = i + 1; j < labels.size(); ++j)
    {
      const Box b = box(j);
      EXPECT_TRUE(b.xmin > a.xmax || a.xmin > b.xmax || b.ymin > a.ymax || a.ymin > b.ymax)
        << i << " and " << j << " overlap";
    }
  }
}

} // namespace
} // namespace Tavlin::Test
