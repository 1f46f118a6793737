#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Utils/random.hpp>
#include <Tavlin/Utils/string.hpp>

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
    {"add", {exactly({2}), "function_add takes 2 arguments", &Logic::function_add}},
    {"camera", {exactly({1, 2, 3}), "function_camera takes 1, 2 or 3 arguments", &Logic::function_camera}},
    {"control", {exactly({1, 2}), "function_control takes 1 or 2 arguments", &Logic::function_control}},
    {"cutscene", {any, "", &Logic::function_cutscene}},
    {"emit", {exactly({1}), "function_emit takes 1 argument", &Logic::function_emit}},
    {"exit", {any, "", &Logic::function_exit}},
    {"fadein", {exactly({1, 3}), "function_fadein takes 1 or 3 arguments", &Logic::function_fadein}},
    {"fadeout", {exactly({1, 3}), "function_fadeout takes 1 or 3 arguments", &Logic::function_fadeout}},
    {"goto", {exactly({0, 1, 2, 3}), "function_goto takes at most 3 arguments", &Logic::function_goto}},
    {"hide", {exactly({1}), "function_hide takes 1 argument", &Logic::function_hide}},
    {"load", {exactly({2}), "function_load takes 2 arguments", &Logic::function_load}},
    {"lock", {any, "", &Logic::function_lock}},
    {"look", {exactly({0, 1, 2}), "function_look takes at most 2 argument", &Logic::function_look}},
    {"loop", {any, "", &Logic::function_loop}},
    {"message", {exactly({1}), "function_message takes 1 argument", &Logic::function_message}},
    {"move", {exactly({4, 5}), "function_move takes 4 or 5 arguments", &Logic::function_move}},
    {"move60fps", {exactly({4, 5}), "function_move60fps takes 4 or 5 arguments", &Logic::function_move60fps}},
    {"notify", {exactly({1, 2}), "function_notify takes 1 or 2 arguments", &Logic::function_notify}},
    {"pause", {exactly({1}), "function_pause takes 1 argument", &Logic::function_pause}},
    {"play", {exactly({1, 2, 3}), "function_play takes 1, 2 or 3 arguments", &Logic::function_play}},
    {"randomize", {at_least(2), "function_randomize takes more than 1 argument", &Logic::function_randomize}},
    {"receive", {exactly({1, 2, 3}), "function_receive takes 1, 2 or 3 argument", &Logic::function_receive}},
    {"remove", {exactly({2}), "function_remove takes 2 arguments", &Logic::function_remove}},
    {"rescale", {exactly({2, 3}), "function_rescale takes 2 or 3 arguments", &Logic::function_rescale}},
    {"rescale60fps", {exactly({3}), "function_rescale60fps takes 3 arguments", &Logic::function_rescale60fps}},
    {"save", {any, "", &Logic::function_save}},
    {"set", {exactly({2, 3}), "function_set takes 2 or 3 arguments", &Logic::function_set}},
    {"set12fps", {exactly({2}), "function_set12fps takes 2 arguments", &Logic::function_set12fps}},
    {"shake", {exactly({2}), "function_shake takes 2 arguments", &Logic::function_shake}},
    {"show", {exactly({1}), "function_show takes 1 argument", &Logic::function_show}},
    {"stop", {exactly({1}), "function_stop takes 1 argument", &Logic::function_stop}},
    {"talk", {exactly({1, 2, 3}), "function_talk takes 1, 2 or 3 arguments", &Logic::function_talk}},
    {"timer", {exactly({1}), "function_timer takes 1 argument", &Logic::function_timer}},
    {"trigger", {at_least(1), "function_trigger takes at least 1 argument", &Logic::function_trigger}},
    {"unlock", {any, "", &Logic::function_unlock}},
    {"wait", {exactly({0, 1, 2}), "function_wait takes at most 2 arguments", &Logic::function_wait}},
    {"zoom", {exactly({1, 2}), "function_zoom takes 1 or 2 argument(s)", &Logic::function_zoom}},
  };
  return table;
}

std::string Logic::step_fault(const std::string& function, std::size_t count)
{
  const auto found = function_table().find(function);
  if (found == function_table().end())
    return function + " is not a valid function";
  return found->second.counts.accept(count) ? "" : found->second.message;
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
    m_current_action->schedule(m_time + to_double(args[0]), marker());
  else if (args.size() == 2)
  {
    const double start = m_content.value<Seconds>(args[0], "init_value");
    // What the action still had running ends here, as if its time had come.
    settle_all(m_current_action);
    m_current_action->reset_scheduled();
    m_current_action->schedule(start + to_double(args[1]), marker());
  }
  return false;
}

bool Logic::function_receive(const Arguments& args)
{
  if (receive(args[0], "signal"))
  {
    if (args.size() >= 2)
      launch_and_queue(m_content.get<Action>(args[1], "action"));
  }
  else if (args.size() == 3)
    launch_and_queue(m_content.get<Action>(args[2], "action"));
  return true;
}

bool Logic::function_randomize(const Arguments& args)
{
  auto state = m_content.get<Text>(args[0], "state");
  state->set(args[std::size_t(random_int(1, int(args.size())))]);
  return true;
}

bool Logic::function_timer(const Arguments& args)
{
  m_content.set<Seconds>(args[0], "init_value", m_time);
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
  m_content.set<Text>("Game", "triggered_menu", name);
  emit("Show", "menu");
  return true;
}

} // namespace Tavlin::System
