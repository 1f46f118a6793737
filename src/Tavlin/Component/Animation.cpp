/*
 * Plays an image sheet cut into a grid of equal cells, one cell at a time. The constructors all
 * end in the one that checks the grid against the sheet and builds the frame list through reset().
 * next_frame() then moves through that list tick by tick, and the four edge methods turn the
 * current frame's column and row into a rectangle on the sheet.
 */
#include <Tavlin/Component/Animation.hpp>

#include <Tavlin/Utils/check.hpp>

namespace Tavlin::Component
{

using Third_party::SDL;

Animation::Animation(const std::string& entity, const std::string& component,
                     const std::string& file_name, int z, int width_subdiv, int height_subdiv,
                     bool loop, Collision_type collision, bool with_highlight)
  : Animation(entity, component,
              SDL::load_image(file_name, collision == Collision_type::PIXEL_PERFECT,
                              with_highlight),
              z, width_subdiv, height_subdiv, loop, collision, file_name)
{
}

Animation::Animation(const std::string& entity, const std::string& component, Core core, int z,
                     int width_subdiv, int height_subdiv, bool loop, Collision_type collision)
  : Animation(entity, component, std::move(core), z, width_subdiv, height_subdiv, loop, collision,
              entity + ":" + component)
{
}

Animation::Animation(const std::string& entity, const std::string& component, Core core, int z,
                     int width_subdiv, int height_subdiv, bool loop, Collision_type collision,
                     const std::string& name)
  : Image(entity, component, std::move(core), z, collision)
  , m_width_subdiv(width_subdiv)
  , m_height_subdiv(height_subdiv)
  , m_loop(loop)
{
  // Cells are the sheet's size divided by these counts.
  check(width_subdiv >= 1 && height_subdiv >= 1,
        "Animation " + name + " needs at least one column and one row, not "
          + std::to_string(width_subdiv) + " x " + std::to_string(height_subdiv));
  // A frame is made per cell: a mistyped count of billions would exhaust memory
  // long before anything could be drawn.
  const int sheet_width = SDL::width(Image::core());
  const int sheet_height = SDL::height(Image::core());
  check(width_subdiv <= sheet_width && height_subdiv <= sheet_height,
        "Animation " + name + " has " + std::to_string(width_subdiv) + " x "
          + std::to_string(height_subdiv) + " cells on a sheet of " + std::to_string(sheet_width)
          + " x " + std::to_string(sheet_height) + " pixels");
  reset(true, 1);
}

int Animation::xmin() const
{
  // With cells 32 wide, column 2 covers 64 to 96: xmax() is the xmin() of the next column, so the
  // far edge lies just outside the cell.
  return cell_width() * current_frame().column;
}

int Animation::xmax() const
{
  return cell_width() * (current_frame().column + 1);
}

int Animation::ymin() const
{
  return cell_height() * current_frame().row;
}

int Animation::ymax() const
{
  return cell_height() * (current_frame().row + 1);
}

// Rebuilds the list from the first frame and returns its length. With all set, cells go row by
// row: 3 columns and 2 rows give (0,0), (1,0), (2,0), (0,1), (1,1), (2,1) and the result 6.
// Otherwise only the top left cell is listed.
std::size_t Animation::reset(bool all, int duration)
{
  m_frames.clear();
  m_current = 0;
  if (!all)
  {
    m_frames.push_back({0, 0, duration, 0});
    return 1;
  }
  for (int row = 0; row < m_height_subdiv; ++row)
    for (int column = 0; column < m_width_subdiv; ++column)
      m_frames.push_back({column, row, duration, 0});
  return m_frames.size();
}

bool Animation::next_frame()
{
  Frame& frame = m_frames[m_current];
  // Below its duration, not merely unequal: a frame of no ticks shows for one.
  if (++frame.elapsed < frame.duration)
    return true;
  // Cleared on leaving the frame, so that it lasts its full duration when the animation comes
  // round again.
  frame.elapsed = 0;
  if (++m_current < m_frames.size())
    return true;
  // Rewinds even when not looping; the result false is then the only sign that the animation has
  // ended.
  m_current = 0;
  return m_loop;
}

bool Animation::is_last_frame() const
{
  const Frame& frame = current_frame();
  // True during the last tick of the last frame: for a duration of 3, once elapsed is 2, just
  // before the next_frame() that rewinds.
  return m_current + 1 == m_frames.size() && frame.elapsed + 1 == frame.duration;
}

} // namespace Tavlin::Component
