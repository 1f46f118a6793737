#include "System/interface_world.hpp"
#include <Tavlin/Depth.hpp>

namespace Tavlin::Test
{
namespace
{

class Dialog_lines : public Interface_world
{
protected:
  Dialog_lines()
  {
    c().set<Text>("Player", "name", "hero");
    c().set<Text>("hero", "color", "FF8000");
    choose({"Hello", "Who are you?", "Bye"});
    set_status(Status::dialog);
  }
  void choose(const std::vector<std::string>& choices)
  {
    c().set<Component::Vector>("Dialog", "choices", choices);
  }
  std::shared_ptr<Component::Image> line(int n, const char* version = "_off")
  {
    return c().request<Component::Image>("Dialog_choice_" + std::to_string(n) + version, "image");
  }
  std::shared_ptr<Component::Image> band()
  {
    return c().request<Component::Image>("Dialog_choice_background", "image");
  }
  double row(int n) { return line(n)->height() * line(n)->scale(); }
  void lit(int n) { c().set<Component::Simple<int>>("Interface", "active_dialog_item", n); }
  // The interface's turn of a frame, then its layout.
  void show()
  {
    ui.update_dialog_choices();
    ui.lay_out();
  }
};

// The lines keep 24 pixels from the screen's edges and from the band's top.
TEST_F(Dialog_lines, three_lines_stack_up_from_the_bottom_over_their_band)
{
  show();
  ASSERT_TRUE(band());
  int y = 1056;
  for (int n = 2; n >= 0; --n)
  {
    SCOPED_TRACE(n);
    for (const char* version : {"_off", "_on"})
    {
      EXPECT_EQ(position("Dialog_choice_" + std::to_string(n) + version), Point(24, y));
      EXPECT_EQ(line(n, version)->scale(), 0.75);
      EXPECT_EQ(line(n, version)->z(), Depth::speech);
      EXPECT_EQ(line(n, version)->collision(), Collision_type::BOX);
    }
    // Nothing lit: every white line shown, no coloured one.
    EXPECT_TRUE(line(n)->on());
    EXPECT_FALSE(line(n, "_on")->on());
    y = int(y - row(n));
  }
  // Drawn at full size, whatever size the rectangle is kept at.
  EXPECT_NEAR(band()->height() * band()->scale(), 1080 - y + 24, 1);
  EXPECT_NEAR(band()->width() * band()->scale(), 1920, 1);
  EXPECT_EQ(position("Dialog_choice_background"), Point(0, 1080));

  lit(1);
  show();
  EXPECT_FALSE(line(1)->on());
  EXPECT_TRUE(line(1, "_on")->on());
  EXPECT_TRUE(line(0)->on());
  EXPECT_FALSE(line(0, "_on")->on());
  lit(-1);
  show();
  EXPECT_TRUE(line(1)->on());
  EXPECT_FALSE(line(1, "_on")->on());
}

// In columns read down, the choices of a row stand level with its top: a
// short one beside the first line of a long one that wraps.
TEST_F(Dialog_lines, the_choices_of_a_row_stand_level_with_its_top)
{
  // Eight choices have no room in one column below the face, in two they do.
  character("ann", {900, 560, 1000, 630});
  choose({"A choice that wraps onto a second line in half the screen", "Yes.",
          "No.", "Maybe so.", "Later.", "Never.", "Why?", "Who?"});
  show();
  // Two columns of four rows: the first row holds the first and the fifth.
  ASSERT_GT(position("Dialog_choice_4_off").x(), position("Dialog_choice_0_off").x());
  ASSERT_EQ(position("Dialog_choice_5_off").x(), position("Dialog_choice_4_off").x());
  ASSERT_GT(row(0), 1.5 * row(4));
  for (const char* version : {"_off", "_on"})
  {
    const auto top = [&](int n) {
      const std::string entity = "Dialog_choice_" + std::to_string(n) + version;
      return position(entity).y() - line(n, version)->height() * line(n, version)->scale();
    };
    EXPECT_NEAR(top(4), top(0), 1) << version;
    EXPECT_NEAR(top(5), top(1), 1) << version;
  }
}

// A face that leaves a band too low for even one line below it and none
// above: the choices scroll, all of them smaller than the normal size's,
// each shown whole below the face.
TEST_F(Dialog_lines, a_choice_taller_than_any_room_makes_them_all_smaller)
{
  character("ann", {900, 60, 1000, 960});
  show();
  ASSERT_TRUE(c().request<Component::Image>("Dialog_scroll_down", "image"));
  const double scale = line(0)->scale();
  EXPECT_LT(scale, 0.75);
  int shown = 0;
  for (int n = 0; n < 3; ++n)
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(line(n)->scale(), scale);
    if (!line(n)->on())
      continue;
    ++shown;
    EXPECT_GE(position("Dialog_choice_" + std::to_string(n) + "_off").y() - row(n), 960);
  }
  EXPECT_GT(shown, 0);
}

TEST_F(Dialog_lines, a_covering_status_hides_everything_and_a_clean_takes_it_down)
{
  show();
  c().get<Component::Position>("Dialog_choice_2_off", "position")->set(Point(0, 0));
  c().get<Component::Status>(GAME_STATUS)->push(Status::pause);
  show();
  for (int n = 0; n < 3; ++n)
    EXPECT_FALSE(line(n)->on() || line(n, "_on")->on());
  EXPECT_FALSE(band()->on());
  c().get<Component::Status>(GAME_STATUS)->pop();
  show();
  EXPECT_TRUE(band()->on());
  EXPECT_EQ(position("Dialog_choice_2_off"), Point(24, 1056));

  c().emit("Dialog", "clean");
  set_status(Status::idle);
  show();
  EXPECT_FALSE(band());
  EXPECT_FALSE(line(0));
  EXPECT_FALSE(c().request<Component::Position>("Dialog_choice_0_on", "position"));
  EXPECT_FALSE(c().signal("Dialog", "clean"));

  // A clean with nothing built is only consumed.
  c().emit("Dialog", "clean");
  show();
  EXPECT_FALSE(c().signal("Dialog", "clean"));
}

// Every choice at one size: a long one wraps onto lines of its own within
// the margins; a word too long for the screen narrows them all.
TEST_F(Dialog_lines, long_lines_wrap_between_the_margins_and_no_choice_leaves_a_thin_band)
{
  std::string long_one;
  for (int i = 0; i < 30; ++i)
    long_one += "words ";
  set_interface_scale(c(), 1.5);
  choose({long_one, "Yes."});
  show();
  EXPECT_GT(line(0)->height(), 2 * line(1)->height());
  EXPECT_LE(line(0)->width() * line(0)->scale(), 1872);
  EXPECT_EQ(line(0)->scale(), 0.75 * 1.5);
  EXPECT_EQ(line(1)->scale(), 0.75 * 1.5);
  c().emit("Dialog", "clean");
  choose({std::string(100, 'W'), "Yes."});
  show();
  EXPECT_NEAR(line(0)->width() * line(0)->scale(), 1872, 1e-6);
  EXPECT_EQ(line(1)->scale(), line(0)->scale());
  EXPECT_NEAR(band()->height() * band()->scale(), 1080 - int(int(1056 - row(1)) - row(0)) + 24, 1);

  // The answer is said outside the dialog status; then the next node.
  c().emit("Dialog", "clean");
  set_status(Status::cutscene);
  show();
  choose({});
  set_status(Status::dialog);
  show();
  EXPECT_EQ(band()->height() * band()->scale(), 30);
  EXPECT_FALSE(line(0));

  c().emit("Dialog", "clean");
  c().remove("Dialog", "choices");
  EXPECT_FATAL(show(), "Cannot find Dialog:choices");
}

} // namespace
} // namespace Tavlin::Test
