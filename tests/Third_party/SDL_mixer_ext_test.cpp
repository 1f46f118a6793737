#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include "support/audio_recording.hpp"
#include "support/fatal.hpp"
#include "support/ogg_pages.hpp"
#include "support/scene_packages.hpp"

#include <Packer.hpp>
#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Utils/check.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

using Tavlin::Packaged_asset_manager;
using Tavlin::Test::Audio_recording;
using Tavlin::Test::frequency;
using Tavlin::Test::onset;
using Tavlin::Test::peak;
using Tavlin::Test::rate;
using Tavlin::Third_party::SDL_mixer_ext;

namespace
{

std::vector<std::uint8_t> tone_bytes(const std::string& name)
{
  return Tavlin::Test::file_bytes(std::string(TAVLIN_TEST_SOUNDS) + "/" + name);
}

// A byte flipped among the sound's pages (after its headers): the mixer
// alone would decode up to it.
std::size_t damaged_byte(const std::vector<std::uint8_t>& bytes)
{
  return bytes.size() - bytes.size() / 4;
}

std::vector<std::uint8_t> damaged_tone(const std::string& name)
{
  std::vector<std::uint8_t> damaged = tone_bytes(name);
  damaged[damaged_byte(damaged)] ^= 0x5A;
  return damaged;
}

// Packages holding the test tones as a game stores them: music plain under
// sounds/musics/, effects under sounds/ (the Ogg ones of 2 s are long
// enough to stream, short.ogg is decoded whole).
void adopt_sound_packages()
{
  Tavlin::Pack::Package_set packages;
  for (const char* music : {"left.ogg", "right.ogg", "two_part.ogg"})
    packages.add_file(std::string("sounds/musics/") + music, tone_bytes(music));
  for (const char* sound : {"beep.wav", "long.wav", "short.ogg", "two_part.ogg"})
    packages.add_file(std::string("sounds/") + sound, tone_bytes(sound));
  packages.add_file("sounds/notes.txt", {'n', 'o', 't', 'e', 's'});
  packages.add_file("sounds/damaged.ogg", damaged_tone("left.ogg"));
  packages.add_file("sounds/musics/damaged_late.ogg", damaged_tone("noise.ogg"));
  packages.add_file("sounds/damaged_short.ogg", damaged_tone("short.ogg"));
  Packaged_asset_manager::served().adopt("sound-fixture/", packages.finish());
}

class Sound_output : public testing::Test
{
protected:
  explicit Sound_output(bool real_time = false)
    : recording(real_time)
  {
    adopt_sound_packages();
    mixer = std::make_unique<SDL_mixer_ext>();
    recording.start();
  }
  ~Sound_output() override
  {
    recording.stop();
    for (auto& music : musics)
      SDL_mixer_ext::delete_music(music);
    sounds.clear();
    mixer.reset();
  }

  const SDL_mixer_ext::Music& music(const std::string& name)
  {
    musics.push_back(SDL_mixer_ext::load_music("sounds/musics/" + name));
    return musics.back();
  }
  SDL_mixer_ext::Sound& sound(const std::string& name)
  {
    return sounds.emplace_back("sounds/" + name);
  }
  std::vector<int> playing_effect_channels()
  {
    std::vector<int> channels;
    for (int channel = 0; channel < SDL_mixer_ext::effect_channels; ++channel)
      if (Mix_Playing(channel))
        channels.push_back(channel);
    return channels;
  }
  int side_peak(int side, double seconds)
  {
    std::size_t now = recording.frames();
    return peak(recording.side(side, now - std::size_t(seconds * rate), now));
  }

  Audio_recording recording;
  std::unique_ptr<SDL_mixer_ext> mixer;
  std::deque<SDL_mixer_ext::Music> musics;
  std::deque<SDL_mixer_ext::Sound> sounds;
};

class Sound_output_fades : public Sound_output
{
protected:
  Sound_output_fades()
    : Sound_output(true)
  {
  }
};

} // namespace

