/*
 * Sizes a character's body, head and mouth to the depth at which it stands, and sounds its
 * footsteps. The depth comes from the ground map under the body's position, unless the character
 * carries a fixed "z", which overrides the map. The position has to be set before placing, because
 * placing reads it back from the store.
 */
#include <Tavlin/System/Animation.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>

namespace Tavlin::System
{

void Animation::place_and_scale_character(const std::string& c)
{
  if (!m_content.request<Component::Base>(c, "group"))
    return;
  const std::shared_ptr<Component::Image> parts[] = {
    m_content.get<Component::Animation>(c + "_body", "image"),
    m_content.get<Component::Animation>(c + "_head", "image"),
    m_content.get<Component::Animation>(c + "_mouth", "image")};
  // The character's own clickable box lies one above its parts.
  auto box = m_content.request<Component::Image>(c, "image");
  const Point p = m_content.get<Component::Position>(c + "_body", "position")->value();
  auto second_map = m_content.request<Component::Boolean>(c, "uses_2nd_map");
  auto map = m_content.request<Component::Ground_map>(
    "background", second_map && second_map->value() ? "2nd_ground_map" : "ground_map");
  auto fixed_z = m_content.request<Component::Simple<int>>(c, "z");

  auto rescale = [&](double z) {
    for (const auto& part : parts)
      part->rescale(z);
    if (box)
      box->rescale(z + 1);
  };

  if (!fixed_z && map)
  {
    rescale(map->z_at_point(p));
    return;
  }
  // Without "z_rescaled" a fixed depth only settles the order: a "z" of 1000 keeps full size and
  // lies at 1000. With it, the size follows 1000 too. A character with neither "z" nor map also
  // gets full size.
  const bool scaled_by_z = fixed_z && m_content.request<Component::Base>(c, "z_rescaled");
  rescale(scaled_by_z ? fixed_z->value() : Component::Image::full_size_depth);
  if (fixed_z)
  {
    // Written after the rescale, so that the fixed depth stands whichever depth the scaling was
    // given.
    for (const auto& part : parts)
      part->z() = fixed_z->value();
    if (box)
      box->z() = fixed_z->value() + 1;
  }
}

void Animation::trigger_step_sounds(const Component::Animation& body)
{
  // Two footsteps per cycle of eight.
  const int column = body.current_frame().column;
  if (column != 0 && column != 4)
    return;
  emit("Step", "play_sound");
  // Measured from the camera: x = 0 gives a panning of 1, half of screen_width gives 0.5 and the
  // whole width 0. Nothing clamps it beyond that.
  const double x = m_content.get<Component::Position>(body.character_entity(), "position")->value().x()
                   - m_content.get<Component::Position>(CAMERA_POSITION)->value().x();
  // Set in place: a new component at every footstep would allocate.
  const double panning = 1 - x / screen_width;
  if (auto kept = m_content.request<Component::Simple<double>>("Step", "panning"))
    kept->set(panning);
  else
    m_content.set<Component::Simple<double>>("Step", "panning", panning);
}

} // namespace Tavlin::System
