/*
 * Turns the document nodes of a game's entities, from characters to integers, into components in
 * the store. A reader gets the entity's id and node and stores the parts under ids built from it,
 * such as the id followed by _head or _button. Order matters: states and positions are stored
 * before the images and anchors that hold on to them. The points of a character's parts aren't
 * stored as numbers but computed at each read from whatever the store then holds. Verbs, effects
 * and localised pictures are left to the other readers passed in, and values the game already
 * holds are kept where a reader asks for them first.
 */
#include <Tavlin/Files/Entity_readers.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace Tavlin::Files
{

using Node = Third_party::Yaml::Node;
using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;
using Gap = Component::Simple<Tavlin::Vector>;
// While one lives, a fault in loading what a node names is told at that node.
using At = Third_party::Yaml::At;

namespace
{
// Reads the first two elements and ignores a third, which callers read as the depth. Callers check
// the number of elements first.
Point point_of(const Node& list, const Number_range& range)
{
  return Point(list[0].integer(range), list[1].integer(range));
}

// Row 0 of a head sheet faces right, the other row left.
bool faces_right(const Component::Animation& head)
{
  // An empty frame list counts as facing right; the test also keeps front() from being called on
  // an empty list.
  return head.frames().empty() || head.frames().front().row == 0;
}

// The entity of a character's part, built in a buffer that keeps its room:
// the positions below are computed several times a frame, and a name such
// as "keeper_head_move" is too long to be built without the heap. Valid
// until the next call: use it for one lookup.
std::string_view part(const std::string& e, std::string_view suffix)
{
  static std::string name;
  name.assign(e).append(suffix);
  return name;
}

std::shared_ptr<Component::Animation> head_of(const Content& content, const std::string& e)
{
  return content.get<Component::Animation>(part(e, "_head"), "image");
}

// The label follows the character and shrinks with its body.
Point character_label_position(const Content& content, const std::string& e)
{
  // With the character at (400, 600), a relative label of (0, -300) and a body scaled by 0.5, the
  // label stands at (400, 450). A character without a body image counts as scale 1.
  Point p = content.get<Component::Position>(e, "position")->value();
  Point r = content.get<Component::Position>(e, "relative_label")->value();
  auto body = content.request<Component::Image>(part(e, "_body"), "image");
  double s = body ? body->scale() : 1.0;
  return Point(p.x() + s * r.x(), p.y() + s * r.y());
}

// The view point follows the character and mirrors with its head.
Point character_view_position(const Content& content, const std::string& e)
{
  Point p = content.get<Component::Position>(e, "position")->value();
  Point v = content.get<Component::Position>(e, "relative_view")->value();
  // For a character at x 400 with a relative view of 50, the view point is at 450 when it faces
  // right and at 350 when it faces left. The height isn't mirrored.
  double vx = faces_right(*head_of(content, e)) ? v.x() : -v.x();
  return Point(p.x() + vx, p.y() + v.y());
}

// Gaps are subtracted: a positive dy lifts the head above the body.
Point character_head_position(const Content& content, const std::string& e)
{
  // The body, its position, the head's move and both gaps must be in the store when this is read;
  // read_character_skin() puts them there.
  auto body = content.get<Component::Image>(part(e, "_body"), "image");
  Point p = content.get<Component::Position>(part(e, "_body"), "position")->value();
  Point m = content.get<Component::Position>(part(e, "_head_move"), "position")->value();
  const char* side = faces_right(*head_of(content, e)) ? "gap_right" : "gap_left";
  Tavlin::Vector g = content.value<Gap>(part(e, "_head"), side);
  double s = body->scale();
  // With the body at (400, 600), scale 0.5, gap (10, 200) and move (0, 4), the head is at (400 -
  // 5, 600 - 102) = (395, 498).
  return Point(p.x() - s * (g.x() + m.x()), p.y() - s * (g.y() + m.y()));
}

// Reads the head's position, which is itself computed from the body, so the mouth follows both.
// The head's scale counts here, not the body's: from a head at (395, 498) with scale 0.5, a gap of
// (-20, 40) leads to (405, 478).
Point character_mouth_position(const Content& content, const std::string& e)
{
  auto head = head_of(content, e);
  Point p = content.get<Component::Position>(part(e, "_head"), "position")->value();
  const char* side = faces_right(*head) ? "gap_right" : "gap_left";
  Tavlin::Vector g = content.value<Gap>(part(e, "_mouth"), side);
  double s = head->scale();
  return Point(p.x() - s * g.x(), p.y() - s * g.y());
}

using Position_function = Point (*)(const Content&, const std::string&);

// Looks the store up at every call, so that the point follows the parts it
// is computed from, whichever components stand there by then.
Component::Functional_position::Function bound(const Content& content, Position_function function)
{
  // The store is captured by reference, so it must outlive the position that holds this function.
  return [&content, function](const std::string& e) { return function(content, e); };
}

// A relative first element makes the anchor follow the character through
// a computed position; otherwise it is a fixed room point.
void read_character_anchor(Content& content, const std::string& id, const Node& node,
                           const std::string& anchor, Position_function function)
{
  if (!node.has(anchor))
    return;
  const Node& list = node[anchor].items(2, "numbers");
  // The first number alone decides the range for both, as it decides below whether the anchor
  // follows the character.
  const Point point = point_of(list, list[0].is_relative() ? Ranges::offset : Ranges::point);
  if (!list[0].is_relative())
  {
    content.set<Component::Absolute_position>(id, anchor, point, false);
    return;
  }
  // The offset is stored under the name the position function looks up: "label" gives
  // "relative_label" and "view" gives "relative_view". The anchor's own name then holds the
  // computed point.
  content.set<Component::Absolute_position>(id, "relative_" + anchor, point, false);
  content.set<Component::Functional_position>(id, anchor, bound(content, function), id, false);
}

// The frames of one entry of an animation's frame list: "N" is one frame of
// cell N, "KxN" K frames of it.
void add_frames(Component::Animation& animation, const Node& entry, int duration)
{
  const std::string text = entry.string();
  const std::size_t x = text.find('x');
  // "3x7" gives three frames of cell 7, and a plain "7" gives one.
  const int count = x == std::string::npos ? 1 : entry.integer_in(text.substr(0, x), Ranges::repeats);
  const int cell = entry.integer_in(x == std::string::npos ? text : text.substr(x + 1), Ranges::cell);
  // The wider type keeps the product of two large counts from overflowing before the cell is
  // compared with it.
  const long long columns = animation.width_subdiv();
  const long long rows = animation.height_subdiv();
  if (cell >= columns * rows)
    entry.fail("Animation " + animation.entity() + ": frame entry " + text + " is outside its sheet of "
               + std::to_string(columns) + " x " + std::to_string(rows) + " cells");
  // Cells are counted along the rows: on a sheet of 4 columns and 2 rows, cell 7 is column 3 of
  // row 1, and cell 8 has already been refused above. A repeated frame is stored as that many
  // equal frames, not as one longer frame.
  const Component::Animation::Frame frame{int(cell % columns), int(cell / columns), duration, 0};
  animation.frames().insert(animation.frames().end(), std::size_t(count), frame);
}
} // namespace

Entity_readers::Entity_readers(Content& content, Document_rules& rules, const Script_reader& scripts,
                               Object_readers& objects, Localised_pictures& pictures, const Point& window_place)
  : Store_access(content)
  , m_rules(rules)
  , m_scripts(scripts)
  , m_objects(objects)
  , m_pictures(pictures)
  , m_window_place(window_place)
{
}

// Stores the position, anchors, texts, state and verbs of a character, and its skin last, because
// read_character_skin() fetches the state and the position back from the store.
void Entity_readers::read_character(const std::string& id, const Node& node)
{
  const Point start = point_of(node["coordinates"].items(2, "numbers"), Ranges::position);
  // A position the store already holds is kept, and the document's coordinates then go unused,
  // although they are still read and checked.
  std::shared_ptr<Component::Position> position =
    m_content.request<Component::Position>(id, "position");
  if (!position)
    position = m_content.set<Component::Absolute_position>(id, "position", start, false);

  read_character_anchor(m_content, id, node, "label", character_label_position);
  // Without a view of its own, the character's view point is its position itself, shared through
  // the same handle, so it moves along.
  if (node.has("view"))
    read_character_anchor(m_content, id, node, "view", character_view_position);
  else
    m_content.set<Component::Variable>(id, "view", position);

  m_content.set<Text>(id, "name", m_rules.line(node["name"]));
  m_content.set<Text>(id, "color", node["color"].string());
  const bool second_map =
    node.has("uses_secondary_ground_map") ? node["uses_secondary_ground_map"].boolean()
                                          : Key_defaults::uses_secondary_ground_map;
  m_content.set<Component::Boolean>(id, "uses_2nd_map", second_map);
  // Its presence is the flag, whatever it says.
  if (node.has("no_interact"))
    emit(id, "no_interact");

  // The first state listed is the starting one; without a list it is the default state.
  const std::string initial_state
    = node.has("states") ? node["states"][0].string() : std::string(Key_defaults::character_state);
  // A character already in some state stays in it.
  if (!m_content.request<Text>(id, "state"))
    m_content.set<Text>(id, "state", initial_state);
  // The engine gives a character these when it hands the player to another.
  std::vector<std::string> states{std::string(Key_defaults::character_state), "player"};
  if (node.has("states"))
    for (const std::string& listed : node["states"].string_array())
      states.push_back(listed);
  // The default state and "player" come first, then the listed ones in their order. A default
  // state that is also listed appears twice.
  m_content.set<Component::Vector>(id, "states", states);

  // Each verb gives a label and an action, either of which may be missing.
  auto store_verb = [this](const auto& verb) {
    if (verb.first)
      m_content.set(verb.first);
    if (verb.second)
      m_content.set(verb.second);
  };
  // The loop goes over the configured verbs and not over the node's keys, so labels and actions
  // are made in the configured order.
  for (const std::string& verb : Config::possible_actions)
  {
    if (!node.has(verb))
      continue;
    const Node& entry = node[verb];
    Third_party::Yaml::Reading reading(verb, entry);
    // This verb holds a list, with one label and action for each entry; the others hold a single
    // one.
    if (verb == "inventory")
      for (std::size_t i = 0; i < entry.list().size(); ++i)
        store_verb(m_objects.read_object_action(id, verb, entry[i]));
    else
      store_verb(m_objects.read_object_action(id, verb, entry));
  }

  if (node.has("skin"))
    read_character_skin(id, node, initial_state);
}

namespace
{
std::shared_ptr<Component::Animation> make_sheet(const std::string& entity, const Node& part,
                                                 int columns, int rows, double origin_y)
{
  // Lives until the function returns, so a picture that can't be loaded is reported at the part's
  // skin.
  const At at(part["skin"]);
  auto sheet = std::make_shared<Component::Animation>(
    entity, "image", part["skin"].string("images", "characters", "png"), 0, columns, rows, true,
    Collision_type::BOX, false);
  // The origin is the middle of the width and the given share of the height, so sheets of
  // different sizes meet at the same point.
  sheet->set_relative_origin(0.5, origin_y);
  return sheet;
}

// The range applies to a value from the document; the fallback is returned unchecked.
int optional_integer(const Node& node, const std::string& key, int fallback, const Number_range& range)
{
  return node.has(key) ? node[key].integer(range) : fallback;
}
} // namespace

// Builds mouth, head, body and hit box, collects them in the character's group, and then stores
// the gaps and positions that tie them together. The state and position must already be in the
// store.
void Entity_readers::read_character_skin(const std::string& id, const Node& node,
                                  const std::string& initial_state)
{
  const Node& skin = node["skin"];
  auto state = m_content.get<Text>(id, "state");
  auto position = m_content.get<Component::Position>(id, "position");
  const bool looking_right = node["looking_right"].boolean();

  if (skin.has("head_move_radius"))
    m_content.set<Component::Simple<int>>(id, "head_move_radius",
                                          skin["head_move_radius"].integer(Ranges::extent));
  // This handle also goes into the body's conditional below, so changing its value switches
  // between the walking and the idle sheet.
  auto walking = m_content.set<Component::Boolean>(id, "walking", false);
  auto group = m_content.set<Component::Group>(id, "group");

  const Node& mouth_node = skin["mouth"];
  // One column for each mouth shape and two rows, one for each side the head can face.
  auto mouth =
    make_sheet(id + "_mouth", mouth_node,
               optional_integer(mouth_node, "size", Key_defaults::mouth_size, Ranges::frames), 2, 1.0);
  m_content.set(mouth);
  group->add(mouth);

  const Node& head_node = skin["head"];
  // The number of columns is the number of names under "positions", so a head sheet needs a cell
  // in both rows for each name.
  auto head = make_sheet(id + "_head", head_node, int(head_node["positions"].size()), 2, 1.0);
  m_content.set(head);
  group->add(head);

  // Stays null for a character that doesn't walk; the conditional below then has no sheet for
  // walking. The "walks" signal tells the two kinds apart.
  std::shared_ptr<Component::Animation> walk;
  if (skin.has("walk"))
  {
    const Node& walk_node = skin["walk"];
    // Made under the same id as the idle sheet, since both stand in for one body image. It has
    // four rows where the idle sheet has two.
    walk = make_sheet(id + "_body", walk_node,
                      optional_integer(walk_node, "steps", Key_defaults::walk_steps, Ranges::frames), 4, 0.95);
    emit(id, "walks");
  }
  const Node& idle_node = skin["idle"];
  const std::vector<std::string> idle_values = idle_node["positions"].string_array();
  // The names are stored in the order of the document, and their number gives the idle sheet its
  // columns, so names and columns must be changed together.
  m_content.set<Component::Vector>(id + "_idle", "values", idle_values);
  auto idle = make_sheet(id + "_body", idle_node, int(idle_values.size()), 2, 0.95);
  auto body = m_content.set<Component::Conditional>(id + "_body", "image", walking, walk, idle);
  group->add(body);

  // Invisible, a little taller than the body, so that a hit on it is a hit
  // on the character.
  auto hit_box = std::make_shared<Component::Image>(
    id, "conditional_image", int(0.5 * idle->width()), int(1.05 * idle->height()), 0, 0, 0, 0);
  hit_box->z() = 0;
  // The same origin as the body's sheets, so the box stands on the character's position. For an
  // idle cell of 200 x 400 the box is 100 x 420, whichever sheet is being shown.
  hit_box->set_relative_origin(0.5, 0.95);
  // The character's own image is chosen by its state, and the listed states share one hit box.
  // With a list in the document, the default state gets a box only when it is listed.
  auto image = m_content.set<Text_conditional>(id, "image", state);
  if (node.has("states"))
    for (const std::string& listed : node["states"].string_array())
      image->add(listed, hit_box);
  else
    image->add(initial_state, hit_box);
  // The player's own character is never found under the pointer.
  image->add("player", nullptr);
  group->add(image);

  for (const auto& [part, part_node] :
       {std::pair{id + "_head", &head_node}, {id + "_mouth", &mouth_node}})
  {
    // Head and mouth have one vertical gap for both sides; just the horizontal one depends on
    // where the character faces.
    const int dy = (*part_node)["dy"].integer(Ranges::offset);
    m_content.set<Gap>(part, "gap_right", Tavlin::Vector((*part_node)["dx_right"].integer(Ranges::offset), dy));
    m_content.set<Gap>(part, "gap_left", Tavlin::Vector((*part_node)["dx_left"].integer(Ranges::offset), dy));
  }

  // The body uses the character's own position through the same handle, so moving the character
  // moves the body, and the head and mouth computed from it.
  m_content.set<Component::Variable>(id + "_body", "position", position);
  // Starts at zero, which leaves the head at its plain gap; character_head_position() subtracts
  // whatever is set here later.
  m_content.set<Component::Absolute_position>(id + "_head_move", "position", Point(0, 0), false);
  // The argument is the character's id and not the part's, because the position functions add the
  // suffixes themselves.
  m_content.set<Component::Functional_position>(
    id + "_head", "position", bound(m_content, character_head_position), id, false);
  m_content.set<Component::Functional_position>(
    id + "_mouth", "position", bound(m_content, character_mouth_position), id, false);
  m_content.set<Component::Absolute_position>(id, "lookat",
                                              looking_right ? Point::right() : Point::left(), true);

  // The parts of a global character outlive rooms with it.
  if (signal(id, "is_global"))
    for (const char* part : {"_body", "_head", "_mouth", "_head_move", "_idle"})
      emit(id + part, "is_global");
}

// Stores the position and a sheet with its frames. The animation is left switched off, so reading
// it doesn't start it.
void Entity_readers::read_animation(const std::string& id, const Node& node)
{
  const Node& coordinates = node["coordinates"].items(3, "numbers");
  const int z = coordinates[2].integer(Ranges::depth);
  const Node& length = node["length"];
  // A length written as a list gives columns and rows, such as [8, 2]; a single number, which has
  // no elements, gives the columns of a one-row sheet.
  const bool grid = length.size() != 0;
  const int columns = grid ? length[0].integer(Ranges::frames) : length.integer(Ranges::frames);
  const int rows = grid ? length[1].integer(Ranges::frames) : 1;
  m_content.set<Component::Absolute_position>(id, "position", point_of(coordinates, Ranges::position), false);

  const bool loop = node["loop"].boolean();
  // The lambda ends the life of "at" with the loading, so later faults aren't told at the skin.
  const auto animation = [&] {
    const At at(node["skin"]);
    return m_content.set<Component::Animation>(id, "image", node["skin"].string("images", "animations", "png"),
                                               z, columns, rows, loop, Collision_type::BOX, false);
  }();
  const int duration = optional_integer(node, "duration", Key_defaults::frame_duration, Ranges::ticks);
  if (!node.has("frames"))
    animation->reset(true, duration);
  else
  {
    const At at(node["frames"]);
    // The frame list of the document replaces whatever frames the animation was built with; its
    // entries are added to an empty list in their order.
    animation->frames().clear();
    const Node& entries = node["frames"].list();
    for (std::size_t i = 0; i < entries.size(); ++i)
      add_frames(*animation, entries[i], duration);
    // Tested on the frames and not on the entries, so it holds however the list came to give none.
    if (animation->frames().empty())
      node["frames"].fail("Animation " + id + " has no frame in its frame list");
  }
  animation->on() = false;
  animation->set_relative_origin(0.5, 1.0);
  animation->set_collision(Collision_type::UNCLICKABLE);
}

void Entity_readers::read_scenery(const std::string& id, const Node& node)
{
  const Node& coordinates = node["coordinates"].items(3, "numbers");
  const int z = coordinates[2].integer(Ranges::depth);
  m_content.set<Component::Absolute_position>(id, "position", point_of(coordinates, Ranges::position), false);
  // Captures the id and depth by value, so the function stays usable after this reader has
  // returned.
  auto make = [id, z](const std::string& file) {
    auto image =
      std::make_shared<Component::Image>(id, "image", file, z, Collision_type::UNCLICKABLE, false);
    image->set_collision(Collision_type::UNCLICKABLE);
    image->set_relative_origin(0.5, 1.0);
    image->on() = true;
    return image;
  };
  if (!node.has("states"))
  {
    const At at(node["skin"]);
    // The returned picture isn't needed here, unlike below, where it goes into the conditional of
    // its state.
    m_pictures.load_locale_dependent_image(id, "image", node["skin"].string("images", "scenery", "png"), make,
                                true);
    return;
  }
  auto state = m_rules.entity_state(id);
  std::shared_ptr<Text_conditional> image;
  // The first callback creates the conditional and the second fills it, both through the captured
  // "image". It is null until then, which is fine because read_states() runs them in that order.
  m_rules.read_states(
    *state, node["states"], false,
    [&] { image = m_content.set<Text_conditional>(id, "image", state); },
    [&](const std::string& state_id, const Node& entry) {
      if (!entry.has("skin"))
      {
        // A state without a skin shows nothing, yet it is still entered in the conditional.
        image->add(state_id, nullptr);
        return;
      }
      const At at(entry["skin"]);
      image->add(state_id, m_pictures.load_locale_dependent_image(
                             id, "image", entry["skin"].string("images", "scenery", "png"), make, false));
    });
}

// Stores a window's picture, hidden at first and centred on the common window place, so that
// opening it is a matter of switching it on.
void Entity_readers::read_window(const std::string& id, const Node& node)
{
  auto make = [id](const std::string& file) {
    auto image = std::make_shared<Component::Image>(id, "image", file, Depth::panel,
                                                    Collision_type::UNCLICKABLE, false);
    image->set_relative_origin(0.5, 0.5);
    image->on() = false;
    return image;
  };
  {
    // The block ends the life of "at" once the picture is loaded.
    const At at(node["skin"]);
    m_pictures.load_locale_dependent_image(id, "image", node["skin"].string("images", "windows", "png"), make,
                                true);
  }
  m_content.set<Component::Absolute_position>(id, "position", m_window_place, true);
  // A bare component that marks the entity as a window by being there; read_code() stores the same
  // mark for locks.
  m_content.set<Component::Base>(id, Store_name::window);
}

void Entity_readers::read_sound(const std::string& id, const Node& node)
{
  const At at(node["sound"]);
  m_content.set<Component::Sound>(id, "sound", node["sound"].string("sounds", "effects", "ogg"));
}

void Entity_readers::read_music(const std::string& id, const Node& node)
{
  // The music now playing goes on as it is, fades and all.
  if (auto playing = m_content.request<Component::Music>("Game", "music");
      playing && playing->entity() == id)
  {
    // Put back under its own id, with the same object, so its tracks and sources aren't read
    // again.
    m_content.set(playing);
    return;
  }
  auto music = m_content.set<Component::Music>(id, "music");
  const Node& tracks = node["tracks"].list();
  for (std::size_t i = 0; i < tracks.size(); ++i)
  {
    const At at(tracks[i]);
    music->add_track(tracks[i].string("sounds", "musics", "ogg"));
  }
  const Node& sources = node["sources"].list();
  for (std::size_t i = 0; i < sources.size(); ++i)
  {
    const Node& source = sources[i];
    const std::string source_id = source["id"].string();
    const Node& levels = source["mix"];
    std::vector<double> mix;
    // One level is read for each track added above, so the tracks have to come first, and a mix
    // needs at least as many levels as there are tracks.
    for (std::size_t j = 0; j < music->tracks(); ++j)
      mix.push_back(levels[j].floating(Ranges::level));
    // Only a source with a radius has a place in the room. Without one, coordinates in the
    // document aren't read and zeros stand for the place and the radius.
    if (source.has("radius"))
    {
      const Point place = point_of(source["coordinates"].items(2, "numbers"), Ranges::position);
      const Point radius = point_of(source["radius"].items(2, "numbers"), Ranges::extent);
      music->add_source(source_id, mix, place.x(), place.y(), radius.x(), radius.y());
    }
    else
      music->add_source(source_id, mix, 0, 0, 0, 0);
  }
  // Comes last, when the tracks and sources are complete.
  music->init();
}

namespace
{
using Vertex_handle = Component::Dialog::Vertex_handle;

// A jump waits until every label is known: it may lead forward.
struct Jump
{
  // Points into the caller's document and is used to report an unknown label, so the document must
  // stay open until the jumps are resolved.
  const Node* node;
  Vertex_handle source;
  std::string target;
  std::string line;
  std::string condition;
  // Turns the condition round: the choice is open while it doesn't hold.
  bool unless;
  bool displayed;
};
} // namespace

// Builds the dialog's graph in two passes: the first adds a vertex for each line and menu and
// links neighbours, the second turns the collected jumps into edges. Between items, "previous" is
// the vertex the next one follows on from, and it is null after a menu or a goto. The last line
// isn't linked to the end by itself; a jump to "end" does that.
void Entity_readers::read_dialog(const std::string& id, const Node& node)
{
  const std::string end = node.has("end") ? m_rules.name(node["end"], "action") : "";
  // The places of the end and of the lines name them in the fatal messages
  // of play.
  auto dialog = m_content.set<Component::Dialog>(id, "dialog", end,
                                                 node.has("end") ? node["end"].fatal_place() : Game_place{});

  // The first line or menu hangs on the entrance. A goto before any line is allowed too and jumps
  // from there.
  Vertex_handle previous = dialog->vertex_in();
  std::optional<std::string> pending_label;
  // The first vertex entered under a label keeps it.
  std::map<std::string, Vertex_handle> labels{{"end", dialog->vertex_out()}};
  std::vector<Jump> jumps;

  // Links a new vertex to the one before, if there is one, and gives it the label that was
  // waiting. After a goto, a line can therefore be reached only through a label.
  auto chain = [&](Vertex_handle vertex) {
    if (!previous.is_null())
      dialog->add_edge(previous, vertex, "", "", false, true);
    if (pending_label)
    {
      labels.emplace(*pending_label, vertex);
      pending_label.reset();
    }
  };

  const Node& lines = node["lines"].list();
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    const Node& item = lines[i];
    if (item.has("choices"))
    {
      // A menu is a vertex without speaker or text; what the player reads are the lines on the
      // edges that leave it.
      const Vertex_handle menu = dialog->add_vertex("", "", "", item.fatal_place());
      const Node& choices = item["choices"].list();
      for (std::size_t c = 0; c < choices.size(); ++c)
      {
        const Node& choice = choices[c];
        const std::string line = m_rules.line(choice["line"]);
        // When a choice has both keys, "if" counts and "unless" is ignored.
        const bool unless = !choice.has("if") && choice.has("unless");
        const std::string condition =
          choice.has("if") ? choice["if"].string() : unless ? choice["unless"].string() : "";
        const std::string target = choice["goto"].string();
        const bool displayed
          = choice.has("displayed") ? choice["displayed"].boolean() : Key_defaults::choice_displayed;
        jumps.push_back({&choice, menu, target, line, condition, unless, displayed});
      }
      chain(menu);
      // Only the choices lead on from a menu.
      previous = Vertex_handle::null();
    }
    else if (item.has("line"))
    {
      const Node& said = item["line"];
      // A line is a speaker and a text, with the signal as an optional third element.
      const std::string signal = said.size() == 3 ? said[2].string() : "";
      const Vertex_handle vertex
        = dialog->add_vertex(m_rules.name(said[0], "character"), m_rules.line(said[1]), signal, said.fatal_place());
      chain(vertex);
      previous = vertex;
    }
    // Comes after chain(), so the label goes to the next vertex and not to a line in the same
    // item. A second target before that vertex replaces the first.
    if (item.has("target"))
      pending_label = item["target"].string();
    if (item.has("goto"))
    {
      const std::string target = item["goto"].string();
      // After a menu or another goto, no vertex is left for the jump to start from.
      if (previous.is_null())
        item.fail("Dialog " + id + ": goto " + target + " has no line to jump from");
      jumps.push_back({&item, previous, target, "", "", false, true});
      previous = Vertex_handle::null();
    }
  }

  // Jumps are resolved in the order they were read, so the choices of a menu become edges in the
  // order of the document.
  for (const Jump& jump : jumps)
  {
    auto found = labels.find(jump.target);
    if (found == labels.end())
    {
      std::vector<std::string> known;
      for (const auto& label : labels)
        known.push_back(label.first);
      jump.node->fail("Dialog " + id + ": no line has the label " + jump.target + did_you_mean(jump.target, known));
    }
    dialog->add_edge(jump.source, found->second, jump.line, jump.condition, jump.unless,
                     jump.displayed);
  }
}

