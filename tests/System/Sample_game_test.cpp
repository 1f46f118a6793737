// The bundled sample game, as the build packs it: it loads whole through the
// real file reader in each of its languages, every text it shows has a line
// in its locale file, its first room is drawn, its opening scene plays and a
// saved game of it loads back.
#include "Third_party/SDL_fixture.hpp"
#include "support/fatal.hpp"
#include "support/faces.hpp"
#include "support/feet.hpp"
#include "support/frame_harness.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Menu.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>
#include <Tavlin/Third_party/Yaml.hpp>
#include <Tavlin/Utils/gamepad.hpp>
#include <Tavlin/Utils/view.hpp>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace Tavlin;
using Text = Component::Simple<std::string>;
using Node = Third_party::Yaml::Node;

namespace
{

// The packed sample game with the file reader, an open window and the audio
// device, in one language, its init file read as at start-up; clocked, with
// the time system made before, as a save found at start-up needs it.
struct Sample_game
{
  explicit Sample_game(const std::string& language, bool clocked = false)
  {
    io.read_config();
    content.get<Text>(GAME_CURRENT_LOCALE)->set(language);
    graphic.init();
    harness.add<System::Sound>();
    if (clocked)
      harness.add<System::Time>();
    io.read_init();
  }

  void load(const std::string& room)
  {
    content.set<Text>("Game", "new_room", room);
    io.run();
  }
  // A text as the player reads it: the source text has no table.
  std::string translated(const std::string& text) const
  {
    const auto table = content.get<Component::Locale>(GAME_LOCALE);
    return table ? table->get(text) : text;
  }
  bool has(const std::string& key) const
  {
    const auto colon = key.find(':');
    return content.request<Component::Base>(key.substr(0, colon), key.substr(colon + 1)) != nullptr;
  }

  Tavlin::Test::Frame_harness harness{Tavlin::Test::Frame_harness::sample_game()};
  Content& content = harness.content();
  System::File_IO& io = harness.add<System::File_IO>();
  System::Graphic& graphic = harness.add<System::Graphic>();
};

struct Room_case
{
  std::string room;
  std::map<std::string, std::string> names; // by language
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

const std::vector<Room_case> rooms = {
  {"yard",
   {{"en_US", "The Yard"}, {"fr_FR", "La cour"}},
   {"background:image", "background:ground_map", "background:2nd_ground_map", "tower_door_goto:right",
    "workshop_door_goto:right", "bell_move:label", "oil_barrel_inventory_oil_can:action",
    "keeper_talk:dialog", "tower_lock:code", "tower_lock_button:image", "yard_theme:music",
    "bell_rings:3", "bell_rings:default", "flag:image", "snore:image", "shop_sign:image",
    "whisk_move:action", "bench:image", "lamp_post:image", "mara_body:image", "tock_head:image", "keeper:image", "start:action",
    "yard_save:action", "yard_title:image"},
   {}},
  {"workshop",
   {{"en_US", "The Workshop"}, {"fr_FR", "L\u2019atelier"}},
   {"background:ground_map", "yard_door_goto:right", "oil_can:image", "wick:image", "toolbox_move:action",
    "round_window:image", "stove:image", "workshop_theme:music", "from_yard:action",
    "workshop_save:action", "mara_mouth:image"},
   {"background:2nd_ground_map", "keeper:name", "bell:name"}},
  {"lamp_room",
   {{"en_US", "The Lamp Room"}, {"fr_FR", "La salle de la lanterne"}},
   {"background:image", "background:ground_map", "great_lantern_inventory_matches:action", "ladder_move:label",
    "sparks:image", "moth_home_1:image", "from_yard:action", "lantern_lit:action", "lamp_room_save:action"},
   {"background:2nd_ground_map", "oil_can:name"}},
};

} // namespace

TEST(Sample_game, loads_whole_in_each_language)
{
  for (const std::string language : {"en_US", "fr_FR"})
  {
    SCOPED_TRACE(language);
    Sample_game game(language);
    const Content& c = game.content;
    EXPECT_EQ(c.value<Text>("Game", "name"), "Lantern Yard");
    EXPECT_EQ(c.value<Component::Vector>("Game", "available_locales"),
              (std::vector<std::string>{"en_US", "fr_FR"}));
    EXPECT_EQ(c.value<Text>("Game", "init_new_room"), "yard");
    for (const std::string key : {"Support_text:image", "Support_button:image", "notice:image",
                                  "Default_goto:action", "Default_inventory:action", "Ok_icon:image",
                                  "ACH_QUICK:value", "Arrive:function", "soak_wick:action",
                                  "guild_message:text", "keeper_answer:text", "keeper_phone:action",
                                  "guild_phone:action", "Default_take:icon", "Inventory_band:picture"})
      EXPECT_TRUE(game.has(key)) << key;

    for (const Room_case& room : rooms)
    {
      SCOPED_TRACE(room.room);
      game.load(room.room);
      ASSERT_EQ(c.value<Text>("Game", "current_room"), room.room);
      EXPECT_EQ(game.translated(c.value<Text>("Game", "current_room_name")), room.names.at(language));
      for (const std::string& key : room.present)
        EXPECT_TRUE(game.has(key)) << key;
      for (const std::string& key : room.absent)
        EXPECT_FALSE(game.has(key)) << key;
    }
  }
}

namespace
{

// The texts that the engine translates when the game shows them, gathered
// from the game's documents by where they stand: names, labels, lines said
// and offered, notices, messages, room names and the init file's texts.
class Shown_texts
{
public:
  explicit Shown_texts(System::File_IO& io)
    : m_io(io)
  {
    auto init = io.data().rules().open_document("data/init.yaml");
    const Node& root = init->root();
    const Node& functions = root["functions"];
    for (std::size_t i = 0; i < functions.size(); ++i)
      m_functions.emplace(functions[i]["id"].string(), &functions[i]["effect"]);
    m_documents.push_back(std::move(init));

    add(root["name"]);
    const Node& achievements = root["achievements"];
    for (std::size_t i = 0; i < achievements.size(); ++i)
      add(achievements[i][1]);
    const Node& texts = root["text"];
    for (std::size_t i = 0; i < texts.size(); ++i)
      add(texts[i]["value"]);
    for (const char* verb : {"look", "move", "take", "inventory", "use", "combine", "goto"})
    {
      add(root["default"][verb]["label"]);
      if (root["default"][verb].has("effect"))
        effect(root["default"][verb]["effect"]);
    }
    sections(root);
    for (const char* room : {"yard", "workshop", "lamp_room"})
    {
      const Node& document = open(std::string("data/rooms/") + room + ".yaml");
      add(document["name"]);
      sections(document);
    }
  }

  const std::set<std::string>& texts() const { return m_texts; }
  // Lines said (by a talk step or in a dialog), dialog choices and notices.
  const std::set<std::string>& said() const { return m_said; }
  const std::set<std::string>& choices() const { return m_choices; }
  const std::set<std::string>& notices() const { return m_notices; }
  // The objects a step puts in the bag, with the state they take there.
  const std::map<std::string, std::string>& taken() const { return m_taken; }

private:
  const Node& open(const std::string& member)
  {
    m_documents.push_back(m_io.data().rules().open_document(member));
    return m_documents.back()->root();
  }
  const std::string& add(const Node& text) { return *m_texts.insert(text.string()).first; }

