#pragma once

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavlin::System
{

// Draws the frame: the window requests, every visible image of the store by
// depth through the camera and the zoom, the developer drawings when the
// debug overlay is on; while a room loads, only the loading screen.
class Graphic : public Base
{
public:
  // An image to draw and its rectangle on the logical screen. The depth and
  // the entity name are kept beside it so that sorting reads no image.
  struct Entry
  {
    std::shared_ptr<Component::Image> image;
    double left;
    double top;
    double right;
    double bottom;
    int z;
    const std::string* name;

    // By depth, then by entity name, a proper prefix first.
    bool operator<(const Entry& other) const
    {
      return z != other.z ? z < other.z : *name < *other.name;
    }
  };

  explicit Graphic(Content& content);
  // Opens the window with the configured size and mode.
  void init() override;
  void run() override;
  // The loading screen: the spinner's current frame on the black screen,
  // once the room has been loading for longer than a wait worth telling;
  // before that the last frame drawn stays on the screen.
  void run_loading();

private:
  friend struct Graphic_test_access;

  void update_title();
  void apply_window_requests();
  // Fills the draw list with the images on screen, in drawing order.
  void gather(const View& seen);
  void draw_debug(const Point& camera);
  void draw_ground(const Point& camera);
  void draw_paths(const Point& camera);
  void draw_reach_boxes(const Point& camera);
  void draw_music_sources(const Point& camera);

  Third_party::SDL m_sdl;
  // Emptied every frame, its storage kept: a steady scene allocates nothing.
  std::vector<Entry> m_to_display;
  // The game time at which the room being loaded began to load, if one is.
  std::optional<double> m_loading_since;
};

} // namespace Tavlin::System
