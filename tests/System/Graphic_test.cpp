#include <Tavlin/System/Graphic.hpp>

#include <Tavlin/System/Control.hpp>

#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Depth.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tavlin::System
{

// The draw list of one frame, without drawing it.
struct Graphic_test_access
{
  static std::vector<std::string> gather(Graphic& graphic, const Point& camera, double zoom)
  {
    graphic.gather(View{camera, zoom});
    std::vector<std::string> names;
    for (const Graphic::Entry& entry : graphic.m_to_display)
      names.push_back(*entry.name);
    graphic.m_to_display.clear();
    return names;
  }
};

} // namespace Tavlin::System

namespace
{

using namespace Tavlin;
using Third_party::Test::Access;
using Third_party::Test::black;
using Third_party::Test::Pixels;
using Third_party::Test::read_window;

const SDL_Color red{255, 0, 0, 255};
const SDL_Color green{0, 255, 0, 255};
const SDL_Color blue{0, 0, 255, 255};

// The graphic system on the real video layer, headless, in a window of the
// logical screen's size: a pixel read back is a logical pixel.
class Graphic_frame : public testing::Test
{
protected:
  Graphic_frame()
  {
    Content& c = h.content();
    c.set<Component::Simple<int>>("Window", "width", 1920);
    c.set<Component::Simple<int>>("Window", "height", 1080);
    c.set<Component::Boolean>("Window", "fullscreen", false);
    h.add<System::Time>(); // the debug switch and its loop timing
    graphic.init();
    Third_party::SDL_test_access::show_at(1920, 1080);
    c.emit("Window", "rescaled");
    status().pop(); // idle
  }

  // A flat rectangle of w x h pixels whose top-left corner stands at (x, y).
  std::shared_ptr<Component::Image> rectangle(const std::string& entity, double x, double y, int w,
                                              int height, SDL_Color colour, int z = 0,
                                              bool interface = false)
  {
    Content& c = h.content();
    auto image = c.set<Component::Image>(entity, "image", w, height, colour.r, colour.g, colour.b,
                                         255);
    image->z() = z;
    c.set<Component::Absolute_position>(entity, "position", Point(x, y), interface);
    return image;
  }

  Pixels frame(double seconds = 1.0 / 60)
  {
    h.frame(seconds);
    return read_window();
  }
  Component::Status& status() { return *h.content().get<Component::Status>(GAME_STATUS); }
  void camera(const Point& position, double zoom)
  {
    h.content().get<Component::Position>(CAMERA_POSITION)->set(position);
    h.content().get<Component::Simple<double>>(CAMERA_ZOOM)->set(zoom);
  }

