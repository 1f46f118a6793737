/*
 * Checks how the entity readers turn short YAML texts into components in the store, one kind of
 * entity after another: characters, animations, scenery, windows, texts, integers, sounds, musics,
 * dialogs, code locks and script functions. The tests of the main fixture write their text to a
 * file, hand the parsed document to a reader, then look the components up by entity and component
 * name. Many of those components are worked out when asked for, so a test often changes a scale, a
 * state or a facing and asks again. Refused data are checked by their whole message, which names a
 * line of the text; adding a line to a text therefore shifts the expected numbers. Two tests also
 * read whole rooms from the packed fixture tree, and one builds a game of its own to read an init
 * file.
 */
#include "Files/game_data.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/scene_packages.hpp"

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
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Files/Entity_readers.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

using namespace Tavlin;

namespace Tavlin
{
// Stands in the namespace of Point because GoogleTest finds a PrintTo by argument-dependent
// lookup; in the unnamed namespace below it would not be found and a failed comparison would not
// show the coordinates this way.
void PrintTo(const Point& point, std::ostream* out)
{
  *out << "(" << point.x() << ", " << point.y() << ")";
}
} // namespace Tavlin
using Text = Component::Simple<std::string>;
using Int = Component::Simple<int>;
using Frame = std::tuple<int, int, int>;

namespace
{
// The entity fixture's source tree, packed as the game's packages together
// with the dialog font and the test tones.
Packaged_asset_manager::Packages entity_packages()
{
  // Packed files are named by their path relative to the tree, with forward slashes on every
  // platform, because the data and the readers ask for names such as images/characters/mouth.png.
  Pack::Package_set packages;
  const std::filesystem::path tree = std::string(TAVLIN_SOURCE_DIR) + "/tests/fixtures/packs/entities";
  for (const auto& file : std::filesystem::recursive_directory_iterator(tree))
    if (file.is_regular_file())
      packages.add_file(std::filesystem::relative(file.path(), tree).generic_string(),
                        Tavlin::Test::file_bytes(file.path()));
  // The font is read from the system, so these tests need DejaVu installed at this path. It is
  // packed under the name that the fixture's constructor gives to Dialog:font.
  packages.add_file("fonts/DejaVuSans.ttf",
                    Tavlin::Test::file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  // The three effects share the bytes of one short tone: the tests tell them apart by file name,
  // never by what is heard.
  const std::string tones = TAVLIN_TEST_SOUNDS;
  for (const char* name : {"click", "right", "wrong"})
    packages.add_file(std::string("sounds/effects/") + name + ".ogg",
                      Tavlin::Test::file_bytes(tones + "/short.ogg"));
  for (const char* name : {"left", "right"})
    packages.add_file(std::string("sounds/musics/") + name + ".ogg",
                      Tavlin::Test::file_bytes(tones + "/" + name + ".ogg"));
  return packages.finish();
}

// Flattens the frames to tuples, which compare and print as a whole, so that one expectation
// covers column, row and duration of a full list and shows both lists when they differ.
std::vector<Frame> frames_of(const Component::Animation& animation)
{
  std::vector<Frame> out;
  for (const auto& frame : animation.frames())
    out.emplace_back(frame.column, frame.row, frame.duration);
  return out;
}

// Each step becomes text in the form name:[arguments], for example set:[door, open]. Calls of
// named functions have been expanded by the time an action is read, so the list shows the
// resulting steps and not the func entries.
std::vector<std::string> steps_of(const Component::Action& action)
{
  std::vector<std::string> out;
  for (const auto& step : action)
    out.push_back(step.to_string());
  return out;
}

// A store with a window open, the fixture game's packages, one locale and
// the dialog font; entities are given as YAML texts.
class Entities : public testing::Test
{
protected:
  // The members are initialised before this body runs, so the store and the file system already
  // exist here. The locale, the list of locales and the dialog font are set by hand because no
  // init file is read; drawn texts fail without Dialog:font, as a test below shows.
  Entities()
  {
    Packaged_asset_manager::served().adopt("entities-fixture/", entity_packages());
    io.read_config();
    h.add<System::Graphic>().init();
    content.get<Text>(GAME_CURRENT_LOCALE)->set("fr_FR");
    content.set<Component::Vector>("Game", "available_locales", std::vector<std::string>{"fr_FR"});
    content.set<Component::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 40);
  }

  // The text as a parsed document; the node stays valid until the next call.
  const Third_party::Yaml::Node& yaml(const std::string& text)
  {
    // One fixed name serves every text, which is why all expected messages say entity.yaml. Each
    // call overwrites the file and replaces the parsed document, so a node from an earlier call
    // dangles afterwards.
    const std::string name = "entity.yaml";
    std::ofstream(Third_party::SDL_file::pref_path() + name, std::ios::binary) << text;
    document = std::make_unique<Third_party::Yaml>(name, true);
    // A text that does not parse is reported here, as a failure of its own, rather than only as an
    // odd result of the reader under test.
    EXPECT_TRUE(document->parse());
    return document->root();
  }

  template <typename T = Component::Base>
  std::shared_ptr<T> get(const std::string& entity, const std::string& component)
  {
    return content.get<T>(entity, component);
  }

  // Asks the store for the value at the moment of the call. Anchored positions are worked out
  // then, so calling this again after a change to a scale, a facing or another position shows the
  // new place.
  Point point(const std::string& entity, const std::string& component)
  {
    return content.value<Component::Position>(entity, component);
  }

  // Must stay the first member: content and io are taken from the harness, and members are
  // initialised in the order of their declaration. The document comes last, so it is destroyed
  // before the rest.
  Tavlin::Test::Frame_harness h;
  Content& content = h.content();
  System::File_IO& io = h.add<System::File_IO>();
  std::unique_ptr<Third_party::Yaml> document;
};

// The gaps are given for each facing: dx_right while looking right, dx_left while looking left.
// The order of these lines counts, as two messages below cite the lines of the mouth and the walk.
// Some tests also cut or replace exact pieces of this text, so its spacing must not change alone.
const std::string skin_map = "skin:\n"
                             "  head_move_radius: 4\n"
                             "  mouth: {skin: mouth, dx_right: 5, dx_left: -5, dy: 10}\n"
                             "  head: {skin: head, positions: [a, b, c, d, e], dx_right: 20,"
                             " dx_left: -20, dy: 300}\n"
                             "  walk: {skin: walk}\n"
                             "  idle: {skin: idle, positions: [stand, blink]}\n";
// Kept apart from the map so that a test can give its own looking_right without writing the key
// twice.
const std::string skin = "looking_right: true\n" + skin_map;

std::string character(const std::string& keys, const std::string& skin_text = skin)
{
  return "coordinates: [1000, 800]\nname: Bob\ncolor: 336699\n" + keys + skin_text;
}
} // namespace

// The place set beforehand wins over the coordinates [1000, 800] of the text. The label is
// relative and shrinks with the body: at scale 0.5 its -200 becomes -100, so it moves from y 400
// to y 500.
TEST_F(Entities, a_character_keeps_its_place_and_anchors_label_and_view_to_it)
{
  content.set<Component::Absolute_position>("bob", "position", Point(500, 600), false);
  io.data().entities().read_character("bob", yaml(character("label: [+0, -200]\nview: [+60, 0]\n")));

  EXPECT_EQ(point("bob", "position"), Point(500, 600));
  EXPECT_EQ(point("bob", "label"), Point(500, 400));
  get<Component::Image>("bob_body", "image")->set_scale(0.5);
  EXPECT_EQ(point("bob", "label"), Point(500, 500));

  EXPECT_EQ(point("bob", "view"), Point(560, 600));
  // Row 1 of the head's sheet means facing left. The view's gap of +60 is mirrored then, from 560
  // to 440, without the character being read again.
  get<Component::Animation>("bob_head", "image")->frames().front().row = 1;
  EXPECT_EQ(point("bob", "view"), Point(440, 600));
  // Label and view hold gaps and not places: with the character at the origin they become (0,
  // -100) and (-60, 0), still at half scale and facing left.
  get<Component::Position>("bob", "position")->set(Point(0, 0));
  EXPECT_EQ(point("bob", "view"), Point(-60, 0));
  EXPECT_EQ(point("bob", "label"), Point(0, -100));
}

