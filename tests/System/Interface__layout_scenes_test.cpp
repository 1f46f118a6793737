// Seeded random scenes of the interface, each laid out as a frame lays it
// out and held to the layout's rules (the frame checker's, support/faces.hpp):
// nothing over a face or a line of talk, the selector's centre on its object
// and the same place for the same click, the pointer on none of its pieces
// as it opens, every hovered thing's name shown, the dialog's choices in
// their size's one band at its text size in every scene, names within reach
// of their objects. A scene is drawn from its seed
// alone: characters at random places, objects up to the screen's edges, a
// selector opened on one of them or on a character, a bag item's verbs, the
// bag open, names under the pointer or near the player, 1 to 6 dialog choices
// of random lengths, a line of talk, notifications, in English or French at
// each interface size, by mouse or touch. A failure names its seed and the
// line that plays that scene alone and keeps its picture. Choices that
// scroll are scrolled through.
#include "System/interface_world.hpp"
#include "support/choice_band.hpp"
#include "support/faces.hpp"
#include "support/pictures.hpp"

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/System/Animation.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>

// A namespace of its own: the test files are compiled together, and the
// scenes' names are common words.
namespace Tavlin::Test::Layout_scenes_test
{
namespace
{

// Scenes in a run, unless TAVLIN_LAYOUT_SCENES says how many.
constexpr unsigned default_scene_count = 5000;
// The scenes' pictures are drawn in squares of this side.
constexpr double pixel = 8;

// The draws of one scene, from its seed alone: the same numbers on every
// platform, which the standard's distributions do not promise. Each draw
// is a statement of its own: a call's arguments are drawn in the order the
// compiler likes, which differs between the builds.
class Dice
{
public:
  explicit Dice(unsigned seed)
    : m_bits(seed)
  {
  }
  // From lo to hi, both included.
  int between(int lo, int hi) { return lo + int(m_bits() % std::uint32_t(hi - lo + 1)); }
  double real(double lo, double hi) { return lo + (hi - lo) * (m_bits() / 4294967296.0); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T>
  T one_of(const std::vector<T>& items)
  {
    return items[std::size_t(between(0, int(items.size()) - 1))];
  }

private:
  std::mt19937 m_bits;
};

const std::vector<std::string> english_words{
  "the",   "lantern", "tower", "keeper", "how",        "do",   "I",    "get",    "into",  "you",  "trust",
  "me",    "with",    "old",   "brass",  "key",        "why",  "is",   "it",     "dark",  "night", "yard",
  "oil",   "wick",    "match", "goodbye", "absolutely", "never", "unlock", "door", "bell",  "ring"};
const std::vector<std::string> french_words{
  "la",      "lanterne", "tour",     "gardien", "comment", "entrer", "dans",        "vous",   "me",
  "confiez", "clé",      "laiton",   "pourquoi", "est-ce", "qu’il",  "fait",        "nuit",   "cour",
  "huile",   "mèche",    "allumette", "au",     "revoir",  "déjà",   "réchauffer",  "fenêtre", "échelle",
  "là-haut", "poêle",    "où",       "très",    "à"};

// What the scene opens or shows besides its line of talk and notifications.
enum class Focus
{
  selector_on_object,
  selector_on_character,
  bag_item_verbs,
  name_under_pointer,
  names_near_player,
  bag_names,
  dialog,
};

// What each focus shows, in their order.
constexpr const char* focus_names[] = {"a selector on an object",  "a selector on a character",
                                       "a bag item's verbs",       "the name under the pointer",
                                       "the names near the player", "the bag open, a name under the pointer",
                                       "dialog choices"};

std::string boxed(const Box& b)
{
  std::ostringstream out;
  out << "(" << int(b.xmin) << ", " << int(b.ymin) << " to " << int(b.xmax) << ", " << int(b.ymax) << ")";
  return out.str();
}

// A character: its body standing on the floor, its head over the body's top.
struct Character
{
  Box body;
  Box head;
};

// A room object: its picture and the point its name hangs from for the
// touch screen, on the screen.
struct Thing
{
  std::string id;
  std::string name;
  Box picture;
  Point label;
  // Its own wording of each verb, where it has one.
  std::array<std::string, 4> verbs;
};

struct Scene
{
  unsigned seed = 0;
  int size = 6;
  std::string language;
  Input_mode mode = Input_mode::mouse;
  Focus focus = Focus::selector_on_object;
  // The camera's x: the room is seen through it.
  double camera = 0;
  std::vector<Character> characters;
  std::vector<Thing> things;
  // The object or character acted on or named, the bag's items, the pointer.
  std::string target;
  // Each item by its picture's width and height.
  std::vector<std::pair<std::string, Vector>> items;
  Point pointer;
  // Whether the selector is opened a second time by the same click.
  bool again = false;
  std::vector<std::string> choices;
  std::optional<Box> line;
  std::vector<std::string> notifications;

