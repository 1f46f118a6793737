#include "System/interface_world.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>

namespace Tavlin::Test
{
namespace
{

class Layout_world : public Interface_world
{
protected:
  // A character whose head is drawn as the box of the screen, its body far
  // away in a corner.
  void face(const Box& head)
  {
    c().set<Text>("ann", "name", "Ann");
    c().set<Component::Group>("ann", "group");
    c().set<Component::Image>("ann_body", "image", 10, 10, 0, 0, 0, 255);
    c().set<Component::Absolute_position>("ann_body", "position", Point(0, 0), false);
    c().set<Component::Image>("ann_head", "image", int(head.xmax - head.xmin), int(head.ymax - head.ymin), 0, 0, 0,
                              255);
    c().set<Component::Absolute_position>("ann_head", "position", Point(head.xmin, head.ymin), false);
  }
  void no_face() { c().remove("ann", "group", true); }
};

// Off a face, the least way of three (up, left, right: below stands the
// speaker), 5 pixels clear; back where it was said once the face has gone.
TEST_F(Layout_world, a_line_of_talk_moves_off_a_face_the_least_way_but_down)
{
  // Said at (960, 450), 300 × 40.
  place_line(c(), {810, 430, 1110, 470});
  struct Case
  {
    const char* what;
    Box head;
    Box line;
  };
  for (const Case& k : {Case{"nothing in the way", {0, 1000, 10, 1010}, {810, 430, 1110, 470}},
                        Case{"a face under its middle: up", {940, 460, 980, 560}, {810, 415, 1110, 455}},
                        Case{"a tall face on its right: left", {1050, 300, 1150, 600}, {745, 430, 1045, 470}},
                        Case{"a tall face on its left: right", {770, 300, 870, 600}, {875, 430, 1175, 470}},
                        Case{"a face over it, deep below: up, not down", {700, 440, 1200, 1000}, {810, 395, 1110, 435}}})
  {
    SCOPED_TRACE(k.what);
    face(k.head);
    ui.lay_out();
    const Box line = drawn("Comment_0");
    EXPECT_NEAR(line.xmin, k.line.xmin, 1e-9);
    EXPECT_NEAR(line.ymin, k.line.ymin, 1e-9);
  }
  no_face();
  ui.lay_out();
  EXPECT_EQ(position("Comment", "position"), Point(810, 430));
  // At the smallest interface size too, below the normal one.
  set_interface_scale(c(), 4.0 / 6);
  face({940, 460, 980, 560});
  ui.lay_out();
  EXPECT_FALSE(overlap(drawn("Comment_0"), {940, 460, 980, 560}));
}

// Three long lines said over a face at the largest size have no clear place
// there: they shrink together, every line at one size, to the first of the
// smaller sizes that clears the face (never below the normal size's); at
// the normal size they keep their size.
TEST_F(Layout_world, lines_of_talk_shrink_together_where_they_have_no_room)
{
  auto said = c().set<Component::Absolute_position>("Comment", "home", Point(960, 300), true);
  auto block = c().set<Component::Absolute_position>("Comment", "position", said->value(), true);
  for (int i = 0; i < 3; ++i)
  {
    const std::string line = "Comment_" + std::to_string(i);
    c().set<Component::Image>(line, "image", 1800, 170, 0, 0, 0, 255)->set_relative_origin(0.5, 0.5);
    c().set<Component::Relative_position>(line, "position", block, Vector(0, 170 * i), 1.0);
  }
  face({900, 380, 1000, 480});
  // A rectangle this large is kept smaller and drawn back at its size.
  const double drawn_at = image("Comment_0")->scale();
  for (const double s : {2.0, 1.0})
  {
    SCOPED_TRACE(s);
    set_interface_scale(c(), s);
    for (int i = 0; i < 3; ++i)
      image("Comment_" + std::to_string(i))->set_scale(drawn_at);
    ui.lay_out();
    const double size = image("Comment_0")->scale() / drawn_at;
    EXPECT_EQ(size, s == 2 ? 0.5 : 1.0);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(image("Comment_" + std::to_string(i))->scale(), size * drawn_at) << i;
      EXPECT_EQ(c().get<Component::Relative_position>("Comment_" + std::to_string(i), "position")->offset(),
                Vector(0, 170 * i * size));
    }
    if (s == 2)
    {
      EXPECT_FALSE(overlap(drawn("Comment_2"), Box{900 - 10, 380 - 10, 1000 + 10, 480 + 10}));
      EXPECT_GE(drawn("Comment_0").ymin, 20);
    }
    c().remove("Comment", "position");
    block = c().set<Component::Absolute_position>("Comment", "position", said->value(), true);
    for (int i = 0; i < 3; ++i)
      c().set<Component::Relative_position>("Comment_" + std::to_string(i), "position", block, Vector(0, 170 * i),
                                            1.0);
  }
}

// The result of a code stands on the lock's own picture, never over the
// room: in the widest strip its keys leave, as large as its picture at most;
// over the middle of the lock where no strip holds it at half its size.
TEST_F(Layout_world, a_locks_result_stands_on_the_lock_in_the_room_its_keys_leave)
{
  auto lock = c().set<Component::Image>("lock", "image", 600, 400, 50, 50, 50, 255);
  lock->set_relative_origin(0.5, 0.5);
  c().set<Component::Absolute_position>("lock", "position", Point(960, 540), true);
  c().set<Component::Variable>("Game", "window", lock);
  auto result = c().set<Component::Image>("Code_result", "image", 200, 200, 200, 40, 40, 255);
  c().set<Component::Absolute_position>("Code_result", "position", Point(0, 0), true);
  struct Case
  {
    const char* what;
    Box keys;
    Point centre;
    double scale;
  };
  // The lock spans 660 to 1260 and 340 to 740.
  for (const Case& k : {Case{"keys along the top: below them", {50, 20, 550, 120}, {960, 600}, 1.0},
                        Case{"keys on the left: right of them, smaller", {20, 20, 400, 380}, {1160, 540}, 0.95},
                        Case{"keys all over: over the lock's middle", {10, 10, 590, 390}, {960, 540}, 1.0}})
  {
    SCOPED_TRACE(k.what);
    auto code = c().set<Component::Code>("lock", "code");
    code->add_button("1", int(k.keys.xmin), int(k.keys.ymin), int(k.keys.xmax - k.keys.xmin),
                     int(k.keys.ymax - k.keys.ymin));
    c().set<Component::Variable>("Game", "code", code);
    ui.lay_out();
    const Box drawn_result = drawn("Code_result");
    const Box lock_box = drawn("lock");
    EXPECT_GE(drawn_result.xmin, lock_box.xmin);
    EXPECT_GE(drawn_result.ymin, lock_box.ymin);
    EXPECT_LE(drawn_result.xmax, lock_box.xmax);
    EXPECT_LE(drawn_result.ymax, lock_box.ymax);
    EXPECT_NEAR(result->scale(), k.scale, 1e-9);
    EXPECT_NEAR(Point::center(drawn_result).x(), k.centre.x(), 1e-9);
    EXPECT_NEAR(Point::center(drawn_result).y(), k.centre.y(), 1e-9);
  }
}

// Choices at the normal and the largest size, in both languages, with the
// faces high or low, each a talk of its own: the band stands along the
// bottom below the faces, every choice at the interface size's text size
// (at most Large's) in one column, a long one wrapped onto lines of its own
// within the margins; where they are taller together than the band's room
// they scroll in it.
TEST_F(Layout_world, dialog_choices_keep_their_band_at_one_size)
{
  c().set<Text>("Player", "name", "hero");
  c().set<Text>("hero", "color", "FF8000");
  const std::vector<std::vector<std::string>> sets = {
    {"How do I get into the tower?", "Who are you, anyway?", "Do you trust me with the lantern?", "Goodbye."},
    {"Comment entrer dans la tour ?", "Qui êtes-vous, au juste ?", "Me confieriez-vous la lanterne, à moi qui arrive ?",
     "Au revoir."}};
  set_status(Status::dialog);
  for (const auto& choices : sets)
    for (const double s : {1.0, 2.0})
      for (const double face_bottom : {500.0, 800.0})
      {
        SCOPED_TRACE(choices[0] + " at " + std::to_string(s) + ", faces down to " + std::to_string(face_bottom));
        set_status(Status::idle);
        ui.part<System::Dialog_choices>().update(false);
        set_status(Status::dialog);
        c().set<Component::Vector>("Dialog", "choices", choices);
        set_interface_scale(c(), s);
        c().emit("Dialog", "clean");
        const Box head{900, face_bottom - 100, 1000, face_bottom};
        face(head);
        ui.part<System::Dialog_choices>().update(false);
        ui.lay_out();
        const Box band = drawn("Dialog_choice_background");
        EXPECT_NEAR(band.ymax, 1080, 1e-9);
        EXPECT_GE(band.ymin, face_bottom);
        for (std::size_t n = 0; n < choices.size(); ++n)
          for (const char* version : {"_off", "_on"})
          {
            const std::string entity = "Dialog_choice_" + std::to_string(n) + version;
            EXPECT_EQ(image(entity)->scale(), 0.75 * std::min(s, 1.5)) << entity;
            if (!image("Dialog_choice_" + std::to_string(n) + "_off")->on())
              continue;
            const Box line = drawn(entity);
            EXPECT_GE(line.ymin, band.ymin) << entity;
            EXPECT_EQ(line.xmin, 24) << entity;
            EXPECT_LE(line.xmax, 1920 - 24) << entity;
          }
      }
}

// The band stands below the faces of the talk, as they stand when it begins
// (at least the screen's lowest sixth, over a face lower than that). Where
// the choices are taller together than its room, they scroll in the band
// at their size: as many as fit show, the others hidden (and so never
// clicked), a mark at the band's end wherever more lie, one choice a press,
// the wheel's or a mark's, down to the last and back; with a pad, the lit
// choice comes into view.
TEST_F(Layout_world, dialog_choices_taller_than_their_band_scroll_in_it)
{
  c().set<Text>("Player", "name", "hero");
  c().set<Text>("hero", "color", "FF8000");
  set_interface_scale(c(), 2.0);
  c().set<Component::Vector>("Dialog", "choices", std::vector<std::string>{});
  auto shown = [&](std::size_t n) { return image("Dialog_choice_" + std::to_string(n) + "_off")->on(); };
  auto mark = [&](const char* way) {
    auto picture = c().request<Component::Image>(std::string("Dialog_scroll_") + way, "image");
    return picture && picture->on();
  };
  auto lay_out = [&] {
    ui.part<System::Dialog_choices>().update(false);
    ui.lay_out();
  };
  auto choose = [&](std::size_t count, const Box& head) {
    std::vector<std::string> choices;
    for (std::size_t n = 0; n < count; ++n)
      choices.push_back("Choice " + std::to_string(n) + ".");
    // Each a talk of its own: the player in control between.
    c().emit("Dialog", "clean");
    set_status(Status::idle);
    ui.part<System::Dialog_choices>().update(false);
    c().set<Component::Vector>("Dialog", "choices", choices);
    set_status(Status::dialog);
    face(head);
    lay_out();
  };

  // Two under a face in the lower half: below it, at the largest size
  // (drawn as at Large), whole.
  const Box lower{900, 400, 1000, 700};
  choose(2, lower);
  EXPECT_NEAR(drawn("Dialog_choice_background").ymax, 1080, 1e-9);
  EXPECT_GE(drawn("Dialog_choice_background").ymin, 700);
  EXPECT_EQ(image("Dialog_choice_1_off")->scale(), 0.75 * 1.5);
  EXPECT_TRUE(shown(0) && shown(1));
  EXPECT_FALSE(c().request<Component::Image>("Dialog_scroll_down", "image"));

  // Two over a face at the screen's bottom: the band keeps its least room,
  // over the face, rather than go.
  const Box lowest{900, 800, 1000, 1060};
  choose(2, lowest);
  EXPECT_GE(drawn("Dialog_choice_background").ymin, 1080 - 1080.0 / 6 - 1);
  EXPECT_LT(drawn("Dialog_choice_background").ymin, lowest.ymax);
  EXPECT_TRUE(shown(0));

  // Sixteen, with a face across the middle: scrolling in the band below it.
  const Box middle{900, 330, 1000, 640};
  const std::size_t count = 16;
  choose(count, middle);
  std::vector<bool> seen(count, false);
  std::size_t presses = 0;
  for (; presses < 2 * count; ++presses)
  {
    std::size_t first = count;
    std::size_t last = 0;
    for (std::size_t n = 0; n < count; ++n)
      if (shown(n))
      {
        seen[n] = true;
        first = std::min(first, n);
        last = n;
        EXPECT_EQ(image("Dialog_choice_" + std::to_string(n) + "_off")->scale(), 0.75 * 1.5);
        EXPECT_GE(drawn("Dialog_choice_" + std::to_string(n) + "_off").ymin, 640) << n;
      }
    ASSERT_LT(first, count) << "none shown after " << presses << " presses";
    EXPECT_GT(last, first) << "the room holds two";
    EXPECT_LT(last - first + 1, count);
    EXPECT_EQ(mark("up"), first > 0);
    EXPECT_EQ(mark("down"), last < count - 1);
    if (last == count - 1)
      break;
    c().emit("Dialog_scroll_down", "pressed");
    lay_out();
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(count));
  EXPECT_LT(presses, count);
  // Past the last, nothing moves; back up to the first.
  c().emit("Dialog_scroll_down", "pressed");
  lay_out();
  EXPECT_TRUE(shown(count - 1));
  for (std::size_t n = 0; n < presses; ++n)
  {
    c().emit("Dialog_scroll_up", "pressed");
    lay_out();
  }
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(mark("up"));

  // The pad lights the last: it comes into view.
  mode(Input_mode::gamepad);
  c().set<Component::Simple<int>>("Interface", "active_dialog_item", int(count - 1));
  lay_out();
  EXPECT_TRUE(image("Dialog_choice_" + std::to_string(count - 1) + "_on")->on());
  EXPECT_FALSE(shown(0));
}

TEST_F(Layout_world, notifications_stack_from_their_corner)
{
  for (int n : {0, 1})
  {
    const std::string e = "Notification_" + std::to_string(n);
    c().set<Text>(e, "notification", "Hello");
  }
  ui.part<System::Notices>().update(false);
  ui.lay_out();
  EXPECT_EQ(position("Notification_0_back"), Point(20, 20));
  EXPECT_EQ(position("Notification_1_back"), Point(20, 90));
  // In a cutscene, up from the bottom-left corner.
  set_status(Status::cutscene);
  ui.lay_out();
  EXPECT_EQ(position("Notification_0_back"), Point(20, 1010));
  EXPECT_EQ(position("Notification_1_back"), Point(20, 940));
}

} // namespace
} // namespace Tavlin::Test