// The plus sign on the first coordinate is what makes a point relative: [+0, -200] gives (1000,
// 600) from the place (1000, 800), while [0, -200] and [10, +5] are taken as they stand, the
// latter in spite of the plus on its second number.
TEST_F(Entities, character_anchors_without_a_skin)
{
  struct Case
  {
    std::string keys;
    Point label;
    Point view;
  };
  for (const Case& c : std::vector<Case>{
         {"label: [0, -200]\nview: [10, +5]\n", Point(0, -200), Point(10, 5)},
         {"label: [+0, -200]\n", Point(1000, 600), Point(1000, 800)},
       })
  {
    // A place left by the round before would be kept by the next reading, so it is removed to let
    // the coordinates of the text count again.
    content.remove("ann", "position", true);
    io.data().entities().read_character("ann", yaml(character(c.keys, "")));
    EXPECT_EQ(point("ann", "label"), c.label) << c.keys;
    EXPECT_EQ(point("ann", "view"), c.view) << c.keys;
  }
  // Without a view, walking to the character means walking to its place.
  get<Component::Position>("ann", "position")->set(Point(3, 4));
  EXPECT_EQ(point("ann", "view"), Point(3, 4));
  EXPECT_FALSE(content.request<Component::Base>("ann", "image"));

  // The reading itself passes; only asking for the view fails. A relative view needs the facing,
  // which is taken from the head's picture, and a character without a skin has none.
  io.data().entities().read_character("cid", yaml(character("view: [+60, 0]\n", "")));
  EXPECT_FATAL(point("cid", "view"), "Cannot find cid_head:image");
}

// A state already in the store wins, then the first of the listed states, then the word default.
// The rounds share one entity, so its state is removed before each of them and put back only where
// the case names one.
TEST_F(Entities, character_states_flags_and_texts)
{
  struct Case
  {
    std::string keys;
    std::string kept_state;
    std::string state;
  };
  for (const Case& c : std::vector<Case>{
         {"", "", "default"},
         {"states: [seated, standing]\n", "", "seated"},
         {"states: [seated, standing]\n", "standing", "standing"},
       })
  {
    content.remove("dan", "state", true);
    if (!c.kept_state.empty())
      content.set<Text>("dan", "state", c.kept_state);
    io.data().entities().read_character("dan", yaml(character(c.keys, "")));
    EXPECT_EQ(content.value<Text>("dan", "state"), c.state) << c.keys;
  }
  EXPECT_EQ(content.value<Text>("dan", "name"), "Bob");
  // The colour stays text although it looks like a number, so its digits reach the store as
  // written.
  EXPECT_EQ(content.value<Text>("dan", "color"), "336699");
  EXPECT_FALSE(content.value<Component::Boolean>("dan", "uses_2nd_map"));
  EXPECT_FALSE(content.signal("dan", "no_interact"));

  // The presence of no_interact is what counts: written with the value false it still raises the
  // signal, whereas dan, whose text lacks the key, has none.
  io.data().entities().read_character("eve", yaml(character("no_interact: false\nuses_secondary_ground_map: true\n", "")));
  EXPECT_TRUE(content.signal("eve", "no_interact"));
  EXPECT_TRUE(content.value<Component::Boolean>("eve", "uses_2nd_map"));
}

// Reads one character and checks the parts built from its skin. The looked-up body changes with
// the walking flag and the hit box exists only in certain states, so both are fetched again after
// each change.
TEST_F(Entities, a_skin_builds_body_head_mouth_and_a_hit_box_chosen_by_state)
{
  io.data().entities().read_character("bob", yaml(character("")));

  auto mouth = get<Component::Animation>("bob_mouth", "image");
  auto head = get<Component::Animation>("bob_head", "image");
  // Columns come from the data where positions are listed: five for the head, two for the idle
  // body. The mouth lists none and gets 11. Mouth, head and idle body have two rows each, one for
  // each side faced.
  EXPECT_EQ(std::make_pair(mouth->width_subdiv(), mouth->height_subdiv()), std::make_pair(11, 2));
  EXPECT_EQ(std::make_pair(head->width_subdiv(), head->height_subdiv()), std::make_pair(5, 2));
  EXPECT_EQ(content.value<Component::Vector>("bob_idle", "values"),
            (std::vector<std::string>{"stand", "blink"}));
  EXPECT_EQ(content.value<Int>("bob", "head_move_radius"), 4);

  auto idle = get<Component::Animation>("bob_body", "image");
  EXPECT_EQ(std::make_pair(idle->width_subdiv(), idle->height_subdiv()), std::make_pair(2, 2));
  // From here on the name bob_body gives the walking sheet; the idle one fetched above is another
  // component and stays valid in its own variable.
  get<Component::Boolean>("bob", "walking")->set(true);
  auto walk = get<Component::Animation>("bob_body", "image");
  EXPECT_EQ(std::make_pair(walk->width_subdiv(), walk->height_subdiv()), std::make_pair(8, 4));
  // The walk sheet of 16 x 8 pixels has 8 x 4 cells, so a cell is 2 x 2 pixels. The origin is at
  // half its width and at 95 hundredths of its height: (1, 1.9).
  EXPECT_EQ(walk->origin(), Point(1, 1.9));

  // An idle cell of 200 x 400 pixels.
  auto hit_box = get<Component::Image>("bob", "image");
  // Bob is walking at this point, yet the box is sized from the idle cell: 100 is half of its 200
  // pixels. A box taken from the walking cells of 2 x 2 pixels would be far too small to hit.
  EXPECT_EQ(std::make_tuple(hit_box->width(), hit_box->height(), hit_box->z()),
            std::make_tuple(100, 420, 0));
  EXPECT_EQ(hit_box->origin(), Point(50, 399));
  EXPECT_EQ(hit_box->collision(), Collision_type::BOX);
  EXPECT_EQ(hit_box->entity(), "bob");
  // The text lists no states, and then the box exists in the state default but in neither of these
  // two. The loop leaves the state at seated, on which the count of images below depends.
  for (const char* state : {"player", "seated"})
  {
    get<Text>("bob", "state")->set(state);
    EXPECT_FALSE(content.request<Component::Image>("bob", "image")) << state;
  }

  int images = 0;
  get<Component::Group>("bob", "group")->apply([&](const auto&) { ++images; });
  EXPECT_EQ(images, 3); // mouth, head and the walking body; no hit box for "seated"
  EXPECT_EQ(point("bob", "lookat"), Point::right());
  EXPECT_TRUE(get<Component::Position>("bob", "lookat")->is_interface());
}

