#include "support/frame_harness.hpp"
#include "support/address_sanitizer.hpp"

#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
  std::size_t pictures = 0;
  std::size_t texts = 0;
  std::size_t fonts = 0;

  // The texts, which come and go in bursts, are judged by their level.
  void raise_to(const Footprint& other)
  {
    components = std::max(components, other.components);
    pictures = std::max(pictures, other.pictures);
    fonts = std::max(fonts, other.fonts);
  }
};

Footprint footprint(const Content& content)
{
  Footprint out;
  for (const auto& map : content)
    out.components += map.size();
  // Held or not: what the caches keep is memory all the same. Pictures made
  // by the engine (texts, and the names' backs composed for them) come and
  // go with the texts shown; the others are the game's.
  for (const auto& [key, image] : Third_party::SDL_test_access::images())
    (Third_party::SDL_test_access::is_made_key(key) ? out.texts : out.pictures) += 1;
  out.fonts = Third_party::SDL_test_access::fonts().size();
  return out;
}

constexpr double mebibyte = 1024.0 * 1024.0;

// The process's resident memory now, and its peak so far.
double resident_mib()
{
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / mebibyte;
}

double peak_resident_mib()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0 / mebibyte;
}

// What the program holds of the heap now: the bytes allocated and not yet
// freed. Unlike resident memory, it does not keep the high-water mark of
// what the allocator once took from the system.
double heap_mib()
{
  const struct mallinfo2 heap = mallinfo2();
  return double(heap.uordblks + heap.hblkhd) / mebibyte;
}

// The pixels of the cached pictures, which the software renderer keeps on
// the heap: most of it, and what changes with the room shown (the yard's
// pictures take 20 MiB more than the workshop's). Their number is checked
// on its own.
double picture_mib()
{
  double bytes = 0;
  for (const auto& [key, image] : Third_party::SDL_test_access::images())
    for (const auto* textures : {&image->textures, &image->highlights})
      for (SDL_Texture* texture : *textures)
      {
        Uint32 format = 0;
        int width = 0;
        int height = 0;
        if (texture != nullptr && SDL_QueryTexture(texture, &format, nullptr, &width, &height) == 0)
          bytes += double(width) * height * SDL_BYTESPERPIXEL(format);
      }
  return bytes / mebibyte;
}

// A measure taken now and then, by frame.
class Samples
{
public:
  void add(unsigned long frame, double value) { m_samples.emplace_back(frame, value); }

  // The level the measure comes back to between frames [from, to): the
  // lower quartile of its samples there. Room loads, menus and restarts
  // lift it or drop it for a while; a leak lifts it for good.
  double level(unsigned long from, unsigned long to) const
  {
    std::vector<double> found;
    for (const auto& [frame, value] : m_samples)
      if (frame >= from && frame < to)
        found.push_back(value);
    if (found.empty())
      return 0;
    const auto quartile = found.begin() + long(found.size() / 4);
    std::nth_element(found.begin(), quartile, found.end());
    return *quartile;
  }

private:
  std::vector<std::pair<unsigned long, double>> m_samples;
};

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

// The level of the heap besides the pictures at the end of the run may lie
// this much above its level late in the warm-up. In 40 runs of 100,000
// frames it moved by at most 0.6 MiB from the one to the other, and by at
// most 1.1 MiB between any two parts 5,000 frames apart; a leak of 4 KiB a
// frame lifts it by about 20 MiB within 10,000 frames.
constexpr double heap_rise_bound_mib = 4;
// Text pictures that a player can make appear within two sweeps of the
// text cache, beyond those the warm-up saw.
constexpr std::size_t texts_in_two_sweeps = 64;
// Under the address sanitizer the heap is the sanitizer's, which this
// program does not see; its own leak check stands in.
constexpr bool heap_tells = !TAVLIN_ADDRESS_SANITIZER;

} // namespace

