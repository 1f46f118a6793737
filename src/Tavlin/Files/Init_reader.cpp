// The init file: the game's general settings and the assets of its
// interface, cursor, menus, texts, default reactions and achievements.
#include <Tavlin/Files/Init_reader.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/Version.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>

namespace Tavlin::Files
{

using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Text_conditional = Component::Simple_conditional<std::string>;

namespace
{
const std::string init_file = "data/init.yaml";

// The fast-forward pictures are only a hint over the scene.
constexpr std::uint8_t fast_forward_alpha = 64;

// A picture of the interface that the node names. The reader loading it
// puts the node in focus (Yaml::At), so that a missing one names the node.
std::string picture(const Third_party::Yaml::Node& name)
{
  return name.string("images/interface", "png");
}

using At = Third_party::Yaml::At;

// One part of a version text: white space and one sign skipped, then the
// leading digits; none gives 0. Saturates to the range of an int.
std::int64_t version_part(const std::string& text)
{
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t(INT_MAX) + 1);
  return negative ? std::max<std::int64_t>(-value, INT_MIN)
                  : std::min<std::int64_t>(value, INT_MAX);
}

// major × 10000 + minor × 100 + patch, in 64 bits so that no part wraps
// around into an accepted range; nothing when the text lacks two dots.
std::optional<std::int64_t> version_code(const std::string& version)
{
  const std::size_t first = version.find('.');
  if (first == std::string::npos)
    return std::nullopt;
  const std::size_t second = version.find('.', first + 1);
  if (second == std::string::npos)
    return std::nullopt;
  return version_part(version.substr(0, first)) * 10000
         + version_part(version.substr(first + 1, second - first - 1)) * 100
         + version_part(version.substr(second + 1));
}

// ASCII only, whatever the process's locale.
bool is_letter_or_digit(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_folder_character(char c)
{
  return is_letter_or_digit(c) || c == '-' || c == '_';
}

// The name in lower-case ASCII letters and digits, every run of anything
// else one "-", none at either end.
std::string folded(const std::string& name)
{
  std::string out;
  for (char c : name)
    if (is_letter_or_digit(c))
      out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  if (!out.empty() && out.back() == '-')
    out.pop_back();
  return out;
}

// Only engine names outlive the clean-up between rooms.
bool outlives_rooms(const std::string& id)
{
  return !id.empty() && id[0] >= 'A' && id[0] <= 'Z' && !startswith(id, "Comment")
         && !startswith(id, "Finishing_");
}
} // namespace

Init_reader::Init_reader(Content& content, const Document_rules& rules, const Script_reader& scripts,
                         Localised_pictures& pictures)
  : Store_access(content)
  , m_rules(rules)
  , m_scripts(scripts)
  , m_pictures(pictures)
{
}

std::string Init_reader::game_id() const
{
  const auto init = m_rules.open_document(init_file);
  const Third_party::Yaml::Reading reading("init", init->root());
  if (init->has("id"))
  {
    const Third_party::Yaml::Node& node = (*init)["id"];
    const std::string id = node.string();
    if (id.empty() || !std::all_of(id.begin(), id.end(), is_folder_character))
      node.fail("The id \"" + escaped(id) + "\" of " + init_file
                + " is no folder name: only letters, digits, - and _ may make it");
    if (id.size() > max_game_id)
      node.fail("The id of " + init_file + " is " + std::to_string(id.size()) + " characters long, more than the "
                + std::to_string(max_game_id) + " a folder name of the game may have");
    return id;
  }
  const Third_party::Yaml::Node& node = (*init)["name"];
  const std::string name = node.string();
  const std::string id = folded(name);
  if (id.empty())
    node.fail("The name \"" + escaped(name) + "\" of " + init_file
              + " gives no folder name: give the game an id of letters, digits, - and _");
  if (id.size() > max_game_id)
    node.fail("The name of " + init_file + " gives a folder name of " + std::to_string(id.size())
              + " characters, more than the " + std::to_string(max_game_id)
              + " it may have: give the game an id of at most that many letters, digits, - and _");
  return id;
}

void Init_reader::read_init_start_room(const Third_party::Yaml& init)
{
  const auto& load = init["load"].items(2, "names (a room and the action that enters it)");
  m_content.set<Text>("Game", "init_new_room", load[0].string());
  m_content.set<Text>("Game", "init_new_room_origin", load[1].string());
  // Where a first room that the game lacks, or without that action, is told.
  m_content.set<Component::Simple<Game_place>>("Game", "new_room_place", load.fatal_place());
}

void Init_reader::read_init_general(const Third_party::Yaml& init)
{
  const std::string data_version = init["data_version"].string();
  const std::string data_variant = init["data_variant"].string();
  if (init.has("no_menu") ? init["no_menu"].boolean() : Key_defaults::no_menu)
    emit("Game", "no_menu");

  const std::string version = init["min_tavlin_version"].string();
  const std::optional<std::int64_t> code = version_code(version);
  check(code, "Value min_tavlin_version of " + init_file
                + " is not three numbers joined by dots: " + version);
  check(*code >= 0 && *code <= *version_code(Version::str(false)),
        "Error: min version " + version + " incompatible with Tavlin " + Version::str(true));
  m_content.set<Text>("Version", "string",
                      "v" + Version::str(false) + "-d" + data_version + "-" + data_variant);

  m_content.set<Text>("Game", "name", m_rules.line(init["name"]));
  emit("Game", "name_changed");
  m_content.set<Text>("Icon", "filename", picture(init["icon"]));
  read_loading_spin(init);

  const auto& code_results = init["code_results"].items(2, "pictures");
  for (const auto& [entity, index] : {std::pair{"Code_success", 0}, std::pair{"Code_failure", 1}})
  {
    const At at(code_results[index]);
    auto image = m_content.set<Image>(entity, "image", picture(code_results[index]),
                                      Depth::label, Collision_type::UNCLICKABLE, false);
    image->set_relative_origin(0.5, 0.5);
    image->on() = false;
  }
  read_fonts(init);
}

void Init_reader::read_loading_spin(const Third_party::Yaml& init)
{
  const auto& entry = init["loading_spin"].items(2, "items (a picture and its number of frames)");
  const int frames = entry[1].integer(Ranges::frames);
  const At at(entry[0]);
  auto spinner = m_content.set<Component::Animation>(
    LOADING_SPIN_IMAGE, "Loading_spin", "image", picture(entry[0]), Depth::front,
    frames, 1, true, Collision_type::BOX, false);
  spinner->on() = false;
  spinner->set_relative_origin(0.5, 0.5);
}

void Init_reader::read_fonts(const Third_party::Yaml& init)
{
  struct Font_key
  {
    const char* key;
    const char* entity;
    const char* component;
    int size;
  };
  for (const auto& [key, entity, component, size] : {
         Font_key{"debug_font", "Debug", "font", 40},
         Font_key{"interface_font", "Interface", "font", 80},
         Font_key{"interface_light_font", "Interface", "light_font", 80},
         Font_key{"dialog_font", "Dialog", "font", 80},
       })
  {
    const At at(init[key]);
    m_content.set<Component::Font>(entity, component, init[key].string("fonts", "ttf"), size);
  }
}

void Init_reader::read_init_achievement(const Third_party::Yaml& init)
{
  if (!init.has("achievements"))
    return;
  const auto& achievements = init["achievements"].list();
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < achievements.size(); ++i)
  {
    const auto& item = achievements[i];
    const std::string id = item[0].string();
    // Earned by name at any time: an id the clean-up between rooms removes
    // would end the game when earned. Kept as written, unlike a text id.
    if (!outlives_rooms(id))
      item[0].fail("Achievement id " + id + " of " + init_file
                   + " must begin with a letter from A to Z and not with Comment or Finishing_");
    ids.push_back(id);
    m_content.set<Text>(id, "text", m_rules.line(item[1]));
    if (item.size() == 3)
      m_content.set<Component::Simple<int>>(id, "value", item[2].integer(Ranges::play_time));
  }
  m_content.set<Component::Vector>("Achievements", "list", ids);