// An animal's head sits beside its body, on the side it faces: its hit box
// (and the glow drawn from it) reaches over the head there, and turns with
// the character.
TEST_F(Entities, a_hit_box_covers_a_head_beside_the_body_on_the_side_faced)
{
  // The turning of the head and the new origin of the box come about while frames run, so this
  // test needs the time and animation systems that the others do without.
  h.add<System::Time>();
  h.add<System::Animation>();
  // Only the head's gaps are changed: the searched texts hold the 20 of the head, not the 5 of the
  // mouth. Each is 13 characters long, the count given to replace. A gap is subtracted from the
  // body's place, so -70 puts the head 70 pixels to the right.
  std::string cat = skin;
  cat.replace(cat.find("dx_right: 20,"), 13, "dx_right: -70,");
  cat.replace(cat.find("dx_left: -20,"), 13, "dx_left: 70,");
  io.data().entities().read_character("cat", yaml(character("", cat)));
  auto box = get<Component::Image>("cat", "image");
  // The body's middle half (100 of an idle cell of 200) and the head, ten
  // pixels wide, whose middle stands 70 pixels in front.
  EXPECT_EQ(box->width(), 125);
  EXPECT_EQ(box->origin(), Point(50, 399));
  // Left comes first because the cat starts facing right: this way both rounds are real turns,
  // there and back.
  for (const auto& [side, origin] :
       {std::pair{Point::left(), Point(75, 399)}, std::pair{Point::right(), Point(50, 399)}})
  {
    content.set<Component::Absolute_position>("cat", "lookat", side, true);
    // The box was fetched once, before the loop, so the check after these frames also shows that
    // the same component is changed in place.
    h.frames(10);
    EXPECT_EQ(get<Component::Animation>("cat_head", "image")->frames().front().row, side == Point::right() ? 0 : 1);
    EXPECT_EQ(box->origin(), origin);
  }
}

// Bob is read as a global item and must survive two changes of room with his parts, his idle
// values and the anchor of his mouth, while ann, who belongs to the yard, is dropped when the lane
// is read.
TEST_F(Entities, a_global_character_keeps_its_skin_from_room_to_room)
{
  h.add<System::Sound>();
  // The returned node is not needed here; the call is made to fill the document that the next line
  // passes on. The list holds only a name, so the character itself comes from the packed fixture.
  yaml("characters: [bob]\n");
  io.data().read_init_global_items(*document);
  // Taken before any room is read, to be compared with the place found after both.
  const Point mouth = point("bob_mouth", "position");
  io.read_room("yard");
  io.read_room("lane");

  EXPECT_FALSE(content.request<Component::Base>("ann", "name")); // the yard's own character went
  for (const char* part : {"bob_body", "bob_head", "bob_mouth"})
    EXPECT_TRUE(content.request<Component::Image>(part, "image")) << part;
  EXPECT_EQ(content.value<Component::Vector>("bob_idle", "values"),
            (std::vector<std::string>{"stand", "blink"}));
  EXPECT_EQ(point("bob_mouth", "position"), mouth);
}

// With a list, the box exists in the listed states and nowhere else: even default loses it, and
// player, which has no box without a list, gains one. The skin is given without its looking_right
// line because the keys already hold one.
TEST_F(Entities, a_character_may_be_clicked_in_its_listed_states_only)
{
  io.data().entities().read_character("bob", yaml(character("states: [seated, player]\nlooking_right: false\n",
                                          skin_map)));
  for (const auto& [state, clickable] :
       std::vector<std::pair<std::string, bool>>{{"seated", true}, {"player", true}, {"default", false}})
  {
    get<Text>("bob", "state")->set(state);
    EXPECT_EQ(bool(content.request<Component::Image>("bob", "image")), clickable) << state;
  }
  EXPECT_EQ(point("bob", "lookat"), Point::left());
}

TEST_F(Entities, a_skin_without_walk_has_no_body_while_walking)
{
  std::string no_walk = skin;
  // The whole line is cut, with its line break, so that the idle entry follows the head directly
  // and the text stays valid YAML.
  no_walk.erase(no_walk.find("  walk:"), std::string("  walk: {skin: walk}\n").size());
  io.data().entities().read_character("bob", yaml(character("", no_walk)));
  // Only the walking flag brings the gap to light: the reading passes without a walk entry. Once
  // it is set there is no body to be found, and the head, which stands on the body, cannot be
  // placed either.
  get<Component::Boolean>("bob", "walking")->set(true);
  EXPECT_FALSE(content.request<Component::Image>("bob_body", "image"));
  EXPECT_FATAL(point("bob_head", "position"), "Cannot find bob_body:image");
}

// Each part hangs on the one below it, with its gaps scaled by that lower part. The body stands at
// (1000, 800) with scale 0.5, so the head is at 1000 - 20 * 0.5 = 990 and 800 - 300 * 0.5 = 650.
// The mouth hangs on the head, of scale 2: 990 - 5 * 2 = 980 and 650 - 10 * 2 = 630.
TEST_F(Entities, head_and_mouth_stand_on_the_body_by_their_gaps_and_facing)
{
  io.data().entities().read_character("bob", yaml(character("")));
  get<Component::Image>("bob_body", "image")->set_scale(0.5);
  auto head = get<Component::Animation>("bob_head", "image");
  head->set_scale(2);

  EXPECT_EQ(point("bob_head", "position"), Point(990, 650));
  EXPECT_EQ(point("bob_mouth", "position"), Point(980, 630));
  // The head's own movement is added to its gaps and so is subtracted and scaled in the same way:
  // 990 - 4 * 0.5 = 988 and 650 + 2 * 0.5 = 651.
  get<Component::Position>("bob_head_move", "position")->set(Point(4, -2));
  EXPECT_EQ(point("bob_head", "position"), Point(988, 651));
  // Set back to nothing so that the next expectations differ from the first ones by the facing
  // alone.
  get<Component::Position>("bob_head_move", "position")->set(Point(0, 0));

  // Looking left uses dx_left: the head is at 1000 + 20 * 0.5 = 1010 and the mouth at 1010 + 5 * 2
  // = 1020. The heights have no side and stay.
  head->frames().front().row = 1;
  EXPECT_EQ(point("bob_head", "position"), Point(1010, 650));
  EXPECT_EQ(point("bob_mouth", "position"), Point(1020, 630));
}

// A single length means one row. Without a frame list every cell is shown once, row after row, for
// a duration of 1.
TEST_F(Entities, animations_read_their_grid_and_frame_list)
{
  struct Case
  {
    std::string keys;
    int columns, rows;
    std::vector<Frame> frames;
  };
  // In the last case, cells are counted along the rows of a sheet four columns wide: 2x5 shows
  // cell 5 twice, at column 5 - 4 = 1 of row 1, and cell 7 is column 3 of row 1. The duration of 3
  // holds for every frame.
  for (const Case& c : std::vector<Case>{
         {"length: 6\n", 6, 1, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}}},
         {"length: [3, 2]\n", 3, 2, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}}},
         {"length: [4, 2]\nduration: 3\nframes: [0, 2x5, 7]\n", 4, 2,
          {{0, 0, 3}, {1, 1, 3}, {1, 1, 3}, {3, 1, 3}}},
       })
  {
    // The same entity is read in each round, so these checks also show that a new reading replaces
    // the former animation and its frames.
    io.data().entities().read_animation("fire", yaml("coordinates: [100, 200, 7]\nskin: strip\nloop: true\n" + c.keys));
    auto animation = get<Component::Animation>("fire", "image");
    EXPECT_EQ(std::make_pair(animation->width_subdiv(), animation->height_subdiv()),
              std::make_pair(c.columns, c.rows))
      << c.keys;
    EXPECT_EQ(frames_of(*animation), c.frames) << c.keys;
    // Off and unclickable whatever the data say, anchored at its bottom middle.
    EXPECT_FALSE(animation->on());
    EXPECT_EQ(animation->collision(), Collision_type::UNCLICKABLE);
    EXPECT_EQ(animation->origin(), Point(animation->width() / 2.0, animation->height()));
    EXPECT_EQ(animation->z(), 7);
  }
  EXPECT_EQ(point("fire", "position"), Point(100, 200));
}