  Tavlin::Test::Frame_harness h;
  System::Graphic& graphic = h.add<System::Graphic>();
};

TEST_F(Graphic_frame, images_are_drawn_by_depth_then_by_entity_name)
{
  struct Case
  {
    const char* below;
    int below_z;
    const char* above;
    int above_z;
  };
  // The engine's own layers keep the same rule: a later layer over an
  // earlier one, and within one layer the names' order.
  for (const Case& c : {Case{"b", 3, "a", 5}, Case{"tree_a", 0, "tree_b", 0},
                        Case{"tree", 0, "tree_a", 0}, Case{"tree_z", -1, "tree", 0},
                        Case{"z_label_back", Depth::panel_detail, "a_label", Depth::label},
                        Case{"Coin_label_back", Depth::panel_detail, "coin", Depth::panel_detail}})
    for (bool above_first : {true, false})
    {
      SCOPED_TRACE(std::string(c.below) + " under " + c.above);
      if (above_first)
        rectangle(c.above, 110, 100, 100, 100, green, c.above_z);
      rectangle(c.below, 100, 100, 100, 100, red, c.below_z);
      if (!above_first)
        rectangle(c.above, 110, 100, 100, 100, green, c.above_z);
      Pixels pixels = frame();
      EXPECT_EQ(pixels.at(105, 150), red);
      EXPECT_EQ(pixels.at(150, 150), green);
      EXPECT_EQ(pixels.at(250, 150), black);
      h.content().remove(c.below, "image");
      h.content().remove(c.above, "image");
    }
}

TEST_F(Graphic_frame, camera_and_zoom_move_the_scene_but_not_the_interface)
{
  camera(Point(100, 0), 2);
  rectangle("chest", 150, 50, 20, 20, red);
  rectangle("button", 150, 50, 20, 20, green, 0, true);
  Pixels pixels = frame();
  // The scene image: (150 - 100, 50) zoomed twice, 40 pixels wide.
  EXPECT_EQ(pixels.at(99, 120), black);
  EXPECT_EQ(pixels.at(100, 100), red);
  EXPECT_EQ(pixels.at(139, 139), red);
  EXPECT_EQ(pixels.at(140, 120), black);
  EXPECT_EQ(pixels.at(150, 50), green);
  EXPECT_EQ(pixels.at(169, 69), green);
  EXPECT_EQ(pixels.at(170, 60), black);
}

// A click selects a room picture where the frame shows it, whatever the
// zoom: the drawn box is read back from the window.
TEST_F(Graphic_frame, a_world_picture_is_hit_where_it_is_drawn_at_every_zoom)
{
  System::Control control(h.content());
  auto chest = rectangle("chest", 700, 400, 100, 80, red);
  chest->origin() = Point(10, 20);
  chest->set_scale(1.5);
  auto probe = [&](int x, int y) {
    return control.collides(
      std::make_shared<Component::Absolute_position>("Probe", "position", Point(x, y), true), chest);
  };
  for (double zoom : {1.0, 1.25, 2.0})
  {
    SCOPED_TRACE(zoom);
    camera(Point(300, 0), zoom);
    const Pixels pixels = frame();
    int left = 1920, right = -1, top = 1080, bottom = -1;
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x)
        if (pixels.at(x, y) == red)
        {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_LE(left, right);
    EXPECT_NEAR(left, zoom * (700 - 15 - 300), 1);
    // Renderers place a half pixel differently: the edges are probed a
    // pixel clear of that.
    const int x = (left + right) / 2;
    const int y = (top + bottom) / 2;
    EXPECT_TRUE(probe(x, y));
    EXPECT_TRUE(probe(left + 1, top + 1));
    EXPECT_TRUE(probe(right - 1, bottom - 1));
    EXPECT_FALSE(probe(left - 2, y));
    EXPECT_FALSE(probe(right + 2, y));
    EXPECT_FALSE(probe(x, top - 2));
    EXPECT_FALSE(probe(x, bottom + 2));
  }
}

TEST_F(Graphic_frame, cursor_is_hidden_in_cutscenes_and_while_locked)
{
  rectangle("Cursor", 500, 500, 10, 10, green, 0, true);
  struct Case
  {
    Status status;
    bool shown;
  };
  for (Case c : {Case{Status::cutscene, false}, Case{Status::locked, false},
                 Case{Status::pause, true}, Case{Status::in_menu, true}})
  {
    status().push(c.status);
    EXPECT_EQ(frame().at(505, 505) == green, c.shown) << int(c.status);
    status().pop();
    EXPECT_EQ(frame().at(505, 505), green) << int(c.status);
  }
}

TEST_F(Graphic_frame, images_off_the_screen_on_both_axes_are_left_out)
{
  struct Case
  {
    const char* name;
    double x, y;
    bool drawn;
  };
  const Case cases[] = {{"left_edge_at_1920", 1920, 500, true},
                        {"right_edge_at_0", -10, 500, true},
                        {"right_edge_at_minus_1", -11, 500, true},
                        {"bottom_edge_at_minus_1_too", -11, -11, false},
                        {"top_edge_at_1080", 500, 1080, true},
                        {"beyond_both", 1921, 1081, false}};
  for (const Case& c : cases)
  {
    h.content().set<Component::Image>(c.name, "image", Tavlin::Test::image_core(10, 10), 0,
                                      Collision_type::BOX);
    h.content().set<Component::Absolute_position>(c.name, "position", Point(c.x, c.y), false);
  }
  std::vector<std::string> drawn =
    System::Graphic_test_access::gather(graphic, Point(0, 0), 1.0);
  for (const Case& c : cases)
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), c.name) != drawn.end(), c.drawn) << c.name;
}

