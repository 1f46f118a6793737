// The game check's reading of where the player can walk. A room's walkable
// ground may fall into parts that no ground joins: the player, put on one
// by the room's move steps, never walks onto another, and a click on a
// thing whose view point lies there walks nowhere and does nothing. A walk
// target off the ground makes the walker stop at the ground nearest to it,
// and a character put or standing off the ground, without a depth of its
// own, is drawn where it is at the depth and size of that ground: a miller
// over the sea.
#include <Tavlin/Check/Game_check.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

namespace Tavlin
{

namespace
{
using Node = Third_party::Yaml::Node;

// The verbs whose entries walk the player to the thing first.
constexpr const char* walking_verbs[] = {"move", "take", "inventory", "use", "goto"};

// Whether steps under the node change the game: anything beyond words,
// looks, walks, waits and sounds (a named function may do anything).
bool changes_something(const Node& node)
{
  static const std::set<std::string> harmless{"talk", "wait", "goto", "look", "play"};
  if (node.is_list())
    for (std::size_t i = 0; i < node.size(); ++i)
      if (changes_something(node[i]))
        return true;
  if (node.is_mapping())
    for (const std::string& key : node.keys())
      if (key == "func" || (script_functions().contains(key) && !harmless.contains(key))
          || changes_something(node[key]))
        return true;
  return false;
}

// The point [x, y] that the node writes, if it writes one.
std::optional<Point> point_written(const Node& node)
{
  if (!node.is_list() || node.size() != 2 || !node[0].is_scalar() || !node[1].is_scalar()
      || !is_number(node[0].string()) || !is_number(node[1].string()))
    return std::nullopt;
  return Point(to_double(node[0].string()), to_double(node[1].string()));
}

// The parts of a room's walkable ground that no ground joins, as walks
// find them: the components of the ground's graph, joined once per map. A
// point on the ground lies on the part that a walk from it takes. Numbered
// from 1 as they are asked for; a point from which no walk leads is a part
// of its own.
class Ground_parts
{
public:
  Ground_parts(std::shared_ptr<const Component::Ground_map> ground, int width, int height)
    : m_ground(std::move(ground))
    , m_width(width)
    , m_height(height)
  {
  }

  // 0 off the ground.
  int of(const Point& point)
  {
    const int x = point.X();
    const int y = point.Y();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_ground->is_ground_point(point))
      return 0;
    const Vertex_handle vertex = walked_from(point);
    if (vertex.is_null())
      return ++m_count;
    if (m_parents.empty())
      join_components();
    int& part = m_numbers[root(vertex.value())];
    if (part == 0)
      part = ++m_count;
    return part;
  }

private:
  using Map = Component::Ground_map;
  using Vertex_handle = Map::Vertex_handle;

  // The vertex of the graph whose part a walk from the point takes, where
  // the ground map starts the walk: the vertex it starts on, an end of the
  // edge it starts on, else the nearest vertex it walks to straight; none
  // when it sees none.
  Vertex_handle walked_from(const Point& point) const
  {
    const Map::Graph& graph = m_ground->graph();
    const Map::Snapped start = m_ground->snap(point);
    if (!start.vertex.is_null())
      return start.vertex;
    if (!start.edge.is_null())
      return graph.source(start.edge);
    std::vector<std::pair<double, std::size_t>> by_distance;
    for (std::size_t i = 0; i < graph.vertices_size(); ++i)
      by_distance.emplace_back(distance(point, graph[Vertex_handle(i)].point), i);
    std::sort(by_distance.begin(), by_distance.end());
    for (const auto& [far, i] : by_distance)
      if (const Vertex_handle vertex(i); m_ground->straight(start, {graph[vertex].point, vertex, {}}))
        return vertex;
    return {};
  }

  void join_components()
  {
    const Map::Graph& graph = m_ground->graph();
    m_parents.resize(graph.vertices_size());
    std::iota(m_parents.begin(), m_parents.end(), std::size_t(0));
    for (std::size_t j = 0; j < graph.edges_size(); ++j)
      if (const Map::Edge_handle edge(j); !graph.source(edge).is_null())
        m_parents[root(graph.source(edge).value())] = root(graph.target(edge).value());
  }