// Two limits apply in turn: an entry must first be a number within the general range, and only
// then is it compared with the sheet. A sheet of 4 x 2 has the cells 0 to 7, so 8 is the first one
// refused for the sheet.
TEST_F(Entities, animation_frames_outside_the_sheet_empty_or_countless_are_refused)
{
  struct Case
  {
    std::string frames;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
         {"[0, 12]", "Animation fire: frame entry 12 is outside its sheet of 4 x 2 cells (entity.yaml:5)"},
         {"[-1]", "frames: expected a cell from 0 to 268435455, found -1 (entity.yaml:5)"},
         {"[2x8]", "Animation fire: frame entry 2x8 is outside its sheet of 4 x 2 cells (entity.yaml:5)"},
         {"[]", "Animation fire has no frame in its frame list (entity.yaml:5)"},
         {"none", "frames: expected a list, found none (entity.yaml:5)"},
         {"[-2x3]", "frames: expected a number of repeats from 1 to 65535, found -2 in -2x3 (entity.yaml:5)"},
         {"[65536x1]", "frames: expected a number of repeats from 1 to 65535, found 65536 in 65536x1 (entity.yaml:5)"},
         {"[5000000000x1]",
          "frames: expected a number of repeats from 1 to 65535, found 5000000000 in 5000000000x1 (entity.yaml:5)"},
       })
    EXPECT_FATAL(io.data().entities().read_animation("fire", yaml("coordinates: [0, 0, 0]\nskin: strip\nloop: false\n"
                                                "length: [4, 2]\nframes: "
                                                + c.frames + "\n")),
                 c.message);
}

// A frame entry is read by the rules of the data's numbers, each part
// refused at its own line: no text reads as cell 0.
TEST_F(Entities, animation_frames_that_are_no_numbers_are_refused_at_their_line)
{
  struct Case
  {
    std::string entry;
    std::string found;
  };
  // An entry is split at its x before its parts are read, so 0x10 is no hexadecimal 16 but zero
  // repeats of cell 10, refused for the zero. The wording tells two refusals apart: "a whole
  // number" where the part is no plain number, "a number of repeats" where it is one but out of
  // range.
  for (const Case& c : std::vector<Case>{
         {"abc", "a whole number from 0 to 268435455, found abc"},
         {"nan", "a whole number from 0 to 268435455, found nan"},
         {".inf", "a whole number from 0 to 268435455, found .inf"},
         {"\"\"", "a whole number from 0 to 268435455, found nothing"},
         {"1e308", "a whole number from 0 to 268435455, found 1e308"},
         {"1_000", "a whole number from 0 to 268435455, found 1_000"},
         {"0x10", "a number of repeats from 1 to 65535, found 0 in 0x10"},
         {"2xabc", "a whole number from 0 to 268435455, found abc in 2xabc"},
         {"x3", "a whole number from 1 to 65535, found nothing in x3"},
         {"3x", "a whole number from 0 to 268435455, found nothing in 3x"},
       })
    EXPECT_FATAL(io.data().entities().read_animation(
                   "fire", yaml("coordinates: [0, 0, 0]\nskin: strip\nloop: false\nlength: [4, 2]\nframes:\n"
                                "  - 1\n  - " + c.entry + "\n")),
                 "frames: expected " + c.found + " (entity.yaml:7)");
}

// A cell must be at least one pixel wide. Each count is one more than the width of its sheet: 23
// on 22, 17 on 16 and 13 on 12. The message names the picture file and the line on which its skin
// is written.
TEST_F(Entities, sheet_counts_beyond_the_pixels_are_refused)
{
  std::string wide_mouth = skin;
  // The searched text is 12 characters long, the count given to replace, and so is the one for the
  // walk below. Both stay on their own line, so the line numbers of the messages hold.
  wide_mouth.replace(wide_mouth.find("skin: mouth,"), 12, "skin: mouth, size: 23,");
  EXPECT_FATAL(io.data().entities().read_character("bob", yaml(character("", wide_mouth))),
               "Animation images/characters/mouth.png has 23 x 2 cells on a sheet of 22 x 4 pixels (entity.yaml:7)");
  std::string long_walk = skin;
  long_walk.replace(long_walk.find("{skin: walk}"), 12, "{skin: walk, steps: 17}");
  EXPECT_FATAL(io.data().entities().read_character("bob", yaml(character("", long_walk))),
               "Animation images/characters/walk.png has 17 x 4 cells on a sheet of 16 x 8 pixels (entity.yaml:9)");
  EXPECT_FATAL(io.data().entities().read_animation("fire", yaml("coordinates: [0, 0, 0]\nskin: strip\nloop: true\n"
                                              "length: 13\n")),
               "Animation images/animations/strip.png has 13 x 1 cells on a sheet of 12 x 4 pixels (entity.yaml:2)");
}

// Scenery stands on its bottom middle: the tree's origin (15, 60) has half of its width of 30 as
// its x. With states, the picture is looked up by the current state each time it is asked for.
TEST_F(Entities, scenery_shows_one_picture_or_one_per_state)
{
  io.data().entities().read_scenery("tree", yaml("coordinates: [300, 900, 12]\nskin: tree\n"));
  auto tree = get<Component::Image>("tree", "image");
  EXPECT_EQ(std::make_tuple(tree->on(), tree->z(), tree->collision()),
            std::make_tuple(true, 12, Collision_type::UNCLICKABLE));
  EXPECT_EQ(tree->origin(), Point(15, 60));
  EXPECT_EQ(point("tree", "position"), Point(300, 900));

  // Covers three cases in one list: a state with a picture, a state with none and an id given
  // twice. The rock is 20 pixels wide and the tree 30, so the width tells which of the two
  // pictures for small was kept.
  const std::string states = "coordinates: [0, 0, 1]\nstates:\n  - {id: small, skin: rock}\n"
                             "  - {id: gone}\n  - {id: small, skin: tree}\n";
  io.data().entities().read_scenery("rock", yaml(states));
  auto state = get<Text>("rock", "state");
  EXPECT_EQ(state->value(), "small");
  // A state that the reader has just chosen counts as altered; one that it merely finds, as below,
  // is left unmarked.
  EXPECT_TRUE(state->was_altered());
  // A repeated id keeps its first picture.
  EXPECT_EQ(get<Component::Image>("rock", "image")->width(), 20);
  // A state listed without a skin and a state not listed at all end alike: there is no image, and
  // the request comes back empty instead of failing.
  for (const char* shown_nothing : {"gone", "unknown"})
  {
    state->set(shown_nothing);
    EXPECT_FALSE(content.request<Component::Image>("rock", "image")) << shown_nothing;
  }

  // A state left by an earlier visit stays.
  state->set("gone");
  // The mark is cleared first; otherwise the last check could not tell a state left alone from one
  // that the reader had set again.
  state->mark_as_unaltered();
  io.data().entities().read_scenery("rock", yaml(states));
  EXPECT_EQ(get<Text>("rock", "state")->value(), "gone");
  EXPECT_FALSE(get<Text>("rock", "state")->was_altered());
}

// The text gives nothing but a picture; place, depth and visibility are the reader's own. The
// place (960, 540) is the middle of a screen of 1920 x 1080, and it is an interface position.
TEST_F(Entities, a_window_is_centred_hidden_and_above_the_room)
{
  io.data().entities().read_window("note", yaml("skin: note\n"));
  auto note = get<Component::Image>("note", "image");
  EXPECT_EQ(std::make_tuple(note->on(), note->z(), note->collision()),
            std::make_tuple(false, Depth::panel, Collision_type::UNCLICKABLE));
  EXPECT_EQ(note->origin(), Point(150, 100));
  EXPECT_EQ(point("note", "position"), Point(960, 540));
  EXPECT_TRUE(get<Component::Position>("note", "position")->is_interface());
}

