#include <Tavlin/Third_party/Music_stream.hpp>

#include "support/audio_recording.hpp"
#include "support/ogg_pages.hpp"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Tavlin::Test::Audio_recording;
using Tavlin::Test::frequency;
using Tavlin::Test::onset;
using Tavlin::Test::peak;
using Tavlin::Test::rate;
using Tavlin::Third_party::Music_stream;

namespace
{

struct Rw_closer
{
  void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using Source = std::unique_ptr<SDL_RWops, Rw_closer>;

Source tone(const std::string& name)
{
  return Source(SDL_RWFromFile((std::string(TAVLIN_TEST_SOUNDS) + "/" + name).c_str(), "rb"));
}

class Music_streams : public testing::Test
{
protected:
  explicit Music_streams(bool real_time = false)
    : recording(real_time)
  {
  }

  void SetUp() override
  {
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << SDL_GetError();
    Mix_AllocateChannels(Music_stream::first_channel);
    Music_stream::attach_to_mixer();
    recording.start();
  }
  void TearDown() override
  {
    recording.stop();
    Music_stream::detach_from_mixer();
    Mix_CloseAudio();
  }

  // A stream over a test tone, with the source kept open beside it.
  std::unique_ptr<Music_stream> stream(const std::string& name)
  {
    sources.push_back(tone(name));
    std::string fault;
    auto music = Music_stream::open(sources.back().get(), fault);
    EXPECT_NE(music, nullptr) << name << ": " << fault;
    return music;
  }

