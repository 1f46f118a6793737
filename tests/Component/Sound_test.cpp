/*
 * Checks when audio failures show: a missing file ends the game when the Sound is made, one that
 * is no audio only at its first play. Music opens a stream for each track as it is added.
 */
#include "support/scene_packages.hpp"
#include "support/fatal.hpp"

#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Sound.hpp>
#include <Tavlin/Third_party/SDL_mixer_ext.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace C = Tavlin::Component;
using Tavlin::Third_party::SDL_mixer_ext;

namespace
{
class Scene_sounds : public Tavlin::Test::Scene_packages
{
protected:
  // GoogleTest builds a new fixture for each test, and the base class is constructed before this
  // member and destroyed after it.
  SDL_mixer_ext mixer;
};
} // namespace

TEST_F(Scene_sounds, a_sound_is_decoded_at_its_first_play)
{
  auto sound = std::make_shared<C::Sound>("Click", "sound", "sounds/beep.wav");
  EXPECT_FALSE(sound->decoded());
  EXPECT_EQ(sound->str(), "Sound(Click:sound)");
  mixer.play_sound(sound->core(), 1, 0.5);
  EXPECT_TRUE(sound->decoded());
  EXPECT_FATAL(C::Sound("Click", "sound", "sounds/missing.wav"),
               "Cannot load sound sounds/missing.wav");
  // No sound at all: the load goes through, the first play ends the game.
  C::Sound broken("Click", "sound", "fonts/DejaVuSans.ttf");
  // The font is in the package, so construction finds it; decoding waits for the play and fails
  // there.
  EXPECT_FATAL(mixer.play_sound(broken.core(), 1, 0.5),
               "Cannot load sound fonts/DejaVuSans.ttf: Unrecognized audio format (package "
               "scene-fixture/general.data, member fonts/DejaVuSans.ttf)");
}

TEST_F(Scene_sounds, music_tracks_stream_from_the_packages)
{
  C::Music music("song", "music");
  music.add_track("sounds/musics/left.ogg");
  music.add_track("sounds/musics/right.ogg");
  ASSERT_EQ(music.tracks(), 2u);
  EXPECT_NE(music.core(1).stream, nullptr);
  EXPECT_EQ(music.mix(1), 0);
  mixer.start_music(music.core(0), 0, 1);
  EXPECT_FATAL(music.add_track("sounds/musics/missing.ogg"),
               "Cannot load music sounds/musics/missing.ogg");
  EXPECT_EQ(music.tracks(), 2u);
}
