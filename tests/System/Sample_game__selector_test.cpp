// The action selector of every object and character of the sample game, in
// each language, at each interface size, by mouse and by touch: built as the
// interface builds it wherever the player can open it, its buttons and
// labels stand apart and inside the screen and each button takes its verb.
#include "Third_party/SDL_fixture.hpp"
#include "support/faces.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Interface_action_selector.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

using namespace Tavlin;
using Text = Component::Simple<std::string>;

namespace
{

constexpr std::array<const char*, 4> verbs{"take", "look", "move", "inventory"};
// The interface sizes of the settings: Tiny, Small, Large, Huge.
constexpr std::array<int, 4> sizes{4, 6, 9, 12};

// A place the player can open a selector from: the point on the screen and
// the camera that puts the target there.
struct Opening
{
  Point at;
  double camera_x;
};

// The packed sample game, read in one language, with the systems that build
// and draw the selector and the control system's hit test.
struct Game
{
  explicit Game(const std::string& language)
  {
    io.read_config();
    c.get<Text>(GAME_CURRENT_LOCALE)->set(language);
    graphic.init();
    h.add<System::Sound>();
    h.add<System::Time>();
    io.read_init();
    ui.init();
  }
  void load(const std::string& room)
  {
    c.set<Text>("Game", "new_room", room);
    io.run();
    c.remove("Game", "in_new_room", true);
  }