// The coordinates decide which of two forms a text takes. Without them the words are stored as a
// value and nothing is drawn; with them there is an image and a position, and the words are not
// kept.
TEST_F(Entities, texts_are_drawn_at_their_place_or_kept_as_plain_values)
{
  io.data().entities().read_text("hint", yaml("text: Bonjour\ncolor: ff0000\n"));
  EXPECT_EQ(content.value<Text>("hint", "text"), "Bonjour");
  EXPECT_FALSE(content.request<Component::Base>("hint", "image"));
  EXPECT_FALSE(content.request<Component::Base>("hint", "position"));

  io.data().entities().read_text("sign", yaml("text: Sortie\ncoordinates: [40, 50, 9]\n"));
  auto sign = get<Component::Image>("sign", "image");
  auto font = get<Component::Font>("Dialog", "font");
  // Comparing with a text created here from the same font, colour and words checks all three at
  // once. It also pins the colour used when none is given, 000000.
  EXPECT_EQ(sign->core(), Third_party::SDL::create_text(font->core(), "000000", "Sortie"));
  EXPECT_EQ(std::make_tuple(sign->on(), sign->z(), sign->collision(), sign->scale()),
            std::make_tuple(false, 9, Collision_type::UNCLICKABLE, 0.75));
  EXPECT_EQ(point("sign", "position"), Point(40, 50));
  EXPECT_TRUE(get<Component::Position>("sign", "position")->is_interface());
  EXPECT_FALSE(content.request<Component::Base>("sign", "text"));

  // The font is needed at the time of reading, when the text is drawn, so the failure comes from
  // the reader and not from a later request for the image.
  content.remove("Dialog", "font");
  EXPECT_FATAL(io.data().entities().read_text("sign", yaml("text: Sortie\ncoordinates: [40, 50, 9]\n")),
               "Cannot find Dialog:font");
}

// Wherever its point, a drawn text stays on the screen, 24 pixels from its
// edges: moved in from an edge it would pass, wrapped at its spaces when
// wider than the screen, shrunk when a word alone is.
TEST_F(Entities, a_drawn_text_keeps_inside_the_screen)
{
  // Forty words with spaces between them can be broken into lines, while the 150 letters below
  // offer no place to break, which leaves shrinking as the only way to fit.
  std::string sentence;
  for (int i = 0; i < 40; ++i)
    sentence += "lantern ";
  const std::string word(150, 'W');
  struct Case
  {
    std::string text;
    Point at;
    bool wrapped;
    bool shrunk;
  };
  // The points cover a place that fits, one too near the right and bottom edges, one beyond the
  // left and top edges, the middle with a text wider than the screen, and the corner with the
  // single long word.
  for (const Case& c : std::vector<Case>{{"Sortie", {40, 50}, false, false},
                                         {"Sortie de la cour", {1850, 1070}, false, false},
                                         {"Sortie", {-300, -40}, false, false},
                                         {sentence, {960, 500}, true, false},
                                         {word, {0, 0}, false, true}})
  {
    SCOPED_TRACE(c.text);
    // The coordinates go through int because to_string of a double would write decimals into the
    // text.
    io.data().entities().read_text("sign", yaml("text: " + c.text + "\ncoordinates: [" + std::to_string(int(c.at.x())) + ", "
                              + std::to_string(int(c.at.y())) + ", 9]\n"));
    // The position keeps the point from the data whatever happens; the shift that brings the text
    // on screen is carried by the image's origin alone.
    EXPECT_EQ(point("sign", "position"), c.at);
    auto sign = get<Component::Image>("sign", "image");
    const double s = sign->scale();
    // The origin is counted in unscaled pixels, hence the product. For the point x = -300 at scale
    // 0.75, a left edge of 24 needs an origin of -324 / 0.75 = -432.
    const Point top_left(c.at.x() - sign->origin().x() * s, c.at.y() - sign->origin().y() * s);
    EXPECT_GE(top_left.x(), 24);
    EXPECT_GE(top_left.y(), 24);
    // 1896 and 1056 are the screen's 1920 and 1080 less the margin of 24. The tiny allowance
    // absorbs rounding in the products, which could push a text lying exactly on the limit just
    // past it.
    EXPECT_LE(top_left.x() + sign->width() * s, 1896 + 1e-9);
    EXPECT_LE(top_left.y() + sign->height() * s, 1056 + 1e-9);
    // Where it fits, from its own point.
    if (c.at.x() >= 24 && c.at.x() + sign->width() * s <= 1896)
    {
      EXPECT_EQ(sign->origin().x(), 0);
    }
    // A height above that of one line is taken as the sign of wrapping, and a scale below the
    // usual 0.75 as the sign of shrinking.
    const int line = get<Component::Font>("Dialog", "font")->line_skip();
    EXPECT_EQ(sign->height() > line, c.wrapped);
    EXPECT_EQ(s < 0.75, c.shrunk);
  }
}

// A value in the store outlives a new reading, but the triggers are built afresh from the data
// each time.
TEST_F(Entities, integers_keep_their_value_and_rebuild_their_triggers)
{
  // A function is stored under its name with a capital first letter, so the call func: [ring,
  // bell] finds Ring. The word ARG0 is replaced by the first argument, which gives play:[bell].
  content.set<Component::Action>("Ring", "function")->add("play", {"ARG0"});
  const std::string text = "value: 2\ntriggers:\n"
                           "  - {value: 3, effect: [{set: [door, open]}, {func: [ring, bell]}]}\n"
                           "  - {value: default, effect: [{talk: [hello]}]}\n";
  io.data().entities().read_integer("count", yaml(text));
  EXPECT_EQ(content.value<Int>("count", "value"), 2);
  EXPECT_EQ(steps_of(*get<Component::Action>("count", "3")),
            (std::vector<std::string>{"set:[door, open]", "play:[bell]"}));
  EXPECT_EQ(steps_of(*get<Component::Action>("count", "default")),
            (std::vector<std::string>{"talk:[hello]"}));

  // Holding the old trigger keeps its memory in use, so the new one cannot get the same address
  // and the comparison of pointers below is sound.
  auto first_trigger = get<Component::Action>("count", "3");
  get<Int>("count", "value")->set(7);
  io.data().entities().read_integer("count", yaml(text));
  EXPECT_EQ(content.value<Int>("count", "value"), 7);
  EXPECT_NE(get<Component::Action>("count", "3"), first_trigger);
  // Still two steps and not four: the second reading does not append to the trigger of the first.
  EXPECT_EQ(get<Component::Action>("count", "3")->size(), 2u);

  // Only a value of the right type is kept. The text found here under the same name gives way to
  // the integer 5 of the data.
  content.set<Text>("other", "value", "seven");
  io.data().entities().read_integer("other", yaml("value: 5\n"));
  EXPECT_EQ(content.value<Int>("other", "value"), 5);
}

