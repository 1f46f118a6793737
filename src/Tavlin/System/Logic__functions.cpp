#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Game_check.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <initializer_list>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

namespace
{

std::uint64_t counts_of(std::initializer_list<std::size_t> counts)
{
  std::uint64_t exact = 0;
  for (std::size_t count : counts)
    exact |= std::uint64_t(1) << count;
  return exact;
}
} // namespace

// The one place where the script language's names and argument counts live.
const std::unordered_map<std::string, Logic::Entry>& Logic::function_table()
{
  const auto exactly = [](std::initializer_list<std::size_t> counts) {
    return Logic::Counts{counts_of(counts), SIZE_MAX};
  };
  const auto at_least = [](std::size_t count) { return Logic::Counts{0, count}; };
  const Logic::Counts any = at_least(0);

  static const std::unordered_map<std::string, Entry> table = {
    {"add", {exactly({2}), "add takes 2 arguments", &Logic::function_add,
      {"any added:amount"}}},
    {"camera", {exactly({1, 2, 3}), "camera takes 1, 2 or 3 arguments", &Logic::function_camera,
      {"number:x", "number:x number:y", "number:x number:y number:duration"}}},
    {"control", {exactly({1, 2}), "control takes 1 or 2 arguments", &Logic::function_control,
      {"character", "character walker"}}},
    {"cutscene", {any, "", &Logic::function_cutscene,
      {"any..."}}},
    {"emit", {exactly({1}), "emit takes 1 argument", &Logic::function_emit,
      {"any"}}},
    {"exit", {any, "", &Logic::function_exit,
      {"any..."}}},
    {"fadein", {exactly({1, 3}), "fadein takes 1 or 3 arguments", &Logic::function_fadein,
      {"number:duration", "music source number:duration"}}},
    {"fadeout", {exactly({1, 3}), "fadeout takes 1 or 3 arguments", &Logic::function_fadeout,
      {"number:duration", "music source number:duration"}}},
    {"goto", {exactly({0, 1, 2, 3}), "goto takes at most 3 arguments", &Logic::function_goto,
      {"", "viewed|character", "character viewed", "number:x number:y", "character number:x number:y"}}},
    {"hide", {exactly({1}), "hide takes 1 argument", &Logic::function_hide,
      {"shown"}}},
    {"load", {exactly({2}), "load takes 2 arguments", &Logic::function_load,
      {"room origin"}}},
    {"lock", {any, "", &Logic::function_lock,
      {"any..."}}},
    {"look", {exactly({0, 1, 2}), "look takes at most 2 arguments", &Logic::function_look,
      {"", "viewed|=Default", "character viewed|=Default"}}},
    {"loop", {any, "", &Logic::function_loop,
      {"any..."}}},
    {"message", {exactly({1}), "message takes 1 argument", &Logic::function_message,
      {"text"}}},
    {"move", {exactly({4, 5}), "move takes 4 or 5 arguments", &Logic::function_move,
      {"character number:x number:y truth", "character number:x number:y number:depth truth",
       "thing number:x number:y number:depth", "thing number:x number:y number:depth number:duration"}}},
    {"move60fps", {exactly({4, 5}), "move60fps takes 4 or 5 arguments", &Logic::function_move60fps,
      {"thing number:x number:y number:depth", "thing number:x number:y number:depth number:duration"}}},
    {"notify", {exactly({1, 2}), "notify takes 1 or 2 arguments", &Logic::function_notify,
      {"achievement", "line number:duration"}}},
    {"pause", {exactly({1}), "pause takes 1 argument", &Logic::function_pause,
      {"animation"}}},
    {"play", {exactly({1, 2, 3}), "play takes 1, 2 or 3 arguments", &Logic::function_play,
      {"sound|music|animation", "any number:duration", "character any number:duration"}}},
    {"randomize", {at_least(2), "randomize takes more than 1 argument", &Logic::function_randomize,
      {"stateful state:value state...:value"}}},
    {"receive", {exactly({1, 2, 3}), "receive takes 1, 2 or 3 arguments", &Logic::function_receive,
      {"any", "any action", "any action action"}}},
    {"remove", {exactly({2}), "remove takes 2 arguments", &Logic::function_remove,
      {"any any"}}},
    {"rescale", {exactly({2, 3}), "rescale takes 2 or 3 arguments", &Logic::function_rescale,
      {"thing number:scale", "thing number:scale number:duration"}}},
    {"rescale60fps", {exactly({3}), "rescale60fps takes 3 arguments", &Logic::function_rescale60fps,
      {"thing number:scale number:duration"}}},
    {"save", {any, "", &Logic::function_save,
      {"any..."}}},
    {"set", {exactly({2, 3}), "set takes 2 or 3 arguments", &Logic::function_set,
      {"stateful state:value", "stateful state:value state:value"}}},
    {"set12fps", {exactly({2}), "set12fps takes 2 arguments", &Logic::function_set12fps,
      {"stateful state:value"}}},
    {"shake", {exactly({2}), "shake takes 2 arguments", &Logic::function_shake,
      {"number:intensity number:duration"}}},
    {"show", {exactly({1}), "show takes 1 argument", &Logic::function_show,
      {"shown"}}},
    {"stop", {exactly({1}), "stop takes 1 argument", &Logic::function_stop,
      {"animation|character|=music|=Player"}}},
    {"talk", {exactly({1, 2, 3}), "talk takes 1, 2 or 3 arguments", &Logic::function_talk,
      {"line", "character line", "character line number:duration"}}},
    {"timer", {exactly({1}), "timer takes 1 argument", &Logic::function_timer,
      {"any"}}},
    {"trigger", {at_least(1), "trigger takes at least 1 argument", &Logic::function_trigger,
      {"target", "dialog =continue|=no_next_continue", "target any..."}}},
    {"unlock", {any, "", &Logic::function_unlock,
      {"any..."}}},
    {"wait", {exactly({0, 1, 2}), "wait takes at most 2 arguments", &Logic::function_wait,
      {"", "number:duration", "timer number:duration"}}},
    {"zoom", {exactly({1, 2}), "zoom takes 1 or 2 arguments", &Logic::function_zoom,
      {"number:factor", "number:factor number:duration"}}},
  };
  return table;
}

