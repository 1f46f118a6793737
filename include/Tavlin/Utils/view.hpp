#pragma once

#include <Tavlin/Utils/geometry.hpp>

namespace Tavlin
{

// How the room is seen: moved against the camera, then scaled by the zoom
// about the screen's top-left corner. Drawing, hit tests, labels and walk
// targets all go through here, so that a click lands on what is drawn.
struct View
{
  Point camera;
  double zoom = 1.0;

  Point to_screen(const Point& room) const
  {
    return Point((room.x() - camera.x()) * zoom, (room.y() - camera.y()) * zoom);
  }
  Point to_room(const Point& screen) const
  {
    return Point(screen.x() / zoom + camera.x(), screen.y() / zoom + camera.y());
  }
};

} // namespace Tavlin