  void sections(const Node& document)
  {
    for (const char* section : {"objects", "characters", "actions", "dialogs", "texts", "integers", "codes"})
    {
      if (!document.has(section))
        continue;
      const Node& list = document[section];
      for (std::size_t i = 0; i < list.size(); ++i)
        entity(section, list[i].is_mapping() ? list[i]
                                                 : open("data/" + std::string(section) + "/"
                                                        + list[i].string() + ".yaml"));
    }
  }

  void entity(const std::string& section, const Node& node)
  {
    if (section == "objects" || section == "characters")
    {
      add(node["name"]);
      for (const char* verb : {"look", "move", "take", "use", "combine", "goto", "inventory"})
        if (node.has(verb))
          verb_entries(node[verb]);
    }
    else if (section == "actions")
    {
      if (node.has("label"))
        add(node["label"]);
      for (const char* by : {"states", "modes"})
        if (node.has(by))
          for (std::size_t i = 0; i < node[by].size(); ++i)
            effect(node[by][i]["effect"]);
      if (node.has("effect"))
        effect(node["effect"]);
    }
    else if (section == "dialogs")
    {
      const Node& lines = node["lines"];
      for (std::size_t i = 0; i < lines.size(); ++i)
      {
        if (lines[i].has("line"))
          m_said.insert(add(lines[i]["line"][1]));
        if (lines[i].has("choices"))
          for (std::size_t k = 0; k < lines[i]["choices"].size(); ++k)
            m_choices.insert(add(lines[i]["choices"][k]["line"]));
      }
    }
    else if (section == "texts")
      add(node["text"]);
    else if (section == "integers" && node.has("triggers"))
      for (std::size_t i = 0; i < node["triggers"].size(); ++i)
        effect(node["triggers"][i]["effect"]);
    else if (section == "codes")
      effect(node["on_success"]);
  }

  // A verb entry: a map, or a list of maps by state ("inventory" is always a list).
  void verb_entries(const Node& entries)
  {
    const std::size_t count = entries.is_list() ? entries.size() : 1;
    for (std::size_t i = 0; i < count; ++i)
    {
      const Node& entry = entries.is_list() ? entries[i] : entries;
      if (entry.has("label"))
        add(entry["label"]);
      if (entry.has("effect"))
        effect(entry["effect"]);
    }
  }

  void effect(const Node& steps, const std::vector<std::string>& call = {})
  {
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
      const std::string function = steps[i].nstring();
      std::vector<std::string> args = steps[i][function].string_array();
      // Inside a named function, "ARG<n>" stands for the n-th value of the call.
      for (std::string& arg : args)
        if (arg.starts_with("ARG") && !call.empty())
          arg = call.at(1 + std::stoul("0" + arg.substr(3)));
      if (function == "talk" && !args.empty())
        m_said.insert(*m_texts.insert(args.size() == 1 ? args[0] : args[1]).first);
      else if (function == "notify" && args.size() == 2)
        m_notices.insert(*m_texts.insert(args[0]).first);
      else if (function == "set" && args.size() == 3 && args[2].starts_with("inventory")
               && !args[1].starts_with("inventory"))
        m_taken.emplace(args[0], args[2]);
      else if (function == "func")
        effect(*m_functions.at(args.at(0)), args);
    }
  }

  System::File_IO& m_io;
  std::vector<std::unique_ptr<Third_party::Yaml>> m_documents;
  std::map<std::string, const Node*> m_functions;
  std::set<std::string> m_texts;
  std::set<std::string> m_said;
  std::set<std::string> m_choices;
  std::set<std::string> m_notices;
  std::map<std::string, std::string> m_taken;
};

} // namespace