TEST_F(Entities, sounds_and_musics_with_general_and_positional_sources)
{
  h.add<System::Sound>();
  io.data().entities().read_sound("ding", yaml("sound: click\n"));
  EXPECT_EQ(get<Component::Sound>("ding", "sound")->file_name(), "sounds/effects/click.ogg");

  // Three sources, one for each rule: radio has a radius and a place and is positional; band has
  // coordinates but no radius; hum has a radius whose outer limit is 0. The last two count as
  // general sources.
  io.data().entities().read_music("song", yaml("tracks: [left, right]\nsources:\n"
                             "  - {id: radio, mix: [1, 0.5, 0], radius: [100, 300], coordinates: [640, 500]}\n"
                             "  - {id: band, mix: [0, 1], coordinates: [1, 2]}\n"
                             "  - {id: hum, mix: [0.25, 0.25], radius: [100, 0], coordinates: [1, 2]}\n"));
  auto song = get<Component::Music>("song", "music");
  ASSERT_EQ(song->tracks(), 2u);
  const auto& sources = song->sources();
  ASSERT_EQ(sources.size(), 3u);
  const auto& radio = sources[0].second;
  // The mix is cut to the number of tracks: the third value of radio is dropped because the song
  // has two. Too few values are refused, as the end of this test shows.
  EXPECT_EQ(radio.mix, (std::vector<double>{1, 0.5}));
  EXPECT_EQ(radio.position, Point(640, 500));
  EXPECT_EQ(std::make_pair(radio.full_radius, radio.audible_radius), std::make_pair(100.0, 300.0));
  // Without a radius the coordinates of a source are not used at all, and its position stays
  // invalid.
  EXPECT_TRUE(sources[1].second.position.is_invalid());
  EXPECT_FALSE(sources[1].second.is_positional());
  EXPECT_FALSE(sources[2].second.is_positional());
  // The general sources make the first mix.
  EXPECT_EQ(std::make_pair(song->mix(0), song->mix(1)), std::make_pair(0.25, 1.25));

  EXPECT_FATAL(io.data().entities().read_music("song", yaml("tracks: [left, right]\nsources:\n  - {id: a, mix: [1]}\n")),
               "mix: expected at least 2 items, found [1] (entity.yaml:3)");
}

TEST_F(Entities, the_music_now_playing_is_kept_as_it_is)
{
  h.add<System::Sound>();
  // The test stores this music under Game only, as the one now playing. It carries the name song,
  // and that is what ties it to the entity read next.
  auto playing = std::make_shared<Component::Music>("song", "music");
  content.set<Component::Variable>("Game", "music", playing);
  // The tracks are no list here, so the music found afterwards cannot have been built from this
  // text.
  io.data().entities().read_music("song", yaml("tracks: broken\n"));
  EXPECT_EQ(get<Component::Music>("song", "music"), playing);

  // Another entity gets a music of its own while one is playing, and Game:music goes on pointing
  // to the first.
  io.data().entities().read_music("other", yaml("tracks: [left]\nsources: []\n"));
  EXPECT_NE(get<Component::Music>("other", "music"), playing);
  EXPECT_EQ(get<Component::Music>("Game", "music"), playing);
}

namespace
{
// Holds one line of a dialog as plain values. The defaulted comparison takes in every member, so a
// new member is compared at once but must be added to the printer below to be seen in a failure.
struct Vertex_row
{
  std::string character, line, signal;
  bool operator==(const Vertex_row&) const = default;
};
// Source and target are the numbers of vertices in the order of vertices_of, so an edge can be
// read against the list expected there.
struct Edge_row
{
  std::size_t source, target;
  std::string line, condition;
  bool unless, displayed;
  bool operator==(const Edge_row&) const = default;
};

// This and the next printer must stay in the same namespace as the rows; the test framework finds
// them through the type of the argument.
void PrintTo(const Vertex_row& v, std::ostream* out)
{
  *out << "{" << v.character << ", " << v.line << ", " << v.signal << "}";
}
void PrintTo(const Edge_row& e, std::ostream* out)
{
  *out << "{" << e.source << " -> " << e.target << ", " << e.line << ", " << e.condition << ", "
       << e.unless << ", " << e.displayed << "}";
}

// Handles are made from consecutive numbers, so the rows come in the order of the graph. The tests
// rely on it: IN is 0, OUT is 1 and the lines of the dialog start at 2.
std::vector<Vertex_row> vertices_of(const Component::Dialog& dialog)
{
  const auto& graph = dialog.graph();
  std::vector<Vertex_row> out;
  for (std::size_t i = 0; i < graph.vertices_size(); ++i)
  {
    const auto& v = graph[Component::Dialog::Vertex_handle(i)];
    out.push_back({v.character, v.line, v.signal});
  }
  return out;
}

// The order of the edges is part of what is tested, since the expected lists are compared as they
// stand, without sorting.
std::vector<Edge_row> edges_of(const Component::Dialog& dialog)
{
  const auto& graph = dialog.graph();
  std::vector<Edge_row> out;
  for (std::size_t i = 0; i < graph.edges_size(); ++i)
  {
    const Component::Dialog::Edge_handle edge(i);
    const auto& e = graph[edge];
    out.push_back({graph.source(edge).value(), graph.target(edge).value(), e.line, e.condition,
                   e.unless, e.displayed});
  }
  return out;
}
} // namespace

// The plain links between consecutive lines come first in the list of edges, and the jumps follow
// in the order of their items, because a jump may lead to a label further down.
TEST_F(Entities, dialogs_chain_their_lines_then_add_jumps_in_item_order)
{
  io.data().entities().read_dialog("chat", yaml("lines:\n"
                              "  - line: [bob, A]\n"
                              "  - line: [alice, B]\n"
                              "  - goto: end\n"));
  auto chat = get<Component::Dialog>("chat", "dialog");
  EXPECT_EQ(vertices_of(*chat),
            (std::vector<Vertex_row>{{"", "IN", ""}, {"", "OUT", ""}, {"bob", "A", ""}, {"alice", "B", ""}}));
  // Line A is vertex 2 and line B vertex 3. The chain gives 0 to 2 and 2 to 3; then the jump to
  // end gives 3 to 1, as end stands for OUT without being declared.
  EXPECT_EQ(edges_of(*chat), (std::vector<Edge_row>{{0, 2, "", "", false, true},
                                                     {2, 3, "", "", false, true},
                                                     {3, 1, "", "", false, true}}));

  // The value of end is stored as the character of OUT. A target labels the vertex that follows
  // it, so menu is the choices at 3 and ask is line B at 4.
  io.data().entities().read_dialog("menu", yaml("end: leave\n"
                              "lines:\n"
                              "  - line: [bob, A, waved]\n"
                              "  - target: menu\n"
                              "  - choices:\n"
                              "      - {line: Ask, goto: ask}\n"
                              "      - {line: Bye, goto: end, unless: said}\n"
                              "  - target: ask\n"
                              "  - line: [bob, B]\n"
                              "  - goto: menu\n"));
  auto menu = get<Component::Dialog>("menu", "dialog");
  EXPECT_EQ(vertices_of(*menu), (std::vector<Vertex_row>{{"", "IN", ""},
                                                          {"leave", "OUT", ""},
                                                          {"bob", "A", "waved"},
                                                          {"", "", ""},
                                                          {"bob", "B", ""}}));
  // No plain link leads from the choices to line B: after choices the chain is cut, and only the
  // choice Ask reaches B. An unless fills the same condition field as an if and sets the flag
  // beside it.
  EXPECT_EQ(edges_of(*menu), (std::vector<Edge_row>{{0, 2, "", "", false, true},
                                                     {2, 3, "", "", false, true},
                                                     {3, 4, "Ask", "", false, true},
                                                     {3, 1, "Bye", "said", true, true},
                                                     {4, 3, "", "", false, true}}));
}