  // The targets of a selector in the room: objects and characters the
  // pointer can act on, exits aside (they are left at once).
  std::vector<std::string> targets() const
  {
    std::vector<std::string> found;
    for (const auto& handle : c.snapshot("image"))
    {
      const std::string& e = handle->entity();
      if (c.request<Text>(e, "name") && !c.signal(e, "no_interact")
          && !c.request<Component::Boolean>(e + "_goto", "right")
          && !c.value<Text>(e, "state", "").starts_with("inventory"))
        found.push_back(e);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // A target out of sight in the room's first state (in a box, not there
  // yet) takes the first state of its own file that shows it.
  void show(const std::string& target)
  {
    if (c.request<Component::Image>(target, "image"))
      return;
    auto document = io.data().rules().open_document("data/objects/" + target + ".yaml");
    const auto& states = (*document)["states"];
    auto state = c.get<Text>(target, "state");
    for (std::size_t i = 0; i < states.size(); ++i)
    {
      state->set(states[i]["id"].string());
      if (!state->value().starts_with("inventory") && c.request<Component::Image>(target, "image"))
        return;
    }
    ADD_FAILURE() << target << " is never seen";
  }

  // Where the target can be clicked (its picture) or tapped (its label) on
  // the screen, every 16 pixels, for every camera the room allows.
  std::vector<Opening> openings(const std::string& target, bool touch) const
  {
    auto image = c.get<Component::Image>(target, "image");
    const Point p = c.value<Component::Position>(target, "position");
    const double s = image->scale();
    double left = p.x() - image->origin().x() * s;
    const double top = p.y() - image->origin().y() * s;
    double right = left + image->width() * s;
    const double bottom = top + image->height() * s;
    std::vector<double> ys{top, (top + bottom) / 2, bottom};
    if (touch)
    {
      const Point label = c.value<Component::Position>(target, "label");
      left = right = label.x();
      ys = {label.y()};
    }
    const double room = c.get<Component::Image>("background", "image")->width();
    const double camera_max = std::max(0.0, room - 1920);
    std::vector<Opening> found;
    const double from = std::max(1.0, left - camera_max);
    const double to = std::min(1919.0, right);
    for (double x = from; x <= to; x = x < to && x + 16 > to ? to : x + 16)
    {
      // The camera that shows the target's nearest point there.
      const double camera = std::clamp(std::clamp(x, left, right) - x, 0.0, camera_max);
      for (const double y : ys)
        found.push_back({Point(x, std::clamp(y, 1.0, 1079.0)), camera});
    }
    return found;
  }

  // The wording of the target's four verbs.
  std::string verb_texts(const std::string& target) const
  {
    std::string texts;
    for (const char* verb : verbs)
      texts += c.value<Text>(target + "_" + verb, "label", "") + "|";
    return texts;
  }

  // Opens the target's selector at the point, as a click there does.
  void open(const std::string& target, const Opening& opening)
  {
    c.get<Component::Position>(CAMERA_POSITION)->set(Point(opening.camera_x, 0));
    c.get<Component::Position>(CURSOR_POSITION)->set(opening.at);
    c.set<Text>("Interface", "action_choice_target", target);
    c.remove("Action_selector", "origin", true);
    auto status = c.get<Component::Status>(GAME_STATUS);
    status->reset();
    status->pop();
    status->push(Status::action);
    c.emit("Interface", "force_refresh");
    ui.part<System::Action_selector>().update(false);
    ui.lay_out();
    c.receive("Interface", "force_refresh");
    // Every button at the end of its glide, every label grown, the last
    // selector faded out; each glide then taken away, as the animation
    // system takes one that has ended, and a fade out with the copy it
    // faded (the frame checker judges a selector only once its buttons
    // rest).
    for (const auto& handle : c.snapshot("animation"))
      if (auto glide = Component::cast<Component::GUI_animation>(handle))
      {
        glide->finalize();
        if (glide->remove_after())
        {
          const Component::Id& faded = glide->object_id();
          c.remove(faded.entity(), faded.component());
          c.remove(faded.entity(), "position", true);
        }
        c.remove(handle->entity(), "animation");
      }
  }

  Tavlin::Test::Frame_harness h{Tavlin::Test::Frame_harness::sample_game()};
  Content& c = h.content();
  System::File_IO& io = h.add<System::File_IO>();
  System::Graphic& graphic = h.add<System::Graphic>();
  System::Control& control = h.add<System::Control>();
  System::Interface& ui = h.add<System::Interface>();
};

// The box of an image where it is drawn; its sides narrowed by the given
// width, in picture pixels.
Box drawn(const Content& c, const std::string& entity, double narrowed = 0)
{
  auto image = c.get<Component::Image>(entity, "image");
  const Point p = c.value<Component::Position>(entity, "position");
  const double s = image->scale();
  const double h = (image->width() / 2.0 - narrowed) * s;
  const double v = image->height() / 2.0 * s;
  return Box{p.x() - h, p.y() - v, p.x() + h, p.y() + v};
}

// The room between two boxes, negative when they overlap.
double gap(const Box& a, const Box& b)
{
  const double dx = std::max(a.xmin - b.xmax, b.xmin - a.xmax);
  const double dy = std::max(a.ymin - b.ymax, b.ymin - a.ymax);
  return std::max(dx, dy);
}

// A button is the ellipse in its box. The room between it and a box, or
// between two buttons of one size, along the line from its centre: the
// distance less the ellipse's radius that way (twice for two buttons).
double gap_to_button(const Box& button, const Box& other, bool other_is_button)
{
  const double a = (button.xmax - button.xmin) / 2;
  const double b = (button.ymax - button.ymin) / 2;
  const double cx = (button.xmin + button.xmax) / 2;
  const double cy = (button.ymin + button.ymax) / 2;
  // The nearest point of the other: its centre for a button.
  const double dx = other_is_button ? (other.xmin + other.xmax) / 2 - cx
                                    : std::max({other.xmin - cx, cx - other.xmax, 0.0});
  const double dy = other_is_button ? (other.ymin + other.ymax) / 2 - cy
                                    : std::max({other.ymin - cy, cy - other.ymax, 0.0});
  const double distance = std::hypot(dx, dy);
  if (distance == 0)
    return -std::min(a, b);
  const double radius = a * b / std::hypot(b * dx / distance, a * dy / distance);
  return distance - radius * (other_is_button ? 2 : 1);
}

std::string described(const Box& box)
{
  std::ostringstream out;
  out << "[" << box.xmin << ", " << box.ymin << " - " << box.xmax << ", " << box.ymax << "]";
  return out.str();
}

// The box that the target's selector covers, wriggle included.
Box extent(const Content& c, const std::string& target)
{
  const double sway = System::wriggle_amplitude * System::interface_scale(c);
  Box box{1e9, 1e9, -1e9, -1e9};
  for (const char* verb : verbs)
    for (const char* part : {"_button_back", "_label_back"})
    {
      const Box b = drawn(c, target + "_" + verb + part);
      box = Box{std::min(box.xmin, b.xmin - sway), std::min(box.ymin, b.ymin - sway),
                std::max(box.xmax, b.xmax + sway), std::max(box.ymax, b.ymax + sway)};
    }
  return box;
}

// What a selector on screen shows: the smallest room between two of its
// actions, and the faults found.
struct Checked
{
  double narrowest = std::numeric_limits<double>::infinity();
  std::vector<std::string> faults;
};

// The cross's centre lies on its object; buttons and the bodies of the
// labels shown (the text's part of a label, its round ends aside) of
// different actions keep 10 pixels of the scale apart (less half a pixel of
// rounding), two wriggles' sway; every label shown lies whole on the
// screen; a click on each button and on each label's text takes that action.
Checked inspect(Game& game, const std::string& target)
{
  const Content& c = game.c;
  const double s = System::interface_scale(c);
  const double ends = c.get<Component::Image>("Left_circle", "image")->width();
  Checked seen;
  std::array<Box, 4> buttons;
  std::array<Box, 4> bodies;
  // The cross at the click on its object, of its size's one shape, as the
  // frame checker holds every frame to.
  for (const auto& fault : Tavlin::Test::selector_astray_or_misshapen(c))
    seen.faults.push_back(fault.described());
  std::array<bool, 4> shown{};
  for (std::size_t i = 0; i < verbs.size(); ++i)
  {
    const std::string action = target + "_" + verbs[i];
    buttons[i] = drawn(c, action + "_button_back");
    bodies[i] = drawn(c, action + "_label_back", ends);
    // Every verb shows, wherever the cross stands.
    shown[i] = c.get<Component::Image>(action + "_label_back", "image")->on();
    if (!shown[i])
      seen.faults.push_back(action + " label not shown");
    const Box whole = drawn(c, action + "_label_back");
    if (shown[i] && (whole.xmin < 0 || whole.ymin < 0 || whole.xmax > 1920 || whole.ymax > 1080))
      seen.faults.push_back(action + " label off the screen: " + described(whole));
    for (const auto& [entity, box] : {std::pair{action + "_button_back", buttons[i]},
                                      std::pair{action + "_label", drawn(c, action + "_label")}})
    {
      if (entity.ends_with("_label") && !shown[i])
        continue;
      const Point middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
      auto pointer = std::make_shared<Component::Absolute_position>("Probe", "position", middle, true);
      const std::string hit = game.control.first_collision(pointer, [](const auto& image) {
        const std::string& e = image->entity();
        return e.find("Inventory") == std::string::npos
               && (e.find("_label") != std::string::npos || e.find("_button") != std::string::npos);
      });
      if (System::selector_action_id(hit).value_or("") != action)
        seen.faults.push_back("a click on " + entity + " takes '" + hit + "'");
    }
  }
  for (std::size_t i = 0; i < verbs.size(); ++i)
    for (std::size_t j = 0; j < verbs.size(); ++j)
    {
      if (i == j)
        continue;
      const std::tuple<const char*, double, Box, Box> pairs[] = {
        {"button", gap_to_button(buttons[i], buttons[j], true), buttons[i], buttons[j]},
        {"label", gap_to_button(buttons[j], bodies[i], false), bodies[i], buttons[j]},
        {"label", gap(bodies[i], bodies[j]), bodies[i], bodies[j]}};
      // An unseen verb is apart from nothing.
      const bool apart_needed[] = {true, shown[i], shown[i] && shown[j]};
      for (std::size_t p = 0; p < std::size(pairs); ++p)
      {
        const auto& [what, room, a, b] = pairs[p];
        if (!apart_needed[p])
          continue;
        seen.narrowest = std::min(seen.narrowest, room / s);
        if (room < 9.5 * s)
          seen.faults.push_back(std::string(what) + " of " + verbs[i] + " " + described(a) + " is "
                                + std::to_string(room) + " from " + verbs[j] + " " + described(b));
      }
    }
  return seen;
}

// Every selector of the game in one language: its buttons and labels apart
// and on the screen. The tightest is kept as
// selector_<language>_tightest.png.
void expect_every_selector_apart(const std::string& language)
{
  Game game(language);
  struct Tightest
  {
    double room = std::numeric_limits<double>::infinity();
    std::string where;
    std::function<void()> open;
  } tightest;
  int faults = 0;
  // A selector that fits on the screen as it is built at the centre is
  // the same wherever it fits so: for each wording and size the centre's
  // reach is measured once, and only the openings nearer an edge are
  // built, each place once.
  std::map<std::pair<std::string, int>, Box> reach;
  std::set<std::tuple<std::string, int, int, int>> built;
  for (const std::string room : {"yard", "workshop", "lamp_room"})
  {
    game.load(room);
    for (const std::string& target : game.targets())
      for (const Input_mode mode : {Input_mode::mouse, Input_mode::touchscreen})
      {
        game.show(target);
        game.c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(mode);
        const std::string texts = game.verb_texts(target);
        for (const int size : sizes)
        {
          Tavlin::Test::set_interface_scale(game.c, size / 6.0);
          auto [centre, first] = reach.try_emplace({texts, size});
          if (first)
          {
            game.open(target, {Point(960, 540), 0});
            centre->second = extent(game.c, target);
          }
          for (const Opening& opening : game.openings(target, mode == Input_mode::touchscreen))
          {
            const Point at = opening.at;
            const Box& r = centre->second;
            const bool fits = at.x() + r.xmin - 960 > 40 && at.x() + r.xmax - 960 < 1880
                              && at.y() + r.ymin - 540 > 40 && at.y() + r.ymax - 540 < 1040;
            if (fits || !built.emplace(texts, size, int(at.x()), int(at.y())).second)
              continue;
            game.open(target, opening);
            const Checked seen = inspect(game, target);
            const std::string where = room + ", " + target + " at " + std::to_string(int(at.x())) + ", "
                                      + std::to_string(int(at.y())) + ", size " + std::to_string(size)
                                      + (mode == Input_mode::touchscreen ? ", tapped" : ", clicked");
            for (const std::string& fault : seen.faults)
              if (++faults <= 20)
                ADD_FAILURE() << where << ": " << fault;
            if (seen.narrowest < tightest.room)
              tightest = {seen.narrowest, where, [&game, room, target, opening, size] {
                            game.load(room);
                            game.show(target);
                            Tavlin::Test::set_interface_scale(game.c, size / 6.0);
                            game.open(target, opening);
                          }};
          }
        }
      }
  }
  EXPECT_EQ(faults, 0);
  ASSERT_TRUE(tightest.open);
  tightest.open();
  game.h.frame();
  game.h.screenshot("selector_" + language + "_tightest");
  std::cout << language << ": " << built.size() << " selectors built; the tightest, " << tightest.room
            << " apart: " << tightest.where << "\n";
}

} // namespace

// A test for each language, so that the two run side by side.
TEST(Sample_game, every_selector_keeps_its_buttons_and_labels_apart_and_on_the_screen_in_english)
{
  expect_every_selector_apart("en_US");
}

// The stove of the workshop, 320 pixels from the right edge, is among them.
TEST(Sample_game, every_selector_keeps_its_buttons_and_labels_apart_and_on_the_screen_in_french)
{
  expect_every_selector_apart("fr_FR");
}

// The stove of the workshop, 320 pixels from the right edge, clicked in
// French: the same cross at every size, drawn in from the edge, take and
// look and their long labels apart; selector_fr_FR_stove_<size>.png.
TEST(Sample_game, the_stove_selector_in_french_keeps_take_and_look_apart)
{
  Game game("fr_FR");
  game.load("workshop");
  const auto picture = drawn(game.c, "stove");
  const Point middle((picture.xmin + picture.xmax) / 2, (picture.ymin + picture.ymax) / 2);
  for (const int size : sizes)
  {
    SCOPED_TRACE(size);
    Tavlin::Test::set_interface_scale(game.c, size / 6.0);
    game.open("stove", {middle, 0});
    const Checked seen = inspect(game, "stove");
    EXPECT_EQ(seen.faults, std::vector<std::string>{});
    const Point take = game.c.value<Component::Position>("stove_take_button_back", "position");
    const Point look = game.c.value<Component::Position>("stove_look_button_back", "position");
    // Whatever their arrangement, the two buttons stand apart.
    EXPECT_GT(Vector(take, look).length(), 40 * size / 6.0);
    game.h.frame();
    game.h.screenshot("selector_fr_FR_stove_" + std::to_string(size));
  }
}

// The cat on its wall, Mara beside it, in French at every size: the cross
// keeps its one shape, its verbs shown at the size of its buttons, each
// holding its whole text on its back, those of the sides clear of their
// button, the upper and lower ones no nearer their button than the cross
// puts them (their back 10 of their size into it), whatever Mara's face.
TEST(Sample_game, the_cats_verbs_beside_mara_keep_one_shape_their_text_whole_and_off_their_buttons)
{
  Game game("fr_FR");
  game.load("yard");
  const Point cat = game.c.value<Component::Position>("whisk", "position");
  auto mara = game.c.get<Component::Position>("mara", "position");
  mara->set(Point(cat.x() - 90, 940));
  const double camera = std::max(0.0, cat.x() - 1460);
  game.c.get<Component::Position>(CAMERA_POSITION)->set(Point(camera, 0));
  const Box picture = Tavlin::Test::object_box(game.c, "whisk").value();
  // Clicked on its middle, and by its head.
  const Point clicks[] = {{(picture.xmin + picture.xmax) / 2, (picture.ymin + picture.ymax) / 2},
                          {picture.xmax - 30, picture.ymin + 60}};
  for (const int size : sizes)
    for (const Point& click : clicks)
  {
    Tavlin::Test::set_interface_scale(game.c, size / 6.0);
    game.open("whisk", {click, camera});
    for (std::size_t slot = 0; slot < 4; ++slot)
    {
      const std::string action = "whisk_" + std::string(verbs[slot]);
      SCOPED_TRACE(action + " at size " + std::to_string(size));
      auto back_image = game.c.get<Component::Image>(action + "_label_back", "image");
      EXPECT_TRUE(back_image->on());
      const double own = back_image->scale() * 2;
      EXPECT_DOUBLE_EQ(own, size / 6.0);
      const Box text = drawn(game.c, action + "_label");
      const Box back = drawn(game.c, action + "_label_back");
      const Box button = drawn(game.c, action + "_button_back");
      EXPECT_GE(text.xmin, back.xmin - 0.5);
      EXPECT_LE(text.xmax, back.xmax + 0.5);
      const double into = 10 * own + 0.5;
      // Beside its button or beyond it, whichever way its arrangement
      // turns it: its text clear of the button.
      EXPECT_TRUE(text.xmax <= button.xmin + 0.5 || text.xmin >= button.xmax - 0.5
                  || back.ymax <= button.ymin + into || back.ymin >= button.ymax - into);
    }
  }
}
