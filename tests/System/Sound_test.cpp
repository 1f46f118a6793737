#include <Tavlin/System/Sound.hpp>

#include "support/audio_recording.hpp"
#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/scene_packages.hpp"

#include <Packer.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Requests.hpp>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace Tavlin;
using Tavlin::Test::Audio_recording;
using Tavlin::Test::frequency;
using Tavlin::Test::onset;
using Tavlin::Test::peak;

using Tavlin::Test::rate;
// A music track at full volume is heard at half of the mixer's maximum, the
// test tones being at half of full scale.
constexpr int full_music = 8192;
constexpr int full_effect = 16384;

// The sound system in the frame with the time system, its store read
// between frames, its output recorded by the disk audio driver.
class Sound_frame : public testing::Test
{
protected:
  Sound_frame()
  {
    Pack::Package_set packages;
    const std::string tones = TAVLIN_TEST_SOUNDS;
    for (const char* music : {"left.ogg", "right.ogg", "two_part.ogg"})
      packages.add_file(std::string("sounds/musics/") + music,
                        Tavlin::Test::file_bytes(tones + "/" + music));
    for (const char* sound : {"beep.wav", "long.wav", "two_part.ogg"})
      packages.add_file(std::string("sounds/") + sound,
                        Tavlin::Test::file_bytes(tones + "/" + sound));
    Packaged_asset_manager::adopt("sound-system/", packages.finish());

    c.set<Component::Simple<int>>("Music", "volume", 10);
    c.set<Component::Simple<int>>("Sounds", "volume", 10);
    h.add<System::Time>();
    h.add<System::Sound>();
    recording.start();
    status().pop(); // idle
  }
  ~Sound_frame() override { recording.stop(); }

  // The room's music, stored as the game stores it: under its own key, with
  // Game:music standing for it; a general source gives the tracks' levels,
  // full by default.
  std::shared_ptr<Component::Music> music(const std::vector<std::string>& tracks,
                                          std::vector<double> levels = {})
  {
    auto music = c.set<Component::Music>("theme", "music");
    for (const std::string& track : tracks)
      music->add_track("sounds/musics/" + track);
    levels.resize(tracks.size(), 1.0);
    music->add_source("all", levels, 0, 0, 0, 0);
    music->init();
    c.set<Component::Variable>("Game", "music", music);
    return music;
  }
  std::shared_ptr<Component::Sound> sound(const std::string& entity, const std::string& file)
  {
    return c.set<Component::Sound>(entity, "sound", "sounds/" + file);
  }
  void fade(bool fade_in)
  {
    const double now = c.value<Component::Simple<double>>(CLOCK_TIME);
    c.set<Request::Fade>("Music", "fade", std::make_tuple(now, now, fade_in));
  }

  // One frame, then some sound of its result; the peak of one side over the
  // last tenth of a second.
  void frame_and_listen(double seconds = 0.3)
  {
    h.frame();
    recording.wait_seconds(seconds);
  }
  std::vector<int> heard(int side, double seconds = 0.1)
  {
    const std::size_t now = recording.frames();
    return recording.side(side, now - std::size_t(seconds * rate), now);
  }
  int level(int side) { return peak(heard(side)); }
  Component::Status& status() { return *c.get<Component::Status>(GAME_STATUS); }
  double resume_at() { return c.value<Component::Simple<double>>("theme", "resume_at"); }
  std::vector<const Third_party::SDL_mixer_ext::Sound*> playing_effects()
  {
    std::vector<const Third_party::SDL_mixer_ext::Sound*> effects;
    for (int channel = 0; channel < Third_party::SDL_mixer_ext::effect_channels; ++channel)
      if (const auto* effect = Third_party::SDL_mixer_ext::playing(channel))
        effects.push_back(effect);
    return effects;
  }

  Audio_recording recording;
  Tavlin::Test::Frame_harness h;
  Content& c = h.content();
};

