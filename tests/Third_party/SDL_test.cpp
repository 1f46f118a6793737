#include "Third_party/SDL_fixture.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Tavlin::Third_party::Test
{
namespace
{

const SDL_Color grey{48, 48, 48, 255};

// The dummy video driver reports a display of 1024 x 768.
TEST(Video_init, window_size_defaults_from_the_display_when_either_side_is_missing)
{
  struct Case
  {
    int width, height, expected_width, expected_height;
  };
  // A size kept from a larger screen opens inside this one in the game's
  // shape, however narrow or tall it was, in nine tenths of the desktop.
  for (Case c : {Case{-1, -1, 982, 614}, Case{1000, -1, 982, 614}, Case{-1, 700, 982, 614},
                 Case{1000, 700, 1000, 700}, Case{2500, 800, 921, 518}, Case{800, 3000, 921, 518},
                 Case{1600, 900, 921, 518}})
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    int width = c.width;
    int height = c.height;
    {
      SDL video;
      video.init(width, height, false);
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(Access::window(), &w, &h);
      EXPECT_EQ(w, c.expected_width);
      EXPECT_EQ(h, c.expected_height);
      // Software rendering has no texture limit.
      EXPECT_EQ(Access::max_texture_width(), 0);
    }
    EXPECT_EQ(width, c.expected_width);
    EXPECT_EQ(height, c.expected_height);
    EXPECT_EQ(Access::window(), nullptr);
  }
}

TEST(Video_init, fullscreen_is_a_resizable_desktop_window_and_toggles_back)
{
  SDL video;
  int width = 1000;
  int height = 700;
  video.init(width, height, true);
  Uint32 flags = SDL_GetWindowFlags(Access::window());
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);

  video.toggle_fullscreen(false);
  EXPECT_EQ(SDL_GetWindowFlags(Access::window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  video.toggle_fullscreen(true);
  EXPECT_EQ(SDL_GetWindowFlags(Access::window()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

// The motions queued, taken from the queue, where SDL put them.
std::vector<SDL_Point> queued_motions()
{
  SDL_Event event{};
  std::vector<SDL_Point> motions;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1)
    motions.push_back({event.motion.x, event.motion.y});
  return motions;
}

// SDL keeps the pointer where it was in the window across a change to or
// from full screen, which is elsewhere in the game: the view's next change
// brings it back to the point of the logical screen it was on.
TEST(Video_init, the_pointer_keeps_its_place_in_the_game_across_full_screen)
{
  SDL video;
  int width = 1920;
  int height = 1080;
  video.init(width, height, false);
  Access::show_at(1920, 1080);
  video.update_view();
  video.keep_pointer_at(1500, 300);
  SDL_SetWindowSize(Access::window(), 960, 540);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  video.update_view();
  const std::vector<SDL_Point> motions = queued_motions();
  // In the half-size window's pixels: the dummy driver's warp gives its
  // motion no window, so SDL leaves it unscaled.
  ASSERT_EQ(motions.size(), 1u);
  EXPECT_NEAR(motions[0].x, 750, 1);
  EXPECT_NEAR(motions[0].y, 150, 1);
}

// SDL maps each motion to the logical screen as it takes it in: one taken
// in between a change of the window's size and the view set for that size
// went through a view never drawn. Each view set tells again where the
// mouse stands, through that view.
TEST(Video_init, a_new_view_tells_where_the_mouse_stands_in_it)
{
  SDL video;
  int width = 1152;
  int height = 648;
  video.init(width, height, false);
  Access::show_at(1152, 648);
  video.update_view();
  // Full screen on a screen of another shape, the mouse moved meanwhile.
  SDL_SetWindowSize(Access::window(), 1280, 1024);
  SDL_WarpMouseInWindow(Access::window(), 1066, 785);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  video.update_view();
  const std::vector<SDL_Point> motions = queued_motions();
  // Letterboxed at two thirds, with bars of 152 pixels above and below.
  ASSERT_EQ(motions.size(), 1u);
  EXPECT_NEAR(motions[0].x, 1600, 1);
  EXPECT_NEAR(motions[0].y, 950, 1);
}

// The window shows with its first title, never untitled: until then it is
// hidden (an OpenGL renderer would otherwise show a first window, then make
// it anew).
TEST(Video_init, the_window_is_hidden_until_it_has_a_title)
{
  SDL video;
  int width = 800;
  int height = 450;
  video.init(width, height, false);
  EXPECT_TRUE(SDL_GetWindowFlags(Access::window()) & SDL_WINDOW_HIDDEN);
}

// Made in full screen, the window comes back with the windowed size it is
// given, or, where that does not fit the desktop (1024 x 768 here), in the
// game's shape in nine tenths of it.
TEST(Video_init, the_window_back_from_full_screen_has_its_size_inside_the_desktop)
{
  struct Case
  {
    int width, height, expected_width, expected_height;
  };
  for (const Case c : {Case{800, 450, 800, 450}, Case{1600, 900, 921, 518}, Case{2500, 800, 921, 518}})
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SDL video;
    int width = 1024;
    int height = 768;
    video.init(width, height, true);
    video.toggle_fullscreen(false, c.width, c.height);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(Access::window(), &w, &h);
    EXPECT_EQ(w, c.expected_width);
    EXPECT_EQ(h, c.expected_height);
  }
}

TEST(Video_init, platform_failures_are_fatal_with_the_platforms_reason)
{
  const std::string previous = std::getenv("SDL_VIDEODRIVER");
  setenv("SDL_VIDEODRIVER", "none_such", 1);
  {
    SDL video;
    int width = 100;
    int height = 100;
    EXPECT_FATAL(video.init(width, height, false), "Cannot initialize SDL: (none_such not available)");
  }
  setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
}

// The dummy driver has no accelerated renderer: without the hint that names
// the software one, the engine takes it all the same.
TEST(Video_init, a_driver_without_an_accelerated_renderer_gets_the_software_one)
{
  const std::string previous = std::getenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_RENDER_DRIVER");
  {
    SDL video;
    int width = 100;
    int height = 100;
    video.init(width, height, false);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(Access::renderer(), &info), 0);
    EXPECT_STREQ(info.name, "software");
  }
  setenv("SDL_RENDER_DRIVER", previous.c_str(), 1);
}

TEST(Video_init, controller_mappings_come_from_the_packages)
{
  const char* guid = "03000000341200007856000001000000";
  Packaged_asset_manager::served().adopt(
    "mem/", Tavlin::Test::packages_with_general(
              Tavlin::Test::Package_bytes()
                .plain("data/gamecontrollerdb.txt",
                       std::string(guid) + ",Tavlin Test Pad,a:b0,b:b1,platform:Linux,\n")
                .end()));
  SDL video;
  int width = 100;
  int height = 100;
  video.init(width, height, false);
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Tavlin Test Pad"), std::string::npos);
  SDL_free(mapping);
}

using Video_view = Video;

TEST_F(Video_view, logical_size_is_the_largest_whole_pixel_area_in_the_window)
{
  struct Case
  {
    int width, height, logical_width, logical_height;
  };
  for (Case c : {Case{1920, 1080, 1920, 1080}, Case{1280, 720, 1920, 1080},
                 Case{2560, 1080, 1920, 1080}, Case{800, 600, 1920, 1080},
                 Case{3840, 2160, 1920, 1080}, Case{1366, 768, 1920, 1080}, Case{1000, 900, 1919, 1079}})
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SDL_SetWindowSize(Access::window(), c.width, c.height);
    video->update_view();
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(Access::renderer(), &w, &h);
    EXPECT_EQ(w, c.logical_width);
    EXPECT_EQ(h, c.logical_height);
  }
}

TEST(Video_view_size, window_without_area_keeps_the_view)
{
  for (auto [width, height] : {std::pair{0, 0}, std::pair{800, 0}, std::pair{0, 600}})
    EXPECT_FALSE(Access::logical_size(width, height)) << width << " x " << height;
  EXPECT_EQ(Access::logical_size(1366, 768)->x, 1919);
}

TEST_F(Video_view, begin_paints_grey_bars_around_a_black_logical_screen)
{
  SDL_SetWindowSize(Access::window(), 2560, 1080);
  video->update_view();
  video->begin();
  Pixels window = read_window();
  ASSERT_EQ(window.width, 2560);
  // The 1920 pixels wide screen is centred: bars of 320 on each side.
  for (int y : {0, 540, 1079})
  {
    EXPECT_EQ(window.at(0, y), grey);
    EXPECT_EQ(window.at(319, y), grey);
    EXPECT_EQ(window.at(320, y), black);
    EXPECT_EQ(window.at(2239, y), black);
    EXPECT_EQ(window.at(2240, y), grey);
    EXPECT_EQ(window.at(2559, y), grey);
  }
  video->end();
}

// A window of nearly the screen's shape has no bar of a pixel or two at
// its edges: the screen fills it, losing as little at the others.
TEST_F(Video_view, a_window_of_nearly_the_screens_shape_has_no_bars)
{
  for (auto [width, height] : {std::pair{1366, 768}, std::pair{1368, 768}, std::pair{1920, 1082}})
  {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    SDL_SetWindowSize(Access::window(), width, height);
    video->update_view();
    video->begin();
    Pixels window = read_window();
    ASSERT_EQ(window.width, width);
    for (auto [x, y] : {std::pair{0, height / 2}, std::pair{width - 1, height / 2}, std::pair{width / 2, 0},
                        std::pair{width / 2, height - 1}})
      EXPECT_EQ(window.at(x, y), black) << x << ", " << y;
    video->end();
  }
}

TEST_F(Video_view, letterboxed_window_has_bars_above_and_below)
{
  SDL_SetWindowSize(Access::window(), 800, 600);
  video->update_view();
  video->begin();
  Pixels window = read_window();
  // 800 x 450 of screen, 75 pixels of bar above and below.
  EXPECT_EQ(window.at(400, 74), grey);
  EXPECT_EQ(window.at(400, 75), black);
  EXPECT_EQ(window.at(400, 524), black);
  EXPECT_EQ(window.at(400, 525), grey);
}

// A recording stand-in for the system's browser opener, first on PATH.
class Video_browse : public Video
{
protected:
  void SetUp() override
  {
    Video::SetUp();
    std::string made = (std::filesystem::temp_directory_path() / "tavlin-browse-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    folder = made;
    fifo = folder / "opened";
    pid_file = folder / "pid";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // It ends with the status the test asks for, as a real one that finds
    // no browser ends with 3, and leaves its process number first.
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\necho $$ > '" << pid_file.string() << "'\nprintf '%s\\n' \"$1\" > '"
                                       << fifo.string() << "'\nexit ${TAVLIN_TEST_OPENER_STATUS:-0}\n";
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    old_path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + old_path).c_str(), 1);
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  }
  void TearDown() override
  {
    unsetenv("TAVLIN_TEST_OPENER_STATUS");
    setenv("PATH", old_path.c_str(), 1);
    ::close(reader);
    if (!folder.empty())
      std::filesystem::remove_all(folder);
    Video::TearDown();
  }
  // What the opener received, once one has run and closed the pipe.
  std::string opened()
  {
    std::string text;
    pollfd p{reader, POLLIN, 0};
    while (poll(&p, 1, 10000) > 0)
    {
      char chunk[256];
      ssize_t n = read(reader, chunk, sizeof chunk);
      if (n <= 0)
        break;
      text.append(chunk, std::size_t(n));
    }
    return text;
  }

  std::filesystem::path folder;
  std::filesystem::path fifo;
  std::filesystem::path pid_file;
  std::string old_path;
  int reader = -1;

  // The failure of the last address browsed, once its opener has ended:
  // what the engine tells once it has reaped it, a failure or none.
  std::optional<std::string> failure_once_ended()
  {
    // The opener has closed the pipe and is about to end.
    for (int tries = 0; tries < 1000; ++tries)
    {
      if (auto failure = video->browse_failure())
        return failure;
      if (opener_ended())
        return video->browse_failure();
      SDL_Delay(10);
    }
    return std::nullopt;
  }

  // Whether the last opener started has ended, reaped or not: it is looked
  // at without being reaped, which is the engine's, with its verdict.
  bool opener_ended()
  {
    pid_t opener = 0;
    if (!(std::ifstream(pid_file) >> opener) || opener <= 0)
      return false;
    siginfo_t ended{};
    if (waitid(P_PID, id_t(opener), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != opener)
      return false;
    std::filesystem::remove(pid_file);
    return true;
  }
};

TEST_F(Video_browse, opens_only_plain_web_addresses_and_tells_the_refused_ones)
{
  const std::vector<std::string> refused = {"file:///etc/passwd", "ftp://example.org", "https://a.org/ --x",
                                            "http://a.org/\tb", "https://a.org/\nb", "", "javascript:x",
                                            " https://a.org", "HTTPS//a.org"};
  for (const std::string& address : refused)
    video->browse(address);
  video->browse("https://example.org/support?id=1");
  EXPECT_EQ(opened(), "https://example.org/support?id=1\n");
  for (const std::string& address : refused)
    EXPECT_EQ(video->browse_failure(), address);
  EXPECT_EQ(failure_once_ended(), std::nullopt);
}

// A file the engine wrote opens by its address, spaces escaped, and a
// failure is told by its path, which a player may open by hand; a path that
// is not absolute is refused.
TEST_F(Video_browse, a_file_the_engine_wrote_opens_by_its_address_and_is_told_by_its_path)
{
  setenv("TAVLIN_TEST_OPENER_STATUS", "3", 1);
  video->browse_file("/home/a player/100%/help.html");
  EXPECT_EQ(opened(), "file:///home/a%20player/100%25/help.html\n");
  EXPECT_EQ(failure_once_ended(), "/home/a player/100%/help.html");
  video->browse_file("help.html");
  EXPECT_EQ(video->browse_failure(), "help.html");
}

TEST_F(Video_browse, an_opener_that_gives_up_or_is_missing_is_told)
{
  setenv("TAVLIN_TEST_OPENER_STATUS", "3", 1);
  video->browse("https://example.org/help");
  EXPECT_EQ(opened(), "https://example.org/help\n");
  EXPECT_EQ(failure_once_ended(), "https://example.org/help");
  EXPECT_EQ(video->browse_failure(), std::nullopt);

  std::filesystem::remove(folder / "xdg-open");
  setenv("PATH", folder.c_str(), 1);
  video->browse("https://example.org/help");
  EXPECT_EQ(failure_once_ended(), "https://example.org/help");
}

} // namespace
} // namespace Tavlin::Third_party::Test