TEST(Sample_game, every_shown_text_has_a_line_in_the_other_language)
{
  Sample_game game("fr_FR");
  const auto table = game.content.get<Component::Locale>(GAME_LOCALE);
  const Shown_texts shown(game.io);
  ASSERT_GT(shown.texts().size(), 150u);
  std::vector<std::string> missing;
  for (const std::string& text : shown.texts())
  {
    try
    {
      table->get(text);
    }
    catch (const Tavlin::Test::Fatal_error&)
    {
      missing.push_back(text);
    }
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(Sample_game, its_first_room_is_drawn)
{
  Sample_game game("en_US");
  game.harness.add<System::Time>();
  game.harness.add<System::Interface>().init();
  game.load("yard");
  game.graphic.run();
  const auto pixels = Third_party::Test::read_window();
  pixels.save_png("sample_yard");
  // The window's pixel of a point of the 1920 x 1080 screen, letterboxed.
  const double scale = std::min(pixels.width / 1920.0, pixels.height / 1080.0);
  auto at = [&](int x, int y) {
    return pixels.at(int(x * scale + (pixels.width - 1920 * scale) / 2),
                     int(y * scale + (pixels.height - 1080 * scale) / 2));
  };
  // The bell, the player's coat where she first stands, the follower's
  // brass body beside her and the Keeper's grey coat above his bench's back.
  EXPECT_EQ(at(1500, 560), (SDL_Color{0xd4, 0xa6, 0x40, 255}));
  EXPECT_EQ(at(240, 760), (SDL_Color{0x2f, 0x8f, 0x83, 255}));
  EXPECT_EQ(at(85, 925), (SDL_Color{0xc9, 0x8a, 0x3a, 255}));
  EXPECT_EQ(at(660, 740), (SDL_Color{0x6a, 0x60, 0x70, 255}));
}

// The walkthroughs' feet rule, on every room: each thing that stands on the
// floor (the ladder's hatch too) is found with Mara's feet in the middle of
// its foot, and none at her arrival; a thing above the floor (the bell in its
// shelter, the toolbox on the workbench, the cat on the wall) is never one.
TEST(Sample_game, the_feet_rule_sees_a_walker_in_each_thing_on_the_floor)
{
  const std::map<std::string, std::set<std::string>> standing = {
    {"yard", {"bench", "keeper", "oil_barrel", "lamp_post", "tock"}},
    {"workshop", {"stove", "tock"}},
    {"lamp_room", {"great_lantern", "ladder", "tock"}},
  };
  for (const auto& [room, things] : standing)
  {
    SCOPED_TRACE(room);
    Sample_game game("en_US");
    game.load(room);
    Content& c = game.content;
    EXPECT_TRUE(Tavlin::Test::feet_in_things(c, {"mara"}).empty());
    std::set<std::string> found;
    auto mara = c.get<Component::Absolute_position>("mara", "position");
    for (const auto& handle : c.snapshot("name"))
    {
      const Box foot = Tavlin::Test::footprint(c, handle->entity());
      if (handle->entity() == "mara" || foot.xmax <= foot.xmin)
        continue;
      mara->set(Point((foot.xmin + foot.xmax) / 2, (foot.ymin + foot.ymax) / 2));
      for (const auto& in : Tavlin::Test::feet_in_things(c, {"mara"}))
        if (in.thing == handle->entity())
          found.insert(in.thing);
    }
    EXPECT_EQ(found, things);
  }
}

TEST(Sample_game, a_new_game_plays_its_opening_scene)
{
  Sample_game game("en_US");
  game.harness.add<System::Time>();
  game.harness.add<System::Logic>();
  game.harness.add<System::Animation>();
  game.harness.add<System::Interface>().init();
  game.harness.frame();
  auto status = game.content.get<Component::Status>(GAME_STATUS);
  EXPECT_TRUE(status->is(Status::cutscene));
  // Twenty seconds later the scene is over and the player has the controls.
  game.harness.frames(100, 0.2);
  EXPECT_EQ(game.content.value<Text>("Game", "current_room"), "yard");
  EXPECT_TRUE(status->is(Status::idle));
  EXPECT_FALSE(game.content.get<Component::Action>("start", "action")->on());
}

TEST(Sample_game, a_saved_game_loads_back_as_it_was)
{
  Sample_game game("fr_FR");
  game.harness.add<System::Time>();
  game.harness.add<System::Interface>().init();
  game.harness.add<System::Logic>();
  Content& c = game.content;
  auto inventory = c.get<Component::Inventory>("Game", "inventory");
  // As the opening scene leaves them: Mara is the player, Tock follows.
  c.set<Text>("Player", "name", "mara");
  c.set<Text>("Follower", "name", "tock");
  game.load("workshop");
  c.get<Text>("oil_can", "state")->set("inventory_full");
  inventory->add("oil_can");
  game.load("yard");
  ASSERT_TRUE(game.has("oil_can:image"));
  c.get<Text>("keeper", "state")->set("awake");
  c.get<Component::Simple<int>>("bell_rings", "value")->set(3);
  c.set<Text>("Savegame", "id", "5");
  c.emit("Game", "save");
  game.io.run();
  ASSERT_TRUE(c.request<Component::Base>("Save_5", "info"));

  game.load("workshop");
  c.get<Text>("oil_can", "state")->set("on_shelf");
  inventory->remove("oil_can");
  c.set<Text>("Savegame", "id", "5");
  c.emit("Game", "load");
  c.emit("Game", "reset");
  game.io.run();
  EXPECT_EQ(c.value<Text>("Game", "current_room"), "yard");
  EXPECT_EQ(c.value<Text>("Game", "new_room_origin"), "Saved_game");
  EXPECT_EQ(c.value<Text>("keeper", "state"), "awake");
  EXPECT_EQ(c.value<Component::Simple<int>>("bell_rings", "value"), 3);
  EXPECT_EQ(c.value<Text>("oil_can", "state"), "inventory_full");
  EXPECT_EQ(inventory->data(), std::vector<std::string>{"oil_can"});
  EXPECT_EQ(c.value<Text>("Player", "name"), "mara");
  // The global entities are read again by the full reset.
  EXPECT_TRUE(game.has("soak_wick:action"));
  EXPECT_TRUE(game.has("notice:image"));
}

// In French, with a long controller name, every text of the settings,
// controls and confirmation menus lies inside the 480-pixel panel and clear
// of its row's arrows; each menu is kept as menu_fr_<menu>.png in the build
// folder.
TEST(Sample_game, menu_texts_fit_their_panel_in_french)
{
  // Other tests of the game may have left a save behind.
  Sample_game game("fr_FR", true);
  Content& c = game.content;
  game.harness.add<System::Interface>().init();
  c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(Input_mode::gamepad);
  c.set<Text>("Gamepad", "id", std::string("Gamepad(1118:654)"));
  c.set<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad",
                                         Gamepad_info(0x045e, 0x028e, "Xbox 360 Controller"));
  game.harness.add<System::Menu>().init();
  game.load("yard");
  const double left = c.get<Component::Position>("Menu", "reference")->value().x();
  const double right = left + 480;
  for (const std::string menu : {"Settings", "Controls", "Wanna_load", "New_game"})
  {
    SCOPED_TRACE(menu);
    c.get<Component::Status>(GAME_STATUS)->push(Status::in_menu);
    c.set<Text>("Menu", "create", menu);
    game.harness.frames(2);
    auto tree = c.get<Component::Menu>(menu, "menu");
    std::vector<Box> arrows;
    std::vector<std::pair<std::string, Box>> texts;
    tree->apply([&](const std::shared_ptr<Component::Image>& image) {
      const std::string& name = image->entity();
      const Point p = c.get<Component::Position>(name, "position")->value();
      const double s = image->scale();
      const Box box{p.x() - image->origin().x() * s, p.y() - image->origin().y() * s,
                    p.x() + (image->width() - image->origin().x()) * s,
                    p.y() + (image->height() - image->origin().y()) * s};
      if (name.ends_with("_arrow"))
        arrows.push_back(box);
      else if (image->z() == Depth::menu_text && !name.ends_with("_icon"))
        texts.emplace_back(name, box);
    });
    EXPECT_FALSE(texts.empty());
    for (const auto& [name, box] : texts)
    {
      EXPECT_GE(box.xmin, left) << name;
      EXPECT_LE(box.xmax, right) << name;
      for (const Box& arrow : arrows)
        EXPECT_TRUE(box.xmax <= arrow.xmin || box.xmin >= arrow.xmax || box.ymax <= arrow.ymin ||
                    box.ymin >= arrow.ymax)
          << name;
    }
    const auto pixels = Third_party::Test::read_window();
    pixels.save_png("menu_fr_" + menu);
    if (menu == "Controls")
    {
      // No white of its texts right of the panel, on the texts' lines.
      const double scale = std::min(pixels.width / 1920.0, pixels.height / 1080.0);
      const SDL_Color white{255, 255, 255, 255};
      int beyond = 0;
      for (const auto& [name, box] : texts)
        if (name.starts_with("Controls_text"))
          for (int y = int(box.ymin); y < int(box.ymax); ++y)
            for (int x = int(right); x < 1920; ++x)
              beyond += pixels.at(int(x * scale), int(y * scale)) == white;
      EXPECT_EQ(beyond, 0);
    }
    c.set<Text>("Menu", "delete", menu);
    c.get<Component::Status>(GAME_STATUS)->pop();
    game.harness.frame();
  }
}

namespace
{

bool overlap(const Box& a, const Box& b)
{
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

bool inside(const Box& ink, const Box& room)
{
  return ink.xmin >= room.xmin && ink.ymin >= room.ymin && ink.xmax <= room.xmax && ink.ymax <= room.ymax;
}

// The lines a text is written on, the blank ones left out.
std::size_t written_lines(const std::string& text)
{
  std::size_t lines = 0;
  std::size_t start = 0;
  for (std::size_t end = 0; end != std::string::npos; start = end + 1)
  {
    end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    lines += line.find_first_not_of(' ') != std::string::npos;
  }
  return lines;
}

std::string without_blanks(std::string text)
{
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

std::string described(const Tavlin::Test::Drawn_text& text)
{
  const Box& ink = text.ink;
  return text.entity + " \"" + text.text + "\" at (" + std::to_string(int(ink.xmin)) + ", "
         + std::to_string(int(ink.ymin)) + ") to (" + std::to_string(int(ink.xmax)) + ", "
         + std::to_string(int(ink.ymax)) + ")";
}

const Box screen{0, 0, 1920, 1080};
// What a panel's texts keep from the screen's edges and from their frames.
constexpr double margin = 24;

Box deflated(const Box& box, double by)
{
  return Box{box.xmin + by, box.ymin + by, box.xmax - by, box.ymax - by};
}

// Where an image of the store is drawn on the screen.
Box drawn_box(const Content& c, const std::string& entity)
{
  auto image = c.get<Component::Image>(entity, "image");
  const Point p = c.get<Component::Position>(entity, "position")->value();
  const double s = image->scale();
  const double left = p.x() - image->origin().x() * s;
  const double top = p.y() - image->origin().y() * s;
  return Box{left, top, left + image->width() * s, top + image->height() * s};
}

// The texts of one screen read whole and apart: each inside the screen, and
// inside its panel when it is one of the panel's; none cut short with "…";
// each of its lines parted from the next; no two inked over each other.
void expect_readable(const std::vector<Tavlin::Test::Drawn_text>& texts,
                     const std::set<std::string>& in_panel = {}, const Box& panel = screen)
{
  for (const auto& text : texts)
  {
    SCOPED_TRACE(described(text));
    EXPECT_TRUE(inside(text.ink, screen));
    if (in_panel.contains(text.entity))
    {
      EXPECT_TRUE(inside(text.ink, panel));
    }
    EXPECT_FALSE(text.text.ends_with("\u2026"));
    EXPECT_EQ(text.lines.size(), written_lines(text.text));
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(overlap(texts[i].ink, texts[j].ink))
        << described(texts[i]) << " over " << described(texts[j]);
}

// The texts the screen shows: all but the closed bag's label, which waits
// wholly below the screen until the bag opens. Any other text there is one
// the player cannot read.
std::vector<Tavlin::Test::Drawn_text> on_screen(const std::vector<Tavlin::Test::Drawn_text>& texts)
{
  std::vector<Tavlin::Test::Drawn_text> kept;
  std::copy_if(texts.begin(), texts.end(), std::back_inserter(kept), [&](const auto& text) {
    return text.entity != "Inventory_label" || overlap(text.ink, screen);
  });
  return kept;
}

std::vector<Tavlin::Test::Drawn_text> drawn_from(const std::vector<Tavlin::Test::Drawn_text>& texts,
                                                 const std::string& prefix)
{
  std::vector<Tavlin::Test::Drawn_text> kept;
  std::copy_if(texts.begin(), texts.end(), std::back_inserter(kept),
               [&](const auto& text) { return text.entity.starts_with(prefix); });
  return kept;
}

void expect_faces_and_names_clear(const Content& c, const std::string& when)
{
  for (const auto& covered : Tavlin::Test::faces_and_names_covered(c))
    ADD_FAILURE() << covered.described() << " " << when;
}

// Nothing covers a face or a name where the player can stand in the room
// shown, at the normal and the largest interface size. Mara stands at the
// view point of each thing she can use there, Tock beside her as he
// follows: the touch screen's labels of the things near her, the pointer
// over that thing at five points of its picture, and, at the largest size,
// the line said by each character of the room. At the largest size the
// first of them are kept as faces_<language>_<room>_<what>.png.
void expect_faces_and_names_clear_in_room(Sample_game& game, System::Logic& logic, const std::string& line)
{
  Content& c = game.content;
  auto& harness = game.harness;
  const std::string room = c.value<Text>("Game", "current_room");
  const auto room_width = double(c.get<Component::Image>("background", "image")->width());
  std::vector<std::string> things;
  std::vector<std::string> speakers;
  for (const auto& handle : c.snapshot("view"))
  {
    const std::string& e = handle->entity();
    const auto image = c.request<Component::Image>(e, "image");
    if (!c.request<Component::Base>(e, "label"))
      continue;
    if (c.request<Component::Base>(e, "group"))
      speakers.push_back(e);
    if (image && image->on() && e != "mara" && e != "tock"
        && !c.value<Text>(e, "state", "").starts_with("inventory"))
      things.push_back(e);
  }
  const auto mode = c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const Input_mode played = mode->value();
  auto play_by = [&](Input_mode device) {
    mode->set(device);
    c.emit("Input_mode", "changed");
    harness.frame();
  };
  auto mara = c.get<Component::Position>("mara", "position");
  const Point arrival = mara->value();
  for (const double scale : {1.0, 2.0})
  {
    Tavlin::Test::set_interface_scale(c, scale);
    c.emit("Interface", "force_refresh");
    harness.frame();
    for (const std::string& thing : things)
    {
      const std::string at = "with Mara at the view of " + thing + " at interface scale " + std::to_string(scale);
      const bool kept = scale == 2.0 && thing == things.front();
      auto keep = [&](const std::string& what) {
        if (kept)
          harness.screenshot("faces_" + c.value<Text>(GAME_CURRENT_LOCALE) + "_" + room + "_" + what);
      };
      const Point view = c.value<Component::Position>(thing, "view");
      c.get<Component::Position>(CAMERA_POSITION)->set(Point(std::clamp(view.x() - 960, 0.0, room_width - 1920), 0));
      mara->set(view);
      harness.frame();
      logic.follow("tock");
      if (auto path = c.request<Component::Path>("tock", "path"))
      {
        c.get<Component::Position>("tock", "position")->set((*path)[path->size() - 1]);
        c.remove("tock", "path");
      }

      std::vector<std::string> near;
      for (const std::string& other : things)
      {
        const Vector apart(view, c.value<Component::Position>(other, "view"));
        const double reach = c.value<Component::Simple<double>>(other, "reach_factor", 1.0);
        if (std::abs(apart.x()) <= 250 * reach && std::abs(apart.y()) <= 100 * reach)
          near.push_back(other);
      }
      play_by(Input_mode::touchscreen);
      c.set<Component::Vector>("Interface", "active_objects", near);
      harness.frames(3, 0.1);
      expect_faces_and_names_clear(c, "as the touch screen offers them " + at);
      keep("near");
      c.remove("Interface", "active_objects");

      play_by(Input_mode::mouse);
      const auto image = c.get<Component::Image>(thing, "image");
      const Box box = Tavlin::Test::Drawn_place(c, *image, *c.get<Component::Position>(thing, "position"))
                        .rectangle(*image);
      for (const auto& [fx, fy] : {std::pair{0.5, 0.5}, {0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}})
      {
        c.get<Component::Position>(CURSOR_POSITION)->set(
          Point(box.xmin + fx * (box.xmax - box.xmin), box.ymin + fy * (box.ymax - box.ymin)));
        c.set<Text>("Interface", "active_object", thing);
        harness.frame();
        expect_faces_and_names_clear(c, "under the pointer " + at);
        if (fx == 0.5)
          keep("pointer");
      }
      c.remove("Interface", "active_object");
      harness.frame();

      if (scale == 1.0)
        continue;
      for (const std::string& speaker : speakers)
      {
        auto action = c.set<Component::Action>("Probe", "action");
        action->add("talk", {speaker, line});
        action->launch();
        logic.run();
        harness.frame();
        expect_faces_and_names_clear(c, "said by " + speaker + " " + at);
        keep("said_by_" + speaker);
      }
      for (int i = 0; c.remove("Comment_" + std::to_string(i), "image", true); ++i)
        ;
    }
  }
  Tavlin::Test::set_interface_scale(c, 1.0);
  c.emit("Interface", "force_refresh");
  mara->set(arrival);
  play_by(played);
}

} // namespace

// The reading of a screen's texts: a text wholly off the screen is no text
// the player reads, the closed bag's label aside.
TEST(Screen_texts, a_text_wholly_off_the_screen_is_not_readable)
{
  const Box below{10, 1090, 90, 1120};
  EXPECT_TRUE(on_screen({{"Inventory_label", "Bag", below, {below}}}).empty());
  EXPECT_NONFATAL_FAILURE(expect_readable(on_screen({{"Settings_title", "Settings", Box{10, 1090, 90, 1120},
                                                      {Box{10, 1090, 90, 1120}}}})),
                          "inside(text.ink, screen)");
}

// Every text the sample game shows, in each language, played by gamepad:
// the opening title, its lines said by the player at either edge of the view
// and by the hint voice, its notices, the dialog's choices, the labels and
// hints of the room, and every menu, the lists full of saves. Each reads
// whole, apart from the others and inside the screen and its panel; the
// screens are kept as texts_<language>_<what>.png.
TEST(Sample_game, every_text_reads_whole_apart_and_inside_the_screen)
{
  for (const std::string language : {"en_US", "fr_FR"})
  {
    SCOPED_TRACE(language);
    // A new player, without the lamp room's autosave of the other language.
    const Third_party::SDL_file::Fresh_per_user_folder per_user;
    Sample_game game(language, true);
    Content& c = game.content;
    auto& harness = game.harness;
    auto& ui = harness.add<System::Interface>();
    ui.init();
    c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(Input_mode::gamepad);
    c.set<Text>("Gamepad", "id", std::string("Gamepad(1118:654)"));
    c.set<Component::Simple<Gamepad_info>>("Gamepad(1118:654)", "gamepad",
                                           Gamepad_info(0x045e, 0x028e, "Xbox 360 Controller"));
    harness.add<System::Menu>().init();
    auto& logic = harness.add<System::Logic>();
    harness.add<System::Animation>();
    const Shown_texts shown(game.io);
    auto status = c.get<Component::Status>(GAME_STATUS);
    auto keep = [&](const std::string& what) {
      harness.frame();
      harness.screenshot("texts_" + language + "_" + what);
    };
    // The step run, and its texts placed by the interface's layout.
    auto run = [&](const std::string& function, const std::vector<std::string>& args) {
      auto action = c.set<Component::Action>("Probe", "action");
      action->add(function, args);
      action->launch();
      logic.run();
      ui.lay_out();
    };

    // The opening scene's title, then the room as the scene leaves it.
    game.load("yard");
    ASSERT_TRUE(harness.wait_until([&] { return c.get<Component::Image>("yard_title", "image")->on(); }));
    harness.frames(10, 0.2);
    keep("title");
    const auto title = drawn_from(harness.drawn_texts(), "yard_title");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(without_blanks(title[0].text), without_blanks(game.translated("Lantern Yard, at dusk")));
    EXPECT_TRUE(inside(title[0].ink, deflated(screen, margin))) << described(title[0]);
    expect_readable(on_screen(harness.drawn_texts()));
    ASSERT_TRUE(harness.wait_until([&] { return status->is(Status::idle); }, 300, 0.1));
    auto quiet = [&] { harness.frames(2, 30); };
    quiet();
    keep("room");
    expect_readable(on_screen(harness.drawn_texts()));

    // Speech, whole and line under line, the longest kept on screen.
    auto player = c.get<Component::Absolute_position>("mara", "position");
    std::string longest;
    for (const double x : {60.0, 1860.0})
    {
      player->set(Point(x, 950));
      for (const std::string& line : shown.said())
        for (const char* who : {"mara", "Hinter"})
        {
          SCOPED_TRACE(std::string(who) + " at " + std::to_string(x) + ": " + line);
          run("talk", {who, line});
          const auto lines = drawn_from(harness.drawn_texts(), "Comment_");
          ASSERT_FALSE(lines.empty());
          std::string joined;
          for (std::size_t i = 0; i < lines.size(); ++i)
            joined += drawn_from(lines, "Comment_" + std::to_string(i)).front().text;
          EXPECT_NE(without_blanks(joined).find(without_blanks(game.translated(line))), std::string::npos)
            << joined;
          expect_readable(lines);
          if (longest.empty() || game.translated(line).size() > game.translated(longest).size())
            longest = line;
        }
    }
    run("talk", {"mara", longest});
    keep("speech");
    quiet();

    // Every notice, with the news of each thing taken in its room, four at
    // a time as a busy moment brings them.
    auto notices_of = [&](const std::vector<std::function<void()>>& shows, const std::string& what) {
      for (std::size_t first = 0; first < shows.size(); first += 4)
      {
        // Only those shown for a while go.
        harness.frame(0.5);
        c.emit("Game", "clear_notifications");
        harness.frames(4, 0.5);
        const std::size_t last = std::min(first + 4, shows.size());
        for (std::size_t i = first; i < last; ++i)
          shows[i]();
        // Faded in.
        harness.frames(3, 0.2);
        const auto texts = harness.drawn_texts();
        const auto drawn = drawn_from(texts, "Notification_");
        std::string names;
        for (const auto& notice : drawn)
          names += described(notice) + "; ";
        EXPECT_EQ(drawn.size(), last - first) << names;
        // Whole, on as many lines as its room asks for.
        for (const auto& notice : drawn)
          EXPECT_EQ(without_blanks(notice.text), without_blanks(c.value<Text>(notice.entity, "notification")));
        expect_readable(on_screen(texts));
        if (first == 0 && !what.empty())
          keep(what);
      }
    };
    std::vector<std::function<void()>> notices;
    for (const std::string& notice : shown.notices())
      notices.push_back([&, notice] { run("notify", {notice, "30"}); });
    for (const char* achievement : {"ACH_OIL", "ACH_KEEPER", "ACH_END", "ACH_QUICK"})
      notices.push_back([&, achievement] { run("notify", {achievement}); });
    notices_of(notices, "notices");
    // What the player is told of the per-user files, each with its file's
    // name, the longest names the files take.
    auto interface_text = [&](const char* id) { return game.translated(c.value<Text>(id, "text")); };
    std::vector<std::function<void()>> file_notices;
    for (const std::string& notice :
         {"(Auto) " + interface_text("Save_kept") + " (save_auto.yaml)",
          interface_text("Settings_kept") + " (config.yaml)",
          interface_text("Kept_as") + " save_auto.yaml.tmp.damaged.999.", interface_text("Already_running"),
          interface_text("Save_failed") + " (save_auto.yaml) " + interface_text("Save_failed_in_the_way")})
      file_notices.push_back([&, notice] {
        auto told = c.request<Component::Vector>("Player_files", "notices");
        std::vector<std::string> texts = told ? told->value() : std::vector<std::string>{};
        texts.push_back(notice);
        c.set<Component::Vector>("Player_files", "notices", texts);
      });
    notices_of(file_notices, "file_notices");
    // Each room, entered as the player enters it.
    for (const auto& [room, arrival] : {std::pair{"workshop", "from_yard"},
                                        std::pair{"lamp_room", "from_yard"},
                                        std::pair{"yard", "from_workshop"}})
    {
      SCOPED_TRACE(room);
      run("load", {room, arrival});
      ASSERT_TRUE(harness.wait_until(
        [&, room = room] { return c.value<Text>("Game", "current_room") == room && status->is(Status::idle); },
        300, 0.1));
      quiet();
      // Every label of the room that the view shows, at once, as the pad
      // offers them (the follower's only where it covers none).
      std::vector<std::string> labelled;
      for (const auto& handle : c.snapshot("label"))
      {
        const std::string& object = handle->entity();
        const auto label = Component::cast<Component::Position>(handle);
        if (!label)
          continue;
        const Point at = View{c.value<Component::Position>(CAMERA_POSITION),
                              c.value<Component::Simple<double>>(CAMERA_ZOOM)}
                           .to_screen(label->value());
        const auto image = c.request<Component::Image>(object, "image");
        if (image && image->on() && c.request<Text>(object, "name")
            && !c.value<Text>(object, "state", "").starts_with("inventory")
            && object != c.value<Text>("Follower", "name") && inside(Box{at.x(), at.y(), at.x(), at.y()}, screen))
          labelled.push_back(object);
      }
      std::sort(labelled.begin(), labelled.end());
      ASSERT_FALSE(labelled.empty());
      c.set<Text>("Interface", "active_object", labelled.front());
      c.set<Component::Vector>("Interface", "active_objects", labelled);
      harness.frames(10, 0.1);
      keep(std::string("labels_") + room);
      EXPECT_EQ(drawn_from(harness.drawn_texts(), labelled.front() + "_label").size(), 1u);
      expect_readable(on_screen(harness.drawn_texts()));
      expect_faces_and_names_clear(c, "as the pad offers them");
      c.remove("Interface", "active_objects");
      c.remove("Interface", "active_object");
      harness.frames(10, 0.1);
      std::vector<std::function<void()>> taken;
      for (const auto& [object, state] : shown.taken())
        if (!c.value<Text>(object, "state", "inventory").starts_with("inventory"))
          taken.push_back([&, object = object, state = state] { run("set", {object, state}); });
      notices_of(taken, "");
      expect_faces_and_names_clear_in_room(game, logic, longest);
    }
    c.emit("Game", "clear_notifications");
    harness.frames(4, 0.5);

    // The dialog's choices, all offered at once.
    c.set<Component::Vector>("Dialog", "choices",
                             std::vector<std::string>(shown.choices().begin(), shown.choices().end()));
    status->push(Status::dialog);
    // What the pad showed before fades out first.
    harness.frames(20, 1.0 / 60);
    keep("choices");
    // Below the faces, they may scroll in their band: each read as the
    // player scrolls down to it.
    std::set<std::string> read;
    for (int scrolls = 0; scrolls < 10 && read.size() < shown.choices().size(); ++scrolls)
    {
      const Box band = drawn_box(c, "Dialog_choice_background");
      for (const auto& choice : drawn_from(harness.drawn_texts(), "Dialog_choice_"))
      {
        EXPECT_TRUE(inside(choice.ink, deflated(screen, margin))) << described(choice);
        EXPECT_GE(choice.ink.ymin, band.ymin + margin) << described(choice);
        read.insert(choice.entity.substr(0, choice.entity.rfind('_')));
      }
      expect_readable(on_screen(harness.drawn_texts()));
      c.emit("Dialog_scroll_down", "pressed");
      harness.frames(2, 1.0 / 60);
    }
    EXPECT_EQ(read.size(), shown.choices().size());
    status->pop();
    c.emit("Dialog", "clean");
    harness.frames(2);

    // Every menu and box, the lists full of saves.
    const auto panel_image = c.get<Component::Image>("Menu_background", "image");
    const Point centre = c.get<Component::Position>("Menu_background", "position")->value();
    const Box panel{centre.x() - panel_image->origin().x() * panel_image->scale(),
                    centre.y() - panel_image->origin().y() * panel_image->scale(),
                    centre.x() + (panel_image->width() - panel_image->origin().x()) * panel_image->scale(),
                    centre.y() + (panel_image->height() - panel_image->origin().y()) * panel_image->scale()};
    const std::array<std::pair<const char*, double>, 3> games{
      {{"The Lamp Room", 59}, {"The Yard", 3900}, {"The Workshop", 45000}}};
    for (std::size_t i = 0; i < Config::save_ids.size(); ++i)
      c.set<Files::Save_slots::Save_info>("Save_" + Config::save_ids[i], "info",
                                        std::make_tuple(std::string(games[i % 3].first), games[i % 3].second,
                                                        std::int64_t(1700000000)));
    c.emit("Saves", "have_changed");
    c.set<Component::Vector>("phone_numbers", "list",
                             std::vector<std::string>{"keeper_phone", "guild_phone"});
    c.set<Component::Variable>("Message", "text", c.get<Text>("guild_message", "text"));
    // The panel's frame is drawn 14 pixels in from its edge, a bar's 4.
    const Box panel_frame = deflated(panel, 14);
    auto check_menu = [&](const std::string& menu, const std::string& what) {
      SCOPED_TRACE(menu);
      ASSERT_EQ(c.value<Text>("Game", "current_menu"), menu);
      keep(what);
      std::set<std::string> in_panel;
      std::vector<Box> bars;
      c.get<Component::Menu>(menu, "menu")->apply([&](const std::shared_ptr<Component::Image>& image) {
        in_panel.insert(image->entity());
        if (image->entity().ends_with("_button") && image->width() == 480)
          bars.push_back(drawn_box(c, image->entity()));
      });
      const auto texts = on_screen(harness.drawn_texts());
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                              [&](const auto& text) { return in_panel.contains(text.entity); }));
      expect_readable(texts, in_panel, panel);
      for (const auto& text : texts)
      {
        SCOPED_TRACE(described(text));
        // The bag's tab hangs on the screen's corner; it is no panel.
        if (text.entity == "Inventory_label")
          continue;
        if (text.entity.starts_with("Notification_"))
        {
          // Clear of the panel, by as much as a text keeps from a frame.
          EXPECT_LE(drawn_box(c, text.entity + "_back").xmax, panel.xmin - margin);
          continue;
        }
        EXPECT_TRUE(inside(text.ink, deflated(screen, margin)));
        if (!in_panel.contains(text.entity))
          continue;
        EXPECT_TRUE(inside(text.ink, deflated(panel_frame, margin)));
        const Point middle((text.ink.xmin + text.ink.xmax) / 2, (text.ink.ymin + text.ink.ymax) / 2);
        for (const Box& bar : bars)
          if (inside(Box{middle.x(), middle.y(), middle.x(), middle.y()}, bar))
          {
            EXPECT_TRUE(inside(text.ink, Box{bar.xmin + 4 + margin, bar.ymin, bar.xmax - 4 - margin, bar.ymax}));
          }
      }
      // A list's rows: each title over its lower line, the two nearer each
      // other than to the next row.
      std::vector<std::pair<Box, Box>> rows;
      for (const auto& row : drawn_from(texts, menu + "_"))
        if (row.entity.ends_with("_slot"))
        {
          const std::string id = row.entity.substr(0, row.entity.size() - 5);
          const auto lower = drawn_from(texts, id + "_info");
          ASSERT_EQ(lower.size(), 1u) << id;
          rows.emplace_back(row.ink, lower.front().ink);
        }
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.ymin < b.first.ymin; });
      for (std::size_t i = 0; i + 1 < rows.size(); ++i)
      {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto& [title, lower] = rows[i];
        const double within = lower.ymin - title.ymax;
        const double between = rows[i + 1].first.ymin - lower.ymax;
        EXPECT_GT(within, 0);
        EXPECT_LT(2 * within, between);
      }
    };
    // Opened, once the hints it replaces have faded out.
    auto open = [&](const std::string& menu) {
      status->push(Status::in_menu);
      c.set<Text>("Menu", "create", menu);
      harness.frames(4, 0.25);
    };
    auto close = [&](const std::string& menu) {
      c.set<Text>("Menu", "delete", menu);
      status->pop();
      harness.frames(2);
    };
    for (const std::string menu : {"Exit", "Settings", "Save", "Load", "Wanna_save", "Wanna_load", "New_game",
                                   "Saved", "Phone", "Message", "End"})
    {
      open(menu);
      check_menu(menu, menu);
      close(menu);
    }
    // A save that could not be written, for want of room.
    open("Saved");
    c.set<Text>("Saves", "failure", game.io.saves().save_failure_message("1", {File_failure::Cause::system, ENOSPC, "No space left on device"}));
    c.emit("Saves", "write_failed");
    harness.frames(2);
    check_menu("Save_failed", "Save_failed");
    close("Save_failed");
    // Quit, when neither the autosave nor the settings could be written,
    // once the notices that the main menu clears have faded.
    open("Exit");
    harness.frames(4, 0.25);
    c.set<Text>("Saves", "failure",
                game.io.saves().save_failure_message("auto", {File_failure::Cause::in_the_way, EEXIST, "Can't move it aside: no free name"}) + "\n"
                  + interface_text("Settings_failed") + " (config.yaml)\n" + interface_text("Save_failed_permission"));
    c.emit("Game", "quit_failed");
    harness.frames(2);
    check_menu("Quit_failed", "Quit_failed");
    close("Quit_failed");
    // The controls of each way to play.
    for (const auto& [mode, name] : {std::pair{Input_mode::mouse, "mouse"},
                                     std::pair{Input_mode::touchscreen, "touch"},
                                     std::pair{Input_mode::gamepad, "gamepad"}})
    {
      c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(mode);
      c.emit("Input_mode", "changed");
      harness.frames(2);
      open("Controls");
      check_menu("Controls", std::string("Controls_") + name);
      close("Controls");
    }

    // At the normal and the Large size: the bag open by mouse with its first
    // item's verbs up, their labels clear of the bag's tab; and the end
    // panel with two achievements beside it.
    c.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE)->set(Input_mode::mouse);
    c.emit("Input_mode", "changed");
    const std::vector<std::string> bag = c.get<Component::Inventory>("Game", "inventory")->data();
    ASSERT_FALSE(bag.empty());
    for (const int size : {6, 9})
    {
      SCOPED_TRACE(size);
      Tavlin::Test::set_interface_scale(c, size / 6.0);
      c.emit("Interface", "reinit");
      c.emit("Interface", "force_refresh");
      // The bag opened, then its first item clicked.
      status->push(Status::in_inventory);
      harness.frames(4, 0.25);
      c.set<Text>("Interface", "action_choice_target", bag.front());
      status->push(Status::inventory_action);
      harness.frames(4, 0.25);
      keep("bag_" + std::to_string(size));
      for (const char* verb : {"combine", "look", "use"})
        for (const char* tab : {"Inventory_label_background", "Chamfer"})
          EXPECT_FALSE(overlap(drawn_box(c, bag.front() + "_" + verb + "_label_back"), drawn_box(c, tab)))
            << verb << " over " << tab;
      expect_readable(on_screen(harness.drawn_texts()));
      status->pop();
      status->pop();
      harness.frames(4, 0.25);

      // Whatever notice is up ends first: the two below are built at this size.
      for (const auto& notice : c.snapshot("notification"))
        c.emit(notice->entity(), "end_notification");
      harness.frames(4, 0.5);
      open("End");
      for (const char* achievement : {"ACH_END", "ACH_QUICK"})
      {
        const std::string e = "Notification_" + std::to_string(achievement == std::string("ACH_END") ? 0 : 1);
        c.set<Text>(e, "notification", game.translated("Achievement:") + " "
                                          + game.translated(c.value<Text>(achievement, "text")));
        c.emit(e, "is_achievement");
      }
      harness.frames(3, 0.2);
      check_menu("End", "End_" + std::to_string(size));
      close("End");
    }
  }
}

