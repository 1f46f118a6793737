#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/string.hpp>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

namespace
{
// A skip request cuts a line of talk short, but never in its first moments.
constexpr double skip_grace = 0.25;
// Long enough to read why a save failed.
constexpr double save_failure_seconds = 5.0;
// Long enough to read the address.
constexpr double link_failure_seconds = 6.0;

std::string six_decimals(double value)
{
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}
} // namespace

Logic::Logic(Content& content, Packaged_asset_manager& packages)
  : Base(content)
  , m_packages(packages)
{
  m_content.set<Action>("Logic", "action");
  // Notifications go on over a menu.
  m_content.set<Action>("Notifications", "action", Timeline::interface);
  m_content.set<Text>("Hinter", "color", "FFFFFF");
}

void Logic::run()
{
  m_time = time_of(Timeline::world);
  m_interface_time = time_of(Timeline::interface);
  follow_language();
  if (auto debug = m_content.get<Component::Debug>(GAME_DEBUG))
    update_debug_info(debug);
  if (receive("Game", "clear_notifications"))
    clear_notifications(false);
  if (receive("Game", "notify_end_achievements"))
    notify_end_achievements();
  // A failed write that no menu showed, and the player's files that could
  // not be read: the room tells them, in any status.
  std::vector<std::string> told;
  if (auto failure = m_content.request<Text>("Saves", "failure"))
  {
    told.push_back(failure->value());
    remove(failure);
  }
  if (auto notices = m_content.request<Component::Vector>("Player_files", "notices"))
  {
    told.insert(told.end(), notices->value().begin(), notices->value().end());
    remove(notices);
  }
  for (std::string& text : told)
  {
    std::replace(text.begin(), text.end(), '\n', ' ');
    push_notification([text] { return text; }, save_failure_seconds);
  }
  // The support link's page that did not open, over any menu: the game's
  // words, then where the page is with the advice to open it by hand, or
  // why it could not be written. A place to open by hand stays until the
  // player has copied it and clicks the notice away.
  if (auto failure = m_content.request<Text>("Link", "failure"))
  {
    const std::string& where = failure->value();
    const bool place = startswith(where, "/") || contains(where, "://");
    const auto wording = [this, where, place] {
      return optional_text("Link_failed", "The help page could not be opened.") + " "
             + (place ? optional_text("Link_by_hand", "Open it in a web browser:") + " " : std::string()) + where;
    };
    push_notification(wording, link_failure_seconds, place);
    remove(failure);
  }

  auto notifications = m_content.get<Action>("Notifications", "action");
  if (status()->is(Status::pause, Status::in_menu) || present("Game", "reset"))
  {
    // A new game or a loaded save arrives with a fade of its own.
    if (present("Game", "reset"))
      m_load_asked_at.reset();
    update_scheduled(notifications, false);
    return;
  }
  if (status()->is(Status::dialog))
  {
    update_scheduled(notifications, false);
    stored_actions({"Character", "Logic", "Notifications"}, m_walked);
    for (const auto& action : m_walked)
      update_scheduled(action, false);
    run_actions(false);
    return;
  }

  // The room loaded under the locked status: start afresh and unlock.
  // The animation system takes the signal away later in this frame.
  const bool new_room = present("Game", "in_new_room");
  if (new_room)
  {
    settle_room_change();
    reset_all_actions();
    status()->pop();
    leave_view_of_last_room();
  }
  if (receive("Skip_message", "create"))
  {
    // A hint: the interface draws it as one line at the screen's edge.
    const std::string notice = push_notification([this] { return skip_notice_text(); }, 5.0);
    emit(notice, "is_hint");
    m_skip_notice = m_content.get<Text>(notice, "notification");
  }
  // The notice lasts as long as the press it asks for counts: until the
  // scene is skipped or ends, or the notice expires. Its number may serve a
  // newer notification by then.
  if (!signal("Skip_message", "exists"))
    end_skip_notice();
  if (receive("Cancel", "action"))
    cancel_action();
  if (auto line = m_content.request<Text>("Test", "console_action"))
    console_action(line);

  const bool skip_dialog = receive("Game", "skip_dialog");
  stored_actions({"Character"}, m_walked);
  for (const auto& action : m_walked)
    update_scheduled(action, skip_dialog);

  if (receive("Game", "test"))
  {
    m_current_action = m_content.get<Action>("Logic", "action");
    function_shake({six_decimals(random_double(0, 30)), six_decimals(random_double(0, 3))});
  }

  update_character_path();
  update_code();
  if (!new_room)
    update_follower();
  if (auto origin = m_content.request<Text>("Game", "new_room_origin"))
    new_room_origin(origin->value());
  if (auto triggered = m_content.request<Action>("Character", "triggered_action"))
    update_action(triggered);
  run_actions(skip_cutscene());
  if (new_room)
  {
    // A scene skipped up to its room change goes on being skipped in the
    // new room, to its end: one skip passes the whole scene.
    if (std::exchange(m_skip_into_arrival, false) && status()->is(Status::cutscene))
    {
      emit("Game", "skip_cutscene");
      run_actions(skip_cutscene());
    }
    // The arrival has run up to its first wait: the player stands where it
    // put them, and the view it chose, if any, is set.
    place_view_in_room();
    m_load_asked_at.reset();
  }
}

