#include "support/fatal.hpp"

#include <Tavlin/Component/Code.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using Tavlin::Component::Code;

// A phone keypad: three columns at x 0, 100 and 200, four rows at y 0 to
// 300, buttons of 80 x 80; the bottom row holds only "0", in the middle.
Code keypad()
{
  Code code("safe", "code");
  for (int i = 0; i < 9; ++i)
    code.add_button(std::to_string(i + 1), 100 * (i % 3), 100 * (i / 3), 80, 80);
  code.add_button("0", 100, 300, 80, 80);
  return code;
}

// The value shown by the highlighted button, read back through its bounds.
std::string highlighted(const Code& code)
{
  const int col = code.xmin() / 100, row = code.ymin() / 100;
  return row == 3 ? "0" : std::to_string(3 * row + col + 1);
}

TEST(Code, HitTestIncludesAllFourEdges)
{
  struct Case
  {
    int x, y;
    bool hit;
  };
  Code code("safe", "code");
  code.add_button("a", 10, 20, 30, 40);
  for (const Case& c : std::vector<Case>{{10, 20, true},
                                         {40, 60, true},
                                         {41, 60, false},
                                         {40, 61, false},
                                         {9, 20, false},
                                         {-1, 20, false},
                                         {20, -1, false}})
  {
    EXPECT_EQ(code.hover(c.x, c.y), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(code.click(c.x, c.y), c.hit) << c.x << ", " << c.y;
  }
  // Only the hits were entered: the points just outside the picture were
  // misses, not presses of the highlighted button.
  code.add_answer_item("a");
  code.add_answer_item("a");
  EXPECT_TRUE(code.success());
}

TEST(Code, RectanglesReachingPastTheIntRangeStillHitTest)
{
  constexpr int max = std::numeric_limits<int>::max();
  Code code("safe", "code");
  code.add_button("far", max - 5, max - 5, 10, 10);
  code.add_button("near", 0, 0, 10, 10);
  EXPECT_TRUE(code.hover(max, max));
  EXPECT_EQ(code.xmin(), max - 5);
  EXPECT_FALSE(code.hover(max - 6, max));
  EXPECT_TRUE(code.click(5, 5)) << "the far button is tested first";
}

TEST(Code, OverlappingButtonsGoToTheFirstAdded)
{
  Code code("safe", "code");
  code.add_button("first", 0, 0, 50, 50);
  code.add_button("second", 25, 25, 50, 50);
  code.add_answer_item("first");
  EXPECT_TRUE(code.click(30, 30));
  EXPECT_TRUE(code.success());
}

TEST(Code, NoPointerUsesTheHighlight)
{
  Code code = keypad();
  code.add_answer_item("5");
  code.add_answer_item("1");
  EXPECT_TRUE(code.hover(150, 150));
  EXPECT_TRUE(code.click(-1, -1));
  EXPECT_TRUE(code.hover(-1, -1));
  EXPECT_EQ(highlighted(code), "1");
  EXPECT_TRUE(code.click(-1, -1));
  EXPECT_TRUE(code.success());

  // A click between the buttons leaves nothing highlighted; a later press
  // or push of the stick then lights the first button and enters nothing.
  for (const bool by_press : {true, false})
  {
    code.reset();
    EXPECT_FALSE(code.click(90, 90));
    EXPECT_FALSE(code.has_highlight());
    EXPECT_FATAL(code.xmin(), "No highlighted button in code lock safe");
    if (by_press)
      EXPECT_FALSE(code.click(-1, -1));
    else
      EXPECT_TRUE(code.move(1, 0));
    ASSERT_TRUE(code.has_highlight());
    EXPECT_EQ(highlighted(code), "1");
    EXPECT_FALSE(code.success());
    EXPECT_FALSE(code.failure());
  }

  Code empty("empty", "code");
  EXPECT_FALSE(empty.hover(-1, -1));
  EXPECT_FALSE(empty.click(-1, -1));
  EXPECT_FALSE(empty.move(1, 0));
  EXPECT_TRUE(empty.success()) << "nothing expected, nothing entered";
}

TEST(Code, AnswerDecidesSuccessAndFailure)
{
  // Buttons at x = 10 * value; two buttons carry "3".
  Code code("safe", "code");
  for (int value : {1, 2, 3, 4})
    code.add_button(std::to_string(value), 10 * value, 0, 5, 5);
  code.add_button("3", 100, 0, 5, 5);
  for (const char* value : {"1", "2", "3"})
    code.add_answer_item(value);

  struct Case
  {
    std::vector<int> pressed_x;
    bool success, failure;
  };
  for (const Case& c : std::vector<Case>{{{10, 20}, false, false},
                                         {{10, 20, 30}, true, false},
                                         {{10, 20, 100}, true, false},
                                         {{10, 20, 40}, false, true},
                                         {{}, false, false}})
  {
    code.reset();
    for (int x : c.pressed_x)
      code.click(x, 0);
    EXPECT_EQ(code.success(), c.success) << c.pressed_x.size();
    EXPECT_EQ(code.failure(), c.failure) << c.pressed_x.size();
  }
}

TEST(Code, StickMovesOverTheGrid)
{
  struct Case
  {
    const char* from;
    double dx, dy;
    const char* to;
  };
  const std::vector<Case> cases = {
    {"5", 1, 0, "6"},
    {"5", 0, -1, "2"},
    {"5", 0, 1, "8"},
    {"1", -1, 0, "1"},    // the first column is the edge
    {"3", 1, 0, "3"},     // and the last
    {"1", 0, -1, "1"},    // the first row
    {"0", 1, 0, "0"},     // the cell right of "0" is empty
    {"0", 0, -1, "8"},
    {"0", 0, 1, "0"},     // the last row
    {"7", 0, 1, "7"},     // the cell below "7" is empty
    {"5", 0.6, -0.8, "3"},
    {"5", -0.6, 0.8, "7"},
    {"5", 0.5, 0.0, "3"}, // a half push with no vertical part goes up
    {"5", 0.2, 0.3, "5"}, // too short to move
  };
  for (const Case& c : cases)
  {
    Code code = keypad();
    const int value = std::stoi(c.from);
    const int x = value == 0 ? 100 : 100 * ((value - 1) % 3);
    const int y = value == 0 ? 300 : 100 * ((value - 1) / 3);
    ASSERT_TRUE(code.hover(x, y));
    code.move(c.dx, c.dy);
    EXPECT_EQ(highlighted(code), c.to) << c.from << " by " << c.dx << ", " << c.dy;
  }
}

TEST(Code, ColumnsNeedEqualCoordinates)
{
  // x 0 and 1 are two columns: moving right from the first reaches the second.
  Code code("safe", "code");
  code.add_button("a", 0, 0, 10, 10);
  code.add_button("b", 1, 50, 10, 10);
  code.add_answer_item("b");
  code.hover(-1, -1);
  code.move(1, 0);
  EXPECT_EQ(code.xmin(), 0) << "the cell right of a is empty";
  code.move(0.6, 0.8);
  EXPECT_EQ(code.xmin(), 1);
  EXPECT_EQ(code.ymax(), 60);
  EXPECT_EQ(code.xmax(), 11);
  code.click(-1, -1);
  EXPECT_TRUE(code.success());
}

} // namespace
