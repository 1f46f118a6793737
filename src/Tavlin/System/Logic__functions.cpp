/*
 * Runs the steps of a script: a table ties a step's word to the Logic member that carries it out,
 * and the checks here stop the game with a readable message when an argument is wrong. A step
 * receives its arguments as text, turns them into numbers or looks up the named component, then
 * acts through shared state: the content store, the signals, the status stack and
 * m_current_action. Its result steers the script: true lets it go on at once, false makes it give
 * the frame back. Arguments are checked before they are stored, so that a mistake is reported at
 * the step that made it.
 */
#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

// Binds each function of the script language to the Logic function that runs it.
const std::unordered_map<std::string, Logic::Function>& Logic::function_table()
{
  // Built at the first call and shared from then on. The key is the word as a script writes it,
  // and the signature is common to all entries, so a step that takes no arguments still accepts
  // the list.
  static const std::unordered_map<std::string, Function> table = {
    {"add", &Logic::function_add},
    {"camera", &Logic::function_camera},
    {"control", &Logic::function_control},
    {"cutscene", &Logic::function_cutscene},
    {"emit", &Logic::function_emit},
    {"exit", &Logic::function_exit},
    {"fadein", &Logic::function_fadein},
    {"fadeout", &Logic::function_fadeout},
    {"goto", &Logic::function_goto},
    {"hide", &Logic::function_hide},
    {"load", &Logic::function_load},
    {"lock", &Logic::function_lock},
    {"look", &Logic::function_look},
    {"loop", &Logic::function_loop},
    {"message", &Logic::function_message},
    {"move", &Logic::function_move},
    {"move60fps", &Logic::function_move60fps},
    {"notify", &Logic::function_notify},
    {"pause", &Logic::function_pause},
    {"play", &Logic::function_play},
    {"randomize", &Logic::function_randomize},
    {"receive", &Logic::function_receive},
    {"remove", &Logic::function_remove},
    {"rescale", &Logic::function_rescale},
    {"rescale60fps", &Logic::function_rescale60fps},
    {"save", &Logic::function_save},
    {"set", &Logic::function_set},
    {"set12fps", &Logic::function_set12fps},
    {"shake", &Logic::function_shake},
    {"show", &Logic::function_show},
    {"stop", &Logic::function_stop},
    {"talk", &Logic::function_talk},
    {"timer", &Logic::function_timer},
    {"trigger", &Logic::function_trigger},
    {"unlock", &Logic::function_unlock},
    {"wait", &Logic::function_wait},
    {"zoom", &Logic::function_zoom},
  };
  return table;
}

// The message names the argument by its role, found from the running function, the count of
// arguments and the index, because the same position can mean different things in a shorter or
// longer call. The index must be below args.size(): nothing here tests it.
double Logic::number(const Arguments& args, std::size_t index) const
{
  const std::string& text = args[index];
  if (!is_number(text))
    check(false, (m_running_function.empty() ? "" : m_running_function + ": ")
                   + data_mistake("number", {.value = text,
                                             .role = argument_role(m_running_function, args.size(), index)}));
  return to_double(text);
}

// Reports a name that was not found; callers come here after their own lookup has failed. The
// names passed in feed both the list in the message and the suggestion of a close spelling.
void Logic::missing(std::string_view kind, const std::string& value, const std::vector<std::string>& names,
                    const std::string& first) const
{
  const std::string function = m_running_function.empty() ? "" : m_running_function + ": ";
  // Asked first, so that an entity written in a document but listed nowhere is reported as such,
  // rather than as a misspelling of some other name.
  if (const auto never = never_exists(kind, value))
    check_impl(__FILE__, __LINE__, function + *never);
  check_impl(__FILE__, __LINE__,
             function + data_mistake(kind, {.value = value, .first = first, .names = joined(names, ", ")})
               + did_you_mean(value, names));
}

void Logic::absent_character(const std::string& character) const
{
  check_impl(__FILE__, __LINE__,
             (m_running_function.empty() ? "" : m_running_function + ": ") + escaped(character)
               + " is no character of this room: list it in the room's characters, or among the characters of "
                 "data/init.yaml");
}

// Checks a range of arguments, so that one call covers a step with a single state and one with
// several. An entity without a "states" list accepts any state.
void Logic::known_states(const std::string& entity, Arguments::const_iterator first,
                         Arguments::const_iterator last) const
{
  if (auto states = m_content.request<Component::Vector>(entity, "states"))
    for (auto state = first; state != last; ++state)
      if (std::find(states->value().begin(), states->value().end(), *state) == states->value().end())
        missing("state", *state, states->value(), entity);
}

// A character without a list of idle values accepts any pose. Otherwise the pose must be among
// them, and the message offers the distinct ones in the order of the skin: columns a, b, a give a,
// b.
void Logic::known_pose(const std::string& character, const std::string& pose) const
{
  if (auto values = m_content.request<Component::Vector>(character + "_idle", "values"))
    if (std::find(values->value().begin(), values->value().end(), pose) == values->value().end())
    {
      // A pose may fill several columns of the skin: each is named once.
      std::vector<std::string> poses;
      for (const std::string& value : values->value())
        if (std::find(poses.begin(), poses.end(), value) == poses.end())
          poses.push_back(value);
      missing("pose", pose, poses, character);
    }
}

int Logic::integer(const Arguments& args, std::size_t index) const
{
  // Called for its check alone; the text is then read again as an integer.
  number(args, index);
  return to_int(args[index]);
}

