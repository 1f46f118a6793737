#pragma once

#include "support/frame_harness.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <memory>
#include <string>

namespace Tavlin::Test
{

// The packed "menus" game read as the engine reads it at start (the
// configuration, the window, the init file), with the menu system built on
// it; Menu:reference is then (720, 68).
struct Menu_world
{
  using Text = Component::Simple<std::string>;

  explicit Menu_world(Input_mode mode = Input_mode::mouse)
  {
    io.read_config();
    graphic.init();
    content.set<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode",
                                               mode);
    io.read_init();
    interface.init();
    menu.init();
    set_status(content, Status::idle);
  }

  std::shared_ptr<Component::Image> image(const std::string& entity) const
  {
    return content.request<Component::Image>(entity, "image");
  }
  Point position(const std::string& entity) const
  {
    return content.get<Component::Position>(entity, "position")->value();
  }
  std::shared_ptr<Component::Menu> tree(const std::string& menu) const
  {
    return content.get<Component::Menu>(menu, "menu");
  }
  std::string text(const std::string& entity, const std::string& component) const
  {
    return content.value<Text>(entity, component, "<none>");
  }
  std::shared_ptr<Component::Status> status() const
  {
    return content.get<Component::Status>(GAME_STATUS);
  }
  // Whether the image shows the text: the text cache gives one picture per
  // font and text.
  bool shows(const std::shared_ptr<Component::Image>& shown, const std::string& text,
             const std::string& font = "font") const
  {
    Component::Image made("Probe", "image", *content.get<Component::Font>("Interface", font),
                          "FFFFFF", text, false);
    return shown && shown->core() == made.core();
  }
  // Opens a menu as the control system does.
  void open(const std::string& name)
  {
    status()->push(Status::in_menu);
    content.set<Text>("Menu", "create", name);
    harness.frame();
  }
  // A click on a menu item as the pointer handlers report it, seen by the
  // menu system alone: what it asks of the others stays in the store.
  void click(const std::string& item)
  {
    content.set<Text>("Interface", "active_menu_item", item);
    content.emit("Menu", "clicked");
    menu.run();
  }

  // The audio device, which the click sound of the init file needs; no sound
  // system runs, so that a test sees the click signal.
  Third_party::SDL_mixer_ext mixer;
  Frame_harness harness{"menus"};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
  System::Graphic& graphic = harness.add<System::Graphic>();
  System::Interface& interface = harness.add<System::Interface>();
  System::Menu& menu = harness.add<System::Menu>();
  // Makes the clock and debug components that the frame reads.
  System::Time& time = harness.add<System::Time>();
};

} // namespace Tavlin::Test