namespace
{

// The sample game's yard played by the logic and the animation, past the
// start of its opening; each order given as the console gives it, in a frame
// of its own.
struct Playing_yard
{
  Playing_yard()
  {
    game.harness.add<System::Time>();
    game.harness.add<System::Logic>();
    game.harness.add<System::Animation>();
    game.harness.add<System::Interface>().init();
    game.harness.frame();
    game.harness.frames(75, 0.2);
  }

  void order(const std::string& line)
  {
    game.content.set<Text>("Test", "console_action", line);
    game.harness.frame();
  }
  // A character put down at once where it stands facing right.
  void place(const std::string& who, const Point& at)
  {
    order("move " + who + " " + std::to_string(int(at.x())) + " " + std::to_string(int(at.y())) + " true");
  }

  Sample_game game{"en_US"};
};

} // namespace

// Where Mara stands, Tock, who follows her, stops clear of her and in sight,
// as the walks' feet rule asks: players saw him park behind the oil barrel
// with only his head above the lid, and over Mara's feet; behind the seated
// Keeper, a body drawn in front, he is as hidden as behind a thing.
TEST(Sample_game, the_follower_stops_clear_of_the_player_and_in_sight)
{
  Playing_yard yard;
  Content& c = yard.game.content;
  struct Case
  {
    const char* what;
    Point mara;
    Point tock;
  };
  for (const Case& k : {Case{"behind the barrel", {2100, 790}, {2240, 790}},
                        Case{"too near her", {2500, 1040}, {2606, 1000}},
                        Case{"behind the Keeper on his bench", {980, 960}, {815, 870}}})
  {
    SCOPED_TRACE(k.what);
    yard.place("mara", k.mara);
    yard.place("tock", k.tock);
    yard.game.harness.frames(240);
    for (const auto& out : Tavlin::Test::follower_out_of_place(c))
      ADD_FAILURE() << out.described();
    for (const auto& in : Tavlin::Test::feet_in_things(c, {"mara", "tock"}))
      ADD_FAILURE() << in.described();
  }
}