namespace
{
// The step that runs, named in the fatal messages of its function: where the
// game's data write it, as the game check names it ("data/rooms/yard.yaml:42,
// action start, step 4"), or for a step the engine made, its action and its
// number there. Taken after the step is handed out: the function may restart
// its action.
class Running_step : public Fatal_place
{
public:
  Running_step(const Action& action, const Action::Step& step)
    : m_action(action)
    , m_number(action.cursor())
    , m_place(step.place())
  {
  }
  std::string where() const override
  {
    if (m_place)
      return m_place->words;
    const std::string& component = m_action.component();
    return "action " + m_action.entity() + (component == "action" ? "" : ":" + component) + ", step "
           + std::to_string(m_number);
  }
  std::string file_line() const override { return m_place ? m_place->file_line : std::string(); }

private:
  const Action& m_action;
  std::size_t m_number;
  std::shared_ptr<const Game_place> m_place;
};

// Names the function of the step that runs while it lives; the one it ran
// inside, a step whose value ran steps of its own, gets its name back.
class Running_function
{
public:
  Running_function(std::string& running, const std::string& function)
    : m_running(running)
    , m_outer(std::exchange(running, function))
  {
  }
  ~Running_function() { m_running = std::move(m_outer); }
  Running_function(const Running_function&) = delete;
  Running_function& operator=(const Running_function&) = delete;

private:
  std::string& m_running;
  std::string m_outer;
};
} // namespace

std::string Logic::skip_notice_text() const
{
  // The second press it asks for is the device's own key: a game may word
  // it for each device (Skip_cutscene_mouse: "Press Escape again..."), read
  // as the notice is drawn, so that it follows the device and the language.
  const Input_mode mode = m_content.value<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const char* own = mode == Input_mode::mouse         ? "Skip_cutscene_mouse"
                    : mode == Input_mode::touchscreen ? "Skip_cutscene_touchscreen"
                                                      : "Skip_cutscene_gamepad";
  if (m_content.request<Text>(own, "text"))
    return optional_text(own, "");
  return locale_get("Skip_cutscene", "text");
}

void Logic::end_skip_notice()
{
  // The press it asked for no longer counts either.
  receive("Skip_message", "exists");
  if (m_skip_notice && holds(m_skip_notice))
    emit(m_skip_notice->entity(), "end_notification");
  m_skip_notice.reset();
}

void Logic::new_room_origin(const std::string& origin)
{
  auto action = arrival(origin);
  if (origin == "Saved_game")
  {
    // The save brought back the view it was made with.
    m_view_placed = true;
    // A save resumes the room's own save action after its restoring steps,
    // even when there is nothing to restore.
    const std::string room = m_content.value<Text>("Game", "current_room", "");
    if (m_content.request<Action>(room + "_save", "action"))
      action->add("trigger", {room + "_save"});
  }
  // "data/rooms/yard.yaml:25, action start": what a fault of the room met
  // outside any step names.
  if (action->size() > 0 && action->first_step().place())
  {
    const std::string& file_line = action->first_step().place()->file_line;
    m_content.set<Component::Simple<Game_place>>("Game", "arrival_place",
                                                 Game_place{file_line + ", action " + origin, file_line});
  }
  else
    remove("Game", "arrival_place", true);
  launch(action);
  remove("Game", "new_room_origin");
  emit("Game", "new_room_loaded");
}

