#pragma once

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_entities.hpp>
#include <Tavlin/System/Base.hpp>
#include <Tavlin/System/Bodies.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tavlin::Component
{
class Debug;
class Font;
class Image;
class Path;
class Position;
}

namespace Tavlin::System
{

// A thing drawn in the room that the follower may stand hidden behind: its
// picture, the picture's top left corner in the room, and its depth. Read
// for one look and not kept past it.
struct Drawn_thing
{
  const Component::Image* image;
  Point corner;
  int z;
};

// Runs actions step by step through the script functions: each frame it
// answers room loads, skips, cancels, triggers and console lines, advances
// the timed items that running steps left, then gives every running action
// its turn.
class Logic : public Base
{
public:
  using Action_handle = std::shared_ptr<Component::Action>;
  using Arguments = std::vector<std::string>;
  using Item = Component::Action::Scheduled_item;

  // The most steps one frame pass applies. A loop or a restart of an action
  // by itself ends its turn, but actions that trigger one another without
  // waiting would otherwise never give the frame back. The unapplied steps go
  // on in the next frame.
  static constexpr int step_budget = 10000;

  Logic(Content& content, Packaged_asset_manager& packages);
  void run() override;

  // Gives every running action its turn; while skip holds, actions are
  // fast-forwarded up to their "unlock" step.
  void run_actions(bool skip);
  // Applies the action's next step and returns what its function returned.
  bool apply_next_step(const Action_handle& action);
  // A step of the action that restores a save (Saved_game): one that names
  // what the game or its room no longer has is told, with the save's file,
  // and passed over, never the end of the game.
  bool apply_restoring_step(const Component::Action::Step& step);
  // A step on the follower in a room that does not have it, which plays
  // as if it were not written: a room plays without its follower, also in
  // a talk's lines, a cutscene or an action of the game.
  bool names_absent_follower(const Component::Action::Step& step) const;
  // Settles the due items of the action and drops them.
  void update_scheduled(const Action_handle& action, bool skip_dialog);
  // Whether a scheduled item stays at this time; a due one is settled.
  bool keep_scheduled(const Item& item, double now, bool skip_dialog);

  // The player's action.
  void update_action(const Action_handle& action);
  void cancel_action();
  void reset_all_actions();

  // Developer tools: the overlay text and one typed step.
  void update_debug_info(const std::shared_ptr<Component::Debug>& debug);
  void console_action(const std::shared_ptr<Component::Simple<std::string>>& line);

  // Cutscene skipping.
  bool skip_cutscene();
  // Ends the notice that asks for a second press, if it is shown.
  void end_skip_notice();
  // What that notice says with the device in use.
  std::string skip_notice_text() const;
  void skip_step(const Component::Action::Step& step);
  // The screen as a fade in or out leaves it.
  void end_fade(bool fade_in);

  // Notifications.
  void clear_notifications(bool all);
  void notify_end_achievements();
  // The words of a notification, in the language in use when called.
  using Wording = std::function<std::string()>;
  // Shown for the seconds given, or as long as its words take to read at
  // the slowest text speed where that is longer; one that names something
  // the player must copy (until_clicked) stays until a click closes it
  // (with a pad, which has nothing to click with, twice as long as read).
  std::string push_notification(Wording wording, double seconds, bool until_clicked = false);
  std::string received_notice(const std::string& object) const;
  // After a language change, what the logic has put on screen says it in
  // the new language.
  void follow_language();

  // Walking, following and the code lock.
  void update_character_path();
  void update_follower();
  void update_code();
  bool subfunction_trigger_dialog(const Arguments& args);

  // Paths: true when a walk is stored or the running one kept. An empty
  // character name stands for the player.
  bool compute_path_from_target(const std::shared_ptr<Component::Position>& target,
                                std::string character);
  // The same to a point of the room.
  bool walk_to(const std::string& character, const Point& goal);
  bool compute_path_from_direction(const Vector& direction);
  void follow(const std::string& follower);
  // Stores the walk planned, the points taken over, from the first that is
  // not the origin.
  void store_path(const std::string& character, std::vector<Point>& points, const Point& origin);

