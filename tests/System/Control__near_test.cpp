#include "System/pointer_world.hpp"

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

using Names = std::vector<std::string>;

// The player stands at (1000, 500); the touchscreen keeps the list.
class Control_near : public Pointer_world
{
protected:
  Control_near()
    : Pointer_world(Input_mode::touchscreen)
  {
    c.set<Text>("Player", "name", "hero");
    c.set<Component::Absolute_position>("hero_body", "position", Point(1000, 500), false);
  }
  // An object seen from (x, y), its picture and its label anchor at label_x.
  void near(const std::string& entity, double x, double y, double label_x)
  {
    object(entity, x, y - 100);
    c.set<Component::Absolute_position>(entity, "view", Point(x, y), false);
    c.set<Component::Absolute_position>(entity, "label", Point(label_x, y - 150), false);
  }
  void near(const std::string& entity, double x) { near(entity, x, 500, x); }
  void move(const std::string& entity, double x)
  {
    c.get<Component::Position>(entity, "view")->set(Point(x, 500));
  }
  Names listed()
  {
    auto list = c.request<Component::Vector>("Interface", "active_objects");
    return list ? list->value() : Names{};
  }
  std::string selected() { return text("Interface", "active_object"); }
};

TEST_F(Control_near, reach_holds_a_margin_for_objects_already_offered)
{
  struct Case
  {
    double dx, dy, factor;
    bool offered_before;
    bool offered;
  };
  const Case cases[] = {
    {250, -100, 1, false, true},  {-250, 100, 1, false, true},  {250.5, 0, 1, false, false},
    {250.5, 0, 1, true, true},    {270, 0, 1, true, true},      {270.5, 0, 1, true, false},
    {0, 100.5, 1, false, false},  {0, 120, 1, true, true},      {0, 120.5, 1, true, false},
    {500, 200, 2, false, true},   {500.5, 0, 2, false, false},  {520, 0, 2, true, true},
    {520.5, 0, 2, true, false},   {0, 220.5, 2, true, false},
  };
  for (const auto& k : cases)
  {
    near("thing", 1000 + k.dx, 500 + k.dy, 0);
    c.set<Component::Simple<double>>("thing", "reach_factor", k.factor);
    if (k.offered_before)
      c.set<Component::Vector>("Interface", "active_objects", Names{"thing"});
    else
      c.remove("Interface", "active_objects", true);
    EXPECT_EQ(control.detect_active_objects(), k.offered ? Names{"thing"} : Names{})
      << k.dx << ", " << k.dy << " x" << k.factor << (k.offered_before ? " kept" : " new");
  }
}

TEST_F(Control_near, only_visible_objects_left_in_the_room_are_offered_from_left_to_right)
{
  near("far_left", 800, 500, 100);
  near("close", 1010, 500, 900);
  near("twin_b", 1100, 500, 500);
  near("twin_a", 1150, 500, 500);
  EXPECT_EQ(control.detect_active_objects(), (Names{"far_left", "twin_a", "twin_b", "close"}));

  c.get<Component::Image>("twin_a", "image")->on() = false;
  c.set<Text>("twin_b", "state", "inventory");
  EXPECT_EQ(control.detect_active_objects(), (Names{"far_left", "close"}));

  c.emit("Player", "not_moved_yet");
  EXPECT_EQ(control.detect_active_objects(), Names{});
  c.receive("Player", "not_moved_yet");
  c.set<Text>("Player", "name", "");
  EXPECT_EQ(control.detect_active_objects(), Names{});

  c.set<Text>("Player", "name", "hero");
  c.remove("close", "view");
  EXPECT_FATAL(control.detect_active_objects(), "Cannot find close:view");
}

TEST_F(Control_near, the_selection_stays_while_its_object_stays_near)
{
  near("a", 900);
  near("b", 1000);
  near("c", 1100);
  h.frame();
  EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
  EXPECT_EQ(selected(), "a");

  c.set<Text>("Interface", "active_object", "b");
  move("c", 2000);
  h.frame();
  EXPECT_EQ(listed(), (Names{"a", "b"}));
  EXPECT_EQ(selected(), "b");

  // Swapped labels rewrite the list; the selection stays.
  c.get<Component::Position>("a", "label")->set(Point(1500, 350));
  h.frame();
  EXPECT_EQ(listed(), (Names{"b", "a"}));
  EXPECT_EQ(selected(), "b");

  move("b", 2000);
  h.frame();
  EXPECT_EQ(selected(), "a");
  move("a", 2000);
  h.frame();
  EXPECT_FALSE(has("Interface", "active_objects"));
  EXPECT_FALSE(has("Interface", "active_object"));
}

TEST_F(Control_near, a_selection_left_behind_comes_back_when_still_near)
{
  near("a", 900);
  near("b", 1000);
  near("c", 1100);
  c.set<Text>("Interface", "previous_active_object", "c");
  h.frame();
  EXPECT_EQ(selected(), "c");
  EXPECT_FALSE(has("Interface", "previous_active_object"));

  c.remove("Interface", "active_object");
  c.remove("Interface", "active_objects");
  c.set<Text>("Interface", "previous_active_object", "c");
  move("c", 2000);
  h.frame();
  EXPECT_EQ(selected(), "a");
  EXPECT_FALSE(has("Interface", "previous_active_object"));
}

// The follower is offered while it stands, by its label among the others
// (the layout keeps its name clear of theirs); never while it walks.
TEST_F(Control_near, the_follower_is_offered_standing_still)
{
  c.set<Text>("Follower", "name", "dog");
  near("dog", 1000, 500, 1000);
  c.set<Component::Absolute_position>("dog", "position", Point(1000, 400), false);
  EXPECT_EQ(control.detect_active_objects(), Names{"dog"});

  near("vase", 900, 500, 900);
  c.set<Component::Absolute_position>("vase", "position", Point(900, 400), false);
  EXPECT_EQ(control.detect_active_objects(), (Names{"vase", "dog"}));

  c.set<Component::Vector>("dog", "path", Names{});
  EXPECT_EQ(control.detect_active_objects(), Names{"vase"});
}

} // namespace
