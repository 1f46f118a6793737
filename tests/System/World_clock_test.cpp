#include "System/logic_world.hpp"
#include "support/character.hpp"
#include "support/image_core.hpp"
#include "support/mask.hpp"
#include "support/scene_packages.hpp"

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Graphic.hpp>
#include <Tavlin/System/Requests.hpp>
#include <Tavlin/Utils/random.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace Tavlin;
using namespace Tavlin::Test;
namespace C = Tavlin::Component;

namespace
{

// What a row reads of the world after each frame.
using Readings = std::vector<double>;

// Time, logic and animation, in the idle status, on a room 3000 pixels
// wide and walkable all over at depth 3240, with the player "hero", a box to
// move and rescale, a sprite of 40 one-tick frames and the black screen.
class Clock_world
{
public:
  Clock_world()
  {
    h.add<System::Time>();
    h.add<System::Logic>();
    h.add<System::Animation>();
    status()->pop();
    c.set<Text>("Player", "name", "hero");

    c.set<C::Image>("background", "image", image_core(3000, 1080), 0, Collision_type::UNCLICKABLE);
    Mask mask(3000, 1000);
    mask.ground(0, 0, 3000, 1000);
    c.set<C::Ground_map>("background", "ground_map", mask.surface(), 3240, 3240)->build_graph([] {});
    add_character(c, "hero", {1400, 500});
    c.set(box_image("box"));
    c.set<C::Absolute_position>("box", "position", Point(100, 100), false);
    auto lamp = std::make_shared<C::Animation>("lamp", "image", image_core(400, 10), 0, 40, 1, false,
                                               Collision_type::BOX);
    lamp->on() = false;
    c.set(lamp);
    c.set<C::Absolute_position>("lamp", "position", Point(0, 0), false);
    c.set<C::Image>("Blackscreen", "image", image_core(1920, 1080), 0, Collision_type::UNCLICKABLE)->on()
      = false;
  }

  std::shared_ptr<C::Status> status() { return c.get<C::Status>(GAME_STATUS); }