// A room that loads quickly comes in under the last frame drawn; one that
// takes long shows the loading screen, and so does every later long load.
TEST_F(Graphic_frame, loading_screen_alone_after_a_wait_and_window_requests_after_the_load)
{
  Content& c = h.content();
  rectangle("wall", 0, 0, 300, 300, red);
  auto spinner = c.set<Component::Image>(LOADING_SPIN_IMAGE, "Loading_spin", "image", 20, 20, 0,
                                         255, 0, 255);
  spinner->origin() = Point(10, 10);
  // Off, as the game's data make it: only the loading screen draws it.
  spinner->on() = false;
  c.set<Component::Absolute_position>(LOADING_SPIN_POSITION, "Loading_spin", "position",
                                      Point(1000.6, 500.4), true);
  ASSERT_EQ(frame().at(100, 100), red);
  auto load = [&] {
    c.set<Component::Simple<std::string>>("Game", "new_room", "hall");
    for (double seconds : {0.0, 0.4, 0.4, 0.4})
    {
      Pixels quick = frame(seconds);
      EXPECT_EQ(quick.at(100, 100), red) << "a loading screen after a frame of " << seconds << " s";
      EXPECT_EQ(quick.at(1000, 500), black);
    }
  };
  load();

  // Over a second into the load: the spinner in whole pixels from (991, 490),
  // nothing else.
  Pixels loading = frame();
  EXPECT_EQ(loading.at(100, 100), black);
  EXPECT_EQ(loading.at(990, 495), black);
  EXPECT_EQ(loading.at(991, 490), green);
  EXPECT_EQ(loading.at(1010, 509), green);
  EXPECT_EQ(loading.at(1011, 500), black);

  // Loaded, the room is drawn; the next load waits again before it shows the
  // spinner.
  c.remove("Game", "new_room");
  ASSERT_EQ(frame().at(100, 100), red);
  load();

  SDL_SetWindowSize(Access::window(), 1000, 900);
  c.emit("Window", "rescaled");
  h.frame();
  EXPECT_TRUE(c.signal("Window", "rescaled"));

  c.remove("Game", "new_room");
  h.frame();
  EXPECT_FALSE(c.signal("Window", "rescaled"));
  int w = 0;
  int height = 0;
  SDL_RenderGetLogicalSize(Access::renderer(), &w, &height);
  EXPECT_EQ(w, 1919);
}

// The support link's page that cannot be opened is told over the menu, in
// the game's words, or the engine's where it has none.
TEST_F(Graphic_frame, a_page_that_cannot_be_opened_is_told)
{
  Content& c = h.content();
  h.add<System::Logic>();
  status().push(Status::in_menu);
  using Text = Component::Simple<std::string>;
  struct Case
  {
    const char* words; // null: the game has none
    const char* told;
  };
  int n = 0;
  for (const Case& k :
       {Case{nullptr, "The help page could not be opened. Open it in a web browser: ftp://help.example.org"},
        Case{"Not found.", "Not found. Open it in a web browser: ftp://help.example.org"}})
  {
    if (k.words != nullptr)
      c.set<Text>("Link_failed", "text", std::string(k.words));
    c.set<Text>("Support_url", "text", std::string("ftp://help.example.org"));
    c.emit("Game", "support");
    h.frame();
    h.frame();
    const std::string notification = "Notification_" + std::to_string(n++);
    EXPECT_EQ(c.value<Text>(notification, "notification", ""), k.told);
    EXPECT_FALSE(c.request<Text>("Link", "failure"));
  }
}

TEST_F(Graphic_frame, name_change_without_an_icon_is_fatal)
{
  h.content().set<Component::Simple<std::string>>("Game", "name", "The Hall");
  h.content().emit("Game", "name_changed");
  EXPECT_FATAL(h.frame(), "Cannot find Icon:filename");
}

