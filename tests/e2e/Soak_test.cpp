#include "support/frame_harness.hpp"

#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::Whole_engine;

namespace
{

// A number from the environment, else the default: scripts/soak sets them.
unsigned long environment(const char* name, unsigned long fallback)
{
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// What the game holds that could grow without bound.
struct Footprint
{
  std::size_t components = 0;
  std::size_t images = 0;
  std::size_t fonts = 0;
};

Footprint footprint(const Content& content)
{
  Footprint out;
  for (const auto& map : content)
    out.components += map.size();
  // The image cache keeps pictures that nothing holds until the next room
  // loads: only the ones in use count.
  for (const auto& [key, image] : Third_party::SDL_test_access::images())
    out.images += image.use_count() > 1 ? 1 : 0;
  out.fonts = Third_party::SDL_test_access::fonts().size();
  return out;
}

// Frames while the game runs: an act may end it (its Quit) half-way.
void play(Frame_harness& h, int count)
{
  for (int i = 0; i < count && h.running(); ++i)
    h.frame();
}

// The window really takes the size, as a player's drag does, and the engine
// hears of it; a full-screen window (the game's default, or the settings'
// choice) leaves full screen first, as the settings would make it. Soak
// windows stay small: the game still runs on its logical 1920 x 1080
// screen, but the software renderer has far fewer pixels to fill.
void resize(Frame_harness& h, int width, int height)
{
  auto fullscreen = h.content().get<Component::Boolean>("Window", "fullscreen");
  if (fullscreen->value())
  {
    fullscreen->set(false);
    h.content().emit("Window", "toggle_fullscreen");
    h.frame();
  }
  SDL_SetWindowSize(Third_party::SDL_test_access::window(), width, height);
  h.push_window_event(SDL_WINDOWEVENT_RESIZED, width, height);
  play(h, 1);
}

// One random act of a player; every act runs at least one frame.
class Random_player
{
public:
  explicit Random_player(unsigned int seed)
    : m_draw(seed)
  {
  }

  void act(Frame_harness& h)
  {
    switch (pick(12))
    {
    case 0:
    case 1:
      h.click(x(), y(), pick(4) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
      break;
    case 2:
      h.tap(x(), y());
      break;
    case 3:
      h.move_mouse(x(), y());
      break;
    case 4:
    {
      static constexpr std::array keys = {SDLK_ESCAPE, SDLK_SPACE,  SDLK_TAB,   SDLK_RETURN,
                                          SDLK_LEFT,   SDLK_RIGHT,  SDLK_UP,    SDLK_DOWN,
                                          SDLK_i,      SDLK_s,      SDLK_F5,    SDLK_BACKSPACE};
      h.press_key(keys[pick(keys.size())]);
      break;
    }
    case 5:
    case 6:
      h.press_button(SDL_GameControllerButton(pick(SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1)));
      break;
    case 7:
      h.move_stick(SDL_GameControllerAxis(pick(SDL_CONTROLLER_AXIS_MAX)),
                     Sint16(int(pick(65536)) - 32768));
      break;
    case 8:
      if (pick(2) == 0)
        h.unplug_controller();
      else
        h.controller();
      play(h, 1);
      break;
    case 9:
      resize(h, 160 + int(pick(320)), 90 + int(pick(240)));
      break;
    case 10:
      h.push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
      play(h, 1 + int(pick(5)));
      h.push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
      play(h, 1);
      break;
    default:
      play(h, 1 + int(pick(20)));
      break;
    }
  }

private:
  std::size_t pick(std::size_t count)
  {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_draw);
  }
  double x() { return double(pick(1920)); }
  double y() { return double(pick(1080)); }

  std::mt19937 m_draw;
};

} // namespace

// The whole engine on the sample game under random input of every kind:
// no fatal check, a status always there, and nothing piling up once the
// first room stands. TAVLIN_SOAK_FRAMES and TAVLIN_SOAK_SEED choose the run.
TEST(Soak, random_input_never_breaks_the_sample_game)
{
  const unsigned long budget = environment("TAVLIN_SOAK_FRAMES", 3000);
  const auto seed = static_cast<unsigned int>(environment("TAVLIN_SOAK_SEED", 29));
  SCOPED_TRACE("replay with: scripts/soak " + std::to_string(budget) + " " + std::to_string(seed));

  // The game may end as a player ends it (its Quit): it is then started again.
  std::unique_ptr<Frame_harness> h;
  int starts = 0;
  const auto start = [&] {
    h.reset();
    h = std::make_unique<Frame_harness>(Whole_engine{Frame_harness::sample_game().path, seed + starts});
    ++starts;
    resize(*h, 384, 216);
    return h->wait_until(
      [&] { return !h->content().value<Component::Simple<std::string>>("Game", "current_room", "").empty(); },
      120);
  };

  Random_player player(seed);
  Footprint first_half;
  Footprint second_half;
  unsigned long frames = 0;
  try
  {
    ASSERT_TRUE(start()) << "no first room";
    while (frames < budget)
    {
      // Every frame moves the manual clock by 1/60 s.
      const auto before = h->time().now();
      player.act(*h);
      if (!h->running())
      {
        ASSERT_TRUE(start()) << "no first room after the game ended at frame " << frames;
      }
      frames += static_cast<unsigned long>((h->time().now() - before) / 16666666);
      ASSERT_TRUE(h->content().request<Component::Status>("Game", "status")) << "frame " << frames;
      Footprint& half = frames < budget / 2 ? first_half : second_half;
      const Footprint now = footprint(h->content());
      half.components = std::max(half.components, now.components);
      half.images = std::max(half.images, now.images);
      half.fonts = std::max(half.fonts, now.fonts);
    }
  }
  catch (const std::exception& fault)
  {
    FAIL() << "seed " << seed << ", frame " << frames << ": " << fault.what();
  }
  // A leak grows with the frames: the second half would rise well above the
  // first. Some slack, as a room or menu may first be seen in the second.
  const auto bound = [](std::size_t first) { return first + first / 10 + 2; };
  EXPECT_LE(second_half.components, bound(first_half.components)) << "seed " << seed;
  EXPECT_LE(second_half.images, bound(first_half.images)) << "seed " << seed;
  EXPECT_LE(second_half.fonts, bound(first_half.fonts)) << "seed " << seed;
  RecordProperty("starts", starts);
}