  const auto& frame = init["achievement_notif"].items(3, "pictures");
  for (const auto& [entity, index] : {std::pair{"Yellow_left_circle", 0},
                                      std::pair{"Yellow_right_circle", 1}, std::pair{"Star", 2}})
  {
    const At at(frame[index]);
    auto image
      = m_content.set<Image>(entity, "image", picture(frame[index]), 1, Collision_type::BOX, true);
    image->on() = false;
  }
}

void Init_reader::read_init_cursor(const Third_party::Yaml& init)
{
  auto pointer = [&](const Third_party::Yaml::Node& name, double fx, double fy) {
    const At at(name);
    auto image = std::make_shared<Image>("Cursor", "image", picture(name), Depth::cursor,
                                         Collision_type::UNCLICKABLE, false);
    image->set_relative_origin(fx, fy);
    return image;
  };
  // The walk-direction pictures also mark labels, where they show on their own.
  auto walk_copy = [&](const std::string& entity, const Image& image) {
    m_content.set<Image>(entity, "image", image)->on() = false;
  };
  const auto& cursor = init["cursor"].items(4, "pictures");
  auto normal = pointer(cursor[0], 0.1, 0.1);
  auto object = pointer(cursor[1], 0.5, 0.5);
  auto goto_left = pointer(cursor[2], 1, 0.5);
  walk_copy("Goto_left", *goto_left);
  auto goto_right = pointer(cursor[3], 0, 0.5);
  walk_copy("Goto_right", *goto_right);
  auto hand = pointer(init["hand"], 0.28, 0.12);

  auto state = m_content.set<Text>("Cursor", "state", "default");
  auto images = m_content.set<Text_conditional>("Cursor", "image", state);
  images->add("default", normal);
  images->add("object", object);
  images->add("goto_left", goto_left);
  images->add("goto_right", goto_right);
  images->add("fake_touchscreen", hand);
  m_content.set<Component::Absolute_position>(CURSOR_POSITION, "Cursor", "position", Point(0, 0),
                                              true);
  images->add("selected", pointer(init["circle"].items(5, "pictures")[2], 0.5, 0.5));
}