// The music plays at three quarters of its setting outside cutscenes, at the
// full setting in them; a change is heard at the next request only.
TEST_F(Sound_frame, music_volume_is_applied_at_the_next_request)
{
  music({"left.ogg"});
  c.emit("Music", "start");
  frame_and_listen();
  EXPECT_NEAR(level(0), full_music * 3 / 4, 300);
  status().push(Status::cutscene);
  frame_and_listen();
  EXPECT_NEAR(level(0), full_music * 3 / 4, 300);
  c.emit("Music", "volume_changed");
  frame_and_listen();
  EXPECT_NEAR(level(0), full_music, 300);
  c.get<Component::Simple<int>>("Music", "volume")->set(0);
  c.emit("Music", "volume_changed");
  frame_and_listen();
  EXPECT_EQ(level(0), 0);
}

TEST_F(Sound_frame, mix_request_moves_the_levels_to_the_listener_at_once)
{
  auto theme = music({"left.ogg", "right.ogg"}, {1, 0});
  theme->add_source("radio", {0, 1}, 0, 0, 100, 300);
  c.set<Component::Simple<std::string>>("Player", "name", "hero");
  c.set<Component::Absolute_position>("hero_body", "position", Point(1000, 0), false);
  c.emit("Music", "start");
  frame_and_listen();
  EXPECT_GT(level(0), 5000);
  EXPECT_EQ(level(1), 0);

  c.get<Component::Position>("hero_body", "position")->set(Point(50, 0));
  c.emit("Music", "adjust_mix");
  frame_and_listen();
  EXPECT_EQ(level(0), 0);
  EXPECT_NEAR(level(1), full_music * 3 / 4, 300);
  EXPECT_FALSE(c.signal("Music", "adjust_mix")); // no source fade runs
}

// A stop records where the music was; a later fade-in goes on from there,
// and without a recorded place it starts at the beginning.
TEST_F(Sound_frame, fade_in_resumes_where_the_music_stopped)
{
  auto theme = music({"two_part.ogg"}); // 1 s at 440 Hz, then 1 s at 880 Hz
  const std::size_t asked = recording.frames();
  fade(true);
  frame_and_listen(0.3);
  EXPECT_NEAR(frequency(heard(0)), 440, 10);
  EXPECT_TRUE(theme->on());

  recording.wait_seconds(1.0);
  const std::size_t started = asked + onset(recording.side(0, asked, recording.frames()));
  const double played = double(recording.frames() - started) / rate;
  c.emit("Music", "stop");
  h.frame();
  EXPECT_NEAR(resume_at(), played, 0.001);
  EXPECT_GT(resume_at(), 1.2);
  EXPECT_LT(resume_at(), 1.8);
  // The mixer times its fade-out by the clock: it ends when the mixer says.
  ASSERT_TRUE(recording.mix_until([] { return Mix_Playing(-1) == 0; }));
  recording.wait_seconds(0.1);
  EXPECT_EQ(level(0), 0);

  // The fade ends now: it is heard in full at once, at 880 Hz.
  fade(true);
  frame_and_listen(0.1);
  EXPECT_NEAR(frequency(heard(0, 0.05)), 880, 20);
  EXPECT_NEAR(level(0), full_music * 3 / 4, 300);
  EXPECT_FALSE(c.request<Component::Base>("Music", "fade"));
}

TEST_F(Sound_frame, pause_holds_the_music_until_the_pause_ends)
{
  auto theme = music({"left.ogg"});
  c.emit("Music", "start");
  frame_and_listen();
  status().push(Status::pause);
  frame_and_listen();
  EXPECT_FALSE(theme->on());
  c.emit("Game", "save"); // records the place at every frame while it waits
  frame_and_listen();
  const double held = resume_at();
  frame_and_listen();
  EXPECT_EQ(level(0), 0);
  EXPECT_EQ(resume_at(), held);
  c.remove("Game", "save");
  status().pop();
  frame_and_listen();
  EXPECT_TRUE(theme->on());
  EXPECT_GT(level(0), 5000);
}

