// The edges game (tests/fixtures/packs/edges/), whose objects stand along
// the screen's left and right edges, in its four corners and along its top,
// played by mouse at interface sizes 6, 9 and 12 in English and French under
// the frame checker (support/faces.hpp) in every frame: each object hovered
// shows its name; clicked, its selector opens whole on the screen with its
// centre on the object and the pointer on none of its pieces; each verb
// hovered is the one pointed at; its look, said by the player at the edge,
// keeps its line's width. Then the game closes. And the help link pressed
// with no browser beside a menu panel as wide as the screen, or nearly.
#include "e2e/player.hpp"
#include "e2e/player_support.hpp"
#include "e2e/walkthrough.hpp"
#include "support/faces.hpp"

#include <Packer.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Utils/check.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Tavlin::Test
{

namespace
{

using Text = Component::Simple<std::string>;

const char* const edge_objects[] = {"left_pole",         "right_pole",         "top_left_nail", "top_right_nail",
                                    "bottom_left_stone", "bottom_right_stone", "banner"};

std::string edges_game() { return Frame_harness::fixture_folder("edges"); }

// Into the room, at the interface size, the player in control.
void enter_edges(Frame_harness& h, int size)
{
  const Content& c = h.content();
  ASSERT_TRUE(h.wait_until([&] { return room(c) == "edge_room" && settled(c); }, scene_limit))
    << "the game does not settle: " << unsettled(c);
  use_interface_size(h.content(), size);
  h.frames(10);
}

void play_edges(int size, const std::string& locale)
{
  SCOPED_TRACE("size " + std::to_string(size) + ", " + locale);
  Frame_harness h(Whole_engine{edges_game(), 1, "", locale});
  const Content& c = h.content();
  auto mouse = make_mouse_player(h);
  // Its watch of every frame only: the frame checker and the lines said.
  Walkthrough watch(h, *mouse);
  ASSERT_NO_FATAL_FAILURE(enter_edges(h, size));
  for (const std::string object : edge_objects)
  {
    SCOPED_TRACE(object);
    ASSERT_NO_THROW(point_at(h, object));
    h.frames(20);
    auto name = c.request<Component::Image>(object + "_label_back", "image");
    EXPECT_TRUE(name && name->on()) << "no name shown";

    ASSERT_NO_THROW(mouse->open_verbs(object));
    // Its buttons glided out.
    h.frames(30);
    for (const Drawn_box& piece : selector_boxes(c))
      EXPECT_TRUE(piece.box.xmin >= 0 && piece.box.ymin >= 0 && piece.box.xmax <= 1920 && piece.box.ymax <= 1080)
        << piece.entity << " past the screen's edge";
    for (const char* verb : {"take", "look", "move", "inventory"})
    {
      const std::string label = object + "_" + verb + "_label";
      ASSERT_NO_THROW(point_at(h, label));
      const std::string pointed = c.value<Text>("Interface", "active_button", "");
      EXPECT_TRUE(pointed == label || pointed == label + "_back") << label << ": the pointer is on '" << pointed << "'";
    }
    // Closed with the right button; then its look, said at the edge.
    h.click(960, 540, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(h.wait_until([&] { return status(c) == Tavlin::Status::idle; }, 60));
    ASSERT_NO_THROW(mouse->act(object, "look"));
    ASSERT_TRUE(h.wait_until([&] { return c.request<Component::Image>("Comment_0", "image") != nullptr; }, scene_limit));
    // Read in its place for a few frames, then skipped, as a player may.
    h.frames(20);
    h.click(960, 540, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(h.wait_until([&] { return settled(c); }, scene_limit)) << unsettled(c);
  }
  h.close_window();
  EXPECT_FALSE(h.running());
  for (const auto& [what, described] : watch.out_of_place())
    ADD_FAILURE() << described;
}

} // namespace

TEST(Edges, the_things_at_the_edges_are_named_and_acted_on_by_mouse_at_size_6)
{
  play_edges(6, "en_US");
  play_edges(6, "fr_FR");
}

TEST(Edges, the_things_at_the_edges_are_named_and_acted_on_by_mouse_at_size_9)
{
  play_edges(9, "en_US");
  play_edges(9, "fr_FR");
}

TEST(Edges, the_things_at_the_edges_are_named_and_acted_on_by_mouse_at_size_12)
{
  play_edges(12, "en_US");
  play_edges(12, "fr_FR");
}

// A menu panel as wide as the screen, or nearly, leaves a notice beside it
// no room: the help link pressed with no browser still tells where the page
// is, readable, and the game goes on and quits. The games are the edges
// game packed again naming another panel.
TEST(Edges, the_help_notice_beside_a_panel_as_wide_as_the_screen_lets_the_game_go_on)
{
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("tavlin-wide-panel-" + std::to_string(getpid()));
  for (const int width : {1920, 1700})
  {
    SCOPED_TRACE(width);
    const std::filesystem::path stage = work / "stage";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    std::filesystem::copy(std::filesystem::path(TAVLIN_BINARY_DIR) / "tests/fixtures/packs/edges.staged", stage,
                          std::filesystem::copy_options::recursive);
    std::string init;
    {
      std::ifstream in(stage / "data/init.yaml");
      std::ostringstream text;
      text << in.rdbuf();
      init = text.str();
    }
    const std::string panel = "menu_background: menu_background\n";
    const auto at = init.find(panel);
    ASSERT_NE(at, std::string::npos);
    init.replace(at, panel.size(), "menu_background: menu_background_" + std::to_string(width) + "\n");
    std::ofstream(stage / "data/init.yaml") << init;
    Pack::pack(stage, work / "data", Pack::Checking::none);

    Frame_harness h(Whole_engine{(work / "data").string() + "/", 1});
    const Content& c = h.content();
    auto mouse = make_mouse_player(h);
    Walkthrough watch(h, *mouse);
    ASSERT_NO_FATAL_FAILURE(enter_edges(h, 12));
    mouse->open_menu();
    ASSERT_NO_THROW(mouse->menu_choose("Support"));
    std::string notice;
    ASSERT_TRUE(h.wait_until([&] {
      for (int n = 0; n < 8 && notice.empty(); ++n)
        if (c.value<Text>("Notification_" + std::to_string(n), "notification", "").starts_with("The help page"))
          notice = "Notification_" + std::to_string(n);
      return !notice.empty() && c.request<Component::Image>(notice + "_back", "image") != nullptr;
    }, 600)) << "no notice of the help page";
    h.frames(30);
    h.screenshot("edges_help_beside_a_" + std::to_string(width) + "_px_panel");
    const auto& back = *c.get<Component::Image>(notice + "_back", "image");
    const Point centre = c.value<Component::Position>(notice + "_back", "position");
    const double width_drawn = back.width() * back.scale();
    const double height_drawn = back.height() * back.scale();
    // At Huge as at Large, in lines of many letters, in the upper half of
    // the screen.
    EXPECT_EQ(c.get<Component::Image>(notice, "image")->scale(), 0.75);
    EXPECT_GT(width_drawn, 600);
    EXPECT_LE(height_drawn, 540);
    EXPECT_GE(centre.x() - back.origin().x() * back.scale(), 0);
    EXPECT_LE(centre.x() - back.origin().x() * back.scale() + width_drawn, 1920);
    ASSERT_NO_THROW(mouse->menu_choose("Ok"));
    ASSERT_TRUE(h.wait_until([&] { return status(c) != Tavlin::Status::in_menu; }, 600));
    h.frames(60);
    h.close_window();
    EXPECT_FALSE(h.running());
    for (const auto& [what, described] : watch.out_of_place())
      ADD_FAILURE() << described;
  }
  std::filesystem::remove_all(work);
}

} // namespace Tavlin::Test