void Init_reader::read_init_inventory(const Third_party::Yaml& init)
{
  // The arrows are hit pixel by pixel: their masks come with them.
  auto arrow = [&](const char* entity, const Third_party::Yaml::Node& name, double fx) {
    const At at(name);
    auto image = m_content.set<Image>(entity, "image", picture(name), Depth::panel_detail,
                                      Collision_type::PIXEL_PERFECT, false);
    image->set_relative_origin(fx, 0.5);
  };
  const auto& arrows = init["inventory_arrows"].items(2, "pictures");
  arrow("Left_arrow", arrows[0], 0);
  arrow("Right_arrow", arrows[1], 1);
  const At at(init["inventory_chamfer"]);
  m_content.set<Image>("Chamfer", "image", picture(init["inventory_chamfer"]), Depth::panel,
                       Collision_type::UNCLICKABLE, false);
  // The bar's band and its caption's tab as the game draws them; without
  // them both are plain black.
  if (init.has("inventory_bar"))
  {
    const auto& bar = init["inventory_bar"].items(2, "pictures");
    for (const auto& [entity, index] : {std::pair{"Inventory_band", 0}, std::pair{"Inventory_tab", 1}})
      m_content.set<Image>(entity, "picture", picture(bar[index]), Depth::panel,
                           Collision_type::UNCLICKABLE, false);
  }
}

void Init_reader::read_init_text_defaults(const Third_party::Yaml& init)
{
  read_text_items(init);
  read_default_reactions(init);
}

void Init_reader::read_text_items(const Third_party::Yaml& init)
{
  const auto& texts = init["text"].list();
  {
    // Where a text that the engine shows and the list lacks is told.
    Third_party::Yaml::Reading reading("init", init.root());
    m_content.set<Component::Simple<Game_place>>("Interface_texts", "place", texts.fatal_place());
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    const auto& item = texts[i];
    const std::string written = item["id"].string();
    Third_party::Yaml::Reading reading("text " + written, item);
    std::string id = written;
    capitalize(id);
    // Looked up by name for the whole game: a text the clean-up between
    // rooms removes would end the game at its next look-up.
    check(outlives_rooms(id),
          "Text id " + written + " of " + init_file
            + " must begin with a letter from a to z and not with Comment or Finishing_");
    m_content.set<Text>(id, "text", m_rules.line(item["value"]));
    if (item.has("icon"))
    {
      const At at(item["icon"]);
      auto icon = m_content.set<Image>(id + "_icon", "image", picture(item["icon"]), Depth::menu_text,
                                       Collision_type::UNCLICKABLE, false);
      icon->set_relative_origin(0.5, 0.5);
      icon->on() = false;
    }
  }
}