TEST(Sound_output_device, WithoutADeviceItSaysSoAndMixesInSilence)
{
  Audio_recording restores_the_driver;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  {
    SDL_mixer_ext mixer;
    EXPECT_EQ(std::string(SDL_GetCurrentAudioDriver()), "dummy");
    EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no device is open";
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Tavlin: no sound device (Audio target 'no-such-driver' not available); playing without sound\n");
}

TEST_F(Sound_output, MissingOrUndecodableMembersAreFatal)
{
  EXPECT_FATAL(SDL_mixer_ext::load_music("sounds/musics/missing.ogg"), "Cannot load music sounds/musics/missing.ogg");
  // A member that is there but cannot be decoded is named with its package.
  EXPECT_FATAL(SDL_mixer_ext::load_music("sounds/beep.wav"),
               "Cannot load music sounds/beep.wav: it is no Ogg Vorbis stream (package sound-fixture/sounds.data, "
               "member sounds/beep.wav)");
  EXPECT_FATAL(mixer->play_sound(sound("missing.wav"), 1, 0.5), "Cannot load sound sounds/missing.wav");
  const std::string notes = "Cannot load sound sounds/notes.txt: Couldn't read first 12 bytes of audio data "
                            "(package sound-fixture/sounds.data, member sounds/notes.txt)";
  EXPECT_FATAL(mixer->play_sound(sound("notes.txt"), 1, 0.5), notes);
  EXPECT_FATAL(SDL_mixer_ext::check_sound("sounds/notes.txt"), notes);
  // A play that fails takes no channel.
  EXPECT_EQ(mixer->reserve_channel(), 0);

  const auto damage = [](const std::string& tone, const std::string& member) {
    const std::vector<std::uint8_t> bytes = tone_bytes(tone);
    return " sounds/" + member + ": its Ogg page at byte "
           + std::to_string(Tavlin::Test::ogg_page_start(bytes, damaged_byte(bytes)))
           + " is damaged (package sound-fixture/sounds.data, member sounds/" + member + ")";
  };
  EXPECT_FATAL(SDL_mixer_ext::load_music("sounds/damaged.ogg"), "Cannot load music" + damage("left.ogg", "damaged.ogg"));
  // (A quarter of a second fits in the page of its headers.) The check
  // opens an effect as its first play does.
  const std::string headers = "Cannot load sound sounds/damaged_short.ogg: its Vorbis headers are damaged (package "
                              "sound-fixture/sounds.data, member sounds/damaged_short.ogg)";
  EXPECT_FATAL(mixer->play_sound(sound("damaged_short.ogg"), 1, 0.5), headers);
  EXPECT_FATAL(SDL_mixer_ext::check_sound("sounds/damaged_short.ogg"), headers);
  // A long one is streamed from its first page: the damage is told once it
  // is reached, the channel free again.
  mixer->play_sound(sound("damaged.ogg"), 1, 0.5);
  ASSERT_TRUE(recording.mix_until([] { return Mix_Playing(1) == 0; }));
  EXPECT_FATAL(mixer->release_ended(), "Cannot load sound" + damage("left.ogg", "damaged.ogg"));
  EXPECT_EQ(mixer->reserve_channel(), 1);
}

// A music's load reads the pages of its first seconds, and the rest as it
// plays: damage further on is told once the play reaches it, as a load that
// read it would have told it, and once; the check of a music reads every
// page.
TEST_F(Sound_output, DamageInAMusicIsToldWhenItsPlayReachesIt)
{
  const std::vector<std::uint8_t> bytes = tone_bytes("noise.ogg");
  ASSERT_GT(Tavlin::Test::ogg_page_start(bytes, damaged_byte(bytes)), 64u * 1024);
  const std::string told = "Cannot load music sounds/musics/damaged_late.ogg: its Ogg page at byte "
                           + std::to_string(Tavlin::Test::ogg_page_start(bytes, damaged_byte(bytes)))
                           + " is damaged (package sound-fixture/sounds.data, member sounds/musics/damaged_late.ogg)";
  EXPECT_FATAL(SDL_mixer_ext::check_music("sounds/musics/damaged_late.ogg"), told);
  SDL_mixer_ext::check_music("sounds/musics/left.ogg");

  const SDL_mixer_ext::Music& damaged = music("damaged_late.ogg");
  mixer->start_music(damaged, 0, 1.0);
  recording.wait_seconds(5);
  SDL_mixer_ext::check_playing(damaged);
  recording.wait_seconds(5);
  EXPECT_FATAL(SDL_mixer_ext::check_playing(damaged), told);
  SDL_mixer_ext::check_playing(damaged);
}

TEST_F(Sound_output, EffectsTakeTheFirstFreeChannel)
{
  SDL_mixer_ext::Sound& beep = sound("beep.wav"); // 0.3 s
  mixer->play_sound(beep, 1.0, 0.5);
  EXPECT_EQ(playing_effect_channels(), std::vector<int>{0});
  mixer->play_sound(beep, 0.7, 0.5);
  EXPECT_EQ(playing_effect_channels(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Mix_Volume(0, -1), 128);
  EXPECT_EQ(Mix_Volume(1, -1), 89);

  recording.wait_seconds(0.5);
  EXPECT_TRUE(playing_effect_channels().empty());
  mixer->play_sound(beep, 1.5, 0.5);
  EXPECT_EQ(playing_effect_channels(), std::vector<int>{0});
  EXPECT_EQ(Mix_Volume(0, -1), 128);
  mixer->play_sound(beep, -0.5, 0.5);
  EXPECT_EQ(Mix_Volume(1, -1), 0);
}

TEST_F(Sound_output, PanningWeightsTheLeftSideOfDecodedAndStreamedEffects)
{
  // 440 Hz at half of full scale: 5 s of WAV, decoded whole, and 2 s of Ogg
  // Vorbis, streamed.
  SDL_mixer_ext::Sound& decoded = sound("long.wav");
  SDL_mixer_ext::Sound& streamed = sound("two_part.ogg");
  struct Case
  {
    double panning;
    int left;
    int right;
  };
  // Levels of 16384 at volume 1, scaled by panning x 255 / 255 on the left.
  for (SDL_mixer_ext::Sound* tone : {&decoded, &streamed})
    for (const Case& c : {Case{1.0, 16384, 0}, Case{0.0, 0, 16384}, Case{0.5, 8192, 8192}, Case{2.0, 16384, 0},
                          Case{-1.0, 0, 16384}})
    {
      mixer->play_sound(*tone, 1.0, c.panning);
      recording.wait_seconds(0.3);
      EXPECT_NEAR(side_peak(0, 0.1), c.left, 300) << tone->name() << " " << c.panning;
      EXPECT_NEAR(side_peak(1, 0.1), c.right, 300) << tone->name() << " " << c.panning;
      Mix_HaltChannel(0); // reports the channel free
    }
  EXPECT_TRUE(decoded.decoded());
  EXPECT_FALSE(streamed.decoded());
}

// A long effect is heard from the mix that follows its play, as a decoded
// one is, the rest decoded as it plays; at its end its channel is reported
// free, and its stream let go.
TEST_F(Sound_output, AStreamedEffectStartsAtOnceAndEndsLikeAnyOther)
{
  SDL_mixer_ext::Sound& tone = sound("two_part.ogg"); // 1 s at 440 Hz, then 1 s at 880 Hz
  const std::size_t asked = recording.frames();
  mixer->play_sound(tone, 1.0, 0.5);
  EXPECT_FALSE(tone.decoded());
  EXPECT_EQ(SDL_mixer_ext::playing(0), &tone);
  recording.wait_seconds(0.1);
  EXPECT_LT(onset(recording.side(0, asked, recording.frames())), 20u) << "later than the first mix";

  ASSERT_TRUE(recording.mix_until([] { return Mix_Playing(0) == 0; }, 3.0));
  const std::vector<int> whole = recording.side(0, asked, recording.frames());
  const std::size_t start = onset(whole);
  std::size_t end = whole.size();
  while (end > start && std::abs(whole[end - 1]) <= 200)
    --end;
  EXPECT_NEAR(double(end - start) / rate, 2.0, 0.01) << "played whole";
  EXPECT_NEAR(frequency(std::vector<int>(whole.begin() + long(end) - rate / 4, whole.begin() + long(end))), 880, 10);
  EXPECT_EQ(SDL_mixer_ext::playing(0), nullptr);
  mixer->release_ended();
  SDL_mixer_ext::Sound& beep = sound("short.ogg");
  mixer->play_sound(beep, 1.0, 0.5);
  EXPECT_EQ(SDL_mixer_ext::playing(0), &beep);
  EXPECT_TRUE(beep.decoded()) << "a short effect is kept decoded";
}

// An effect past the last free channel is not opened at all: a damaged one
// then ends nothing.
TEST_F(Sound_output, AnEffectWithoutAChannelDecodesNothing)
{
  SDL_mixer_ext::Sound& tone = sound("long.wav");
  for (int i = 0; i < SDL_mixer_ext::effect_channels; ++i)
    mixer->play_sound(tone, 0.5, 0.5);
  for (const char* refused : {"short.ogg", "two_part.ogg", "notes.txt", "damaged.ogg"})
  {
    SDL_mixer_ext::Sound& effect = sound(refused);
    mixer->play_sound(effect, 1.0, 0.5);
    EXPECT_FALSE(effect.decoded()) << refused;
  }
  recording.wait_seconds(0.1);
  for (int channel = 0; channel < SDL_mixer_ext::effect_channels; ++channel)
    EXPECT_EQ(SDL_mixer_ext::playing(channel), &tone) << channel;
}

// A sound let go (its room left) stops where it plays, streamed or not.
TEST_F(Sound_output, ASoundLetGoStops)
{
  mixer->play_sound(sound("long.wav"), 1.0, 0.5);
  mixer->play_sound(sound("two_part.ogg"), 1.0, 0.5);
  recording.wait_seconds(0.2);
  ASSERT_EQ(playing_effect_channels(), (std::vector<int>{0, 1}));
  sounds.clear();
  EXPECT_TRUE(playing_effect_channels().empty());
  recording.wait_seconds(0.2);
  EXPECT_EQ(side_peak(0, 0.1), 0);
  EXPECT_EQ(mixer->reserve_channel(), 0);
}

TEST_F(Sound_output, WhenEveryChannelIsBusyTheEffectIsNotPlayed)
{
  SDL_mixer_ext::Sound& tone = sound("long.wav");
  for (int i = 0; i < SDL_mixer_ext::effect_channels; ++i)
    mixer->play_sound(tone, 0.5, 0.5);
  ASSERT_EQ(playing_effect_channels().size(), 16u);
  mixer->play_sound(tone, 1.0, 1.0);
  for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
    EXPECT_EQ(Mix_Volume(channel, -1), channel < 16 ? 64 : 128) << channel;
  EXPECT_EQ(mixer->reserve_channel(), -1);

  Mix_HaltChannel(5);
  EXPECT_EQ(mixer->reserve_channel(), 5);
  EXPECT_EQ(mixer->reserve_channel(), -1);
  Mix_HaltChannel(-1);
}

TEST_F(Sound_output, TracksOfOneMusicPlayTogetherAtTheirVolumes)
{
  const auto& left = music("left.ogg");
  const auto& right = music("right.ogg");
  std::size_t asked = recording.frames();
  mixer->set_music_channels(2);
  mixer->start_music(left, 0, 1.0);
  mixer->start_music(right, 1, 0.5);
  recording.wait_seconds(0.4);

  std::vector<int> left_side = recording.side(0, asked, asked + rate * 4 / 10);
  std::vector<int> right_side = recording.side(1, asked, asked + rate * 4 / 10);
  std::size_t start = onset(left_side);
  ASSERT_LT(start, std::size_t(rate / 4));
  EXPECT_NEAR(double(onset(right_side)), double(start), 2);
  // A music track at full volume plays at half of the mixer's maximum.
  EXPECT_NEAR(peak(left_side), 16384 / 2, 400);
  EXPECT_NEAR(peak(right_side), 16384 / 4, 200);
  EXPECT_EQ(Mix_AllocateChannels(-1), 18) << "set_music_channels changes nothing";
  EXPECT_GT(mixer->position(left), 0.3);

  mixer->set_volume(left, 0, 0.7); // 44 of 128
  recording.wait_seconds(0.3);
  EXPECT_NEAR(side_peak(0, 0.1), 16384 * 44 / 128, 300);

  mixer->pause_music(left, 0);
  recording.wait_seconds(0.3);
  EXPECT_EQ(side_peak(0, 0.1), 0);
  EXPECT_GT(side_peak(1, 0.1), 3000);
  double held = mixer->position(left);
  mixer->resume_music(left, 0);
  recording.wait_seconds(0.3);
  EXPECT_GT(side_peak(0, 0.1), 5000);
  EXPECT_GT(mixer->position(left), held);

  // Stopping a track reports on a music channel; the effect channels stay free.
  mixer->stop_music(right, 1);
  recording.wait_seconds(0.3);
  EXPECT_EQ(side_peak(1, 0.1), 0);
  EXPECT_EQ(mixer->reserve_channel(), 0);
}

TEST_F(Sound_output_fades, FadeInFromAPositionThenFadeOut)
{
  const auto& track = music("two_part.ogg");
  std::size_t asked = recording.frames();
  mixer->set_volume(track, 0, 1.0);
  mixer->fade(track, 0, 0.2, true, 1.25);
  recording.wait_seconds(0.7);
  std::vector<int> heard = recording.side(0, asked, recording.frames());
  std::size_t start = onset(heard, 20);
  ASSERT_LT(start, std::size_t(rate / 8));
  std::vector<int> settled(heard.begin() + long(start + rate * 3 / 10), heard.begin() + long(start + rate * 45 / 100));
  EXPECT_NEAR(frequency(settled), 880, 10);
  EXPECT_NEAR(peak(settled), 8192, 400);
  EXPECT_LT(peak(std::vector<int>(heard.begin() + long(start), heard.begin() + long(start + rate / 50))), 4096);

  mixer->fade(track, 0, 0.2, false, 0.0);
  recording.wait_seconds(0.5);
  EXPECT_EQ(side_peak(0, 0.1), 0);

  // From position 0 a fade-in starts at the beginning: 440 Hz.
  asked = recording.frames();
  mixer->fade(track, 0, 0.0, true, 0.0);
  recording.wait_seconds(0.3);
  std::vector<int> again = recording.side(0, asked, recording.frames());
  EXPECT_NEAR(frequency(std::vector<int>(again.begin() + long(onset(again)), again.end())), 440, 10);
}

namespace
{

void report_audio_at_exit()
{
  std::fputs(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0 ? "audio still open at exit\n" : "audio closed at exit\n",
             stderr);
}

} // namespace

TEST(Sound_output_exit, AFatalExitStopsTheMusicBeforeThePackagesGo)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      // Runs after the mixer's own exit step, before the packages' bytes go.
      std::atexit(report_audio_at_exit);
      // The fatal check as the program meets it, not the test program's.
      const Tavlin::No_unwind as_played;
      Audio_recording recording;
      adopt_sound_packages();
      SDL_mixer_ext mixer;
      recording.start();
      SDL_mixer_ext::Music track = SDL_mixer_ext::load_music("sounds/musics/left.ogg");
      mixer.start_music(track, 0, 1.0);
      recording.wait_seconds(0.2);
      check(false, "stop");
    },
    testing::ExitedWithCode(1), "fatal error: stop.*\naudio closed at exit\n$");
}