// Several keys in one item have a fixed meaning together: a goto leaves from the line of its own
// item, while a target beside a line labels the next vertex. So later is C, vertex 4, and not B.
TEST_F(Entities, dialog_items_combine_lines_labels_jumps_and_choices)
{
  io.data().entities().read_dialog("mix", yaml("lines:\n"
                             "  - {line: [bob, A], goto: later}\n"
                             "  - {line: [bob, B, x, y], target: later}\n"
                             "  - line: [bob, C]\n"
                             "  - line: [bob, D]\n"
                             "    choices:\n"
                             "      - {line: One, goto: end, if: lamp, unless: said, displayed: false}\n"
                             "      - {line: Two, goto: later, displayed: True}\n"
                             "      - {line: Three, goto: end, displayed: true}\n"));
  auto mix = get<Component::Dialog>("mix", "dialog");
  // B (4 entries) says no signal; the later item's "choices" wins over its line.
  EXPECT_EQ(vertices_of(*mix), (std::vector<Vertex_row>{{"", "IN", ""},
                                                         {"", "OUT", ""},
                                                         {"bob", "A", ""},
                                                         {"bob", "B", ""},
                                                         {"bob", "C", ""},
                                                         {"", "", ""}}));
  // A has a goto and is therefore not linked to B. In choice One the if wins over the unless,
  // which leaves lamp with the flag off. In choice Two the value True with a capital does not
  // count as true; only a missing key or the word true displays a choice here.
  EXPECT_EQ(edges_of(*mix), (std::vector<Edge_row>{{0, 2, "", "", false, true},
                                                    {3, 4, "", "", false, true},
                                                    {4, 5, "", "", false, true},
                                                    {2, 4, "", "", false, true},
                                                    {5, 1, "One", "lamp", false, false},
                                                    {5, 4, "Two", "", false, false},
                                                    {5, 1, "Three", "", false, true}}));

  // The former dialog is held so that its address cannot be used again, which makes the comparison
  // of pointers sound. An empty list of lines is accepted and still replaces the dialog.
  auto first = mix;
  io.data().entities().read_dialog("mix", yaml("lines: []\n"));
  EXPECT_NE(get<Component::Dialog>("mix", "dialog"), first);
}

TEST_F(Entities, dialog_jumps_need_a_label_and_a_line_to_leave)
{
  struct Case
  {
    std::string lines;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
         {"  - line: [bob, A]\n  - goto: nowhere\n", "Dialog chat: no line has the label nowhere (entity.yaml:3)"},
         {"  - choices: [{line: Ask, goto: ask}]\n", "Dialog chat: no line has the label ask (entity.yaml:2)"},
         {"  - choices: [{line: Ask, goto: end}]\n    goto: end\n",
          "Dialog chat: goto end has no line to jump from (entity.yaml:2)"},
         {"  - line: [bob, A]\n  - goto: end\n  - goto: end\n",
          "Dialog chat: goto end has no line to jump from (entity.yaml:4)"},
       })
    EXPECT_FATAL(io.data().entities().read_dialog("chat", yaml("lines:\n" + c.lines)), c.message);
}

TEST_F(Entities, code_locks_hold_buttons_answer_pictures_per_state_and_a_success_action)
{
  h.add<System::Sound>();
  // Stands in for a function of the init file. The call in on_success passes safe as ARG0, so the
  // stored action begins with set:[safe, open].
  content.set<Component::Action>("Open_safe", "function")->add("set", {"ARG0", "open"});
  // A button's four coordinates are its left, top, width and height: button 1 covers x from 0 to
  // 50 and button 2 the 50 pixels after it. Each state names two pictures, the lock itself and the
  // sheet of its buttons.
  const std::string lock = "button_sound: click\nsuccess_sound: right\nfailure_sound: wrong\n"
                           "states:\n  - {id: closed, skin: [lock, buttons]}\n"
                           "  - {id: open, skin: [lock_open, buttons]}\n"
                           "buttons:\n  - {value: '1', coordinates: [0, 0, 50, 50]}\n"
                           "  - {value: '2', coordinates: [50, 0, 50, 50]}\n"
                           "answer: ['2', '1']\n"
                           "on_success: [{func: [open_safe, safe]}, {play: [creak]}]\n";
  io.data().entities().read_code("safe", yaml(lock));
  for (const char* part : {"safe_button", "safe_success", "safe_failure"})
    EXPECT_TRUE(content.request<Component::Sound>(part, "sound")) << part;
  auto state = get<Text>("safe", "state");
  EXPECT_EQ(state->value(), "closed");
  // As with scenery, a state chosen by the reader, here the first id, is marked as altered.
  EXPECT_TRUE(state->was_altered());
  EXPECT_EQ(steps_of(*get<Component::Action>("safe", "action")),
            (std::vector<std::string>{"set:[safe, open]", "play:[creak]"}));

  auto picture = get<Component::Image>("safe", "image");
  EXPECT_EQ(std::make_tuple(picture->on(), picture->z(), picture->collision()),
            std::make_tuple(false, Depth::panel, Collision_type::BOX));
  EXPECT_EQ(picture->origin(), Point(100, 150));
  auto sheet = get<Component::Cropped>("safe_button", "image");
  EXPECT_EQ(std::make_tuple(sheet->on(), sheet->z(), sheet->entity()),
            std::make_tuple(false, Depth::panel_detail, std::string("safe_button")));
  for (const char* key : {"safe", "safe_button"})
  {
    EXPECT_EQ(point(key, "position"), Point(960, 540));
    EXPECT_TRUE(get<Component::Position>(key, "position")->is_interface());
  }

  auto code = get<Component::Code>("safe", "code");
  // Follows the answer 2, 1: x = 60 lies in the second button and x = 10 in the first. The other
  // way round the clicks would not match the answer.
  for (const auto& [x, y] : {std::pair{60, 10}, {10, 10}})
    code->click(x, y);
  EXPECT_TRUE(code->success());

  state->set("open");
  EXPECT_NE(get<Component::Image>("safe", "image"), picture);
  // A state that is not in the list shows no picture, and the lock itself remains.
  state->set("broken");
  EXPECT_FALSE(content.request<Component::Image>("safe", "image"));
  // Checked before the signal is raised, to prove that the parts are not global by themselves.
  EXPECT_FALSE(content.signal("safe_button", "is_global"));

  // A later reading keeps the state and tells the parts of a global lock.
  state->set("open");
  // The signal is given before the reading because it is the reading that passes it on to the
  // button, success and failure parts.
  content.emit("safe", "is_global");
  io.data().entities().read_code("safe", yaml(lock));
  EXPECT_EQ(get<Text>("safe", "state")->value(), "open");
  for (const char* part : {"safe_button", "safe_success", "safe_failure"})
    EXPECT_TRUE(content.signal(part, "is_global")) << part;
  // The code is built anew by each reading, so the success reached by the earlier clicks is gone
  // even though the state stays open.
  EXPECT_FALSE(get<Component::Code>("safe", "code")->success());

  // An empty state takes the first id; no states, no pictures.
  state->set("");
  io.data().entities().read_code("safe", yaml(lock));
  EXPECT_EQ(get<Text>("safe", "state")->value(), "closed");
  io.data().entities().read_code("bare", yaml("button_sound: click\nsuccess_sound: right\nfailure_sound: wrong\n"
                            "states: []\nbuttons: []\nanswer: []\non_success: []\n"));
  EXPECT_FALSE(content.request<Component::Base>("bare", "image"));
  EXPECT_FALSE(content.request<Component::Base>("bare_button", "image"));
}

// The same request gives another picture as the language or the state changes, without a new
// reading. The tree is 30 pixels wide in its plain file and 32 in its English one, so the width
// tells which was shown.
TEST_F(Entities, scenery_pictures_follow_the_language_when_every_variant_exists)
{
  // Replaces the single locale set by the fixture's constructor, so that there are two languages
  // to switch between.
  content.set<Component::Vector>("Game", "available_locales",
                                 std::vector<std::string>{"fr_FR", "en_US"});
  io.data().entities().read_scenery("tree", yaml("coordinates: [0, 0, 1]\nstates:\n  - {id: big, skin: tree}\n"
                               "  - {id: small, skin: rock}\n"));
  auto locale = content.get<Text>(GAME_CURRENT_LOCALE);
  auto state = get<Text>("tree", "state");
  struct Case
  {
    std::string locale, state;
    int width;
  };
  // The rock has no variant: the same picture in every language.
  for (const Case& c : std::vector<Case>{
         {"fr_FR", "big", 30}, {"en_US", "big", 32}, {"en_US", "small", 20}, {"fr_FR", "small", 20}})
  {
    locale->set(c.locale);
    state->set(c.state);
    EXPECT_EQ(get<Component::Image>("tree", "image")->width(), c.width) << c.locale << " " << c.state;
  }
}