  // Talk: removes the lines shown, then stores and returns the new ones,
  // each at most `limit` pixels wide on the screen.
  void create_dialog(const std::string& character, const std::string& text, int limit,
                     std::vector<std::shared_ptr<Component::Image>>& lines);
  // Shows the text of the line, said by the character, in place of the
  // line shown; its timing is the caller's.
  void show_line(const std::string& character, const std::string& line, const std::string& text);
  // The line shown, said again in the language now in use.
  void say_line_again();
  // The lines a text of talk is cut into, in this font, for a line at most
  // `limit` pixels wide on the screen at the interface's scale m: at the
  // last space that keeps a line within it; a word wider stands alone.
  static std::vector<std::string> talk_lines(const Component::Font& font, const std::string& text, int limit,
                                             double m);
  // How long a line of this many letters (code points, whatever the script)
  // stays to be read at the text speed chosen, however short: 2 seconds at
  // Fast, 2.5 at Medium, 3.5 at Slow.
  double reading_seconds(std::size_t length) const;
  // The same at a text speed of the settings.
  static double reading_seconds(std::size_t length, int speed);

  // How deep the actions of integer values may nest within one step.
  static constexpr int value_action_depth = 8;

  bool is_function(const std::string& name) const { return m_functions.contains(name); }
  // The world's time of the frame.
  double current_time() const { return m_time; }
  const Action_handle& current_action() const { return m_current_action; }
  // The action whose step entered the running cutscene.
  Action_handle cutscene_action() const { return m_cutscene_action.lock(); }
  // Steps the runner may still apply in this frame.
  int steps_left() const { return m_steps_left; }

  using Function = bool (Logic::*)(const Arguments&);

  // The function that runs each script function of the script language
  // (script_functions(), which says what arguments each takes), by name.
  static const std::unordered_map<std::string, Function>& function_table();

private:
  // The function of a step; an unknown function or a wrong argument count
  // ends the program with the script language's words for it.
  Function function_of(const Component::Action::Step& step) const;
  // The actions stored under "action" whose stored entity is none of the
  // given ones, in the store's key order, into the caller's vector (it keeps
  // its room: the walks of every frame allocate nothing).
  void stored_actions(std::initializer_list<const char*> except,
                      std::vector<Action_handle>& actions);
  // Launches an action that has steps; one without steps stays off.
  static void launch(const Action_handle& action);
  void launch_and_queue(const Action_handle& action);
  void run_turn(const Action_handle& action);
  // Hands the steps up to "unlock" to skip_step; true when the action stopped
  // on an "unlock" or "load" step and goes on normally.
  bool fast_forward(const Action_handle& action);
  // Whether an "unlock" or a "load" step lies ahead of the running action.
  static bool ends_cutscene(const Action_handle& action);
  void keep_if_replaced(const Action_handle& action);