  // What talk needs: a window for its text, the font, the speed.
  void open_window()
  {
    Pack::Package_set packages;
    packages.add_file("fonts/DejaVuSans.ttf", file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    Packaged_asset_manager::served().adopt("world-clock/", packages.finish());
    io.read_config();
    graphic.init();
    c.set<C::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 20);
    c.set<C::Simple<int>>("Dialog", "speed", 12);
    c.set<C::Simple<int>>("Interface", "scale", 6);
    c.set<Text>("hero", "color", "FFFFFF");
    c.set<C::Absolute_position>("hero", "label", Point(960, 500), true);
  }
  Point at(const std::string& entity) { return c.get<C::Position>(entity, "position")->value(); }
  double camera_x() { return c.value<C::Position>(CAMERA_POSITION).x(); }
  bool has(const std::string& entity, const std::string& component)
  {
    return c.request<C::Base>(entity, component) != nullptr;
  }
  double world() { return c.value<Seconds>(CLOCK_WORLD_TIME); }
  // How long ago on the world's clock the time stored under the key was.
  double age(const std::string& entity, const std::string& component)
  {
    return world() - c.value<Seconds>(entity, component);
  }
  std::size_t items() { return c.get<C::Action>("a", "action")->scheduled().size(); }

public:
  Frame_harness h;
  Content& c = h.content();

private:
  System::File_IO io{c, Packaged_asset_manager::served()};
  System::Graphic graphic{c};
};

struct Row
{
  const char* thing;
  std::vector<std::string> steps;
  std::function<Readings(Clock_world&)> probe;
  std::function<void(Clock_world&)> setup = nullptr;
  // Whether what the probe reads ever stops changing: a follower works its
  // walk out anew every second.
  bool ends = true;
};

const std::vector<Row>& rows()
{
  static const std::vector<Row> table = {
    {"a wait", {"wait 2", "emit done"}, [](Clock_world& w) { return Readings{double(w.has("done", "signal"))}; }},
    {"a timer and its start",
     {"timer clock", "wait clock 2", "emit done"},
     [](Clock_world& w) {
       const bool done = w.has("done", "signal");
       return Readings{double(done), done ? -1 : w.age("clock", Store_name::timer_start)};
     }},
    {"a line of talk, its mouth and the dialog's start",
     {"talk hello"},
     [](Clock_world& w) {
       const bool said = w.has("Comment_0", "image");
       return Readings{double(said), double(w.items()), said ? w.age("Dialog", Store_name::creation_time) : -1};
     },
     [](Clock_world& w) { w.open_window(); }},
    {"a move and its delayed signal",
     {"move box 600 300 2000 2"},
     [](Clock_world& w) {
       return Readings{w.at("box").x(), w.at("box").y(), double(w.c.get<C::Image>("box", "image")->z()),
                    double(w.has("Dummy", "event")), double(w.has("box", Request::move))};
     }},
    {"a move on every frame",
     {"move60fps box 600 300 0 2"},
     [](Clock_world& w) { return Readings{w.at("box").x(), double(w.has("box", Request::move_60fps))}; }},
    {"a rescale",
     {"rescale box 3 2"},
     [](Clock_world& w) {
       return Readings{w.c.get<C::Image>("box", "image")->scale(), double(w.has("box", Request::rescale))};
     }},
    {"a rescale on every frame",
     {"rescale60fps box 3 2"},
     [](Clock_world& w) {
       return Readings{w.c.get<C::Image>("box", "image")->scale(), double(w.has("box", Request::rescale_60fps))};
     }},
    // The zoom's and the shake's own values show in the view: where it
    // stands, how far it shakes, where it comes back to, how large.
    {"a zoom and a shake at once",
     {"zoom 2 3", "shake 20 3"},
     [](Clock_world& w) {
       return Readings{w.camera_x(), w.c.value<Seconds>(CAMERA_ZOOM), double(w.has(Request::camera, Request::shake)),
                    double(w.has(Request::camera, Request::change_zoom))};
     },
     [](Clock_world& w) { w.c.get<C::Position>(CAMERA_POSITION)->set(Point(300, 0)); }},
    {"a fade",
     {"fadeout 2"},
     [](Clock_world& w) {
       auto overlay = w.c.get<C::Image>("Blackscreen", "image");
       return Readings{double(overlay->alpha()), double(overlay->on()), double(w.has(Request::camera, Request::fade))};
     }},
    {"a glide of the camera", {"camera 800"}, [](Clock_world& w) { return Readings{w.camera_x()}; }},
    {"a slide of the camera",
     {"camera 800 0 2"},
     [](Clock_world& w) { return Readings{w.camera_x(), double(w.has(Request::camera, Request::move_60fps))}; }},
    {"a sprite's animation",
     {"play lamp"},
     [](Clock_world& w) {
       auto lamp = w.c.get<C::Animation>("lamp", "image");
       return Readings{double(lamp->current()), double(lamp->on()), double(w.items())};
     }},
    {"a walk and the camera following it",
     {"goto 2600 500"},
     [](Clock_world& w) { return Readings{w.at("hero").x(), w.camera_x(), double(w.has("hero", "path"))}; }},
    {"a follower's walk",
     {"goto 2600 500"},
     [](Clock_world& w) {
       const bool worked_out = w.has(Store_name::following, Store_name::latest_recomputation);
       return Readings{w.at("dog").x(), worked_out ? w.age(Store_name::following, Store_name::latest_recomputation) : -1};
     },
     [](Clock_world& w) {
       add_character(w.c, "dog", {1000, 500});
       w.c.set<Text>("Follower", "name", "dog");
     },
     false},
  };
  return table;
}

// A length that binary fractions and whole milliseconds give exactly: every
// time of the table is exact, and no frame near a tick's start or an end
// time falls on either side of it by a rounding.
constexpr double frame_seconds = 0.125;
// The frames played without a menu: every row's thing starts in the first
// and is over by the last.
constexpr int played = 36;
// The frames held before the thing starts.
constexpr int prelude = 16;
// The frame in which the menu (or the pause) comes, and how many it lasts.
constexpr int held_from = 6;
constexpr int held_frames = 40;

// What the row's probe reads after each frame from the thing's start; with
// a status, that status is on top from the frame held_from for held_frames
// frames. Before the start both clocks stand still for the prelude, under a
// pause; with a status, under a menu, which the game's clock counts: a
// thing that reads it in place of the world's shows it.
std::vector<Readings> history(const Row& row, std::optional<Status> held)
{
  seed_random(1);
  Clock_world world;
  if (row.setup)
    row.setup(world);
  world.h.frame(frame_seconds);
  world.status()->push(held ? Status::in_menu : Status::pause);
  world.h.frames(prelude, frame_seconds);
  world.status()->pop();
  world.h.action("a", row.steps)->launch();
  std::vector<Readings> probes;
  const int frames = played + (held ? held_frames : 0);
  for (int i = 0; i < frames; ++i)
  {
    if (held && i == held_from)
      world.status()->push(*held);
    if (held && i == held_from + held_frames)
      world.status()->pop();
    world.h.frame(frame_seconds);
    probes.push_back(row.probe(world));
  }
  return probes;
}

bool same(const Readings& a, const Readings& b)
{
  return a.size() == b.size()
         && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) { return std::abs(x - y) < 1e-6; });
}

std::string text(const Readings& probe)
{
  std::string out;
  for (double value : probe)
    out += " " + std::to_string(value);
  return out;
}

// Compares frames [from, to) of seen with expected(i); the first frame that
// differs fails the test, the others are not told.
void expect_frames(const std::vector<Readings>& seen, int from, int to, const std::function<const Readings&(int)>& expected,
                   const char* when)
{
  for (int i = from; i < to; ++i)
    if (!same(seen[i], expected(i)))
    {
      ADD_FAILURE() << when << ", frame " << i << ":" << text(seen[i]) << " where" << text(expected(i));
      return;
    }
}

} // namespace

// Held under a menu or a pause for 5 s, every timed thing of the world stands
// where it was, with its own values, and then goes on exactly as it would
// have without the menu, 5 s later.
TEST(World_clock, a_menu_or_a_pause_holds_every_timed_thing_where_it_stands)
{
  for (const Row& row : rows())
  {
    SCOPED_TRACE(row.thing);
    const std::vector<Readings> free = history(row, std::nullopt);
    // The thing is on its way when the menu comes, and over by the end.
    EXPECT_NE(free[held_from], free.back());
    EXPECT_TRUE(!row.ends || free[played - 2] == free.back());
    for (const Status held : {Status::in_menu, Status::pause})
    {
      SCOPED_TRACE(held == Status::in_menu ? "menu" : "pause");
      const std::vector<Readings> seen = history(row, held);
      expect_frames(seen, 0, held_from, [&](int i) -> const Readings& { return free[i]; }, "before");
      expect_frames(seen, held_from + 1, held_from + held_frames,
                    [&](int) -> const Readings& { return seen[held_from]; }, "held");
      expect_frames(seen, held_from + held_frames, played + held_frames,
                    [&](int i) -> const Readings& { return free[i - held_frames]; }, "after");
    }
  }
}