  std::size_t root(std::size_t vertex)
  {
    while (m_parents[vertex] != vertex)
      vertex = m_parents[vertex] = m_parents[m_parents[vertex]];
    return vertex;
  }

  std::shared_ptr<const Component::Ground_map> m_ground;
  int m_width;
  int m_height;
  // Each vertex's parent in the joining of the components, and the number
  // of the part that each component's root stands for.
  std::vector<std::size_t> m_parents;
  std::map<std::size_t, int> m_numbers;
  int m_count = 0;
};

// The point that a step's arguments from the index write, if they write
// one there.
std::optional<Point> point_of(const std::vector<std::string>& args, const std::vector<bool>& checked,
                              std::size_t index)
{
  if (args.size() < index + 2 || !checked[index] || !checked[index + 1] || !is_number(args[index])
      || !is_number(args[index + 1]))
    return std::nullopt;
  return Point(to_double(args[index]), to_double(args[index + 1]));
}

// The part of a room's ground that a walker's point lies on: a character
// that walks on the room's second ground (a cat on a wall) is sent to
// points of that ground, not of the first.
std::function<int(const std::string&, const Point&)>
parts_of_room(std::shared_ptr<Ground_parts> parts, std::shared_ptr<const Component::Ground_map> second_ground,
              const std::set<std::string>& on_second, std::pair<int, int> size)
{
  std::shared_ptr<Ground_parts> second_parts;
  if (second_ground)
    second_parts = std::make_shared<Ground_parts>(second_ground, size.first, size.second);
  return [parts, second_parts, on_second](const std::string& walker, const Point& point) {
    return second_parts && on_second.contains(walker) ? second_parts->of(point) : parts->of(point);
  };
}

// A room's ground map loaded again, with its graph.
std::shared_ptr<const Component::Ground_map> loaded_ground(const std::string& mask)
{
  return std::make_shared<const Component::Ground_map>("background", "ground_map", mask, 0, 0, [] {});
}

std::string written(const Point& point)
{
  return "(" + std::to_string(point.X()) + ", " + std::to_string(point.Y()) + ")";
}
} // namespace

void Game_check::record_walk_to(const std::string& section, const std::string& id, const Node& node)
{
  const Third_party::Yaml::Key_record::Pause pause(m_keys);
  if (m_room_read.empty())
    return;
  // A character without a skin is never drawn: where it stands shows nowhere.
  if (section == "characters" && node.has("skin") && node.has("coordinates"))
    if (const auto point = point_written(node["coordinates"]))
      m_standing_in_room.emplace_back(id, *point, node["coordinates"].fatal_place());
  if (!node.has("view"))
    return;
  bool walked_to = false;
  bool needed = false;
  for (const char* verb : walking_verbs)
    if (node.has(verb))
    {
      walked_to = true;
      needed = needed || changes_something(node[verb]);
    }
  if (!walked_to)
    return;
  m_walked_to_in_room.emplace_back(id, node["view"].fatal_place());
  if (needed)
    m_needed_walks.insert(section + "/" + id);
  else
    m_needed_walks.erase(section + "/" + id);
}