// The walkthroughs' rule for the bench and the Keeper seated on it, which
// walks pass in front of: it sees Mara put down behind them, her feet above
// the backrest at the floor's depth there, as walks once passed, and nothing
// of her in front of them.
TEST(Sample_game, the_rule_for_the_bench_sees_a_walker_drawn_behind_it_and_the_keeper)
{
  Playing_yard yard;
  Content& c = yard.game.content;
  const auto seen = [&](const char* feet_and_depth) {
    yard.order(std::string("move mara ") + feet_and_depth + " true");
    yard.game.harness.frames(2);
    std::set<std::string> keys;
    for (const auto& behind : Tavlin::Test::walkers_drawn_behind(c, {"mara"}, {"bench", "keeper"}))
      keys.insert(behind.key());
    return keys;
  };
  EXPECT_EQ(seen("700 870 +2535"), (std::set<std::string>{"mara behind bench", "mara behind keeper"}));
  EXPECT_EQ(seen("700 1045 +2960"), std::set<std::string>{});
}

// Mara stops short of Tock's feet and he, standing against her, is sent to
// her side, a walk her body stops at its first step. With nobody moving he
// is sent again only every few seconds, not at every look; once she walks
// off he follows.
TEST(Sample_game, a_follower_stopped_by_a_body_waits_for_someone_to_move)
{
  Playing_yard yard;
  Content& c = yard.game.content;
  yard.place("mara", {2100, 930});
  yard.place("tock", {2300, 930});
  yard.order("goto 2300 930");
  yard.game.harness.frames(600);
  ASSERT_FALSE(c.request<Component::Path>("mara", "path"));
  const Point stood = c.value<Component::Position>("tock", "position");

  // Six seconds: walks sent, each seen as a path that was not there the
  // frame before.
  int sent = 0;
  bool walking = false;
  for (int frame = 0; frame < 360; ++frame)
  {
    yard.game.harness.frame();
    const bool now = c.request<Component::Path>("tock", "path") != nullptr;
    sent += now && !walking;
    walking = now;
  }
  EXPECT_LE(sent, 2);
  EXPECT_EQ(c.value<Component::Position>("tock", "position"), stood);

  yard.order("goto 1700 930");
  yard.game.harness.frames(300);
  EXPECT_GT(distance(c.value<Component::Position>("tock", "position"), stood), 100);
}