// Reads a whole room of the packed tree and takes one sign of life from each kind of entity. The
// expected values come from the fixture's files, so a change there has to be followed here.
TEST_F(Entities, a_room_reads_every_section_by_name_and_inline)
{
  h.add<System::Sound>();
  io.read_room("yard");

  EXPECT_TRUE(content.request<Component::Sound>("ding", "sound"));
  EXPECT_EQ(content.value<Text>("rock", "state"), "small");
  EXPECT_EQ(get<Component::Music>("song", "music")->sources().size(), 2u);
  EXPECT_EQ(content.value<Text>("hint", "text"), "Bonjour");
  EXPECT_TRUE(content.request<Component::Image>("sign", "image"));
  EXPECT_EQ(content.value<Int>("count", "value"), 2);
  EXPECT_TRUE(content.request<Component::Image>("note", "image"));
  // The two counts belong to two dialogs of the room, so both have to be read in full and neither
  // may take the other's lines.
  EXPECT_EQ(get<Component::Dialog>("chat", "dialog")->graph().edges_size(), 5u);
  EXPECT_EQ(get<Component::Dialog>("short", "dialog")->graph().edges_size(), 2u);
  EXPECT_EQ(frames_of(*get<Component::Animation>("fire", "image")),
            (std::vector<Frame>{{0, 0, 3}, {1, 1, 3}, {1, 1, 3}, {3, 1, 3}}));
  EXPECT_TRUE(content.request<Component::Code>("safe", "code"));
  EXPECT_TRUE(content.request<Component::Action>("bell", "action"));

  EXPECT_EQ(point("bob", "position"), Point(1000, 800));
  EXPECT_EQ(content.value<Text>("bob", "state"), "seated");
  EXPECT_EQ(steps_of(*get<Component::Action>("bob_look", "action")),
            (std::vector<std::string>{"talk:[bob, Hello]"}));
  // Each item of bob's inventory gets an entity of its own, named after him and the item, that
  // holds the action.
  for (const char* item : {"key", "coin", "map"})
    EXPECT_TRUE(content.request<Component::Action>(std::string("bob_inventory_") + item, "action"))
      << item;
  EXPECT_TRUE(content.signal("ann", "no_interact"));
  EXPECT_FALSE(content.request<Component::Base>("ann", "image"));
}

namespace
{
// Used where a test writes its own data files and pictures instead of taking the packed tree of
// Entities, whose constructor sets the languages by hand.
class Global_entities : public Tavlin::Test::Game_data
{
};
} // namespace

TEST_F(Global_entities, a_global_window_of_the_init_file_is_read_with_the_languages_known)
{
  // Starts from a full set of init keys and changes one, so the test states only what it is about.
  auto keys = Tavlin::Test::init_keys();
  keys["windows"] = "[note]";
  add_game(keys);
  add_text("data/windows/note.yaml", "skin: note\n");
  add_picture("images/windows/note.png", 30, 20);
  add_picture("images/windows/note.en_US.png", 32, 20);
  add_picture("images/windows/note.de_DE.png", 34, 20);
  // Files are added before this call and read after it, so any further picture or text belongs
  // above this line.
  open();
  Tavlin::Test::Reader reader("en_US");
  reader.file_io.read_init();

  Content& content = reader.content;
  EXPECT_TRUE(content.signal("note", "is_global"));
  auto locale = content.get<Text>(GAME_CURRENT_LOCALE);
  // The French case has no file of its own and gets the plain picture, 30 pixels wide; the two
  // others have variants of 32 and 34. Each language's picture must also be off and at panel
  // depth, since each is looked up separately.
  for (const auto& [language, width] :
       std::vector<std::pair<std::string, int>>{{"en_US", 32}, {"fr_FR", 30}, {"de_DE", 34}})
  {
    locale->set(language);
    auto note = content.get<Component::Image>("note", "image");
    EXPECT_EQ(note->width(), width) << language;
    EXPECT_EQ(std::make_tuple(note->on(), note->z()), std::make_tuple(false, Depth::panel)) << language;
  }
}

// The first function calls one defined after it, which a reader expanding strictly in the order of
// the list could not resolve. Two calls of a function of two steps give four steps, with ARG0
// passed on as it is.
TEST_F(Entities, named_functions_expand_the_functions_they_call_whatever_their_order)
{
  yaml("functions:\n"
       "  - {id: knock_twice, effect: [{func: [knock, ARG0]}, {func: [knock, ARG0]}]}\n"
       "  - {id: knock, effect: [{play: [ARG0]}, {wait: []}]}\n");
  io.data().scripts().read_init_functions(*document);
  // The pointer returned by get is a temporary, so this reference relies on the store still
  // holding the function; reading other functions before its last use could end that.
  const auto& knocks = *get<Component::Action>("Knock_twice", "function");
  EXPECT_EQ(steps_of(knocks), (std::vector<std::string>{"play:[ARG0]", "wait:[]", "play:[ARG0]", "wait:[]"}));
  // A step a call gives is named by the call, then by its step in the
  // function called: the numbers of the steps as written, never of the
  // steps expanded.
  EXPECT_EQ((knocks.begin() + 2)->place()->words,
            "entity.yaml:2, function knock_twice, step 2, function knock, step 1");
  EXPECT_EQ((knocks.begin() + 2)->place()->file_line, "entity.yaml:2");

  std::string chain = "functions:\n";
  // Builds f0 to f19, each calling the next, and then f20, which calls nothing. The chain has no
  // loop, so only the limit on depth can refuse it.
  for (int i = 0; i < 20; ++i)
    chain += "  - {id: f" + std::to_string(i) + ", effect: [{func: [f" + std::to_string(i + 1)
             + "]}]}\n";
  chain += "  - {id: f20, effect: [{wait: []}]}\n";
  // The reading place names every function of the chain and the step that calls the next.
  std::string nested;
  for (int i = 0; i < 16; ++i)
    nested += "function f" + std::to_string(i) + ", step 1, ";
  struct Case
  {
    std::string functions;
    std::string message;
  };
  // The loop is found although it passes through a second function and a later step. The last two
  // cases tell an unknown script function, for which a close name is offered, from a call to a
  // function that the list lacks.
  for (const Case& c : std::vector<Case>{
         {"functions:\n  - {id: a, effect: [{func: [b]}]}\n  - {id: b, effect: [{wait: []}, {func: [a]}]}\n",
          "Function a calls itself: a -> b -> a (entity.yaml:2, function a, step 1, function b, step "
          "2, function a)"},
         {chain, "Functions call one another more than 16 deep: f0 -> f1 -> f2 -> f3 -> f4 -> f5 -> "
                 "f6 -> f7 -> f8 -> f9 -> f10 -> f11 -> f12 -> f13 -> f14 -> f15 -> f16 "
                 "(entity.yaml:18, " + nested + "function f16)"},
         {"functions:\n  - {id: a, effect: [{tlak: [x]}]}\n",
          "tlak is not a script function; did you mean talk? (entity.yaml:2, function a, step 1)"},
         {"functions:\n  - {id: a, effect: [{func: [ghost]}]}\n",
          "func: ghost is no function of the list functions of data/init.yaml (entity.yaml:2, function a, step 1)"},
       })
  {
    // Has to come before the reader in each round: it replaces the document that the next line
    // passes on.
    yaml(c.functions);
    EXPECT_FATAL(io.data().scripts().read_init_functions(*document), c.message);
  }
}