  // Carries out what a dropped item stands for: a walk frees its walker from
  // following, a signal fires, a notification ends, any other component
  // leaves the store. Only the very component the item holds is touched.
  void settle(const Item& item, bool stop_talking_only);
  void settle_all(const Action_handle& action, bool stop_talking_only = false);
  // Settles and stops the actions the last pass walked and those stored now.
  void settle_room_change();
  // Whether the store holds this very component under its own key.
  bool holds(const std::shared_ptr<Component::Base>& component);
  bool present(const std::string& entity, const std::string& component) const;
  // A window or a code lock, which `show` opens over the game: the game's
  // data made it one, whatever its picture's depth.
  bool is_window(const std::string& entity) const { return present(entity, Store_name::window); }
  void new_room_origin(const std::string& origin);
  // On entering a room the last room's view stops moving; once the arrival
  // has run, the view is where it was placed, else centred on the player,
  // and never beyond the room's background.
  void leave_view_of_last_room();
  void place_view_in_room();
  // The component of a fast-access slot, which must be filled.
  template <typename T>
  std::shared_ptr<T> slot(Fast_access_component index) const
  {
    auto found = m_content.get<T>(index);
    check(found != nullptr, "Cannot find fast-access component " + std::to_string(std::size_t(index)));
    return found;
  }
  // The start of the animation tick that holds the current time.
  double frame_time() const;
  void run_value_action(const std::string& entity, int value);
  bool subfunction_fade(bool fade_in, double duration);
  bool fade_screen_or_source(const Arguments& args, bool fade_in);
  void schedule(double time, const std::shared_ptr<Component::Base>& component);
  void rumble(double strength, double seconds);
  bool gamepad_mode() const;
  // The argument at the index read as a number, whole or not. A word where
  // a number belongs ends the program with the words of a data mistake
  // (data_mistake), at the step: the engine never reads it as 0.
  double number(const Arguments& args, std::size_t index) const;
  int integer(const Arguments& args, std::size_t index) const;
  // The component that a step's argument names; a name the game lacks ends
  // the program in the words of a data mistake for a value of that kind
  // ("text", "action": value_kinds()), at the step.
  template <typename T>
  std::shared_ptr<T> named(std::string_view kind, const std::string& entity, std::string_view component) const
  {
    auto found = m_content.request<T>(entity, component);
    if (!found)
      missing(kind, entity);
    return found;
  }
  // The names given are those the value may have been meant as: the
  // nearest is suggested; first is the step's first argument, for a kind
  // of names that it chooses.
  [[noreturn]] void missing(std::string_view kind, const std::string& value,
                            const std::vector<std::string>& names = {}, const std::string& first = "") const;
  // A character that a step names and the room lacks.
  [[noreturn]] void absent_character(const std::string& character) const;
  // The words the character says for a line, in the language in use.
  std::string spoken(const std::string& character, const std::string& line) const;
  // A state that the entity does not declare, or a pose that the
  // character's skin lacks, ends the program at the step: its picture
  // would be missing later, far from it. An entity that declares no states
  // takes any.
  void known_states(const std::string& entity, Arguments::const_iterator first, Arguments::const_iterator last) const;
  void known_pose(const std::string& character, const std::string& pose) const;
  // The lists that make the game's entities exist, read when a step first
  // needs them.
  const Game_entities& game_entities() const;
  // The check's words for a value of the kind that names an entity of a
  // document that no list holds, which never exists; none for any other.
  std::optional<std::string> never_exists(std::string_view kind, const std::string& value) const;
  // A step that names what is not in the store may name an entity of a
  // room not entered yet: it does nothing then, but an entity that no
  // list holds ends the program, as missing does.
  void require_existing(std::string_view kind, const std::string& entity) const;
  // The action that enters the room just read, named by the load that
  // asked for the room; a missing one ends the program at that step.
  Action_handle arrival(const std::string& origin);
  // Puts a walker of a skipped goto step where the walk would have ended.
  void skip_goto(const Arguments& args);