Logic::Action_handle Logic::arrival(const std::string& origin)
{
  auto action = m_content.request<Action>(origin, "action");
  if (!action)
  {
    // Told as the game check tells it, at the load step that asked for it,
    // else at the room.
    const std::string room = m_content.value<Text>("Game", "current_room", "");
    const Fixed_place place(m_content.value<Component::Simple<Game_place>>(
      "Game", "new_room_place", Game_place{room.empty() ? "" : "data/rooms/" + room + ".yaml, room " + room, ""}));
    std::vector<std::string> actions;
    for (const auto& stored : m_content.snapshot("action"))
      actions.push_back(stored->entity());
    std::sort(actions.begin(), actions.end());
    const Running_function running(m_running_function, "load");
    missing("origin", origin, actions, room);
  }
  remove("Game", "new_room_place", true);
  return action;
}

void Logic::stored_actions(std::initializer_list<const char*> except,
                           std::vector<Action_handle>& actions)
{
  // Filtered as the store holds them, then sorted: no copy of every
  // stored action is made and sorted in every frame only to drop some.
  actions.clear();
  for (const auto& [id, stored] : std::as_const(m_content).handle_map("action"))
    if (id.component() == "action" && !contains(except, stored->entity()))
      if (auto action = Component::cast<Action>(stored))
        actions.push_back(action);
  std::sort(actions.begin(), actions.end(),
            [](const Action_handle& a, const Action_handle& b) { return a->entity() < b->entity(); });
}

bool Logic::present(const std::string& entity, const std::string& component) const
{
  return m_content.request<Component::Base>(entity, component) != nullptr;
}

bool Logic::holds(const std::shared_ptr<Component::Base>& component)
{
  const auto& map = m_content.handle_map(component->component());
  auto found = map.find(component->id());
  return found != map.end() && found->second == component;
}

void Logic::launch(const Action_handle& action)
{
  if (action->size() > 0)
    action->launch();
}

void Logic::launch_and_queue(const Action_handle& action)
{
  launch(action);
  // A trigger from elsewhere runs it this frame, even after its own restart.
  m_restarted.erase(action);
  m_pending.push_back(action);
}

void Logic::run_actions(bool skip)
{
  m_steps_left = step_budget;
  m_restarted.clear();
  if (skip)
  {
    // The cutscene's own action is brought to its end first.
    if (auto cutscene = cutscene_action(); cutscene && cutscene->on())
      m_pending.push_back(cutscene);
  }
  stored_actions({"Character"}, m_on);
  for (const auto& action : m_on)
    if (action->on())
      m_pending.push_back(action);
  m_on.clear();

  while (!m_pending.empty())
  {
    Action_handle action = m_pending.front();
    m_pending.pop_front();
    if (action->on() && action->size() == 0)
    {
      // Launched by hand without steps: there is nothing to hand out.
      settle_all(action);
      action->stop();
      continue;
    }
    // Ambient actions, which neither unlock nor change the room, run on.
    if (skip && (action == cutscene_action() || ends_cutscene(action)))
    {
      if (!fast_forward(action))
        continue;
      skip = false;
    }
    run_turn(action);
    if (m_steps_left <= 0)
    {
      // The actions not reached keep their place and go on next frame.
      m_pending.clear();
      return;
    }
  }
}

bool Logic::ends_cutscene(const Action_handle& action)
{
  if (!action->on())
    return false;
  return std::any_of(action->begin() + std::ptrdiff_t(action->cursor()), action->end(), [](const Action::Step& step) {
    return step.function() == "unlock" || step.function() == "load";
  });
}

bool Logic::fast_forward(const Action_handle& action)
{
  // Every step up to "unlock" leaves its end state, the last one too; an
  // "unlock" is passed over (the skip popped the status already), and a
  // "load" is applied and ends the skip as well. A scene that ends in
  // another room, loaded at its end, goes on there: the skip carries into
  // the room's arrival.
  bool stopped = false;
  while (action->on() && !stopped)
  {
    const Action::Step step = action->next_step();
    if (step.function() == "unlock")
    {
      stopped = true;
      m_skip_into_arrival = action->cursor() < action->size()
                            && (action->begin() + std::ptrdiff_t(action->cursor()))->function() == "load";
    }
    else
    {
      m_current_action = action;
      const Running_step place(*action, step);
      const Running_function running(m_running_function, step.function());
      skip_step(step);
      stopped = step.function() == "load";
      m_skip_into_arrival = stopped;
    }
  }
  settle_all(action);
  action->reset_scheduled();
  return stopped;
}