// The developer drawings, at store positions less the camera, never zoomed:
// the ground graph, a walking path, an object's reach box and the circles of
// a music source.
TEST_F(Graphic_frame, debug_drawings_follow_the_overlay_switch)
{
  Content& c = h.content();
  camera(Point(100, 0), 2);

  Component::Ground_map::Graph graph;
  auto a = graph.add_vertex({Point(400, 300)});
  auto b = graph.add_vertex({Point(600, 300)});
  auto d = graph.add_vertex({Point(400, 500)});
  graph.add_edge(a, b, {true});
  graph.add_edge(a, d, {false});
  Third_party::SDL::Surface mask(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32),
                                 SDL_FreeSurface);
  c.set<Component::Ground_map>("background", "ground_map", mask, 0, 3240, std::move(graph));

  std::vector<Point> walk{Point(900, 700)};
  c.set<Component::Path>("hero", "path", walk);
  c.set<Component::Absolute_position>("hero_body", "position", Point(700, 700), false);

  rectangle("door_label", 1700, 1000, 40, 20, blue, 0, true);
  c.set<Component::Simple<std::string>>("door", "name", "Door");
  c.set<Component::Absolute_position>("door", "view", Point(1100, 800), false);
  c.set<Component::Simple<double>>("door", "reach_factor", 0.2);

  auto music = c.set<Component::Music>("Game", "music",
                                       [](const std::string&) { return Component::Music::Track(); });
  music->add_source("radio", {}, 1600, 400, 50, 100);

  struct Probe
  {
    const char* what;
    int x, y;
    SDL_Color colour;
  };
  const Probe probes[] = {
    {"ground vertex", 303, 303, red},
    {"border edge", 400, 300, SDL_Color{192, 0, 0, 255}},
    {"inner edge", 300, 400, SDL_Color{0, 0, 192, 255}},
    {"walker", 600, 700, green},
    {"path point", 800, 700, green},
    {"path line", 700, 700, green},
    {"reach box", 1040, 800, SDL_Color{92, 92, 92, 255}},
  };

  auto debug = c.get<Component::Debug>(GAME_DEBUG);
  Pixels off = frame();
  debug->set(true);
  Pixels on = frame();
  on.save_png("graphic_debug");
  for (const Probe& probe : probes)
  {
    EXPECT_EQ(off.at(probe.x, probe.y), black) << probe.what;
    EXPECT_EQ(on.at(probe.x, probe.y), probe.colour) << probe.what;
  }
  EXPECT_EQ(on.at(1040 + 51, 800), black); // 100 x 40 around the view point
  EXPECT_EQ(on.at(1710, 1010), blue);
  // Half-transparent navy circles of radii 50 and 100 (brighter where
  // their segments meet).
  for (int x : {1550, 1600})
  {
    EXPECT_EQ(off.at(x, 400), black) << x;
    SDL_Color circle = on.at(x, 400);
    EXPECT_TRUE(circle.r == 0 && circle.g == 0 && circle.b >= 64) << x << ": " << circle;
  }
  EXPECT_EQ(on.at(1525, 400), black);
}

TEST_F(Graphic_frame, loop_timing_runs_with_the_overlay_off)
{
  auto debug = h.content().get<Component::Debug>(GAME_DEBUG);
  h.frames(121);
  EXPECT_GT(debug->cpu(), 0);
}

} // namespace

namespace
{

// A room of the packed "rooms" game as its reader stores it, drawn zoomed:
// kept as graphic_room.png in the tests' picture folder.
TEST(Graphic_room, a_read_room_is_drawn)
{
  Tavlin::Test::Frame_harness h("rooms");
  Content& c = h.content();
  c.set<Component::Simple<int>>("Window", "width", 1920);
  c.set<Component::Simple<int>>("Window", "height", 1080);
  c.set<Component::Boolean>("Window", "fullscreen", false);
  auto& io = h.add<System::File_IO>();
  h.add<System::Time>();
  auto& graphic = h.add<System::Graphic>();
  graphic.init();
  Third_party::SDL_test_access::show_at(1920, 1080);
  c.set<Component::Image>("Blackscreen", "image", 4, 4, 0, 0, 0, 0)->on() = false;
  c.set<Component::Action>("Logic", "action");
  c.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                       Input_mode::mouse);
  io.data().scripts().read_init_functions(*io.data().rules().open_document("data/init.yaml"));
  io.read_room("hall");
  c.get<Component::Simple<double>>(CAMERA_ZOOM)->set(4);
  graphic.run();
  Pixels pixels = read_window();
  pixels.save_png("graphic_room");
  // Zoomed 4 times: the 40 x 30 background at the corner, the 10 x 20 door
  // with its origin at its foot, at (100, 200).
  const SDL_Color paint{200, 100, 50, 255};
  EXPECT_EQ(pixels.at(2, 2), paint);
  EXPECT_EQ(pixels.at(159, 119), paint);
  EXPECT_EQ(pixels.at(161, 60), black);
  EXPECT_EQ(pixels.at(381, 721), paint);
  EXPECT_EQ(pixels.at(419, 799), paint);
  EXPECT_EQ(pixels.at(400, 801), black);
}

} // namespace