void Game_check::record_room_ground()
{
  const auto walked_to = std::exchange(m_walked_to_in_room, {});
  const auto standing = std::exchange(m_standing_in_room, {});
  const auto ground = m_content->request<Component::Ground_map>("background", "ground_map");
  const auto size = m_room_sizes.find(m_room_read);
  if (!ground || size == m_room_sizes.end())
    return;
  const auto second_ground = m_content->request<Component::Ground_map>("background", "2nd_ground_map");
  Ground_masks& masks = m_ground_masks[m_room_read];
  masks = {ground->mask_member(), second_ground ? second_ground->mask_member() : "", {}, size->second};
  for (const std::string& walker : m_names["walker"])
    if (const auto second = m_content->request<Component::Boolean>(walker, "uses_2nd_map"); second && second->value())
      masks.on_second.insert(walker);
  const auto parts = std::make_shared<Ground_parts>(ground, masks.size.first, masks.size.second);
  const auto part_for = parts_of_room(parts, second_ground, masks.on_second, masks.size);
  Room_ground& room = m_room_grounds[m_room_read];
  for (const std::string& walker : m_names["walker"])
    if (m_content->request<Component::Base>(walker, "group"))
      room.walkers.insert(walker);
  for (const auto& [id, place] : walked_to)
    if (const auto view = m_content->request<Component::Position>(id, "view"))
      room.walked_to.push_back({id, view->value(), parts->of(view->value()), place});
  for (const auto& [id, point, place] : standing)
    room.standing.push_back({id, point, part_for(id, point), place});
  for (const Seen_step& step : m_steps)
  {
    if (step.room != m_room_read || step.args.empty())
      continue;
    place_step(step, room, part_for);
  }
}

void Game_check::place_step(const Seen_step& step, Room_ground& room,
                            const std::function<int(const std::string&, const Point&)>& part_for)
{
  if (step.function == "move")
  {
    // A character's move ends with the side it faces, an object's with a
    // number; with five arguments the character takes a depth of its own.
    const bool character = step.args.back() == "true" || step.args.back() == "false";
    if (const auto point = point_of(step.args, step.checked, 1); point && character)
      room.placed.push_back(
        {step.args[0], *point, part_for(step.args[0], *point), step.place, true, step.args.size() == 5});
  }
  else if (step.function == "goto")
  {
    // goto: [x, y] walks the player; goto: [character, x, y] that character.
    const bool walker = step.args.size() == 3;
    if (const auto point = point_of(step.args, step.checked, walker ? 1 : 0))
      room.walked_to.push_back(
        {walker ? step.args[0] : "", *point, part_for(walker ? step.args[0] : "", *point), step.place, true});
  }
}

void Game_check::place_steps_outside_rooms()
{
  // The rooms where each action runs: those whose steps it has, and those
  // whose actions trigger it (or receive a signal with it).
  std::map<std::string, std::set<std::string>> runs_in;
  for (const Seen_step& step : m_steps)
    if (!step.room.empty())
      runs_in[step.owner].insert(step.room);
  for (bool grew = true; grew;)
  {
    grew = false;
    for (const Seen_step& step : m_steps)
    {
      if (step.function != "trigger" && step.function != "receive")
        continue;
      const auto rooms = runs_in.find(step.owner);
      if (rooms == runs_in.end())
        continue;
      const std::set<std::string> from = rooms->second;
      for (std::size_t i = step.function == "receive" ? 1 : 0; i < step.args.size(); ++i)
        for (const std::string& room : from)
          grew = runs_in[step.args[i]].insert(room).second || grew;
    }
  }
  std::map<std::string, std::vector<const Seen_step*>> in_room;
  for (const Seen_step& step : m_steps)
  {
    if (!step.room.empty() || step.args.empty() || (step.function != "goto" && step.function != "move"))
      continue;
    for (const std::string& room : runs_in[step.owner])
      if (m_ground_masks.contains(room))
        in_room[room].push_back(&step);
  }
  // Each room's maps are let go before the next room's are loaded.
  for (const auto& [room, steps] : in_room)
  {
    const Ground_masks& masks = m_ground_masks.at(room);
    const auto ground = loaded_ground(masks.first);
    const auto part_for = parts_of_room(std::make_shared<Ground_parts>(ground, masks.size.first, masks.size.second),
                                        masks.second.empty() ? nullptr : loaded_ground(masks.second),
                                        masks.on_second, masks.size);
    for (const Seen_step* step : steps)
      place_step(*step, m_room_grounds[room], part_for);
  }
}