void Entity_readers::read_code(const std::string& id, const Node& node)
{
  // The three sounds belong to entities of their own, named after the lock, because a component
  // name such as "sound" can be used once for each entity.
  for (const auto& [key, entity] :
       {std::pair<const char*, std::string>{"button_sound", id + "_button"},
        {"success_sound", id + "_success"},
        {"failure_sound", id + "_failure"}})
  {
    const At at(node[key]);
    m_content.set<Component::Sound>(entity, "sound", node[key].string("sounds", "effects", "ogg"));
  }
  auto code = m_content.set<Component::Code>(id, "code");
  m_content.set<Component::Base>(id, Store_name::window);

  auto state = m_rules.entity_state(id);
  std::shared_ptr<Text_conditional> image, buttons;
  // Picture and buttons follow the same state, so a change of state switches both. They are
  // created here, before the first state adds its pictures to them.
  auto first = [&] {
    image = m_content.set<Text_conditional>(id, "image", state);
    buttons = m_content.set<Text_conditional>(id + "_button", "image", state);
    m_content.set<Component::Absolute_position>(id, "position", m_window_place, true);
    m_content.set<Component::Absolute_position>(id + "_button", "position", m_window_place, true);
  };
  m_rules.read_states(*state, node["states"], false, first, [&](const std::string& state_id,
                                                        const Node& entry) {
    // The first picture is the lock itself, the second the sheet its buttons are cut from.
    const Node& skin = entry["skin"].items(2, "pictures");
    const auto picture = [&] {
      const At at(skin[0]);
      return std::make_shared<Component::Image>(id, "conditional_image",
                                                skin[0].string("images", "windows", "png"), Depth::panel,
                                                Collision_type::BOX, false);
    }();
    picture->set_relative_origin(0.5, 0.5);
    picture->on() = false;
    // Just above the lock's picture.
    const At at(skin[1]);
    auto sheet = std::make_shared<Component::Cropped>(
      id + "_button", "conditional_image", skin[1].string("images", "windows", "png"),
      Depth::panel_detail);
    sheet->set_relative_origin(0.5, 0.5);
    sheet->on() = false;
    image->add(state_id, picture);
    buttons->add(state_id, sheet);
  });

  const Node& button_list = node["buttons"].list();
  // Collected while the buttons are read, for checking the answer below; the buttons must
  // therefore be read first.
  std::vector<std::string> values;
  for (std::size_t i = 0; i < button_list.size(); ++i)
  {
    const Node& button = button_list[i];
    values.push_back(button["value"].string());
    // The first two numbers are checked as a position, the last two as an extent.
    const Node& box = button["coordinates"].items(4, "numbers");
    code->add_button(values.back(), box[0].integer(Ranges::position), box[1].integer(Ranges::position),
                     box[2].integer(Ranges::extent), box[3].integer(Ranges::extent));
  }
  const Node& answer = node["answer"].list();
  for (std::size_t i = 0; i < answer.size(); ++i)
  {
    // No press could enter it: the lock would never open.
    const std::string item = answer[i].string();
    if (std::find(values.begin(), values.end(), item) == values.end())
      answer[i].fail(answer[i].prefix() + escaped(item)
                     + " is the value of no button, so the lock never opens; its buttons enter "
                     + escaped(joined(values, ", ")));
    code->add_answer_item(item);
  }

  auto action = m_content.set<Component::Action>(id, "action");
  m_scripts.read_effect(node["on_success"], *action);

  // The lock's parts share its fate: when the lock is global, its sounds and buttons are marked so
  // too.
  if (signal(id, "is_global"))
    for (const char* part : {"_failure", "_success", "_button"})
      emit(id + part, "is_global");
}