TEST_F(Sound_frame, effects_play_with_their_panning_and_the_volume_setting)
{
  auto bell = sound("bell", "long.wav");
  struct Case
  {
    const char* what;
    int volume;
    bool panned_left;
    int left, right;
  };
  // Centred: 127 of 255 on each side.
  for (const Case& k : {Case{"centred", 10, false, full_effect * 127 / 255, full_effect * 127 / 255},
                        Case{"on the left", 10, true, full_effect, 0},
                        Case{"silenced", 0, false, 0, 0}})
  {
    c.get<Component::Simple<int>>("Sounds", "volume")->set(k.volume);
    if (k.panned_left)
      c.set<Component::Simple<double>>("bell", "panning", 1.0);
    c.emit("bell", "play_sound");
    frame_and_listen();
    EXPECT_NEAR(level(0), k.left, 300) << k.what;
    EXPECT_NEAR(level(1), k.right, 300) << k.what;
    EXPECT_TRUE(c.components("play_sound").empty()) << k.what;
    Mix_HaltChannel(-1);
    c.remove("bell", "panning", true);
  }
}

TEST_F(Sound_frame, effects_of_two_entities_play_in_the_same_frame)
{
  auto bell = sound("bell", "long.wav");
  auto door = sound("door", "long.wav");
  c.emit("bell", "play_sound");
  c.emit("door", "play_sound");
  h.frame();
  EXPECT_EQ(playing_effects().size(), 2u);
  EXPECT_TRUE(c.components("play_sound").empty());
  Mix_HaltChannel(-1);
}

// A long effect plays from its member as it goes, nothing of it kept
// decoded, and its channel serves again once it has ended.
TEST_F(Sound_frame, a_long_effect_streams_to_its_end)
{
  auto bell = sound("bell", "two_part.ogg"); // 2 s
  c.emit("bell", "play_sound");
  frame_and_listen(0.1);
  EXPECT_EQ(playing_effects(), std::vector<const Third_party::SDL_mixer_ext::Sound*>{&bell->core()});
  EXPECT_NEAR(level(0), full_effect * 127 / 255, 300);
  EXPECT_FALSE(bell->decoded());
  ASSERT_TRUE(recording.mix_until([&] { return playing_effects().empty(); }, 3.0));
  auto door = sound("door", "beep.wav");
  c.emit("door", "play_sound");
  h.frame();
  EXPECT_EQ(Third_party::SDL_mixer_ext::playing(0), &door->core());
  Mix_HaltChannel(-1);
}

TEST_F(Sound_frame, one_code_lock_sound_a_frame_the_failure_first)
{
  auto lock = c.set<Component::Code>("safe", "code");
  c.set<Component::Variable>("Game", "code", lock);
  auto failure = sound("safe_failure", "long.wav");
  auto click = sound("safe_button", "long.wav");
  sound("safe_success", "beep.wav");
  c.emit("code", "play_click");
  c.emit("code", "play_failure");
  h.frame();
  EXPECT_EQ(playing_effects(), std::vector<const Third_party::SDL_mixer_ext::Sound*>{&failure->core()});
  EXPECT_TRUE(c.signal("code", "play_click"));
  h.frame();
  EXPECT_EQ(playing_effects(),
            (std::vector<const Third_party::SDL_mixer_ext::Sound*>{&failure->core(), &click->core()}));
  EXPECT_FALSE(c.signal("code", "play_click"));
  Mix_HaltChannel(-1);
}

TEST_F(Sound_frame, fade_without_music_is_fatal)
{
  fade(true);
  EXPECT_FATAL(h.frame(), "No music to fade");
}

TEST_F(Sound_frame, music_without_tracks_stops_at_its_beginning)
{
  auto theme = music({});
  c.emit("Music", "start");
  h.frame();
  c.emit("Music", "stop");
  h.frame();
  EXPECT_EQ(resume_at(), 0);
  fade(false);
  h.frame();
  EXPECT_EQ(resume_at(), 0);
}

} // namespace
