#pragma once

// What the labels made to be shown again: a label's pictures, fades, fading
// copies, wriggles and places hung, each kept when it goes from the store,
// so that what comes back as the player walks is neither drawn nor made anew.

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::System
{

class Kept
{
public:
  using Label_type = Interface_types::Label_type;
  using Position_handle = std::shared_ptr<Component::Position>;

  // Enough for the names, verbs and hints of a walk through a busy room and
  // back, and their fades.
  static constexpr std::size_t most_fades = 128;
  static constexpr std::size_t most_copies = 96;
  static constexpr std::size_t most_labels = 64;
  static constexpr std::size_t most_wriggles = 96;
  static constexpr std::size_t most_hangs = 160;

  // The entry that is the same as wanted, moved to the end (the latest used
  // last); null when none is.
  template <typename T, typename Same>
  static T* used_again(std::vector<T>& kept, Same same)
  {
    const auto found = std::find_if(kept.begin(), kept.end(), same);
    if (found == kept.end())
      return nullptr;
    std::rotate(found, std::next(found), kept.end());
    return &kept.back();
  }

  // What was just made, kept at the end: past the most kept, the free entry
  // used longest ago gives its place; with none free, it is not kept.
  template <typename T, typename Free>
  static void keep(std::vector<T>& kept, std::size_t most, T made, Free free)
  {
    if (kept.size() >= most)
    {
      const auto idle = std::find_if(kept.begin(), kept.end(), free);
      if (idle == kept.end())
        return;
      kept.erase(idle);
    }
    kept.push_back(std::move(made));
  }

  // The fades made, running or ended.
  std::vector<std::shared_ptr<Component::GUI_image_animation>> fades;
  // A label's part fading out as <part>_old: a copy of its picture on its
  // place; one whose fade has ended is used again.
  struct Fading_copy
  {
    std::shared_ptr<Component::Image> image;
    std::shared_ptr<Component::Variable> place;
  };
  std::vector<Fading_copy> copies;
  // A label's pictures as made, kept when it goes: a label made again of the
  // same text and look (a name as the player walks back past its thing)
  // shows them again, nothing drawn or composed anew.
  struct Label
  {
    std::string text;
    Label_type type;
    Collision_type collision;
    double scale;
    bool mouse;
    int margin;
    std::shared_ptr<Component::Group> group;
    std::shared_ptr<Component::Image> text_image;
    std::shared_ptr<Component::Image> back;
  };
  std::vector<Label> labels;
  // The wriggling anchors stored: one no longer stored is stored again for
  // the same wriggle.
  struct Wriggle
  {
    std::shared_ptr<Component::Functional_position> position;
    Position_handle base;
    std::shared_ptr<Component::Simple<double>> clock;
    Vector offset;
    Vector unit;
    double phase;
    double amplitude;
    bool vertical;
    bool independent;
    bool same_as(const Wriggle& other) const
    {
      return base == other.base && clock == other.clock && offset == other.offset && unit == other.unit
             && phase == other.phase && amplitude == other.amplitude && vertical == other.vertical
             && independent == other.independent;
    }
  };
  std::vector<Wriggle> wriggles;
  // The places hung on anchors.
  std::vector<std::shared_ptr<Component::Relative_position>> hangs;
};

} // namespace Tavlin::System
