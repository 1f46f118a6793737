#pragma once

// The one owner of what the labels made to show and may show again: a
// label's pictures (its group, its text and its back), the fades run on them,
// the copies that fade out where a label went, the wriggling anchors and the
// places hung on them, and the capitals of the texts they say. Whatever is
// made for a label is asked of it first, so that a name the player walks back
// past shows what was made the first time, nothing drawn, composed or made
// anew.
//
// An entry is kept under the store key it was made for and what it shows,
// the latest used last. It may be used again once it is free: the store holds
// none of it and no copy fading now follows it; a fade or a fading copy also
// while the store holds it under the key wanted again. Past `most` entries,
// the free entry used longest ago gives its place to the one made; with none
// free, the one made is not kept.

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Tavlin::System
{

class Kept
{
public:
  using Label_type = Interface_types::Label_type;
  using Position_handle = std::shared_ptr<Component::Position>;

  // Enough for the names, verbs and hints of a walk through a busy room and
  // back, with their fades, copies and anchors.
  static constexpr std::size_t most = 512;

  // A label's pictures as made: shown again for a label of the same id, text
  // and look.
  struct Label_pictures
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
  // A fade of an image, run again on the same entity once it has ended.
  struct Fade
  {
    std::shared_ptr<Component::GUI_image_animation> fade;
  };
  // A label's part fading out as <part>_old: a copy of its picture on the
  // place it stood.
  struct Copy
  {
    std::shared_ptr<Component::Image> image;
    std::shared_ptr<Component::Variable> place;
  };
  // A wriggling anchor: the same function for the same wriggle.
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
  // A place hung on an anchor at an offset.
  struct Hang
  {
    std::shared_ptr<Component::Relative_position> position;
  };

  explicit Kept(const Content& content)
    : m_content(content)
  {
  }

  // The free entry of this kind that is the one wanted, moved to the end;
  // null when none is.
  template <typename E, typename Same>
  E* used_again(Same same)
  {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
      const E* each = std::get_if<E>(&entry);
      return each && same(*each) && free(entry);
    });
    return moved_last<E>(found);
  }
  // The entry of this kind kept under the store key it is wanted for (the
  // same tells), free or not, moved to the end; null when none is. What the
  // store holds under that key goes as the one wanted takes the key, so the
  // entry holding it may become the one wanted in place: a name that fades
  // out again while its last copy still fades takes that copy and its fade.
  template <typename E, typename Same>
  E* under_key(Same same)
  {
    return moved_last<E>(std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
      const E* each = std::get_if<E>(&entry);
      return each && same(*each);
    }));
  }
  // What was just made, kept at the end.
  template <typename E>
  void keep(E made)
  {
    if (m_entries.size() >= most)
    {
      const auto idle = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return free(entry); });
      if (idle == m_entries.end())
        return;
      m_entries.erase(idle);
    }
    m_entries.emplace_back(std::move(made));
  }
  // The fades and copies that have ended let go of the pictures and places
  // they showed: only what is shown holds pixels.
  void let_go_of_ended();

  // The text with a capital first, as the language shown writes it: made
  // once for each text and language. Read at once: the next text asked for
  // may take its room.
  const std::string& capital(const std::string& text);

private:
  using Entry = std::variant<Label_pictures, Fade, Copy, Wriggle, Hang>;

  template <typename E>
  E* moved_last(std::vector<Entry>::iterator found)
  {
    if (found == m_entries.end())
      return nullptr;
    std::rotate(found, std::next(found), m_entries.end());
    return &std::get<E>(m_entries.back());
  }

  // Whether the store holds the component under its own key.
  template <typename C>
  bool stored(const std::shared_ptr<C>& component) const
  {
    return component
           && m_content.request<Component::Base>(component->entity(), component->component()) == component;
  }
  // Whether a copy fading now follows the position.
  bool followed(const Component::Position* position) const;
  bool free(const Entry& entry) const;

  const Content& m_content;
  std::vector<Entry> m_entries;
  // The capitals, of the language they were made in.
  std::string m_language;
  std::unordered_map<std::string, std::string> m_capitals;
};

} // namespace Tavlin::System
