#pragma once

#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_action_selector.hpp>
#include <Tavlin/System/Interface_bag.hpp>
#include <Tavlin/System/Interface_code_lock.hpp>
#include <Tavlin/System/Interface_cursor.hpp>
#include <Tavlin/System/Interface_dialog_choices.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/System/Interface_notices.hpp>
#include <Tavlin/System/Interface_object_names.hpp>
#include <Tavlin/System/Interface_switcher_hint.hpp>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <string>

namespace Tavlin::Test
{

using Text = Component::Simple<std::string>;

// A line of talk drawn as the box, said where it stands, as the logic says
// one: the layout may move it from there.
inline void place_line(Content& c, const Box& line)
{
  auto said = c.set<Component::Absolute_position>("Comment", "home", Point(line.xmin, line.ymin), true);
  auto block = c.set<Component::Absolute_position>("Comment", "position", said->value(), true);
  c.set<Component::Image>("Comment_0", "image", int(line.xmax - line.xmin), int(line.ymax - line.ymin), 0, 0, 0, 255);
  c.set<Component::Relative_position>("Comment_0", "position", block, Vector(0, 0), 1.0);
}

// The interface over the packed interface fixture, with the real graphic
// and animation systems in a window of the logical screen's size, the game
// description read, the interface's fixed entities made and the status
// idle, in mouse mode at scale 1. The interface has the engine's parts, or
// those of the rows given.
class Interface_world : public testing::Test
{
protected:
  explicit Interface_world(std::span<const System::Part_row> rows = System::Interface::kinds())
    : ui(h.add<System::Interface>(rows))
  {
    Content& c = h.content();
    c.set<Component::Simple<int>>("Window", "width", 1920);
    c.set<Component::Simple<int>>("Window", "height", 1080);
    c.set<Component::Boolean>("Window", "fullscreen", false);
    h.add<System::Time>();
    h.add<System::Animation>();
    h.add<System::Sound>(); // the audio device, for the click and step sounds
    graphic.init();
    Third_party::SDL_test_access::show_at(1920, 1080);
    c.emit("Window", "rescaled");
    io.read_config();
    io.read_init();
    status().pop(); // idle
    // No room: the frames draw the interface rather than the loading screen.
    c.remove("Game", "new_room", true);
    ui.init();
  }

  Content& c() { return h.content(); }
  Component::Status& status() { return *h.content().get<Component::Status>(GAME_STATUS); }
  void set_status(Status top)
  {
    status().reset();
    status().pop();
    if (top != Status::idle)
      status().push(top);
  }
  void mode(Input_mode m) { c().get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(m); }
  void clock(double t) { c().get<Component::Simple<double>>(CLOCK_TIME)->set(t); }
  std::shared_ptr<Component::Image> image(const std::string& entity)
  {
    return c().get<Component::Image>(entity, "image");
  }
  // A picture's box as drawn.
  Box drawn(const std::string& entity)
  {
    auto picture = image(entity);
    return Drawn_place(c(), *picture, *c().get<Component::Position>(entity, "position")).rectangle(*picture);
  }
  static bool overlap(const Box& a, const Box& b)
  {
    return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
  }
  Point position(const std::string& entity, const char* component = "position")
  {
    return c().get<Component::Position>(entity, component)->value();
  }
  std::shared_ptr<Component::Absolute_position> anchor(const Point& p, const char* name = "Anchor")
  {
    return c().set<Component::Absolute_position>(name, "position", p, true);
  }
  // A character whose head covers the box of the screen, its body below.
  void character(const std::string& name, const Box& head)
  {
    c().set<Text>(name, "name", name);
    c().set<Component::Group>(name, "group");
    c().set<Component::Image>(name + "_body", "image", 10, 10, 0, 0, 0, 255);
    c().set<Component::Absolute_position>(name + "_body", "position", Point(head.xmin, head.ymax), false);
    c().set<Component::Image>(name + "_head", "image", int(head.xmax - head.xmin), int(head.ymax - head.ymin), 0,
                              0, 0, 255);
    c().set<Component::Absolute_position>(name + "_head", "position", Point(head.xmin, head.ymin), false);
  }
  // The action of each slot of the selector shown, empty where none is.
  std::array<std::string, 4> ids() const
  {
    std::array<std::string, 4> ids;
    for (std::size_t slot = 0; slot < ids.size(); ++slot)
      if (const System::Action_names* action = ui.part<System::Action_selector>().actions()[slot])
        ids[slot] = action->id;
    return ids;
  }
  // The window as the player sees it after one frame.
  Third_party::Test::Pixels shot(double seconds = 1.0 / 60)
  {
    h.frame(seconds);
    return Third_party::Test::read_window();
  }

  Frame_harness h{"interface"};
  System::Graphic& graphic = h.add<System::Graphic>();
  System::Interface& ui;
  // Outside the frame: the tests read the game description once.
  System::File_IO io{h.content(), Packaged_asset_manager::served()};
};

} // namespace Tavlin::Test