// The whole engine on the sample game under random input of every kind:
// no fatal check, a status always there, and nothing piling up once the
// game has warmed up: store entries, cached pictures, fonts, the heap.
// TAVLIN_SOAK_FRAMES and TAVLIN_SOAK_SEED choose the run; every frame driven
// counts, those that start the game again included. TAVLIN_SOAK_LEAK_KIB
// makes the run itself hold that much more memory every frame, the leak
// that the check must catch.
TEST(Soak, random_input_never_breaks_the_sample_game)
{
  const unsigned long budget = environment("TAVLIN_SOAK_FRAMES", 3000);
  const auto seed = static_cast<unsigned int>(environment("TAVLIN_SOAK_SEED", 29));
  SCOPED_TRACE("replay with: scripts/soak " + std::to_string(budget) + " " + std::to_string(seed));
  // Long enough for the rooms and menus to have been seen.
  const unsigned long warm_up = std::min(budget / 2, 10000ul);
  constexpr unsigned long report_every = 10000;
  constexpr unsigned long sample_every = 100;
  const unsigned long leak_bytes = environment("TAVLIN_SOAK_LEAK_KIB", 0) * 1024;
  std::vector<std::unique_ptr<char[]>> leaked;

  // The game may end as a player ends it (its Quit): it is then started
  // again, on what is left of the budget.
  std::unique_ptr<Frame_harness> h;
  unsigned long earlier_runs = 0;
  int starts = 0;
  const auto driven = [&] { return earlier_runs + (h ? h->frames_run() : 0); };
  const auto start = [&] {
    earlier_runs = driven();
    h.reset();
    h = std::make_unique<Frame_harness>(Whole_engine{Frame_harness::sample_game().path, seed + starts});
    h->limit_frames(budget - earlier_runs);
    if (leak_bytes > 0)
      h->before_run("Time", [&] {
        leaked.push_back(std::make_unique_for_overwrite<char[]>(leak_bytes));
        std::memset(leaked.back().get(), 1, leak_bytes);
      });
    ++starts;
    resize(*h, 384, 216);
    return h->wait_until(
             [&] { return !h->content().value<Component::Simple<std::string>>("Game", "current_room", "").empty(); },
             120)
           || driven() == budget;
  };

  Random_player player(seed);
  Footprint warm;
  Footprint after;
  Samples heap;
  Samples texts;
  unsigned long next_sample = 0;
  const auto began = std::chrono::steady_clock::now();
  try
  {
    ASSERT_TRUE(start()) << "no first room";
    while (driven() < budget)
    {
      player.act(*h);
      if (!h->running())
      {
        ASSERT_TRUE(start()) << "no first room after the game ended at frame " << driven();
      }
      ASSERT_TRUE(h->content().request<Component::Status>("Game", "status")) << "frame " << driven();
      const Footprint now = footprint(h->content());
      (driven() < warm_up ? warm : after).raise_to(now);
      if (driven() < next_sample)
        continue;
      next_sample += sample_every;
      const double pictures = picture_mib();
      heap.add(driven(), heap_mib() - pictures);
      texts.add(driven(), double(now.texts));
      if (driven() % report_every < sample_every)
        std::printf("soak: frame %lu, resident %.1f MiB, heap %.1f MiB of which pictures %.1f MiB, store %zu, "
                    "pictures %zu, texts %zu, fonts %zu\n",
                    driven(), resident_mib(), heap_mib(), pictures, now.components, now.pictures, now.texts,
                    now.fonts);
      // Seen as it happens, also through a pipe.
      std::fflush(stdout);
    }
  }
  catch (const std::exception& fault)
  {
    FAIL() << "seed " << seed << ", frame " << driven() << ": " << fault.what();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Levels late in the warm-up, once the game plays, against the levels of
  // the run's last quarter.
  const auto late_in_warm_up = [&](const Samples& samples) { return samples.level(warm_up / 2, warm_up); };
  const auto at_the_end = [&](const Samples& samples) { return samples.level(budget - budget / 4, budget); };
  const double warm_heap = late_in_warm_up(heap);
  const double end_heap = at_the_end(heap);
  std::printf("soak: seed %u, %lu frames driven, %d restarts, peak resident %.1f MiB, heap besides the "
              "pictures %.1f MiB late in the warm-up and %.1f MiB at the end, %.0f frames/s\n",
              seed, driven(), starts - 1, peak_resident_mib(), warm_heap, end_heap, double(driven()) / seconds);
  EXPECT_EQ(driven(), budget) << "seed " << seed;
  // A leak grows with the frames: after the warm-up it would rise well
  // above what the warm-up reached. Some slack, as a room or menu may first
  // be seen later.
  const auto bound = [](std::size_t first) { return first + first / 10 + 2; };
  EXPECT_LE(after.components, bound(warm.components)) << "seed " << seed;
  EXPECT_LE(after.pictures, bound(warm.pictures)) << "seed " << seed;
  // Texts nothing holds stay cached for up to two sweeps: a burst of new
  // ones (a menu of dates, a row of settings) comes and goes, as high as
  // it may, and what counts is the level they come back to. Those that
  // went idle last are kept as well, up to their bound, which a warm-up
  // may not have filled yet.
  EXPECT_LE(at_the_end(texts), double(bound(std::size_t(late_in_warm_up(texts))) + texts_in_two_sweeps
                                      + Third_party::SDL::kept_idle_texts))
    << "seed " << seed << ": cached texts";
  EXPECT_LE(after.fonts, bound(warm.fonts)) << "seed " << seed;
  if (heap_tells)
  {
    EXPECT_LE(end_heap - warm_heap, heap_rise_bound_mib)
      << "seed " << seed << ": the heap's level besides the pictures rose from " << warm_heap << " to "
      << end_heap << " MiB";
  }
  RecordProperty("starts", starts);
}
