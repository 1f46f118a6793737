#include "System/interface_world.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Tavlin::Test
{
namespace
{

using Init = Interface_world;

TEST_F(Init, fixed_entities_at_scale_one_and_one_and_a_half)
{
  struct Case
  {
    double s;
    Point switcher, gamepad_selector;
  };
  for (Case k : {Case{1, {25, 1055}, {1660, 950}}, Case{1.5, {37.5, 1042.5}, {1530, 860}}})
  {
    set_interface_scale(c(), k.s);
    ui.init();
    EXPECT_EQ(position("Inventory", "origin"), Point(0, 1130));
    EXPECT_EQ(position("Gamepad_action_selector"), k.gamepad_selector);
    // The switcher bobs up and down by at most 2.5 × s around its corner.
    EXPECT_EQ(position("Switcher").x(), k.switcher.x());
    EXPECT_NEAR(position("Switcher").y(), k.switcher.y(), 2.5 * k.s);

    const int lw = image("Inventory_label")->width();
    auto background = image("Inventory_label_background");
    // The caption and the interface's margin of 20 on either side.
    EXPECT_EQ(background->width(), int(lw * 0.5 * k.s + 40 * k.s));
    EXPECT_EQ(background->height(), int(50 * k.s));
    EXPECT_EQ(image("Inventory_label")->scale(), 0.5 * k.s);
    EXPECT_EQ(image("Chamfer")->scale(), k.s);
    EXPECT_EQ(position("Chamfer"), Point(background->width(), 1130 - background->height()));
    EXPECT_EQ(position("Inventory_label"),
              Point(background->width() / 2, 1130 - 0.5 * background->height()));
    // The arrows stand halfway down the band, which grows with the interface.
    EXPECT_EQ(position("Right_arrow"), Point(1900, 1130 + 75 * k.s));

    // The hint's button sits a quarter of its back up and right of the
    // corner; the whole hint starts transparent.
    const Point left = position("Gamepad_switcher_left", "global_position");
    const Point s = position("Switcher");
    EXPECT_NEAR(left.x() - s.x(), 25 * k.s, 1e-9);
    EXPECT_NEAR(left.y() - s.y(), -25 * k.s, 1e-9);
    const double caption_back = image("Gamepad_switcher_label_back")->width() * k.s * 0.25;
    EXPECT_NEAR(position("Gamepad_switcher_right", "global_position").x(),
                position("Gamepad_switcher_label", "global_position").x() + caption_back, 1e-9);
    int members = 0;
    c().get<Component::Group>("Gamepad_switcher", "group")->apply([&](const auto& image) {
      EXPECT_EQ(image->alpha(), 0);
      ++members;
    });
    EXPECT_EQ(members, 6);
  }
}

TEST_F(Init, a_second_call_keeps_the_bar_where_it_is_and_the_black_screen_as_the_fades_left_it)
{
  ui.init();
  auto origin = c().get<Component::Position>("Inventory", "origin");
  origin->set(Point(0, 980));
  auto black = image("Blackscreen");
  black->on() = true;
  black->set_alpha(100);
  const std::size_t groups = c().components("group").size();
  ui.init();
  EXPECT_EQ(c().get<Component::Position>("Inventory", "origin"), origin);
  EXPECT_EQ(position("Gamepad_action_selector"), Point(1660, 800));
  EXPECT_EQ(image("Blackscreen"), black);
  EXPECT_TRUE(black->on());
  EXPECT_EQ(black->alpha(), 100);
  EXPECT_EQ(c().components("group").size(), groups);
  // The held object follows the pointer.
  c().get<Component::Position>(CURSOR_POSITION)->set(Point(12, 34));
  EXPECT_EQ(position("Selected_object"), Point(12, 34));
}

TEST_F(Init, reinit_comes_before_the_passes_and_a_refresh_lasts_one_frame)
{
  ui.init();
  c().get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
  const int english = image("Gamepad_switcher_label")->width();
  c().emit("Interface", "reinit");
  c().emit("Interface", "force_refresh");
  h.frame();
  EXPECT_NE(image("Gamepad_switcher_label")->width(), english);
  EXPECT_FALSE(c().signal("Interface", "reinit"));
  EXPECT_FALSE(c().signal("Interface", "force_refresh"));
}

TEST_F(Init, a_missing_switcher_text_is_fatal)
{
  c().remove("Switch_target", "text");
  EXPECT_FATAL(ui.init(), "text: the engine shows the texts Switch_target, which the list gives no value: "
                          "add {id: ..., value: ...} for each (data/init.yaml:20, init)");
}

// A kind of the test's own, added as one row: a badge, the box Badge:image
// from its home Badge:home, placed clear of what its row keeps off by the
// layout's one rule, and kept clear of by the parts after it.
class Badge final : public System::Interface_part
{
public:
  using Interface_part::Interface_part;
  void place(System::Layout_pass& pass) override
  {
    auto picture = m_content.request<Component::Image>("Badge", "image");
    if (!picture)
      return;
    const Point home = m_content.get<Component::Position>("Badge", "home")->value();
    const Box at{home.x(), home.y(), home.x() + picture->width(), home.y() + picture->height()};
    m_move = pass.settle(std::span(&at, 1), Ways{}, m_move);
    m_content.get<Component::Position>("Badge", "position")->set(home + m_move);
    pass.keep(Box{at.xmin + m_move.x(), at.ymin + m_move.y(), at.xmax + m_move.x(), at.ymax + m_move.y()});
  }

private:
  Vector m_move{0, 0};
};

// The engine's rows with the badge's after the lines of talk: before the
// names, clear of the faces.
std::vector<System::Part_row> rows_with_badge()
{
  const auto engine = System::Interface::kinds();
  std::vector<System::Part_row> rows(engine.begin(), engine.end());
  const auto talk = std::find_if(rows.begin(), rows.end(),
                                 [](const System::Part_row& row) { return row.name == "lines of talk"; });
  rows.insert(std::next(talk), {"a badge", System::make_part<Badge>,
                                System::Placing{{System::texts | System::tier({System::Keep_off::faces})}}});
  return rows;
}

class Badge_world : public Interface_world
{
protected:
  Badge_world()
    : Interface_world(rows_with_badge())
  {
  }
};

// The badge, wanted where a name stands and a little to its left, keeps off
// a face on its left; the name, placed after it, makes way for it.
TEST_F(Badge_world, a_kind_added_as_a_row_is_placed_in_its_turn)
{
  mode(Input_mode::gamepad);
  c().set<Text>("lamp", "name", "Lamp");
  c().set<Text>("lamp", "state", "none");
  c().set<Component::Absolute_position>("lamp", "label", Point(960, 500), false);
  c().set<Component::Vector>("Interface", "active_objects", std::vector<std::string>{"lamp"});
  c().set<Text>("Interface", "active_object", "lamp");
  h.frames(30);
  const std::string& name = System::object_parts("lamp").label.back;
  const Box alone = drawn(name);

  character("ann", {alone.xmin - 90, alone.ymin - 80, alone.xmin - 20, alone.ymax + 80});
  const Point home(alone.xmin - 60, alone.ymin);
  c().set<Component::Absolute_position>("Badge", "home", home, true);
  c().set<Component::Absolute_position>("Badge", "position", home, true);
  c().set<Component::Image>("Badge", "image", int(alone.xmax - home.x()), int(alone.ymax - alone.ymin), 200, 0, 0,
                            255);
  h.frames(30);
  const Box badge = drawn("Badge");
  const Box now = drawn(name);
  EXPECT_FALSE(overlap(badge, drawn("ann_head")));
  EXPECT_FALSE(overlap(now, badge));
  // Where the name stood alone: it made way.
  EXPECT_TRUE(overlap(alone, badge));
}

} // namespace
} // namespace Tavlin::Test