  // The script functions.
  bool function_add(const Arguments& args);
  bool function_camera(const Arguments& args);
  bool function_control(const Arguments& args);
  bool function_cutscene(const Arguments& args);
  bool function_emit(const Arguments& args);
  bool function_exit(const Arguments& args);
  bool function_fadein(const Arguments& args);
  bool function_fadeout(const Arguments& args);
  bool function_goto(const Arguments& args);
  bool function_hide(const Arguments& args);
  bool function_load(const Arguments& args);
  bool function_lock(const Arguments& args);
  bool function_look(const Arguments& args);
  bool function_loop(const Arguments& args);
  bool function_message(const Arguments& args);
  bool function_move(const Arguments& args);
  bool function_move60fps(const Arguments& args);
  bool function_notify(const Arguments& args);
  bool function_pause(const Arguments& args);
  bool function_play(const Arguments& args);
  bool function_randomize(const Arguments& args);
  bool function_receive(const Arguments& args);
  bool function_remove(const Arguments& args);
  bool function_rescale(const Arguments& args);
  bool function_rescale60fps(const Arguments& args);
  bool function_save(const Arguments& args);
  bool function_set(const Arguments& args);
  bool function_set12fps(const Arguments& args);
  bool function_shake(const Arguments& args);
  bool function_show(const Arguments& args);
  bool function_stop(const Arguments& args);
  bool function_talk(const Arguments& args);
  bool function_timer(const Arguments& args);
  bool function_trigger(const Arguments& args);
  bool function_unlock(const Arguments& args);
  bool function_wait(const Arguments& args);
  bool function_zoom(const Arguments& args);

  // The frame's time on the world's clock, which times the script functions
  // and every action's items but the notifications', and on the
  // interface's, which times the notifications and the music.
  double m_time = 0;
  double m_interface_time = 0;
  // The notification that asks for a second press to skip the scene.
  std::shared_ptr<Component::Base> m_skip_notice;
  const std::unordered_map<std::string, Function>& m_functions = function_table();
  Action_handle m_current_action;
  // The function whose step runs now, for the messages of its arguments;
  // empty outside a step.
  std::string m_running_function;
  std::weak_ptr<Component::Action> m_cutscene_action;
  std::deque<Action_handle> m_pending;
  // The actions that restarted themselves in this frame pass: they wait for
  // the next one.
  std::unordered_set<Action_handle> m_restarted;
  // The actions of the last filtering walk: their items are settled when a
  // new room has replaced the actions that held them.
  std::vector<Action_handle> m_walked;
  // Room kept between frames for the walks over the store's actions.
  std::vector<Action_handle> m_on;
  int m_steps_left = step_budget;
  int m_value_depth = 0;
  // Where the search for a free notification number may start, and the count
  // of notifications that keeps it valid.
  int m_notification_floor = 0;
  std::size_t m_notification_count = 0;
  // The wording of each notification shown, by its entity, and the
  // language it was last told in.
  std::unordered_map<std::string, Wording> m_wordings;
  std::string m_language;
  // The line of talk last shown: who said it, the line as the data give it
  // and its pictures on screen.
  struct Line_said
  {
    std::string character;
    std::string line;
    std::vector<std::shared_ptr<Component::Image>> images;
  };
  Line_said m_line;
  // Whether the view was placed since the room was entered: by a camera
  // step or by the save being loaded.
  bool m_view_placed = false;
  // A skipped scene that ended by loading a room: the scene that the room's
  // arrival starts at once is the same scene, and is skipped too.
  bool m_skip_into_arrival = false;
  Packaged_asset_manager& m_packages;
  // The world's time when a load step asked for the room being loaded,
  // until the frame of its arrival has run.
  std::optional<double> m_load_asked_at;
  mutable std::optional<Game_entities> m_game_entities;
  // Room kept between plans: characters plan walks as they go, the player
  // at each push of the stick, the follower every second.
  Room_bodies m_bodies;
  std::vector<Point> m_plan;
  // Each walker's two latest walks, kept with their room when they end:
  // the next walk takes one again, and the plan its points' room, unless a
  // step waits on it.
  std::vector<std::shared_ptr<Component::Path>> m_walks;
  std::vector<Drawn_thing> m_things;
  std::vector<Content::Handle> m_named;
  // The follower's last walk sent: when, and where it and everybody else
  // stood. Planned again with nobody moved since, it would be the same
  // walk, stopped at its first step by the same body.
  struct Follower_walk
  {
    double at = 0;
    std::optional<Point> feet;
    std::vector<Point> others;
  };
  Follower_walk m_follower_walk;
};

} // namespace Tavlin::System
