/*
 * Stores components by entity and component name, spread over several maps: the frequent component
 * names have a map each and the others share map 0. Removed entries aren't freed at once: a plain
 * signal waits in m_received for the next emit() of its key, and other map nodes wait emptied in
 * m_spare_nodes to be filled with a new component. This spares allocations for things that come
 * and go every frame. After clear() without a predicate the store has no maps left, and a lookup
 * through map_number() fails.
 */
#include <Tavlin/Content.hpp>

#include <algorithm>
#include <typeinfo>

namespace Tavlin
{

namespace
{
// Thirty named maps and the shared map 0.
constexpr std::size_t number_of_maps = 31;
// Enough for every label, fade and signal of a busy frame; past it the
// removed entries are freed.
constexpr std::size_t spare_nodes_kept = 256;

// A name added here needs number_of_maps raised with it. One too many doesn't compile; one too few
// leaves a null pointer, which the constructor would read as a name.
const char* const frequent_names[number_of_maps - 1]
  = {"action",      "animation",  "end_notification", "gamepad",      "group",
     "image",       "label",      "lookat",           "move",         "move60fps",
     "notification", "name",      "path",             "pause",        "play_sound",
     "position",    "rescale",    "rescale60fps",     "resume_at",    "set_state",
     "set_visible", "set_hidden", "signal",           "start_animation", "start_talking",
     "state",       "stop_animation", "stop_talking", "stop_walking", "value"};
} // namespace

Content::Content()
  : m_maps(number_of_maps)
{
  // "action" gets map 1 and "value" map 30, which leaves 0 free to mean the shared map.
  for (std::size_t i = 0; i < number_of_maps - 1; ++i)
    m_name_index.emplace(frequent_names[i], i + 1);
  m_spare_nodes.reserve(spare_nodes_kept);
}

void Content::take_out(Map& map, Map::iterator found)
{
  // A plain signal nobody else holds keeps its node and itself for its
  // key's next emit(); the oldest kept makes room.
  const Component::Base& removed = *found->second;
  // The exact type is compared, so a class derived from Signal isn't kept. A use count of 1 means
  // that the store is the sole owner; with another holder, that holder would see its removed
  // signal come back to life at the next emit().
  if (typeid(removed) == typeid(Component::Signal) && found->second.use_count() == 1)
  {
    if (m_received.size() == kept_signals)
    {
      // New entries join at the back, so the front is the oldest. Its node is still of use as a
      // spare.
      Map::node_type oldest = std::move(m_received.front());
      m_received.erase(m_received.begin());
      keep_spare(std::move(oldest));
    }
    m_received.push_back(map.extract(found));
    return;
  }
  if (m_spare_nodes.size() == spare_nodes_kept)
    map.erase(found);
  else
    keep_spare(map.extract(found));
}

void Content::keep_spare(Map::node_type node)
{
  // take_out() tests for room before its own call, but not when it passes on the oldest signal, so
  // the test is needed here too.
  if (m_spare_nodes.size() == spare_nodes_kept)
    return;
  // The component goes now, as an erased one would.
  node.mapped().reset();
  m_spare_nodes.push_back(std::move(node));
}

// Needs at least one spare node, since the fallback below takes the latest without asking whether
// there is one. The component's key must not be in the map yet, or the insertion would drop the
// node with the component in it.
void Content::insert_in_spare_node(Map& map, Handle component)
{
  // The latest spare whose names have the room, else the latest.
  auto fits = [&](Map::node_type& spare) {
    // A string that already has the room takes the new name without going to the heap.
    return spare.key().entity().capacity() >= component->entity().size()
           && spare.key().component().capacity() >= component->component().size();
  };
  auto chosen = std::find_if(m_spare_nodes.rbegin(), m_spare_nodes.rend(), fits);
  if (chosen == m_spare_nodes.rend())
    chosen = m_spare_nodes.rbegin();
  Map::node_type node = std::move(*chosen);
  // The base of a reverse iterator lies one element further on, so next() is needed to erase the
  // chosen node and not its neighbour.
  m_spare_nodes.erase(std::next(chosen).base());
  node.key() = component->id();
  node.mapped() = std::move(component);
  map.insert(std::move(node));
}

std::size_t Content::map_number(std::string_view component) const
{
  check(!m_maps.empty(), "The store was used after it was cleared");
  auto found = m_name_index.find(component);
  return found == m_name_index.end() ? 0 : found->second;
}

Content::Map& Content::components(std::string_view component)
{
  const std::size_t number = map_number(component);
  check(number != 0, "The store keeps no map of its own for " + std::string(component)
                       + ": its components are seen through snapshot()");
  return m_maps[number];
}

Content::Map& Content::handle_map(std::string_view component)
{
  return m_maps[map_number(component)];
}

const Content::Map& Content::handle_map(std::string_view component) const
{
  return m_maps[map_number(component)];
}

bool Content::remove(std::string_view entity, std::string_view component, bool optional)
{
  Map& map = handle_map(component);
  auto found = map.find(Component::Id_view(entity, component));
  const bool removed = found != map.end();
  if (removed)
    take_out(map, found);
  check(removed || optional,
        "Id " + std::string(entity) + ":" + std::string(component) + " doesn't exist");
  return removed;
}

// The names are passed as views into the component, so the caller's handle must keep it alive
// throughout the call.
bool Content::remove(const Handle& component, bool optional)
{
  return remove(component->entity(), component->component(), optional);
}

// A signal that is emitted and received every frame travels between the map and m_received with
// the same node and the same object. When the key is already taken, the search is skipped and a
// new signal is set in its place.
void Content::emit(std::string_view entity, std::string_view component)
{
  const Component::Id_view key(entity, component);
  Map& map = handle_map(component);
  if (!map.contains(key))
  {
    const auto received = std::find_if(m_received.begin(), m_received.end(), [&](const Map::node_type& node) {
      return Component::Id_equal()(node.key(), key);
    });
    if (received != m_received.end())
    {
      map.insert(std::move(*received));
      // The node has moved to the map; this drops the empty shell it left behind.
      m_received.erase(received);
      return;
    }
  }
  set<Component::Signal>(std::string(entity), std::string(component));
}

bool Content::signal(std::string_view entity, std::string_view component) const
{
  return request<Component::Signal>(entity, component) != nullptr;
}

// A component of another type under the same key is left alone and counts as no signal.
bool Content::receive(std::string_view entity, std::string_view component)
{
  Map& map = handle_map(component);
  auto found = map.find(Component::Id_view(entity, component));
  if (found == map.end() || !Component::cast<Component::Signal>(found->second))
    return false;
  take_out(map, found);
  return true;
}

// The iterator stays valid after the caller's handle is dropped, because the map holds its own
// share. The handle's names can't be used from then on, so the check comes before.
void Content::retire(Handle component)
{
  Map& map = handle_map(component->component());
  auto found = map.find(component->id());
  check(found != map.end(), "Id " + component->entity() + ":" + component->component() + " doesn't exist");
  // The caller's hold goes first: a signal held by the store alone is kept.
  component.reset();
  take_out(map, found);
}

std::vector<Content::Handle> Content::snapshot(std::string_view component) const
{
  std::vector<Handle> out;
  snapshot(component, out);
  return out;
}

// The handles in the list share ownership, so a caller may remove components while walking it. The
// sort makes the order independent of how the map keeps its entries.
void Content::snapshot(std::string_view component, std::vector<Handle>& out) const
{
  const std::size_t number = map_number(component);
  const Map& map = m_maps[number];
  out.clear();
  out.reserve(map.size());
  // The rarer names share one map.
  for (const auto& [id, handle] : map)
    if (number != 0 || id.component() == component)
      out.push_back(handle);
  std::sort(out.begin(), out.end(), [](const Handle& a, const Handle& b) {
    if (a->entity() != b->entity())
      return a->entity() < b->entity();
    return a->component() < b->component();
  });
}

// Components for which the predicate is true go. They are destroyed with the old map and don't
// pass through take_out(), so neither their nodes nor their signals are kept for reuse.
void Content::clear(const Predicate& predicate)
{
  for (Map& map : m_maps)
  {
    Map kept;
    for (const auto& [id, handle] : map)
      if (!predicate(handle))
        kept.emplace(id, handle);
    map = std::move(kept);
  }
}

void Content::clear()
{
  for (Handle& slot : m_fast_access)
    slot.reset();
  m_maps.clear();
  m_spare_nodes.clear();
  m_received.clear();
}

} // namespace Tavlin
