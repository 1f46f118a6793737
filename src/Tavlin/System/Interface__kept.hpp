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
#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

  // Any entry kept for the name is the one wanted.
  struct Any
  {
    bool operator()(const auto&) const { return true; }
  };

  explicit Kept(const Content& content)
    : m_content(content)
  {
  }

  // The free entry of this kind kept for the name that is the one wanted,
  // now the latest used; null when none is.
  template <typename E, typename Same = Any>
  E* used_again(const std::string& name, Same same = {})
  {
    return latest<E>(
      named<E>(name, [&](const Node& node) { return same(std::get<E>(node.entry)) && free(node.entry); }));
  }
  // The entry of this kind kept under the store key it is wanted for (its
  // name, and the same tells), free or not, now the latest used; null when
  // none is. What the store holds under that key goes as the one wanted
  // takes the key, so the entry holding it may become the one wanted in
  // place: a name that fades out again while its last copy still fades
  // takes that copy and its fade.
  template <typename E, typename Same = Any>
  E* under_key(const std::string& name, Same same = {})
  {
    const auto found = named<E>(name, [&](const Node& node) { return same(std::get<E>(node.entry)); });
    if (found != m_entries.end())
      showing(found);
    return latest<E>(found);
  }
  // What was just made, kept as the latest used.
  template <typename E>
  void keep(E made)
  {
    if (m_entries.size() >= most)
    {
      const auto idle
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Node& node) { return free(node.entry); });
      if (idle == m_entries.end())
        return;
      forget(idle);
    }
    const std::string& name = name_of(made);
    m_entries.push_back(Node{std::move(made)});
    const auto kept = std::prev(m_entries.end());
    m_named[kind<E>].try_emplace(name).first->second.push_back(kept);
    showing(kept);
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
  struct Node
  {
    Entry entry;
    // A fade or copy given a picture to show, not yet seen to have ended.
    bool showing = false;
  };
  // The least recently used first: a used entry moves to the end in place.
  using Nodes = std::list<Node>;

  template <typename E, typename Of>
  struct Kind;
  template <typename E, typename... Es>
  struct Kind<E, std::variant<Es...>>
  {
    static constexpr std::size_t index = [] {
      constexpr bool same[] = {std::is_same_v<E, Es>...};
      std::size_t i = 0;
      while (!same[i])
        ++i;
      return i;
    }();
  };
  template <typename E>
  static constexpr std::size_t kind = Kind<E, Entry>::index;
  static constexpr std::size_t kinds = std::variant_size_v<Entry>;

  // The entity each kind of entry is kept for.
  static const std::string& name_of(const Label_pictures& label) { return label.group->entity(); }
  static const std::string& name_of(const Fade& fade) { return fade.fade->entity(); }
  static const std::string& name_of(const Copy& copy) { return copy.image->entity(); }
  static const std::string& name_of(const Wriggle& wriggle) { return wriggle.position->entity(); }
  static const std::string& name_of(const Hang& hang) { return hang.position->entity(); }
  static const std::string& name_of(const Entry& entry)
  {
    return std::visit([](const auto& each) -> const std::string& { return name_of(each); }, entry);
  }

  // The entry of this kind kept for the name, the least recently used
  // first, that passes the test.
  template <typename E, typename Test>
  Nodes::iterator named(const std::string& name, Test test)
  {
    const auto listed = m_named[kind<E>].find(std::string_view(name));
    if (listed == m_named[kind<E>].end())
      return m_entries.end();
    for (const Nodes::iterator node : listed->second)
      if (test(*node))
        return node;
    return m_entries.end();
  }
  template <typename E>
  E* latest(Nodes::iterator found)
  {
    if (found == m_entries.end())
      return nullptr;
    used(found);
    return &std::get<E>(found->entry);
  }
  // Each kind's entries by the name they are kept for, the least recently
  // used first.
  struct Name_hash
  {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using Named = std::unordered_map<std::string, std::vector<Nodes::iterator>, Name_hash, std::equal_to<>>;
  Named::iterator same_name(Nodes::iterator node);
  void used(Nodes::iterator node);
  // A fade or copy about to show a picture is watched until it ends.
  void showing(Nodes::iterator node);
  void forget(Nodes::iterator node);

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
  Nodes m_entries;
  std::array<Named, kinds> m_named;
  // The fades and copies that may still hold a picture: every one the store
  // holds is among them.
  std::vector<Nodes::iterator> m_showing;
  // The capitals, of the language they were made in.
  std::string m_language;
  std::unordered_map<std::string, std::string> m_capitals;
};

} // namespace Tavlin::System