// A script sends Mara, then Tock (following nobody), to one spot, he from
// behind her or from her side, at once or once she stands there: they end
// there side by side, neither drawn over the other (each figure the middle
// half of its cell), he at her depth when she stood there first; at no
// frame is one body in the other's.
TEST(Sample_game, two_characters_sent_to_one_spot_stand_side_by_side)
{
  Playing_yard yard;
  Content& c = yard.game.content;
  yard.order("control mara");
  const Point spot(1700, 950);
  const auto walking = [&] {
    return c.request<Component::Path>("mara", "path") || c.request<Component::Path>("tock", "path");
  };
  bool apart = true;
  const auto walk = [&] {
    for (int frame = 0; frame < 600 && apart && (frame < 10 || walking()); ++frame)
    {
      yard.game.harness.frame();
      for (const auto& in : Tavlin::Test::bodies_in_bodies(c))
      {
        ADD_FAILURE() << in.described() << " at frame " << frame;
        apart = false;
      }
    }
  };
  struct Case
  {
    Point tock;
    bool once_she_stands;
  };
  for (const Case& k : {Case{{1700, 820}, false}, Case{{1400, 1040}, false}, Case{{1700, 820}, true}})
  {
    SCOPED_TRACE(to_string(k.tock) + (k.once_she_stands ? " once she stands" : " at once"));
    yard.place("mara", {1500, 950});
    yard.place("tock", k.tock);
    yard.order("goto 1700 950");
    if (k.once_she_stands)
      walk();
    yard.order("goto tock 1700 950");
    walk();
    ASSERT_FALSE(walking());
    const Point mara = c.value<Component::Position>("mara", "position");
    const Point there = c.value<Component::Position>("tock", "position");
    const std::string where = "Mara at " + to_string(mara) + ", Tock at " + to_string(there);
    EXPECT_LT(std::min(distance(mara, spot), distance(there, spot)), 40) << where;
    EXPECT_LT(std::max(distance(mara, spot), distance(there, spot)), 150) << where;
    const Box a = drawn_box(c, "mara_body");
    const Box b = drawn_box(c, "tock_body");
    EXPECT_GE(std::abs(there.x() - mara.x()), (a.xmax - a.xmin + b.xmax - b.xmin) / 4) << where;
    if (k.once_she_stands)
    {
      EXPECT_LT(std::abs(there.y() - mara.y()), 10) << where;
    }
  }
}