void Logic::run_turn(const Action_handle& action)
{
  // Queued twice, it may have ended in its first visit, or restarted itself.
  if (!action->on() || !action->ready() || m_restarted.contains(action))
    return;
  // A round that never waits comes round once a frame: spinning it through
  // the whole step budget would repeat its effects thousands of times a frame.
  bool looped = false;
  while (m_steps_left > 0 && action->on())
  {
    const bool loop = action->cursor() < action->size()
                      && (action->begin() + std::ptrdiff_t(action->cursor()))->function() == "loop";
    if (loop && looped)
      break;
    looped = looped || loop;
    if (!apply_next_step(action))
      break;
  }
  keep_if_replaced(action);
}

void Logic::keep_if_replaced(const Action_handle& action)
{
  if (m_content.request<Action>(action->entity(), action->component()) == action)
    return;
  if (action->on() || !action->scheduled().empty())
    m_content.set<Component::Variable>("Finishing_" + action->entity(), "action", action);
}

bool Logic::apply_next_step(const Action_handle& action)
{
  m_current_action = action;
  --m_steps_left;
  // A copy: the dialog driver refills the very action whose step runs.
  const Action::Step step = action->next_step();
  const Running_step place(*action, step);
  const Running_function running(m_running_function, step.function());
  if (names_absent_follower(step))
    return true;
  if (action->entity() == "Saved_game")
    return apply_restoring_step(step);
  return (this->*function_of(step))(step.args());
}

bool Logic::apply_restoring_step(const Action::Step& step)
{
  // The game changed since the save (a pose, a source of its music, a thing
  // of its room that is gone): what the room no longer shows is passed
  // over, and the rest of the save is loaded.
  const Fatal_catch caught;
  try
  {
    return (this->*function_of(step))(step.args());
  }
  catch (const Fatal_error& error)
  {
    std::fprintf(stderr, "Tavlin: %s: %s; the game is loaded without it\n",
                 m_content.value<Text>("Saved_game", "file", std::string("the save")).c_str(), error.fault.c_str());
    return true;
  }
}

bool Logic::names_absent_follower(const Action::Step& step) const
{
  // Only the steps that act on what the room draws: control gives the
  // follower anywhere, and set or add change what it keeps between rooms.
  static const std::set<std::string, std::less<>> on_characters
    = {"goto", "hide", "look", "move", "move60fps", "play", "rescale", "rescale60fps", "show", "stop", "talk"};
  if (!on_characters.contains(step.function()))
    return false;
  const auto follower = m_content.request<Text>("Follower", "name");
  // The follower is in the room when the room has drawn its body.
  if (!follower || present(follower->value() + "_body", "image"))
    return false;
  return contains(step.args(), follower->value());
}

Logic::Function Logic::function_of(const Action::Step& step) const
{
  const std::string fault = script_step_fault(step.function(), step.args().size());
  check(fault.empty(), fault);
  const auto found = m_functions.find(step.function());
  check(found != m_functions.end(), step.function() + " is a script function that the engine does not run");
  return found->second;
}

void Logic::update_scheduled(const Action_handle& action, bool skip_dialog)
{
  // The test holds one reference, which the function keeps without
  // allocating: this runs for every action in every frame.
  const struct
  {
    Logic& logic;
    double now;
    bool skip_dialog;
  } due{*this, action->timeline() == Timeline::world ? m_time : m_interface_time, skip_dialog};
  action->update_scheduled(
    [&due](const Item& item) { return due.logic.keep_scheduled(item, due.now, due.skip_dialog); });
}

bool Logic::keep_scheduled(const Item& item, double now, bool skip_dialog)
{
  const auto& [time, component] = item;
  if (time == 0)
  {
    if (std::dynamic_pointer_cast<Component::Path>(component))
    {
      if (holds(component))
        return true;
      settle(item, false);
      return false;
    }
    if (auto animation = std::dynamic_pointer_cast<Component::Animation>(component))
    {
      // An animation switched off ends its hold too, unless a start is
      // pending: the last frame of a short one may pass unseen.
      return !animation->is_last_frame()
             && (animation->on() || present(animation->entity(), "start_animation"));
    }
    // Anything else at time 0 is simply due.
  }
  if (time <= now)
  {
    settle(item, false);
    return false;
  }
  if (!skip_dialog)
    return true;
  const double age = m_time - m_content.value<Seconds>("Dialog", Store_name::creation_time, 0.0);
  if (age <= skip_grace)
    return true;
  if (contains(component->entity(), "Comment_"))
  {
    if (holds(component))
      remove(component);
    return false;
  }
  if (component->component() == "stop_talking")
  {
    m_content.set(component);
    return false;
  }
  return true;
}