  std::string described() const;
};

std::string Scene::described() const
{
  std::ostringstream out;
  out << "size " << size << ", " << language << ", " << (mode == Input_mode::mouse ? "mouse" : "touch") << ", "
      << focus_names[int(focus)] << (target.empty() ? "" : " (" + target + ")") << ", camera at " << camera
      << ", pointer at " << int(pointer.x()) << ", " << int(pointer.y()) << "\n";
  for (std::size_t n = 0; n < characters.size(); ++n)
    out << "  character " << n << ": head " << boxed(characters[n].head) << ", body " << boxed(characters[n].body)
        << "\n";
  for (const Thing& thing : things)
    out << "  " << thing.id << " \"" << thing.name << "\": " << boxed(thing.picture) << ", name at "
        << int(thing.label.x()) << ", " << int(thing.label.y()) << "\n";
  for (const auto& [item, size] : items)
    out << "  in the bag: " << item << ", " << size.x() << " x " << size.y() << "\n";
  for (const std::string& choice : choices)
    out << "  choice: \"" << choice << "\"\n";
  if (line)
    out << "  a line of talk at " << boxed(*line) << "\n";
  for (const std::string& notification : notifications)
    out << "  notification: \"" << notification << "\"\n";
  return out.str();
}

// Words of the language, so many.
std::string words(Dice& dice, const std::string& language, int count)
{
  const auto& list = language == "fr_FR" ? french_words : english_words;
  std::string text;
  for (int n = 0; n < count; ++n)
    text += (n == 0 ? "" : " ") + dice.one_of(list);
  text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

Box around(const Point& centre, double width, double height)
{
  return Box{centre.x() - width / 2, centre.y() - height / 2, centre.x() + width / 2, centre.y() + height / 2};
}

bool inside(const Point& p, const Box& b)
{
  return p.x() >= b.xmin && p.x() < b.xmax && p.y() >= b.ymin && p.y() < b.ymax;
}

// A point of the box, on the screen and under no face: where a player
// clicks or taps it; none when the faces hide it all.
std::optional<Point> point_on(Dice& dice, const Box& box, const Scene& scene)
{
  const Box on_screen{std::max(box.xmin, 1.0), std::max(box.ymin, 1.0), std::min(box.xmax, 1919.0),
                      std::min(box.ymax, 1030.0)};
  if (on_screen.xmin >= on_screen.xmax || on_screen.ymin >= on_screen.ymax)
    return std::nullopt;
  for (int attempt = 0; attempt < 20; ++attempt)
  {
    const double y = dice.real(on_screen.ymin, on_screen.ymax);
    const Point p(dice.real(on_screen.xmin, on_screen.xmax), y);
    if (std::none_of(scene.characters.begin(), scene.characters.end(),
                     [&](const Character& c) { return inside(p, c.head); }))
      return p;
  }
  return std::nullopt;
}

bool overlap(const Box& a, const Box& b)
{
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

// What the scene's selector opens on, and the room its cross takes around
// it: the object's or character's picture, or the bag's bar.
Box opened_on(const Scene& scene)
{
  // The cross's arms, and a verb of its own longer than two words as
  // long as it is (at most 30 pixels a letter at the normal size).
  std::size_t longest = 0;
  for (const Thing& thing : scene.things)
    if (thing.id == scene.target)
      for (const std::string& verb : thing.verbs)
        if (std::count(verb.begin(), verb.end(), ' ') > 1)
          longest = std::max(longest, verb.size());
  const double reach = (140 + 30 * double(longest)) * scene.size / 6.0;
  auto around_it = [&](const Box& b) { return Box{b.xmin - reach, b.ymin - reach, b.xmax + reach, b.ymax + reach}; };
  switch (scene.focus)
  {
  case Focus::selector_on_object:
    for (const Thing& thing : scene.things)
      if (thing.id == scene.target)
        return around_it(thing.picture);
    break;
  case Focus::selector_on_character:
    for (std::size_t n = 0; n < scene.characters.size(); ++n)
      if (scene.target == "person_" + std::to_string(n))
        return around_it(Box{scene.characters[n].body.xmin, scene.characters[n].head.ymin,
                             scene.characters[n].body.xmax, scene.characters[n].body.ymax});
    break;
  case Focus::bag_item_verbs:
    return around_it(Box{0, System::Inventory_bar::open_y(scene.size / 6.0), 1920, 1080});
  default:
    break;
  }
  return Box{0, 0, 0, 0};
}

Scene draw_scene(unsigned seed)
{
  Dice dice(seed);
  // A picture's side: whole squares.
  auto length = [&](int lo, int hi) { return pixel * dice.between(int(lo / pixel), int(hi / pixel)); };
  Scene scene;
  scene.seed = seed;
  scene.size = dice.one_of(std::vector<int>{4, 6, 9, 12});
  scene.language = dice.chance(50) ? "en_US" : "fr_FR";
  scene.mode = dice.chance(60) ? Input_mode::mouse : Input_mode::touchscreen;
  scene.camera = dice.chance(50) ? 0 : double(dice.between(1, 400));

  // Up to three characters standing on the floor, anywhere along it.
  for (int n = dice.between(0, 3); n > 0; --n)
  {
    // Standing in the room, their heads low enough for a line of talk above.
    const int feet_y = dice.between(640, 1100);
    const Point feet(dice.between(-40, 1960), feet_y);
    const double width = length(112, 264);
    const double height = length(256, std::min(560, int(feet.y()) - 240));
    const Box body{feet.x() - width / 2, feet.y() - height, feet.x() + width / 2, feet.y()};
    const double head_width = length(64, 128);
    const double head_height = length(80, 128);
    const Box head{feet.x() - head_width / 2, body.ymin - head_height * 0.3, feet.x() + head_width / 2,
                   body.ymin + head_height * 0.7};
    scene.characters.push_back({body, head});
  }
  // One to four objects, some against an edge of the screen.
  for (int n = 0, count = dice.between(1, 4); n < count; ++n)
  {
    Thing thing;
    thing.id = "thing_" + std::to_string(n);
    thing.name = words(dice, scene.language, dice.between(1, 4));
    const double w = length(24, 424);
    const double h = length(24, 424);
    const int centre_y = dice.between(0, 1000);
    Point centre(dice.between(0, 1920), centre_y);
    const int edge = dice.between(0, 5);
    switch (edge)
    {
    case 0:
      centre = Point(w / 2, centre.y());
      break;
    case 1:
      centre = Point(1920 - w / 2, centre.y());
      break;
    case 2:
      centre = Point(centre.x(), h / 2);
      break;
    case 3:
      centre = Point(centre.x(), 1080 - h / 2);
      break;
    default:
      break;
    }
    thing.picture = around(centre, w, h);
    // Its name's point over its top, or on its upper half.
    const double label_y = dice.real(thing.picture.ymin - 40, centre.y());
    thing.label = Point(dice.real(thing.picture.xmin, thing.picture.xmax), label_y);
    // Its own wording of a verb, a word or two as a game's verbs are: the
    // cross of the largest size holds two such side by side. Against an
    // edge, as long as four words ("Use an item on it"): where no
    // arrangement has room at the click, the selector moves in, and the
    // pointer must still rest on none of its pieces.
    for (std::string& verb : thing.verbs)
      if (dice.chance(25))
      {
        // Drawn as before: the other scenes draw as they did.
        verb = words(dice, scene.language, dice.between(1, 4));
        if (const auto first = verb.find(' '); first != std::string::npos && edge > 3)
          verb = verb.substr(0, verb.find(' ', first + 1));
      }
    scene.things.push_back(thing);
  }

  const int roll = dice.between(1, 100);
  scene.focus = roll <= 28   ? Focus::selector_on_object
                : roll <= 38 ? Focus::selector_on_character
                : roll <= 52 ? Focus::bag_item_verbs
                : roll <= 62 ? Focus::name_under_pointer
                : roll <= 70 ? Focus::names_near_player
                : roll <= 76 ? Focus::bag_names
                             : Focus::dialog;
  if (scene.focus == Focus::selector_on_character && scene.characters.empty())
    scene.focus = Focus::selector_on_object;
  if (scene.focus == Focus::names_near_player)
    scene.mode = Input_mode::touchscreen;
  if (scene.focus == Focus::name_under_pointer || scene.focus == Focus::bag_names)
    scene.mode = Input_mode::mouse;

  switch (scene.focus)
  {
  case Focus::selector_on_object:
  case Focus::name_under_pointer:
  {
    const Thing& thing = dice.one_of(scene.things);
    scene.target = thing.id;
    if (const auto p = point_on(dice, thing.picture, scene))
      scene.pointer = *p;
    else
      scene.target.clear();
    break;
  }
  case Focus::selector_on_character:
  {
    const std::size_t n = std::size_t(dice.between(0, int(scene.characters.size()) - 1));
    scene.target = "person_" + std::to_string(n);
    if (const auto p = point_on(dice, scene.characters[n].body, scene))
      scene.pointer = *p;
    else
      scene.target.clear();
    break;
  }
  case Focus::bag_item_verbs:
  case Focus::bag_names:
  {
    for (int n = 0, count = dice.between(1, 9); n < count; ++n)
    {
      const double height = length(48, 168);
      scene.items.emplace_back("item_" + std::to_string(n), Vector(length(48, 168), height));
    }
    // One of those the bar shows.
    const int shown = int(std::min(scene.items.size(), System::Inventory_bar::visible_items(scene.size / 6.0)));
    scene.target = scene.items[std::size_t(dice.between(0, shown - 1))].first;
    break;
  }
  case Focus::names_near_player:
    break;
  case Focus::dialog:
    for (int n = 0, count = dice.between(1, 6); n < count; ++n)
    {
      const char* ending = dice.chance(40) ? " ?" : ".";
      const int length = dice.chance(20) ? dice.between(8, 16) : dice.between(1, 7);
      scene.choices.push_back(words(dice, scene.language, length) + ending);
    }
    break;
  }

  scene.again = dice.chance(30);
  // A line of talk, said on the screen clear of the faces, as the game's
  // logic says it: over someone's head, or anywhere. Never within the reach
  // of the selector's cross: the selector cannot both stand on its object
  // and keep off a line that leaves it no room there (it leaves it no
  // further than its own size).
  if (dice.chance(40))
  {
    const double width = dice.between(200, 1400);
    const double height = dice.between(1, 3) * 45.0;
    const bool anywhere = scene.characters.empty() || dice.chance(30);
    const Point said = [&] {
      if (!anywhere)
        return Point::center(dice.one_of(scene.characters).head);
      const int y = dice.between(0, 900);
      return Point(dice.between(0, 1920), y);
    }();
    Box line = around(said, width, height);
    if (!anywhere)
      line = Box{line.xmin, said.y() - height * 1.5 - 100, line.xmax, said.y() - height * 0.5 - 100};
    const double in = std::max(20 - line.xmin, 0.0) - std::max(line.xmax - 1900, 0.0);
    const double down = std::max(20 - line.ymin, 0.0);
    line = Box{line.xmin + in, line.ymin + down, line.xmax + in, line.ymax + down};
    const bool on_a_face = std::any_of(scene.characters.begin(), scene.characters.end(),
                                       [&](const Character& c) { return overlap(line, c.head); });
    if (!on_a_face && !overlap(line, opened_on(scene)))
      scene.line = line;
  }
  for (int n = dice.chance(20) ? dice.between(1, 3) : 0; n > 0; --n)
    scene.notifications.push_back(words(dice, scene.language, dice.between(2, 6)));
  return scene;
}

using Image = Component::Image;

// A number the environment gives, else the one given.
unsigned from_environment(const char* name, unsigned otherwise)
{
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? unsigned(std::strtoul(value, nullptr, 10)) : otherwise;
}

class Layout_scenes : public Interface_world
{
protected:
  Layout_scenes()
  {
    c().set<Text>("Player", "name", "hero");
    c().set<Text>("hero", "color", "FF8000");
  }

  // The interface's turn of a frame, the world's moves, then the layout, as
  // the engine's frame runs them (nothing is drawn: the rules read the store),
  // and the frame's end, which lets the texts that went idle go, as the
  // drawing does: thousands of scenes' texts kept would take gigabytes.
  void frame(double seconds = 0.3)
  {
    m_time += seconds;
    c().get<Component::Simple<double>>(CLOCK_TIME)->set(m_time);
    c().get<Component::Simple<double>>(CLOCK_WORLD_TIME)->set(m_time);
    ui.run();
    animation.run();
    ui.lay_out();
    Third_party::SDL::release_idle();
  }

  // Everything of the last scene goes as the game takes it away, and then
  // from the store.
  void clear()
  {
    set_status(Status::idle);
    for (const char* what : {"active_object", "active_objects", "action_choice_target"})
      c().remove("Interface", what, true);
    for (const auto& handle : c().snapshot("notification"))
      c().emit(handle->entity(), "end_notification");
    c().emit("Dialog", "clean");
    c().remove("Comment", "home", true);
    c().remove("Comment", "position", true);
    c().remove("Comment_0", "image", true);
    c().remove("Comment_0", "position", true);
    c().get<Component::Inventory>("Game", "inventory")->clear();
    frame(1.0);
    for (const std::string& entity : m_made)
      for (const char* component : {"image", "position", "name", "state", "label", "label_backup", "group"})
        c().remove(entity, component, true);
    for (const std::string& verb : m_verbs)
      c().remove(verb, "label", true);
    m_made.clear();
    m_verbs.clear();
    frame(1.0);
  }

  // A line that the language's table gives as it stands.
  void translated(const std::string& line)
  {
    if (auto table = c().request<Component::Locale>("Game", "locale"))
      table->add(line, line);
  }

  // A picture drawn as the box, hung from the point of it that the game
  // hangs such a picture from: a fraction of its width and height. Its
  // pixels are drawn an eighth of its size and scaled up: making them is
  // most of a scene's time otherwise.
  void picture(const std::string& entity, const Box& box, bool room, Uint8 shade, double fx, double fy)
  {
    auto image = c().set<Image>(entity, "image", std::max(1, int((box.xmax - box.xmin) / pixel)),
                                std::max(1, int((box.ymax - box.ymin) / pixel)), shade, shade / 2, 255 - shade, 255);
    image->set_scale(pixel);
    image->set_relative_origin(fx, fy);
    const Point hook(box.xmin + (box.xmax - box.xmin) * fx + (room ? m_camera : 0),
                     box.ymin + (box.ymax - box.ymin) * fy);
    c().set<Component::Absolute_position>(entity, "position", hook, !room);
    m_made.push_back(entity);
  }

  void build(const Scene& scene)
  {
    // A new size or language makes the interface anew, as the settings do.
    if (scene.size != m_size || scene.language != m_language)
    {
      m_size = scene.size;
      m_language = scene.language;
      set_interface_scale(c(), scene.size / 6.0);
      c().get<Text>(GAME_CURRENT_LOCALE)->set(scene.language);
      c().emit("Interface", "reinit");
    }
    // Each scene a room of its own.
    c().set<Text>("Game", "current_room", "scene_" + std::to_string(scene.seed));
    mode(scene.mode);
    m_camera = scene.camera;
    c().get<Component::Position>(CAMERA_POSITION)->set(Point(m_camera, 0));
    frame();

    for (std::size_t n = 0; n < scene.characters.size(); ++n)
    {
      const std::string person = "person_" + std::to_string(n);
      c().set<Text>(person, "name", person);
      translated(person);
      c().set<Component::Group>(person, "group");
      picture(person + "_body", scene.characters[n].body, true, 90, 0.5, 1.0);
      picture(person + "_head", scene.characters[n].head, true, 200, 0.5, 0.5);
      m_made.push_back(person);
    }
    for (const Thing& thing : scene.things)
    {
      picture(thing.id, thing.picture, true, 40, 0.5, 1.0);
      c().set<Text>(thing.id, "name", thing.name);
      c().set<Text>(thing.id, "state", "here");
      c().set<Component::Absolute_position>(thing.id, "label", thing.label + Vector(m_camera, 0), false);
      translated(thing.name);
      for (std::size_t v = 0; v < thing.verbs.size(); ++v)
        if (!thing.verbs[v].empty())
        {
          const std::string verb = thing.id + "_" + verbs[v];
          c().set<Text>(verb, "label", thing.verbs[v]);
          translated(thing.verbs[v]);
          m_verbs.push_back(verb);
        }
    }
    auto bag = c().get<Component::Inventory>("Game", "inventory");
    // A bag item hangs from its middle.
    for (const auto& [item, size] : scene.items)
    {
      picture(item, {0, 0, size.x(), size.y()}, false, 160, 0.5, 0.5);
      c().set<Text>(item, "name", "A " + item);
      c().set<Text>(item, "state", "inventory");
      translated("A " + item);
      bag->add(item);
    }
    if (scene.line)
      place_line(c(), *scene.line);
    for (std::size_t n = 0; n < scene.notifications.size(); ++n)
      c().set<Text>("Notification_" + std::to_string(n), "notification", scene.notifications[n]);
    for (const std::string& choice : scene.choices)
      translated(choice);
    c().set<Component::Vector>("Dialog", "choices", scene.choices);
    c().get<Component::Position>(CURSOR_POSITION)->set(scene.pointer);
    frame();

    // What the control system would do for the scene's deed.
    switch (scene.focus)
    {
    case Focus::selector_on_object:
    case Focus::selector_on_character:
      if (!scene.target.empty())
        open(scene.target, scene.pointer, Status::action);
      break;
    case Focus::bag_item_verbs:
      set_status(Status::in_inventory);
      frame();
      open(scene.target, scene.pointer, Status::inventory_action);
      break;
    case Focus::name_under_pointer:
      if (!scene.target.empty())
        c().set<Text>("Interface", "active_object", scene.target);
      break;
    case Focus::names_near_player:
    {
      std::vector<std::string> near;
      for (const Thing& thing : scene.things)
        near.push_back(thing.id);
      c().set<Component::Vector>("Interface", "active_objects", near);
      break;
    }
    case Focus::bag_names:
      set_status(Status::in_inventory);
      frame();
      c().set<Text>("Interface", "active_object", scene.target);
      break;
    case Focus::dialog:
      set_status(Status::dialog);
      break;
    }
    // The frame it opens in, its buttons setting out to glide: the pointer
    // on none of its pieces. Then every pop, glide and fade at its end.
    frame();
    m_opening.clear();
    for (const Covered& covered : selector_astray(c()))
      if (covered.under.entity == "the pointer")
        m_opening.push_back(covered.described() + " as it opens");
    frame();
  }

  void open(const std::string& target, const Point& pointer, Status status)
  {
    c().get<Component::Position>(CURSOR_POSITION)->set(pointer);
    c().set<Text>("Interface", "action_choice_target", target);
    c().remove("Action_selector", "origin", true);
    set_status(status);
  }

  // What the scene breaks of the rules, one line each.
  std::vector<std::string> faults(const Scene& scene)
  {
    std::vector<std::string> found = m_opening;
    for (const Covered& covered : faces_and_names_covered(c()))
      found.push_back(covered.described());
    switch (scene.focus)
    {
    case Focus::selector_on_object:
    case Focus::selector_on_character:
    case Focus::bag_item_verbs:
      if (!scene.target.empty())
        selector_faults(scene, found);
      break;
    case Focus::dialog:
      choice_faults(scene, found);
      break;
    case Focus::name_under_pointer:
    case Focus::bag_names:
      if (!scene.target.empty() && !c().request<Image>(scene.target + "_label_back", "image"))
        found.push_back("no name for " + scene.target);
      break;
    case Focus::names_near_player:
      break;
    }
    return found;
  }

  // The selector is open, every piece of it on the screen; opened again by
  // the same click (in some scenes: it costs a selector more), it stands at
  // the same place.
  void selector_faults(const Scene& scene, std::vector<std::string>& found)
  {
    auto centre = c().request<Component::Position>("Action_selector", "position");
    const auto pieces = selector_boxes(c());
    if (!centre || pieces.empty())
    {
      found.push_back("no selector for " + scene.target);
      return;
    }
    for (const Drawn_box& piece : pieces)
      if (piece.box.xmin < 0 || piece.box.ymin < 0 || piece.box.xmax > 1920 || piece.box.ymax > 1080)
        found.push_back(piece.entity + " off the screen at " + boxed(piece.box));
    if (!scene.again)
      return;
    const Point first = centre->value();
    set_status(scene.focus == Focus::bag_item_verbs ? Status::in_inventory : Status::idle);
    frame();
    open(scene.target, scene.pointer, scene.focus == Focus::bag_item_verbs ? Status::inventory_action : Status::action);
    // Its buttons glided out, the bag's tab slid away.
    frame();
    frame();
    frame();
    const Point again = c().get<Component::Position>("Action_selector", "position")->value();
    if (again != first)
    {
      std::ostringstream out;
      out << "the same click opens the selector at " << again.x() << ", " << again.y() << ", first at " << first.x()
          << ", " << first.y();
      found.push_back(out.str());
    }
  }

  // The interface size's own text size, as a single short choice stands
  // (smaller only where a face stands low enough to press the band down
  // from its tallest), in the one band of that size (the same in every
  // scene of the size); each whole within the screen's width; some shown.
  void choice_faults(const Scene& scene, std::vector<std::string>& found)
  {
    const double size = m_choice_scale.at(scene.size);
    m_band.begin_talk();
    const bool pressed = std::any_of(scene.characters.begin(), scene.characters.end(), [](const Character& who) {
      return who.head.ymax > System::screen_height - System::Choice_band::tallest;
    });
    for (const Covered& moved : m_band.look(c()))
      found.push_back(moved.described());
    int shown = 0;
    for (std::size_t n = 0; n < scene.choices.size(); ++n)
      for (const char* version : {"_off", "_on"})
      {
        const std::string entity = "Dialog_choice_" + std::to_string(n) + version;
        auto text = c().request<Image>(entity, "image");
        if (!text || !text->on() || text->alpha() == 0)
          continue;
        ++shown;
        const Box box = Drawn_place(c(), *text, *c().get<Component::Position>(entity, "position")).rectangle(*text);
        if (box.xmin < 0 || box.xmax > 1920)
          found.push_back(entity + " past the screen's side at " + boxed(box));
        if (text->scale() > size + 1e-9 || (text->scale() < size - 1e-9 && !pressed))
        {
          std::ostringstream out;
          out << entity << " at scale " << text->scale() << ", not " << size;
          found.push_back(out.str());
        }
      }
    if (shown == 0)
      found.push_back("no choice shown");
    if (c().request<Image>("Dialog_scroll_down", "image"))
      scroll_faults(scene, found);
    else if (scene.choices.size() > 1)
      next_offer_faults(scene, found);
  }

  // The choices as they stand: the band's side of the screen, their size,
  // the left edge of each.
  struct Arrangement
  {
    bool at_bottom;
    double scale;
    std::vector<double> lefts;
  };
  Arrangement arrangement(std::size_t count)
  {
    Arrangement now{position("Dialog_choice_background").y() >= 1080 - 0.5, image("Dialog_choice_0_off")->scale(), {}};
    for (std::size_t n = 0; n < count; ++n)
      now.lefts.push_back(position("Dialog_choice_" + std::to_string(n) + "_off").x());
    return now;
  }

  // The conversation goes on, a choice taken and gone: the others stand in
  // the same place, at the same size, in the same columns.
  void next_offer_faults(const Scene& scene, std::vector<std::string>& found)
  {
    const Arrangement first = arrangement(scene.choices.size());
    std::vector<std::string> rest(scene.choices.begin(), scene.choices.end() - 1);
    // A choice clicked cleans the band and is said; the dialog then offers
    // the rest.
    c().emit("Dialog", "clean");
    set_status(Status::cutscene);
    frame();
    c().set<Component::Vector>("Dialog", "choices", rest);
    set_status(Status::dialog);
    frame();
    frame();
    const Arrangement next = arrangement(rest.size());
    if (next.at_bottom != first.at_bottom || next.scale != first.scale)
      found.push_back(std::string("the next choices stand at the ") + (next.at_bottom ? "bottom" : "top") + " at scale "
                      + std::to_string(next.scale) + ", the first at the " + (first.at_bottom ? "bottom" : "top")
                      + " at scale " + std::to_string(first.scale));
    // In one column, read down.
    for (const double left : next.lefts)
      if (left != first.lefts.front())
        found.push_back("a next choice in a column of its own, at x " + std::to_string(left));
    for (const Covered& moved : m_band.look(c()))
      found.push_back(moved.described() + " at the next offer");
    for (const Covered& covered : faces_and_names_covered(c()))
      found.push_back(covered.described() + " at the next offer");
  }

  // Choices that scroll: pressed down a choice at a time, every one shows
  // in turn, the rules holding at each step.
  void scroll_faults(const Scene& scene, std::vector<std::string>& found)
  {
    std::vector<bool> seen(scene.choices.size(), false);
    for (std::size_t press = 0; press <= scene.choices.size(); ++press)
    {
      for (std::size_t n = 0; n < seen.size(); ++n)
        if (image("Dialog_choice_" + std::to_string(n) + "_off")->on())
          seen[n] = true;
      for (const Covered& covered : faces_and_names_covered(c()))
        found.push_back(covered.described() + " scrolled " + std::to_string(press) + " down");
      for (const Covered& moved : m_band.look(c()))
        found.push_back(moved.described() + " scrolled " + std::to_string(press) + " down");
      c().emit("Dialog_scroll_down", "pressed");
      frame();
    }
    for (std::size_t n = 0; n < seen.size(); ++n)
      if (!seen[n])
        found.push_back("choice " + std::to_string(n) + " never scrolled into view");
  }

  // The scale a single short choice is drawn at, with nothing in its way,
  // at each interface size: the size of the dialog's text there.
  void measure_choice_scales()
  {
    for (const int size : {4, 6, 9, 12})
    {
      Scene alone;
      alone.size = size;
      alone.language = "en_US";
      alone.focus = Focus::dialog;
      alone.choices = {"Yes."};
      build(alone);
      m_choice_scale[size] = image("Dialog_choice_0_off")->scale();
      m_band.look(c());
      clear();
    }
  }

  // Plays the part's scenes, or only the scene that TAVLIN_LAYOUT_SEED
  // names when it is the part's.
  void play(unsigned part);

  // Plays the scene alone, keeps its picture and says where.
  void replay(unsigned seed)
  {
    const Scene scene = draw_scene(seed);
    build(scene);
    graphic.run();
    const auto pixels = Third_party::Test::read_window();
    const std::string name = "layout_scene_" + std::to_string(seed);
    pixels.save_png(name);
    std::cout << "Scene " << seed << ": " << scene.described() << "Its picture: " << picture_file(name).string()
              << "\n";
    for (const std::string& fault : faults(scene))
      ADD_FAILURE() << fault;
  }

  static constexpr std::array<const char*, 4> verbs{"take", "look", "move", "inventory"};
  System::Animation animation{h.content()};
  double m_time = 1000;
  double m_camera = 0;
  int m_size = 0;
  std::string m_language;
  std::vector<std::string> m_made;
  std::vector<std::string> m_verbs;
  std::map<int, double> m_choice_scale;
  // What the scene's selector broke in the frame it opened in.
  std::vector<std::string> m_opening;
  // The choices' band of each size, as the first scene with choices there
  // showed it.
  Choice_band_watch m_band;
};

// The scenes are played in parts, side by side: scene n in part n % parts.
constexpr unsigned parts = 4;

void Layout_scenes::play(unsigned part)
{
  if (const unsigned seed = from_environment("TAVLIN_LAYOUT_SEED", 0); seed != 0)
  {
    if (seed % parts == part)
    {
      measure_choice_scales();
      replay(seed);
    }
    return;
  }
  measure_choice_scales();
  const unsigned count = from_environment("TAVLIN_LAYOUT_SCENES", default_scene_count);
  // Played size by size and language by language: the interface is made
  // anew only when they change, as a player's settings change them.
  std::vector<Scene> scenes;
  for (unsigned seed = 1; seed <= count; ++seed)
    if (seed % parts == part)
      scenes.push_back(draw_scene(seed));
  std::stable_sort(scenes.begin(), scenes.end(), [](const Scene& a, const Scene& b) {
    return std::tie(a.size, a.language) < std::tie(b.size, b.language);
  });
  unsigned failed = 0;
  for (const Scene& scene : scenes)
  {
    build(scene);
    const auto found = faults(scene);
    if (!found.empty() && ++failed <= 10)
    {
      std::ostringstream out;
      for (const std::string& fault : found)
        out << "  " << fault << "\n";
      ADD_FAILURE() << "Scene " << scene.seed << ": " << scene.described() << out.str()
                    << "Played alone, its picture kept: TAVLIN_LAYOUT_SEED=" << scene.seed
                    << " build/tests/tavlin_tests --gtest_filter='Layout_scenes.*'";
    }
    clear();
  }
  EXPECT_EQ(failed, 0u) << "of " << scenes.size() << " scenes";
}

TEST_F(Layout_scenes, random_scenes_keep_the_layouts_rules_part_0)
{
  play(0);
}

TEST_F(Layout_scenes, random_scenes_keep_the_layouts_rules_part_1)
{
  play(1);
}

TEST_F(Layout_scenes, random_scenes_keep_the_layouts_rules_part_2)
{
  play(2);
}

TEST_F(Layout_scenes, random_scenes_keep_the_layouts_rules_part_3)
{
  play(3);
}

} // namespace
} // namespace Tavlin::Test::Layout_scenes_test
