/*
 * Checks how music mixes its tracks from named sources, each with one level per track. General
 * sources play everywhere; positional ones take over as the listener comes near. adjust_mix() must
 * run before the levels reflect a new listener place or time, and it answers whether a fade is
 * still going on.
 */
#include <Tavlin/Component/Music.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tavlin::Point;
using Tavlin::Component::Music;

namespace
{
// Two tracks that are never opened: the mix needs only their count.
struct Two_track_music : Music
{
  Two_track_music()
    : Music("song", "music", [](const std::string&) { return Music::Track(); })
  {
    // Tracks come first, as each source below lists its levels in track order.
    add_track("music/bass.ogg");
    add_track("music/radio.ogg");
    add_source("base", {1, 0}, 0, 0, 0, 0);
    // After the levels come the place and two radii: full effect within 100 of (0, 0), none from
    // 300 on. The "base" source has zero radii, which makes it general.
    add_source("radio", {0, 1}, 0, 0, 100, 300);
  }
  std::vector<double> levels() const { return {mix(0), mix(1)}; }
};

using Levels = std::vector<double>;
} // namespace

TEST(Music, listener_distance_shares_the_mix_between_positional_and_general)
{
  struct Case
  {
    double x;
    Levels levels;
  };
  // Between the radii the factor falls evenly: at 200 it is (300 - 200) / (300 - 100) = 0.5, and
  // the general source gets the other half.
  for (const Case& c : std::vector<Case>{
         {50, {0, 1}}, {100, {0, 1}}, {200, {0.5, 0.5}}, {300, {1, 0}}, {1000, {1, 0}}})
  {
    Two_track_music music;
    EXPECT_FALSE(music.adjust_mix(Point(c.x, 0), 0)) << c.x;
    EXPECT_EQ(music.levels(), c.levels) << c.x;
  }
  Two_track_music music;
  music.init();
  EXPECT_EQ(music.levels(), (Levels{1, 0}));
}

TEST(Music, positional_fade_out_is_heard_anywhere_until_it_ends)
{
  Two_track_music music;
  music.on() = true;
  music.adjust_mix(Point(0, 0), 9); // the radio's factor becomes 1
  // The fade starts from the factor held at this moment, so the listener's jump to 5000 does not
  // cut it short. At 11, half of the two seconds is left.
  music.disable_source("radio", 10, 2);

  struct Step
  {
    double time;
    bool fading;
    Levels levels;
  };
  // At 12.5 the fade is over and silent, yet that call still answers true; the next one answers
  // false.
  for (const Step& s : std::vector<Step>{
         {11, true, {0.5, 0.5}}, {12.5, true, {1, 0}}, {13, false, {1, 0}}})
  {
    EXPECT_EQ(music.adjust_mix(Point(5000, 0), s.time), s.fading) << s.time;
    EXPECT_EQ(music.levels(), s.levels) << s.time;
  }
  EXPECT_EQ(music.sources()[1].second.state, Music::Source::OFF);
}

TEST(Music, general_fade_in_after_switching_off_at_once)
{
  Two_track_music music;
  music.on() = true;
  music.disable_source("base", 10, 0);
  EXPECT_EQ(music.sources()[0].second.state, Music::Source::OFF);
  // At 11 one of four seconds has passed, hence 0.25. Nothing else fills the gap, as the radio is
  // out of range.
  music.enable_source("base", 10, 4);
  EXPECT_TRUE(music.adjust_mix(Point(5000, 0), 11));
  EXPECT_EQ(music.levels(), (Levels{0.25, 0}));
  EXPECT_FALSE(music.adjust_mix(Point(5000, 0), 14.5));
  EXPECT_EQ(music.levels(), (Levels{1, 0}));
}

TEST(Music, switching_while_silent_or_from_the_wrong_state_is_immediate)
{
  Two_track_music music;
  music.disable_source("radio", 0, 5); // music not on
  EXPECT_EQ(music.sources()[1].second.state, Music::Source::OFF);
  music.on() = true;
  music.enable_source("radio", 0, 5);
  EXPECT_EQ(music.sources()[1].second.state, Music::Source::FADING_IN);
  music.disable_source("radio", 1, 5); // fading in: off at once
  EXPECT_EQ(music.sources()[1].second.state, Music::Source::OFF);
  music.enable_source("nothing", 0, 5);
  music.disable_source("nothing", 0, 5);
  EXPECT_EQ(music.sources().size(), 2u);
}

TEST(Music, a_factor_never_computed_fades_in_from_nothing)
{
  Two_track_music music;
  music.on() = true;
  // Switched off before any mix was made, so there is no earlier factor to start from. Halfway
  // through the fade-in the radio is still unheard, and it takes over once the fade has ended.
  music.disable_source("radio", 0, 0);
  music.enable_source("radio", 0, 2);
  EXPECT_TRUE(music.adjust_mix(Point(0, 0), 1));
  EXPECT_EQ(music.levels(), (Levels{1, 0}));
  EXPECT_FALSE(music.adjust_mix(Point(0, 0), 3));
  EXPECT_EQ(music.levels(), (Levels{0, 1}));
}

TEST(Music, ties_go_to_the_last_source_added_and_redefinition_keeps_state)
{
  Two_track_music music;
  // The listener is 10 away from this source and 0 from "radio", both within 100, so both factors
  // are 1 and the later source decides.
  music.add_source("radio2", {0.5, 0.5}, 10, 0, 100, 300);
  music.adjust_mix(Point(0, 0), 0);
  EXPECT_EQ(music.levels(), (Levels{0.5, 0.5}));

  music.disable_source("radio", 0, 0);
  music.add_source("radio", {1, 1}, 0, 0, 0, 0); // general form: place and radii stay
  const Music::Source& radio = music.sources()[1].second;
  EXPECT_EQ(radio.state, Music::Source::OFF);
  EXPECT_EQ(radio.audible_radius, 300);
  EXPECT_EQ(radio.mix, (Levels{1, 1}));
}

TEST(Music, sources_with_the_wrong_number_of_levels_stay_in_bounds)
{
  Two_track_music music;
  music.add_source("short", {0.25}, 0, 0, 0, 0);
  music.add_source("long", {0, 0, 7}, 0, 0, 0, 0);
  music.adjust_mix(Point(5000, 0), 0);
  // General sources are summed without a cap: 1 + 0.25 + 0 = 1.25. A missing level counts as
  // nothing and the extra 7 is ignored.
  EXPECT_EQ(music.levels(), (Levels{1.25, 0}));
}