void Init_reader::read_default_reactions(const Third_party::Yaml& init)
{
  const auto& defaults = init["default"];
  Third_party::Yaml::Reading reading("default", defaults);
  for (const std::string& verb : Config::possible_actions)
  {
    const auto& entry = defaults[verb];
    Third_party::Yaml::Reading verb_reading(verb, entry);
    const std::string entity = "Default_" + verb;
    m_content.set<Text>(entity, "label", m_rules.line(entry["label"]));
    // The glyph of the verb's button where no controller letter stands.
    if (entry.has("icon"))
      m_content.set<Text>(entity, "icon", picture(entry["icon"]));
    if (!entry.has("effect"))
      continue;
    const auto& effect = entry["effect"].list();
    auto reactions = m_content.set<Component::Random_conditional>(entity, "action");
    for (std::size_t j = 0; j < effect.size(); ++j)
    {
      Third_party::Yaml::Reading reaction("reaction " + std::to_string(j + 1), effect[j]);
      auto action = std::make_shared<Component::Action>(entity, std::to_string(j));
      action->add("look", {});
      m_scripts.read_step(effect[j], *action);
      reactions->add(action);
    }
  }
  // What the player says when a bag verb finds nothing in the bag.
  auto empty = m_content.set<Component::Action>("Bag_empty", "action");
  auto said = m_content.request<Text>("Bag_empty", "text");
  empty->add("talk", {said ? said->value() : "My bag is empty."});
  // The bag's tab has a text of its own when the game gives one, so that the
  // bag verb may be worded as what it does; games without one show the
  // verb's label there.
  auto tab = m_content.request<Text>("Bag", "text");
  m_content.set<Text>("Inventory", "label", tab ? tab->value() : m_rules.line(defaults["inventory"]["label"]));
}

void Init_reader::read_init_interface(const Third_party::Yaml& init)
{
  for (const auto& [entity, key] : {std::pair{"Click", "click_sound"}, std::pair{"Step", "step_sound"}})
  {
    const At at(init[key]);
    m_content.set<Component::Sound>(entity, "sound", init[key].string("sounds/effects", "ogg"));
  }

  // Pictures that the interface and the menus switch on when they show them.
  struct Picture
  {
    const char* entity;
    const char* key;
    int index; // -1: the key names one picture
    std::size_t count; // the pictures the key lists
    int z;
    Collision_type collision;
    bool highlight;
    Point origin; // relative
  };
  // Each may have a variant per language, as the game's name on the menu's logo does.
  auto store = [&](const Picture& p) {
    const auto& name = p.index < 0 ? init[p.key] : init[p.key].items(p.count, "pictures")[p.index];
    auto make = [&p](const std::string& file) {
      auto image = std::make_shared<Image>(p.entity, "image", file, p.z, p.collision, p.highlight);
      image->set_relative_origin(p.origin.x(), p.origin.y());
      image->on() = false;
      return image;
    };
    const At at(name);
    m_pictures.load_locale_dependent_image(p.entity, "image", picture(name), make, true);
  };
  const auto box = Collision_type::BOX;
  const auto unclickable = Collision_type::UNCLICKABLE;
  for (const auto& p : {
         Picture{"Left_circle", "circle", 0, 5, 1, box, true, {0, 0}},
         Picture{"Right_circle", "circle", 1, 5, 1, box, true, {0, 0}},
         Picture{"White_left_circle", "circle", 3, 5, 1, box, true, {0, 0}},
         Picture{"White_right_circle", "circle", 4, 5, 1, box, true, {0, 0}},
         Picture{"Playstation_triangle", "playstation", 0, 4, 1, unclickable, true, {0, 0}},
         Picture{"Playstation_square", "playstation", 1, 4, 1, unclickable, true, {0, 0}},
         Picture{"Playstation_cross", "playstation", 2, 4, 1, unclickable, true, {0, 0}},
         Picture{"Playstation_circle", "playstation", 3, 4, 1, unclickable, true, {0, 0}},
       })
    store(p);

  read_fast_forward(init);

  store({"Menu_background", "menu_background", -1, 1, Depth::menu_panel, unclickable, false,
         {0.5, 0.5}});
  m_content.set<Text>("Menu", "heading_color",
                      init.has("menu_heading_color") ? init["menu_heading_color"].string()
                                                     : std::string(Key_defaults::menu_heading_color));
  for (const auto& p : {
         Picture{"Menu_logo", "menu_logo", -1, 1, 0, unclickable, false, {0, 0}},
         Picture{"Menu_left_arrow", "menu_arrows", 0, 2, 0, unclickable, false, {0, 0.5}},
         Picture{"Menu_right_arrow", "menu_arrows", 1, 2, 0, unclickable, false, {1, 0.5}},
         Picture{"Menu_ok", "menu_oknotok", 0, 2, 0, unclickable, false, {0.5, 0.5}},
         // Spelled so: the menus look it up under this name.
         Picture{"Menu_canel", "menu_oknotok", 1, 2, 0, unclickable, false, {0.5, 0.5}},
         Picture{"Menu_main_button", "menu_buttons", 0, 2, 1, box, false, {0.5, 0.5}},
         Picture{"Menu_settings_button", "menu_buttons", 1, 2, 1, box, false, {0.5, 0.5}},
       })
    store(p);

  const auto& support = init["menu_support"].items(2, "pictures");
  {
    const At at(support[0]);
    m_pictures.load_locale_dependent_image("Support_text", "image", picture(support[0]), make_support_text, true);
  }
  const At at(support[1]);
  m_pictures.load_locale_dependent_image("Support_button", "image", picture(support[1]), make_support_button, true);
}

