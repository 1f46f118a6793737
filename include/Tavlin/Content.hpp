#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Utils/check.hpp>

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tavlin
{

// The slots of the components read in almost every frame.
enum Fast_access_component : std::size_t
{
  CAMERA_POSITION,
  CAMERA_ZOOM,
  CURSOR_POSITION,
  CLOCK_SAVED_TIME,
  CLOCK_DISCOUNTED_TIME,
  CLOCK_TIME,
  CLOCK_LATEST_ACTIVE,
  GAME_DEBUG,
  GAME_STATUS,
  GAME_LOCALE,
  GAME_CURRENT_LOCALE,
  LOADING_SPIN_IMAGE,
  LOADING_SPIN_POSITION,
  INTERFACE_INPUT_MODE,
  STICK_DIRECTION,
  CLOCK_WORLD_TIME,
  NUMBER_OF_FAST_ACCESS_COMPONENTS
};

// Names of store entries that one place writes and another reads where a
// missing entry is no error: a misspelt name there would read nothing, or
// write an entry no one reads, and pass unnoticed.
namespace Store_name
{
// <timer>:init_value, the world time at which a script's timer started.
inline constexpr const char* timer_start = "init_value";
// Dialog:creation_time, the world time at which the line of talk shown was
// said; <notification>:creation_time, the interface time at which a
// notification was first drawn.
inline constexpr const char* creation_time = "creation_time";
// Following:latest_recomputation, the world time at which the follower's
// walk was last worked out.
inline constexpr const char* following = "Following";
inline constexpr const char* latest_recomputation = "latest_recomputation";
// <e>:window marks a window or a code lock, which `show` opens over the
// game rather than switching on.
inline constexpr const char* window = "window";
// Player:move_start_time, the world time at which the stick started a walk.
inline constexpr const char* move_start_time = "move_start_time";
} // namespace Store_name

// The one store of all game state. Components are spread over 31 maps by
// component name (30 frequent names, map 0 for the rest), and the hottest
// ones also sit in fast-access slots. Keyed calls view the names they are
// given and copy none, so that a frame's look-ups allocate nothing.
class Content
{
public:
  using Handle = std::shared_ptr<Component::Base>;
  using Map = std::unordered_map<Component::Id, Handle, Component::Id_hash, Component::Id_equal>;
  using Predicate = std::function<bool(const Handle&)>;

  Content();

  template <typename T>
  std::shared_ptr<T> request(std::string_view entity, std::string_view component) const
  {
    const Map& map = handle_map(component);
    auto found = map.find(Component::Id_view(entity, component));
    if (found == map.end())
      return nullptr;
    return Component::cast<T>(found->second);
  }

  template <typename T>
  std::shared_ptr<T> get(std::string_view entity, std::string_view component) const
  {
    std::shared_ptr<T> out = request<T>(entity, component);
    check(out, "Cannot find " + std::string(entity) + ":" + std::string(component));
    return out;
  }

  template <typename T>
  std::shared_ptr<T> get(Fast_access_component slot) const
  {
    return Component::cast<T>(m_fast_access[slot]);
  }

  template <typename T>
  typename T::const_reference value(std::string_view entity, std::string_view component) const
  {
    return get<T>(entity, component)->value();
  }

  template <typename T>
  typename T::value_type value(std::string_view entity, std::string_view component,
                               const typename T::value_type& default_value) const
  {
    std::shared_ptr<T> found = request<T>(entity, component);
    return found ? typename T::value_type(found->value()) : default_value;
  }

  template <typename T>
  typename T::const_reference value(Fast_access_component slot) const
  {
    std::shared_ptr<T> found = get<T>(slot);
    check(found, "Cannot find fast-access component " + std::to_string(std::size_t(slot)));
    return found->value();
  }

  template <typename T>
    requires std::derived_from<T, Component::Base>
  void set(const std::shared_ptr<T>& component)
  {
    Map& map = handle_map(component->component());
    auto found = map.find(component->id());
    if (found != map.end())
      found->second = component;
    else if (m_spare_nodes.empty())
      map.emplace(component->id(), component);
    else
      insert_in_spare_node(map, component);
  }

  template <typename T, typename... Args>
    requires std::constructible_from<T, Args...>
  std::shared_ptr<T> set(Args&&... args)
  {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    set(component);
    return component;
  }

  template <typename T, typename... Args>
    requires std::constructible_from<T, Args...>
  std::shared_ptr<T> set(Fast_access_component slot, Args&&... args)
  {
    auto component = set<T>(std::forward<Args>(args)...);
    m_fast_access[slot] = component;
    return component;
  }

  bool remove(std::string_view entity, std::string_view component, bool optional = false);
  bool remove(const Handle& component, bool optional = false);
  // Removes what is stored under the component's key, which must be there,
  // taking over the caller's hold on it: a signal then held by nobody else
  // is kept for its key's next emit(), as receive() keeps one.
  void retire(Handle component);

  void emit(std::string_view entity, std::string_view component);
  bool signal(std::string_view entity, std::string_view component) const;
  bool receive(std::string_view entity, std::string_view component);

  // The map of a frequent component name, which holds that name only.
  // Callers walk it and change the components they find, or empty it as a
  // whole; a walk that adds or removes entries one by one must walk a
  // snapshot() instead, so that it never invalidates its own iteration. A
  // name without a map of its own ends the program: its map is shared.
  Map& components(std::string_view component);
  // The map in which a name is kept, shared with the other rarer names when
  // it has none of its own: for look-ups by key, never for a walk over the
  // name's components.
  Map& handle_map(std::string_view component);
  const Map& handle_map(std::string_view component) const;

  // The components stored under one component name, and only those, sorted
  // by key: a copy that stays valid whatever the store does meanwhile, in
  // the same order on every run.
  std::vector<Handle> snapshot(std::string_view component) const;
  // The same into the caller's vector, which keeps its room from one call to
  // the next: a walk made every frame allocates nothing.
  void snapshot(std::string_view component, std::vector<Handle>& out) const;

  std::vector<Map>::const_iterator begin() const { return m_maps.begin(); }
  std::vector<Map>::const_iterator end() const { return m_maps.end(); }
  std::size_t size() const { return m_maps.size(); }

  // Removes every component for which the predicate answers true; the slots stay.
  void clear(const Predicate& predicate);
  // Empties the slots and destroys every map: only clear() and destruction remain.
  void clear();

private:
  std::size_t map_number(std::string_view component) const;
  // An entry removed leaves its node, names included, for the next entry
  // stored: what comes and goes every few frames (signals, the names shown
  // as the player walks, their fades) then stores without allocating. A
  // plain signal nobody else holds is kept whole, for its key's next emit().
  void take_out(Map& map, Map::iterator found);
  void keep_spare(Map::node_type node);
  void insert_in_spare_node(Map& map, Handle component);

  struct Name_hash
  {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const
    {
      return std::hash<std::string_view>{}(name);
    }
  };

  std::vector<Map> m_maps;
  std::vector<Map::node_type> m_spare_nodes;
  std::array<Handle, NUMBER_OF_FAST_ACCESS_COMPONENTS> m_fast_access;
  // Signals lately received, each with its place in its map: most are
  // emitted again under the same key frame after frame (a walk remixing
  // the music, a footstep's sound), and go back without allocating.
  static constexpr std::size_t kept_signals = 16;
  std::vector<Map::node_type> m_received;
  std::unordered_map<std::string, std::size_t, Name_hash, std::equal_to<>> m_name_index;
};

} // namespace Tavlin