// Flow of actions.

bool Logic::function_emit(const Arguments& args)
{
  emit(args[0], "signal");
  return true;
}

bool Logic::function_exit(const Arguments&)
{
  emit("Game", "exit");
  return true;
}

bool Logic::function_loop(const Arguments&)
{
  // What the round before left running ends with it.
  settle_all(m_current_action);
  m_current_action->stop();
  launch(m_current_action);
  return true;
}

bool Logic::function_pause(const Arguments& args)
{
  // Refused here, where the step is known, rather than a frame later.
  check(m_content.request<Component::Animation>(args[0], "image"),
        "pause " + args[0] + ": " + args[0] + " shows no animation");
  emit(args[0], "pause");
  return true;
}

bool Logic::function_lock(const Arguments&)
{
  status()->push(Status::locked);
  return true;
}

bool Logic::function_unlock(const Arguments&)
{
  // Takes off whatever status is on top, so a script needs one unlock for each lock or cutscene it
  // began. The test below looks at what remains: a scene still underneath keeps its notice.
  status()->pop();
  // The scene's skip notice ends with it, in this frame: the scene may
  // open a menu as it ends (the end panel), under which the logic waits.
  if (!status()->is(Status::cutscene))
    end_skip_notice();
  return true;
}

bool Logic::function_cutscene(const Arguments&)
{
  // The answer is dropped: the call is there to take a speedup signal left from before the scene.
  receive("Time", "speedup");
  status()->push(Status::cutscene);
  m_cutscene_action = m_current_action;
  return true;
}

bool Logic::function_wait(const Arguments& args)
{
  // The marker does nothing itself; it gives the action something scheduled to wait for.
  const auto marker = [] { return std::make_shared<Component::Base>("wait", "wait"); };
  if (args.size() == 1)
    m_current_action->schedule(m_time + number(args, 0), marker());
  else if (args.size() == 2)
  {
    // With a timer, the delay counts from the timer's start, not from now: a timer started at 10
    // and a wait of 5 reached at 12 end at 15, not 17. Time spent on the steps between is thus
    // absorbed.
    const double start = m_content.value<Seconds>(args[0], Store_name::timer_start);
    // What the action still had running ends here, as if its time had come.
    settle_all(m_current_action);
    m_current_action->reset_scheduled();
    m_current_action->schedule(start + number(args, 1), marker());
  }
  return false;
}

bool Logic::function_receive(const Arguments& args)
{
  // The second argument is the action for a signal that was received, the third for one that was
  // not. With two arguments and no signal, the script simply goes on.
  if (receive(args[0], "signal"))
  {
    if (args.size() >= 2)
      launch_and_queue(named<Action>("action", args[1], "action"));
  }
  else if (args.size() == 3)
    launch_and_queue(named<Action>("action", args[2], "action"));
  return true;
}

bool Logic::function_randomize(const Arguments& args)
{
  auto state = named<Text>("stateful", args[0], "state");
  // All the candidates are checked before one is drawn, so a misspelled state is reported on the
  // first run and not just when chance picks it.
  known_states(args[0], args.begin() + 1, args.end());
  state->set(args[std::size_t(random_int(1, int(args.size())))]);
  return true;
}

bool Logic::function_timer(const Arguments& args)
{
  // Stores the moment of the start, not a countdown; function_wait adds its seconds to it.
  m_content.set<Seconds>(args[0], Store_name::timer_start, m_time);
  return true;
}

bool Logic::function_set12fps(const Arguments& args)
{
  // An entity with no state at present may still belong elsewhere in the game, so it is refused
  // only if the game's documents do not have it.
  if (!present(args[0], "state"))
    require_existing("stateful", args[0]);
  known_states(args[0], args.begin() + 1, args.end());
  // Leaves a request beside the entity's "state", which this step does not change itself.
  m_content.set<Text>(args[0], "set_state", args[1]);
  return true;
}

bool Logic::function_trigger(const Arguments& args)
{
  const std::string& name = args[0];
  // The order of the lookups decides what a shared name means: a dialog comes before an action,
  // and an action before a menu.
  if (m_content.request<Component::Dialog>(name, "dialog"))
    return subfunction_trigger_dialog(args);
  if (auto action = m_content.request<Action>(name, "action"))
  {
    if (action == m_current_action)
    {
      // Restarting itself, a script gives the frame back: spinning through
      // the step budget would repeat its effects thousands of times a frame.
      // Its new round is taken up next frame.
      launch(action);
      m_restarted.insert(action);
      return false;
    }
    // Read before the launch, while the player's slot still holds this script. If it does, the
    // slot passes to the new action, so that the player's current action stays the one that
    // carries the script on. A second argument leaves the slot alone.
    const bool player_goes_on
      = args.size() == 1 && m_content.request<Action>("Character", "action") == m_current_action;
    launch_and_queue(action);
    if (player_goes_on)
      m_content.set<Component::Variable>("Character", "action", action);
    return true;
  }
  // Anything else is a menu: one that no menu is would end the game in the
  // menus, far from this step.
  if (!script_menus().contains(name))
    missing("target", name);
  // The name is stored before the signal is sent, so that whoever answers "Show" finds which menu
  // is meant.
  m_content.set<Text>("Game", "triggered_menu", name);
  emit("Show", "menu");
  return true;
}

} // namespace Tavlin::System