void Init_reader::read_fast_forward(const Third_party::Yaml& init)
{
  const auto& fast_forward = init["fast_forward"].items(2, "pictures");
  std::shared_ptr<Image> speeds[2];
  for (int i = 0; i < 2; ++i)
  {
    const At at(fast_forward[i]);
    speeds[i] = std::make_shared<Image>("Fast_forward", "image", picture(fast_forward[i]),
                                        Depth::over_cursor, Collision_type::BOX, false);
    speeds[i]->set_relative_origin(1, 0);
    speeds[i]->set_alpha(fast_forward_alpha);
  }
  // Chosen anew at every look-up; nobody switches it.
  auto indicator = m_content.set<Component::Functional_conditional>(
    "Fast_forward", "image", fast_forward_selector(m_content), "");
  indicator->add(speeds[0]);
  indicator->add(speeds[1]);
  indicator->add(nullptr);
}

std::function<std::size_t(const std::string&)>
Init_reader::fast_forward_selector(const Content& content)
{
  // Picture 0 says "speeding up", picture 1 "skipping the cutscene", 2 none.
  return [&content](const std::string&) -> std::size_t {
    const bool wanted = content.signal("Time", "speedup_wanted");
    auto status = content.get<Component::Status>(GAME_STATUS);
    check(status, "Cannot find Game:status");
    if (status->is(Status::cutscene))
      return wanted ? 1 : 2;
    // A touchscreen has no held control: its button always shows.
    if (content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)
        == Input_mode::touchscreen)
      return 0;
    return wanted ? 0 : 2;
  };
}

std::shared_ptr<Image> Init_reader::make_support_text(const std::string& file)
{
  auto image = std::make_shared<Image>("Support_text", "image", file, Depth::menu_text,
                                       Collision_type::UNCLICKABLE, false);
  image->set_relative_origin(0.5, 0.5);
  image->on() = false;
  return image;
}

std::shared_ptr<Image> Init_reader::make_support_button(const std::string& file)
{
  auto image = std::make_shared<Image>("Support_button", "image", file, Depth::menu_button,
                                       Collision_type::BOX, false);
  image->set_relative_origin(0.5, 0.5);
  image->on() = false;
  return image;
}

} // namespace Tavlin::Files
