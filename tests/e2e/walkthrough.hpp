#pragma once

#include "e2e/player.hpp"
#include "e2e/player_support.hpp"
#include "support/choice_band.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tavlin::Test
{

// The solution of the sample game (examples/sample_game/WALKTHROUGH.md),
// played through any player, stage by stage, so that a test may hand the
// game to another player between two stages. Each stage checks the store
// after each deed.
class Walkthrough
{
public:
  // Starts watching the engine that the harness runs: the sounds it plays
  // and the notifications it shows.
  Walkthrough(Frame_harness& harness, Player& player);
  // Every line of talk said while it watched was on screen for a frame.
  ~Walkthrough();
  Walkthrough(const Walkthrough&) = delete;
  Walkthrough& operator=(const Walkthrough&) = delete;

  void switch_player(Player& player) { m_player = &player; }
  // Called at the fixed points where a test looks at the screen: "exit_menu",
  // "dialog_choices", "dialog_choices_again" (a later talk), "code_lock", "load_menu", "confirmation", "end_screen",
  // "help_beside_menu", "help_in_play".
  void on_screen(std::function<void(const std::string& point)> look) { m_look = std::move(look); }

  // A new game: the opening scene is skipped and leaves the yard as it
  // would have; Mara has control.
  void opening();
  // The bell rung three times wakes the Keeper.
  void ring_bell();
  // The talk with the Keeper: the code, the said choice, the condition it
  // opens, the achievement and the Keeper's phone number.
  void talk_to_keeper();
  // A talk with the awake Keeper left at once with "Goodbye.".
  void say_goodbye_to_keeper();
  // The cat called from the cobbles: she turns to Mara, and at every
  // interface size her head, drawn beside her body on the side she faces,
  // names her under the pointer and opens her verbs.
  void call_the_cat();
  // The notice board: a window and a notification.
  void read_notice();
  // The workshop: the oil can, the toolbox, the wick and the matches.
  void workshop();
  // Back in the yard, the can filled at the barrel.
  void fill_can();
  // The can used on the barrel, in the yard.
  void draw_oil();
  // The wick soaked in the can, in the bag.
  void soak_wick();
  // The tower's lock: a wrong code, then the right one; the door opens.
  void unlock_tower_door();
  // The door unlocked, then up the tower.
  void open_tower();
  // The great lantern lit: the end menu, which Escape leaves up and its Quit
  // button ends.
  void light_lantern();
  // The lantern given its oil and its wick (the wick first is refused): a
  // flame is all it waits for.
  void fill_lantern();
  // The matches on the filled lantern: the last scene plays to the end
  // menu, its epilogue said in the yard; or, with Escape twice in it, is
  // skipped to the end menu over the lit yard.
  void finale(bool escape_twice = false);
  // From the end menu: a new game, then the slot loaded.
  void play_again_from(const std::string& slot);
  // A stray Escape leaves the end menu up; its own Quit ends the game.
  void leave_the_end();

  // For each exit, the item held at the size played at, then the exit
  // pointed at at every interface size: its name shows; the size played at
  // comes back after.
  void point_at_exits_holding(const std::string& item, const std::vector<std::string>& exits);
  // The whole solution, in order.
  void play_to_the_end();

  // The game saved to a slot from the Save menu, back in the room.
  void save_to_slot(const std::string& slot);
  // Quit from the menu: the engine ends.
  void quit();
  // A new run on the same per-user folder enters the saved room.
  void resume_in(const std::string& room);
  // A slot loaded from the Load menu, confirmed.
  void load_slot(const std::string& slot);
  // A number of the phone menu called, the menus closed again: a message
  // that answers leads back to the phone, the phone to the menu, the menu
  // to the game.
  void call(const std::string& number);
  // The text of the last message a call showed.
  const std::string& last_message() const { return m_last_message; }

  // What the engine was seen doing so far.
  const std::vector<std::string>& sounds() const { return m_sounds; }
  const std::set<std::string>& notifications() const { return m_notifications; }
  // The menu's help link, with no browser to open its page: the notice
  // that tells where the page is stands left of the panel at the
  // interface's size, on several lines; then OK back to play, where it
  // stays until a click closes it. Told again in play, it wraps as wide as
  // a line of talk, on the screen; a click closes it.
  void open_help();
  std::size_t help_lines() const { return m_help_lines; }
  std::size_t play_help_lines() const { return m_play_help_lines; }
  // Each achievement announced, as the player read it, as often as it was.
  const std::vector<std::string>& achievements() const { return m_achievements; }
  // The first line on screen of each line of talk said, in order.
  std::vector<std::string> lines_said() const { return m_lines.said(); }
  // The object labels and lines of speech seen over a character's head, the
  // object labels seen over another, the dialog choices seen out of their
  // size's band, the feet of a walking character seen
  // in a thing that stands on the floor, a character's body in another's at
  // any frame, and the follower stopped too near
  // the player or hidden behind a thing for longer than it takes to walk
  // on, in any room: each once, as first seen.
  const std::map<std::string, std::string>& out_of_place() const { return m_out_of_place; }

private:
  Content& content() { return m_harness.content(); }
  // The opening scene of a new game, skipped.
  void skip_opening();
  Player& player() { return *m_player; }
  void watch();
  void watch_feet();
  // The notice shown on the screen, closed by a click that nothing else
  // takes.
  void close_notice(const std::string& notification);
  // A page of the menu opened from the room.
  void open_page(const std::string& page);
  void look_at(const std::string& point)
  {
    if (m_look)
      m_look(point);
  }

  Frame_harness& m_harness;
  Player* m_player;
  std::function<void(const std::string&)> m_look;
  std::vector<std::string> m_sounds;
  std::set<std::string> m_notifications;
  std::size_t m_help_lines = 0;
  std::size_t m_play_help_lines = 0;
  std::vector<std::string> m_achievements;
  std::string m_last_message;
  std::map<std::string, std::string> m_out_of_place;
  std::set<std::string> m_walkers;
  // How many frames in a row the follower has stood so, by what it stands in.
  std::map<std::string, int> m_follower_out;
  Lines_said m_lines;
  // The dialog choices' band, which stays put at each interface size.
  Choice_band_watch m_band;
};

} // namespace Tavlin::Test