void Game_check::check_reach()
{
  std::set<std::string> players;
  std::set<std::string> followers;
  for (const Seen_step& step : m_steps)
    if (step.function == "control" && !step.args.empty() && step.checked[0])
    {
      players.insert(step.args[0]);
      if (step.args.size() == 2 && step.checked[1])
        followers.insert(step.args[1]);
    }
  for (const auto& [room_id, walkers, place] : m_rooms_without_ground)
    for (const std::string& walker : walkers)
      if (players.contains(walker))
      {
        note("the room " + room_id + " has no ground_map, so " + walker
               + ", the player, cannot walk in it: a click walks nowhere, and " + walker
               + " acts on everything from where it stands; give the room a ground_map",
             place);
        break;
      }
  place_steps_outside_rooms();
  // A character that a move step puts somewhere stands where its
  // coordinates say only until then.
  std::set<std::string> moved_anywhere;
  for (const auto& [room_id, room] : m_room_grounds)
    for (const Walked_to& placed : room.placed)
      moved_anywhere.insert(placed.id);
  for (const auto& [room_id, room] : m_room_grounds)
  {
    // Where the player is put in the room; a room that puts the player
    // nowhere tells nothing of the parts.
    // Play passes over a step on a follower where it does not stand.
    const auto& walkers = room.walkers;
    const auto passed_over = [&](const Walked_to& walked) {
      return followers.contains(walked.id) && !walkers.contains(walked.id);
    };
    std::set<int> reachable;
    const std::string nearest_depth = ": it stands there at the depth and size of the ground nearest to it";
    const auto own_depth = [](const std::string& id) {
      return "put it on the ground map's grey, or give it a depth of its own (move: [" + id + ", x, y, z, right])";
    };
    for (const Walked_to& placed : room.placed)
    {
      const bool player = players.contains(placed.id);
      if (placed.part != 0)
      {
        if (player)
          reachable.insert(placed.part);
      }
      else if (passed_over(placed))
        continue;
      else if (player)
        warn("move: " + placed.id + " is put at " + written(placed.point) + ", off the walkable ground of the room "
               + room_id + ": the player walks from the ground nearest to it; put it on the ground map's grey",
             placed.place);
      else if (!placed.own_depth)
        warn("move: " + placed.id + " is put at " + written(placed.point) + ", off the walkable ground of the room "
               + room_id + nearest_depth + "; " + own_depth(placed.id),
             placed.place);
    }
    // Where a character stands before any step moves it.
    for (const Walked_to& stands : room.standing)
      if (stands.part == 0 && !moved_anywhere.contains(stands.id))
        warn("coordinates: " + stands.id + " stands at " + written(stands.point)
               + ", off the walkable ground of the room " + room_id + nearest_depth + "; " + own_depth(stands.id)
               + " in the room's arrival",
             stands.place);
    const auto unjoined = [&](int part) { return part != 0 && !reachable.empty() && !reachable.contains(part); };
    const std::string on_a_part = " is on a part of the walkable ground of the room " + room_id
                                  + " that no ground joins to where the player is put";
    for (const Walked_to& walked : room.walked_to)
    {
      if (walked.step && passed_over(walked))
        continue;
      if (walked.step)
      {
        const std::string who = walked.id.empty() ? "the player" : walked.id;
        if (walked.part == 0)
          warn("goto: the walk target " + written(walked.point) + " is off the walkable ground of the room " + room_id
                 + ": " + who + " stops at the ground nearest to it; put it on the ground map's grey",
               walked.place);
        else if ((walked.id.empty() || players.contains(walked.id)) && unjoined(walked.part))
          warn("goto: the walk target " + written(walked.point) + on_a_part
                 + ": the player does not walk there; join that part to the rest on the ground map, or move "
                   "the target",
               walked.place);
        continue;
      }
      if (!unjoined(walked.part))
        continue;
      const std::string fault = "view: " + walked.id + "'s view point " + written(walked.point) + on_a_part
                                + ": the player never walks there, and a click that walks to " + walked.id
                                + " does nothing; join that part to the rest on the ground map, or move the "
                                  "view point";
      // Play goes on without a thing whose entries change nothing.
      if (m_needed_walks.contains("objects/" + walked.id) || m_needed_walks.contains("characters/" + walked.id))
        note(fault, walked.place);
      else
        warn(fault, walked.place);
    }
  }
}

} // namespace Tavlin
