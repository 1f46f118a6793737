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
    ui.part<System::Dialog_choices>().update(false);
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

// Wherever the faces stand, the choices stand in one band along the bottom
// in one column read down, at the interface size's text size: over a face
// where it is in the band, and alike at the next offer.
TEST_F(Dialog_lines, the_choices_keep_their_band_whatever_stands_there)
{
  struct Case
  {
    const char* faces;
    Box face;
  };
  for (const Case& k : {Case{"none", Box{0, 0, 0, 0}}, Case{"above the band", Box{900, 560, 1000, 630}},
                        Case{"in the band", Box{900, 960, 1000, 1060}}, Case{"tall", Box{900, 60, 1000, 1060}}})
  {
    SCOPED_TRACE(k.faces);
    if (k.face.xmax > 0)
      character("ann", k.face);
    for (const auto& offer : {std::vector<std::string>{"Hello", "Who are you?", "Bye"},
                              std::vector<std::string>{"Who are you?", "Bye"}})
    {
      c().emit("Dialog", "clean");
      show();
      choose(offer);
      show();
      int y = 1056;
      for (int n = int(offer.size()) - 1; n >= 0; --n)
      {
        EXPECT_EQ(position("Dialog_choice_" + std::to_string(n) + "_off"), Point(24, y));
        EXPECT_EQ(line(n)->scale(), 0.75);
        y = int(y - row(n));
      }
      EXPECT_EQ(position("Dialog_choice_background"), Point(0, 1080));
      EXPECT_FALSE(c().request<Component::Image>("Dialog_scroll_down", "image"));
    }
    c().remove("ann_head", "image", true);
    c().remove("ann_body", "image", true);
  }
}

// Choices taller together than two thirds of the screen scroll in the band
// at their size (at Huge, Large's), every one brought into view in turn.
TEST_F(Dialog_lines, choices_taller_than_their_band_scroll_in_it)
{
  set_interface_scale(c(), 2);
  std::vector<std::string> many;
  for (int n = 0; n < 16; ++n)
    many.push_back("Choice number " + std::to_string(n));
  choose(many);
  show();
  ASSERT_TRUE(c().request<Component::Image>("Dialog_scroll_down", "image"));
  EXPECT_LE(band()->height() * band()->scale(), 720 + 1);
  std::vector<bool> seen(many.size(), false);
  for (std::size_t press = 0; press <= many.size(); ++press)
  {
    for (std::size_t n = 0; n < many.size(); ++n)
    {
      EXPECT_EQ(line(int(n))->scale(), 0.75 * 1.5);
      if (line(int(n))->on())
      {
        seen[n] = true;
        EXPECT_GE(position("Dialog_choice_" + std::to_string(n) + "_off").y() - row(int(n)), 360 - 1);
      }
    }
    c().emit("Dialog_scroll_down", "pressed");
    show();
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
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
  // The screen's width less its margins, the scroll marks' room and the gap
  // before them.
  const double column = 1920 - 2 * 24 - 40 * 1.5 - 48;
  EXPECT_LE(line(0)->width() * line(0)->scale(), column);
  EXPECT_EQ(line(0)->scale(), 0.75 * 1.5);
  EXPECT_EQ(line(1)->scale(), 0.75 * 1.5);
  c().emit("Dialog", "clean");
  choose({std::string(100, 'W'), "Yes."});
  show();
  EXPECT_NEAR(line(0)->width() * line(0)->scale(), column, 1e-6);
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