// Mara walks round Tock where he stands in her way, or steps into it while
// she walks, stops short of him when sent onto his feet, and he, following
// her, never walks into her: at no frame is one body in the other's.
TEST(Sample_game, nobody_walks_into_anybody)
{
  Playing_yard yard;
  Content& c = yard.game.content;
  struct Case
  {
    const char* what;
    Point mara;
    Point tock;
    Point goal;
    // Where Mara ends, as near as a point snaps to the ground's graph;
    // none when she stops short of him, at the rim of his body, which lies
    // more than 20 pixels from his feet.
    std::optional<Point> ends;
    // Where Tock stands once she has set off, if he moves.
    std::optional<Point> steps_in = std::nullopt;
  };
  for (const Case& k : {Case{"past him", {2100, 930}, {2300, 930}, {2500, 930}, Point(2500, 930)},
                        Case{"he steps into her way", {2100, 930}, {2300, 1040}, {2500, 930}, Point(2500, 930),
                             Point(2330, 930)},
                        Case{"onto his feet", {2100, 930}, {2300, 930}, {2300, 930}, std::nullopt},
                        Case{"he follows her from afar", {2500, 930}, {1700, 930}, {2500, 930}, Point(2500, 930)}})
  {
    SCOPED_TRACE(k.what);
    yard.place("mara", k.mara);
    yard.place("tock", k.tock);
    yard.order("goto " + std::to_string(int(k.goal.x())) + " " + std::to_string(int(k.goal.y())));
    int walked = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
      if (frame == 6 && k.steps_in)
        c.get<Component::Absolute_position>("tock", "position")->set(*k.steps_in);
      yard.game.harness.frame();
      walked += c.request<Component::Path>("mara", "path") || c.request<Component::Path>("tock", "path");
      for (const auto& in : Tavlin::Test::bodies_in_bodies(c))
        ADD_FAILURE() << in.described() << " at frame " << frame;
      if (HasFailure())
        break;
    }
    EXPECT_GT(walked, 0);
    const Point mara = c.value<Component::Position>("mara", "position");
    if (k.ends)
      EXPECT_LT(distance(mara, *k.ends), Component::Ground_map::snap_distance + 1) << to_string(mara);
    else
      EXPECT_GT(distance(mara, k.tock), 20) << to_string(mara);
  }
}