void Entity_readers::read_text(const std::string& id, const Node& node)
{
  const std::string text = m_rules.line(node["text"]);
  // A text without coordinates is plain data for others to look up; it needs no font, colour or
  // picture.
  if (!node.has("coordinates"))
  {
    m_content.set<Text>(id, "text", text);
    return;
  }
  // Fetched only for a text that is drawn, so the dialog font must be in the store before such a
  // text is read.
  auto font = m_content.get<Component::Font>("Dialog", "font");
  const std::string colour = node.has("color") ? node["color"].string() : std::string(Key_defaults::text_color);
  const Node& coordinates = node["coordinates"].items(3, "numbers");
  const int z = coordinates[2].integer(Ranges::depth);
  const Point at = point_of(coordinates, Ranges::point);
  m_content.set<Component::Absolute_position>(id, "position", at, true);
  m_pictures.create_locale_dependent_text(id, font, colour, text, z, at);
}

void Entity_readers::read_integer(const std::string& id, const Node& node)
{
  // Read even when the stored value will win, so a faulty number in the document is still
  // reported.
  const int value = node["value"].integer(Ranges::value);
  // A value the game already holds (an earlier visit, a save game) stays.
  if (!m_content.request<Component::Simple<int>>(id, "value"))
    m_content.set<Component::Simple<int>>(id, "value", value);
  if (!node.has("triggers"))
    return;
  const Node& triggers = node["triggers"].list();
  for (std::size_t i = 0; i < triggers.size(); ++i)
  {
    const Node& trigger = triggers[i];
    // The logic runs the trigger named by the new value in decimal: a value
    // written otherwise (nan, 0x10, "") would never run, and the value's
    // change would run the default's instead.
    const Node& at = trigger["value"];
    // "default" is tested first, since it isn't a number and integer() is meant for the rest. A
    // trigger for 7 becomes the action named "7" of this entity.
    const std::string name = at.string() == "default" ? "default" : std::to_string(at.integer(Ranges::value));
    auto action = m_content.set<Component::Action>(id, name);
    m_scripts.read_effect(trigger["effect"], *action);
  }
}

} // namespace Tavlin::Files