void Logic::settle(const Item& item, bool stop_talking_only)
{
  const auto& [time, component] = item;
  if (auto walk = time == 0 ? std::dynamic_pointer_cast<Component::Path>(component) : nullptr)
  {
    if (walk->waiting() > 0)
      --walk->waiting();
    remove(component->entity(), "nofollow", true);
    return;
  }
  if (time == 0 && std::dynamic_pointer_cast<Component::Animation>(component))
    return;
  if (std::dynamic_pointer_cast<Component::Signal>(component))
  {
    if (!stop_talking_only || component->component() == "stop_talking")
      m_content.set(component);
    return;
  }
  if (component->component() == "notification")
  {
    // The number of an ended notification may already serve a newer one.
    if (holds(component) && present(component->entity(), "image"))
      emit(component->entity(), "end_notification");
    return;
  }
  if (component->entity() == "wait")
    return;
  if (holds(component))
    remove(component);
}

void Logic::settle_all(const Action_handle& action, bool stop_talking_only)
{
  // A copy: a settled item may be the last hold on the action itself.
  const Action::Scheduled items = action->scheduled();
  for (const Item& item : items)
    settle(item, stop_talking_only);
}

void Logic::settle_room_change()
{
  // The room's own actions have left the store with the room; what they had
  // started outside it (camera shakes, texts, markers) is still there.
  std::unordered_set<Action*> seen;
  std::vector<Action_handle> actions = m_walked;
  for (const auto& stored : snapshot("action"))
    if (auto action = Component::cast<Action>(stored))
      actions.push_back(action);
  for (const auto& action : actions)
    if (seen.insert(action.get()).second)
    {
      settle_all(action, true);
      action->stop();
    }
  m_walked.clear();
}

void Logic::update_action(const Action_handle& action)
{
  if (auto previous = m_content.request<Action>("Character", "action"))
  {
    settle_all(previous);
    previous->stop();
  }
  launch(action);

  // Standing at an exit already, the player goes through without walking.
  if (action->size() > 0 && endswith(action->entity(), "_goto")
      && action->first_step().function() == "goto" && action->last_step().function() == "load")
  {
    const std::string player = player_name();
    const Point from = m_content.get<Component::Position>(player, "position")->value();
    const Point to = m_content.get<Component::Position>(action->target_entity(), "position")->value();
    if (std::abs(from.X() - to.X()) <= 74 && std::abs(from.Y() - to.Y()) <= 29)
      action->next_step();
  }
  m_content.set<Component::Variable>("Character", "action", action);
  remove("Character", "triggered_action");
}

void Logic::cancel_action()
{
  auto logic = m_content.get<Action>("Logic", "action");
  auto player_action = m_content.request<Action>("Character", "action");
  if (!player_action || player_action == logic)
    return;
  for (const Item& item : Action::Scheduled(player_action->scheduled()))
  {
    // A line of talk stays on screen for its time.
    if (startswith(item.second->entity(), "Comment_"))
      logic->schedule(item.first, item.second);
    else
      settle(item, false);
  }
  player_action->reset_scheduled();
  player_action->stop();
  remove("Character", "action");

  const std::string player = player_name();
  remove(player, "path", true);
  emit(player, "stop_walking");
}

void Logic::reset_all_actions()
{
  for (const auto& stored : snapshot("action"))
    if (auto action = Component::cast<Action>(stored))
      action->stop();
  remove("Character", "action", true);
  remove("Character", "triggered_action", true);
}

void Logic::update_debug_info(const std::shared_ptr<Component::Debug>& debug)
{
  if (debug->value())
  {
    auto font = m_content.get<Component::Font>("Debug", "font");
    auto image = m_content.set<Component::Image>("Debug", "image", *font, std::string("FFFFFF"),
                                                 debug->debug_str(), false);
    image->z() = Depth::front;
    m_content.set<Component::Absolute_position>("Debug", "position", Point(0, 0), true);
  }
  else if (auto image = m_content.request<Component::Image>("Debug", "image"))
    image->on() = false;
}

void Logic::console_action(const std::shared_ptr<Text>& line)
{
  std::vector<std::string> words(1);
  for (char c : line->value())
    if (c == ' ')
      words.emplace_back();
    else
      words.back() += c;
  remove("Test", "console_action");

  const std::string& name = words.front();
  if (name == "info" || !is_function(name))
    return;
  auto action = m_content.set<Action>("Console", "action");
  action->add(name, Arguments(words.begin() + 1, words.end()));
  launch(action);
}

} // namespace Tavlin::System
