#include "support/choice_band.hpp"

#include "support/frame_harness.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_measures.hpp>

#include <cmath>
#include <sstream>

namespace Tavlin::Test
{

std::vector<Covered> Choice_band_watch::look(const Content& content)
{
  std::vector<Covered> found;
  // The player back in control: the talk is over.
  if (content.get<Component::Status>(GAME_STATUS)->is(Status::idle))
    m_talk_scale = 0;
  auto band = content.request<Component::Image>("Dialog_choice_background", "image");
  auto band_at = content.request<Component::Position>("Dialog_choice_background", "position");
  if (!band || !band->on() || !band_at)
    return found;
  const Box drawn = Drawn_place(content, *band, *band_at).rectangle(*band);
  const int size = content.value<Component::Simple<int>>("Interface", "scale", Config::normal_interface_size);
  // The choices shown, as they stand: a band laid out before its choices
  // are (the frame it is made) shows none yet.
  for (std::size_t n = 0;; ++n)
  {
    const std::string entity = "Dialog_choice_" + std::to_string(n) + "_off";
    auto image = content.request<Component::Image>(entity, "image");
    auto at = content.request<Component::Position>(entity, "position");
    if (!image || !at)
      break;
    if (!image->on() && !content.get<Component::Image>("Dialog_choice_" + std::to_string(n) + "_on", "image")->on())
      continue;
    const Box box = Drawn_place(content, *image, *at).rectangle(*image);
    // In the band: a band that stays while its choices go elsewhere moves
    // them all the same.
    if (box.ymin < drawn.ymin - 0.01 || box.ymax > drawn.ymax + 0.01)
      found.push_back({{entity, box}, {"the choices' band", drawn}, "outside"});
    const Arrangement now{drawn.ymax, box.xmin, image->scale()};
    const auto [seen, first] = m_seen.try_emplace(size, now);
    Arrangement& was = seen->second;
    // Written smaller for a later offer of the talk, never larger.
    if (m_talk_scale == 0 || now.scale < m_talk_scale)
      m_talk_scale = was.scale = now.scale;
    // A hundredth of a pixel of slack: both stand on whole pixels.
    if (std::abs(now.bottom - was.bottom) > 0.01 || std::abs(now.left - was.left) > 0.01
        || std::abs(now.scale - m_talk_scale) > 1e-9 || std::abs(drawn.ymax - System::screen_height) > 0.01)
    {
      std::ostringstream detail;
      detail << "(band's bottom " << now.bottom << ", left edge " << now.left << ", scale " << now.scale
             << "; first seen at size " << size << ": " << was.bottom << ", " << was.left << ", " << was.scale << ")";
      found.push_back({{entity, box}, {"the choices' band", drawn}, "moved out of", detail.str()});
    }
  }
  return found;
}

} // namespace Tavlin::Test
