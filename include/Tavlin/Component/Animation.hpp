#pragma once

#include <Tavlin/Component/Image.hpp>

#include <cstddef>
#include <vector>

namespace Tavlin::Component
{

// One cell at a time of a sprite sheet, a grid of equal cells, stepping
// through a list of frames once per animation tick.
class Animation : public Image
{
public:
  struct Frame
  {
    int column;
    int row;
    // Ticks the frame is shown.
    int duration;
    // Ticks already spent on it.
    int elapsed;
  };

  // Every cell becomes a frame of one tick, row after row.
  Animation(const std::string& entity, const std::string& component, const std::string& file_name,
            int z, int width_subdiv, int height_subdiv, bool loop, Collision_type collision,
            bool with_highlight);
  // A sheet the caller already has.
  Animation(const std::string& entity, const std::string& component, Core core, int z,
            int width_subdiv, int height_subdiv, bool loop, Collision_type collision);

  std::string str_name() const override { return "Animation"; }

  int xmin() const override;
  int xmax() const override;
  int ymin() const override;
  int ymax() const override;

  // Rebuilds the frames: every cell (all) or the top-left cell alone, each
  // of the given duration; rewinds to the first. Returns the frame count.
  std::size_t reset(bool all, int duration);

  std::vector<Frame>& frames() { return m_frames; }
  const std::vector<Frame>& frames() const { return m_frames; }
  std::size_t current() const { return m_current; }
  const Frame& current_frame() const { return m_frames[m_current]; }

  // Advances one tick; false only when a sequence without loop has just
  // passed its last frame (it is back on the first).
  bool next_frame();
  // The next tick ends or restarts the sequence.
  bool is_last_frame() const;
  bool animated() const { return m_frames.size() > 1; }

  int width_subdiv() const { return m_width_subdiv; }
  int height_subdiv() const { return m_height_subdiv; }
  bool loop() const { return m_loop; }
  bool& playing() { return m_playing; }
  bool playing() const { return m_playing; }

private:
  Animation(const std::string& entity, const std::string& component, Core core, int z,
            int width_subdiv, int height_subdiv, bool loop, Collision_type collision,
            const std::string& name);

  int cell_width() const { return Third_party::SDL::width(core()) / m_width_subdiv; }
  int cell_height() const { return Third_party::SDL::height(core()) / m_height_subdiv; }

  int m_width_subdiv;
  int m_height_subdiv;
  std::vector<Frame> m_frames;
  std::size_t m_current = 0;
  bool m_loop;
  bool m_playing = true;
};

} // namespace Tavlin::Component