  Audio_recording recording;
  std::vector<Source> sources;
};

// The mixer times fades by the clock: these run the device in real time.
class Music_fades : public Music_streams
{
protected:
  Music_fades()
    : Music_streams(true)
  {
  }
};

} // namespace

TEST_F(Music_streams, TracksStartedTogetherBeginOnTheSameSample)
{
  auto left = stream("left.ogg");
  auto right = stream("right.ogg");
  left->set_volume(128);
  right->set_volume(32);
  std::size_t asked = recording.frames();
  left->play(0.0, 0);
  right->play(0.0, 0);
  recording.wait_seconds(0.5);

  std::vector<int> left_side = recording.side(0, asked, asked + rate / 2);
  std::vector<int> right_side = recording.side(1, asked, asked + rate / 2);
  std::size_t start = onset(left_side);
  ASSERT_LT(start, std::size_t(rate / 4)) << "starts with one of the next mixes";
  EXPECT_NEAR(double(onset(right_side, 50)), double(start), 2);
  // Per-track volume: 128 and 32 of the mixer's 128, each side one track.
  int left_peak = peak(std::vector<int>(left_side.begin() + long(start), left_side.end()));
  int right_peak = peak(std::vector<int>(right_side.begin() + long(start), right_side.end()));
  EXPECT_NEAR(left_peak, 16384, 800);
  EXPECT_NEAR(right_peak, 4096, 300);
  EXPECT_NEAR(frequency(std::vector<int>(left_side.begin() + long(start), left_side.end())), 440, 10);
  EXPECT_NEAR(frequency(std::vector<int>(right_side.begin() + long(start), right_side.end())), 660, 10);
}

TEST_F(Music_fades, FadeInFromAPositionPlaysThatPartRisingInLevel)
{
  auto music = stream("two_part.ogg");
  music->set_volume(128);
  std::size_t asked = recording.frames();
  music->play(1.25, 200);
  recording.wait_seconds(0.9);

  std::vector<int> heard = recording.side(0, asked, asked + rate);
  std::size_t start = onset(heard, 20);
  ASSERT_LT(start, std::size_t(rate / 8));
  auto window = [&](double from, double to) {
    return std::vector<int>(heard.begin() + long(start + std::size_t(from * rate)),
                            heard.begin() + long(start + std::size_t(to * rate)));
  };
  // From 1.25 s the track plays its second half, 880 Hz.
  EXPECT_NEAR(frequency(window(0.25, 0.45)), 880, 10);
  // 200 ms of fade by the clock, which runs a buffer ahead or behind.
  EXPECT_LT(peak(window(0.0, 0.02)), 16384 / 2);
  EXPECT_NEAR(peak(window(0.3, 0.45)), 16384, 800);
  // The position follows what is mixed, from 1.25 s on, round the 2 s track.
  double mixed = double(recording.frames() - asked - start) / rate;
  EXPECT_NEAR(music->position(), std::fmod(1.25 + mixed, 2.0), 0.15);
}

TEST_F(Music_streams, LoopsForeverAndReportsThePositionInTheTrack)
{
  auto music = stream("short.ogg"); // 0.25 s
  music->set_volume(128);
  EXPECT_EQ(music->position(), 0.0);
  std::size_t asked = recording.frames();
  music->play(0.0, 0);
  recording.wait_seconds(1.3);

  std::vector<int> heard = recording.side(0, asked, recording.frames());
  std::size_t start = onset(heard);
  ASSERT_LT(start, std::size_t(rate / 4));
  // Still playing after four rounds, with no gap where it goes round.
  std::vector<int> late(heard.begin() + long(start + rate * 9 / 10), heard.begin() + long(start + rate));
  EXPECT_NEAR(frequency(late), 440, 15);
  for (std::size_t at = start + rate / 4 - 200; at < start + rate; at += rate / 4)
    EXPECT_GT(peak(std::vector<int>(heard.begin() + long(at), heard.begin() + long(at + 400))), 8000) << at;
  EXPECT_GE(music->position(), 0.0);
  EXPECT_LT(music->position(), 0.25);
}

// Waits on what the mixer reports, never on the clock: its pause and resume
// take effect between two mixes.
TEST_F(Music_streams, PauseHoldsAndResumeGoesOn)
{
  auto music = stream("left.ogg");
  const int channel = Music_stream::first_channel; // the one stream's
  music->set_volume(128);
  music->play(0.0, 0);
  recording.wait_seconds(0.3);
  music->pause();
  ASSERT_TRUE(recording.mix_until([&] { return Mix_Paused(channel) == 1; }));
  const double held = music->position();
  const std::size_t paused_from = recording.frames();
  recording.wait_seconds(0.5);
  EXPECT_EQ(music->position(), held);
  EXPECT_EQ(peak(recording.side(0, paused_from, recording.frames())), 0);

  // Resuming a track that plays changes nothing; resuming a paused one goes
  // on from where it was held, with what is mixed from then on.
  music->resume();
  music->resume();
  ASSERT_TRUE(recording.mix_until([&] { return Mix_Paused(channel) == 0; }));
  EXPECT_EQ(music->position(), held);
  const std::size_t resumed_from = recording.frames();
  recording.wait_seconds(0.3);
  EXPECT_NEAR(music->position(), held + double(recording.frames() - resumed_from) / rate, 0.001);
  EXPECT_GT(peak(recording.side(0, recording.frames() - rate / 10, recording.frames())), 8000);
}

TEST_F(Music_fades, FadeOutStopsTheTrack)
{
  auto music = stream("left.ogg");
  music->set_volume(128);
  music->play(0.0, 0);
  recording.wait_seconds(0.2);
  std::size_t asked = recording.frames();
  music->fade_out(200);
  recording.wait_seconds(0.5);
  std::vector<int> heard = recording.side(0, asked, recording.frames());
  EXPECT_GT(peak(std::vector<int>(heard.begin(), heard.begin() + rate / 20)), 8000);
  EXPECT_EQ(peak(std::vector<int>(heard.begin() + rate * 3 / 10, heard.end())), 0);
  double stopped = music->position();
  recording.wait_seconds(0.2);
  EXPECT_EQ(music->position(), stopped);

  // A silent track fades out by stopping, rather than playing on unheard.
  music->set_volume(0);
  music->play(0.0, 0);
  recording.wait_seconds(0.1);
  music->fade_out(200);
  recording.wait_seconds(0.1);
  double silent = music->position();
  recording.wait_seconds(0.2);
  EXPECT_EQ(music->position(), silent);

  // Faded out as its fade-in begins, before it is heard, it stops all the same.
  music->set_volume(128);
  music->play(0.0, 400);
  music->fade_out(200);
  recording.wait_seconds(0.6);
  EXPECT_FALSE(Mix_Playing(Music_stream::first_channel));
}

TEST_F(Music_streams, OtherRatesAndChannelCountsAreConverted)
{
  auto music = stream("mono.ogg"); // 22050 Hz, one channel
  music->set_volume(128);
  std::size_t asked = recording.frames();
  music->play(0.0, 0);
  recording.wait_seconds(0.5);
  for (int side : {0, 1})
  {
    std::vector<int> heard = recording.side(side, asked, asked + rate / 2);
    std::size_t start = onset(heard);
    ASSERT_LT(start, heard.size() / 2);
    EXPECT_NEAR(frequency(std::vector<int>(heard.begin() + long(start), heard.end())), 440, 10) << side;
  }
}

// A damaged page among the first seconds of a track (all of these short
// tones) would end the stream before the end of the bytes: the opening finds
// it without decoding a sample.
TEST_F(Music_streams, OnlyWholeOggVorbisStreamsOpen)
{
  const auto bytes = [](const std::string& name) {
    std::ifstream file(std::string(TAVLIN_TEST_SOUNDS) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const std::string whole = bytes("left.ogg");
  const auto page_at = [&](std::size_t at) {
    return "its Ogg page at byte " + std::to_string(Tavlin::Test::ogg_page_start(whole, at)) + " is damaged";
  };
  const auto flipped = [&](std::size_t at) {
    std::string damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    return damaged;
  };
  struct Case
  {
    std::string bytes;
    std::string fault; // starts with
  };
  for (const auto& [data, fault] : std::vector<Case>{
         {whole, ""},
         {bytes("beep.wav"), "it is no Ogg Vorbis stream"},
         {flipped(100), "its Vorbis headers are damaged"},
         {flipped(whole.size() / 2), page_at(whole.size() / 2)},
         {flipped(whole.size() - 10), page_at(whole.size() - 10)},
         {whole + "tail", "its Ogg page at byte " + std::to_string(whole.size()) + " is damaged"},
       })
  {
    Source source(SDL_RWFromConstMem(data.data(), int(data.size())));
    std::string found = "untouched";
    const auto music = Music_stream::open(source.get(), found);
    EXPECT_EQ(music == nullptr, !fault.empty()) << found;
    EXPECT_TRUE(found.starts_with(fault) && found.empty() == fault.empty()) << found;
    // The check of a sound finds the same, and leaves the bytes to be read
    // from their start; the bytes of another codec are not its to judge.
    SDL_RWseek(source.get(), 7, RW_SEEK_SET);
    EXPECT_EQ(Music_stream::fault(source.get()), fault.starts_with("it is no Ogg") ? "" : found);
    EXPECT_EQ(SDL_RWtell(source.get()), 0);
  }
  std::string fault;
  EXPECT_EQ(Music_stream::open(nullptr, fault), nullptr);
  EXPECT_EQ(fault, "no bytes to read");
}

TEST_F(Music_streams, DestroyingAPlayingTrackStopsItsChannel)
{
  auto music = stream("left.ogg");
  music->set_volume(128);
  music->play(0.0, 0);
  recording.wait_seconds(0.2);
  EXPECT_TRUE(Mix_Playing(Music_stream::first_channel));
  music.reset();
  sources.clear();
  EXPECT_FALSE(Mix_Playing(Music_stream::first_channel));
  // Requests still waiting for the gate go with the track.
  auto next = stream("left.ogg");
  next->play(0.0, 0);
  next.reset();
  recording.wait_seconds(0.2);
  EXPECT_FALSE(Mix_Playing(Music_stream::first_channel));
}

TEST_F(Music_fades, VolumeChangesDuringFadesAreKept)
{
  auto music = stream("left.ogg");
  auto level_now = [&] { return peak(recording.side(0, recording.frames() - rate / 10, recording.frames())); };

  // A volume asked for while the track fades in is the level it ends at.
  music->set_volume(128);
  music->play(0.0, 400);
  recording.wait_seconds(0.1);
  music->set_volume(32);
  recording.wait_seconds(0.6);
  EXPECT_NEAR(level_now(), 4096, 300);

  // Restarted while it fades out, the track plays at the volume asked with it.
  music->fade_out(2000);
  recording.wait_seconds(0.2);
  music->set_volume(64);
  music->play(0.0, 0);
  recording.wait_seconds(0.3);
  EXPECT_NEAR(level_now(), 8192, 400);
}