std::string Logic::step_fault(const std::string& function, std::size_t count)
{
  const auto found = function_table().find(function);
  if (found == function_table().end())
  {
    std::vector<std::string> names;
    for (const auto& entry : function_table())
      names.push_back(entry.first);
    // The table's order is the hash's: the nearest name must not depend on it.
    std::sort(names.begin(), names.end());
    const std::string near = nearest_word(function, names);
    return function + " is not a script function" + (near.empty() ? "" : "; did you mean " + near + "?");
  }
  return found->second.counts.accept(count) ? "" : found->second.message;
}

std::string Logic::role_of(const std::string& function, std::size_t count, std::size_t index)
{
  const auto found = function_table().find(function);
  if (found == function_table().end())
    return {};
  for (const std::string_view form : found->second.forms)
  {
    const std::vector<std::string> words = form.empty() ? std::vector<std::string>{} : split(std::string(form), ' ');
    if (words.size() != count || index >= count)
      continue;
    if (const std::size_t colon = words[index].find(':'); colon != std::string::npos)
      return words[index].substr(colon + 1);
  }
  return {};
}

double Logic::number(const Arguments& args, std::size_t index) const
{
  const std::string& text = args[index];
  if (!is_number(text))
    check(false, (m_running_function.empty() ? "" : m_running_function + ": ")
                   + Game_check::mistake_of("number", {{"value", text},
                                                       {"role", role_of(m_running_function, args.size(), index)}}));
  return to_double(text);
}

void Logic::missing(std::string_view kind, const std::string& value, const std::vector<std::string>& names,
                    const std::string& first) const
{
  const std::string near = nearest_word(value, names);
  check_impl(__FILE__, __LINE__,
             (m_running_function.empty() ? "" : m_running_function + ": ")
               + Game_check::mistake_of(kind, {{"value", value}, {"first", first}})
               + (near.empty() ? "" : "; did you mean " + escaped(near) + "?"));
}

void Logic::absent_character(const std::string& character) const
{
  check_impl(__FILE__, __LINE__,
             (m_running_function.empty() ? "" : m_running_function + ": ") + escaped(character)
               + " is no character of this room: list it in the room's characters, or among the characters of "
                 "data/init.yaml");
}

int Logic::integer(const Arguments& args, std::size_t index) const
{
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
  status()->pop();
  return true;
}

bool Logic::function_cutscene(const Arguments&)
{
  receive("Time", "speedup");
  status()->push(Status::cutscene);
  m_cutscene_action = m_current_action;
  return true;
}

bool Logic::function_wait(const Arguments& args)
{
  const auto marker = [] { return std::make_shared<Component::Base>("wait", "wait"); };
  if (args.size() == 1)
    m_current_action->schedule(m_time + number(args, 0), marker());
  else if (args.size() == 2)
  {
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
  state->set(args[std::size_t(random_int(1, int(args.size())))]);
  return true;
}

bool Logic::function_timer(const Arguments& args)
{
  m_content.set<Seconds>(args[0], Store_name::timer_start, m_time);
  return true;
}

bool Logic::function_set12fps(const Arguments& args)
{
  m_content.set<Text>(args[0], "set_state", args[1]);
  return true;
}

bool Logic::function_trigger(const Arguments& args)
{
  const std::string& name = args[0];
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
    const bool player_goes_on
      = args.size() == 1 && m_content.request<Action>("Character", "action") == m_current_action;
    launch_and_queue(action);
    if (player_goes_on)
      m_content.set<Component::Variable>("Character", "action", action);
    return true;
  }
  // Anything else is a menu: one that no menu is would end the game in the
  // menus, far from this step.
  if (!Game_check::script_menus().contains(name))
    missing("target", name);
  m_content.set<Text>("Game", "triggered_menu", name);
  emit("Show", "menu");
  return true;
}

} // namespace Tavlin::System
