#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Utils/check.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Number = Component::Simple<int>;

namespace
{
// Long enough to be seen without the click's sound.
constexpr double flash_seconds = 0.25;
constexpr double success_seconds = 0.5;
// Long enough to be read, and the player tries again meanwhile.
constexpr double failure_seconds = 1.5;
constexpr double close_seconds = 0.1;
} // namespace

// Dialogs.

bool Logic::subfunction_trigger_dialog(const Arguments& args)
{
  const std::string& d = args[0];
  const bool advance = args.size() >= 2 && args[1] == "continue";
  auto dialog = m_content.get<Component::Dialog>(d, "dialog");
  auto logic = m_content.get<Action>("Logic", "action");
  logic->clear();

  if (args.size() == 1)
  {
    if (status()->is(Status::in_inventory))
      status()->pop();
    status()->push(Status::locked);
    // The saved node comes from a file the player can damage: anything but
    // a node of choices starts the dialog afresh.
    auto saved = m_content.request<Number>("Saved_game", "dialog_position");
    if (saved && saved->value() >= 0 && dialog->is_choice(std::uint64_t(saved->value())))
      dialog->init(Component::Dialog::Vertex_handle(std::uint64_t(saved->value())));
    else
      dialog->init(Component::Dialog::Vertex_handle::null());
    if (saved)
      remove(saved);
  }
  else if (auto choice = m_content.request<Number>("Dialog", "choice"))
  {
    const int k = choice->value();
    auto choices = m_content.request<Component::Vector>("Dialog", "choices");
    const bool offered = choices && k >= 0 && std::size_t(k) < choices->value().size();
    if (offered)
    {
      if (dialog->is_displayed(k))
      {
        logic->add("talk", {choices->value()[std::size_t(k)]});
        logic->add("wait", {});
      }
      const std::string said = dialog->next(k);
      if (!said.empty())
        emit(said, "signal");
    }
    remove(choice);
  }
  else if (advance)
  {
    // Written in a script, "continue" without a started dialog has no line
    // to go on from.
    check(!dialog->current().is_null(), "Dialog " + d + " has not started: trigger " + d
                                          + " continue goes on with a dialog that trigger " + d
                                          + " started");
    dialog->next();
  }

  // The choices a menu offers now; a menu with none left (every one was to
  // be taken once, and was) ends the dialog as its end would, rather than
  // leave the player before an empty menu.
  std::shared_ptr<Component::Vector> choices;
  if (!dialog->is_over() && !dialog->is_line() && logic->size() == 0)
  {
    choices = std::make_shared<Component::Vector>("Dialog", "choices", std::vector<std::string>{});
    dialog->get_choices(*choices, m_content);
    if (choices->value().empty())
      dialog->init(dialog->vertex_out());
  }

  if (dialog->is_over())
  {
    status()->pop();
    const auto& exit = dialog->graph()[dialog->vertex_out()];
    if (!exit.character.empty())
    {
      auto end = m_content.request<Action>(exit.character, "action");
      const Fixed_place place(exit.place ? *exit.place : Game_place{});
      check(end, "end: " + exit.character + " is no action of the game");
      launch_and_queue(end);
      return false;
    }
  }
  else if (!dialog->is_line())
  {
    if (logic->size() == 0)
    {
      m_content.set<Number>("Game", "dialog_position", int(dialog->current().value()));
      status()->push(Status::dialog);
      m_content.set(choices);
      logic->add("trigger", {d, "continue"});
      m_content.set<Text>("Game", "current_dialog", d);
    }
    else
      logic->add("trigger", {d, "no_next_continue"});
  }
  else
  {
    const auto [character, line] = dialog->line();
    // The steps of a line are named by the line where the data write it.
    const auto& place = dialog->graph()[dialog->current()].place;
    const std::string player = player_name();
    const std::string follower = m_content.value<Text>("Follower", "name", "");
    if (character != player && character != "Hinter")
      logic->add("look", {character}, place);
    if (!follower.empty() && follower != character && character != "Hinter")
      logic->add("look", {follower, character}, place);
    logic->add("talk", {character, line}, place);
    if (dialog->has_signal())
      logic->add(startswith(dialog->signal(), "ACH_") ? "notify" : "emit", {dialog->signal()}, place);
    logic->add("wait", {});
    logic->add("trigger", {d, "continue"});
  }
  if (logic->size() > 0)
    m_content.set<Component::Variable>("Character", "triggered_action", logic);
  return false;
}

// The code lock.

void Logic::update_code()
{
  auto logic = m_content.get<Action>("Logic", "action");
  if (receive("code", "button_clicked"))
  {
    auto code = m_content.get<Component::Code>("Game", "code");
    const std::string e = m_content.get<Component::Image>("Game", "window")->entity();
    auto button = m_content.get<Component::Cropped>(e + "_button", "image");
    button->crop(code->xmin(), code->xmax(), code->ymin(), code->ymax());
    const Point at = m_content.get<Component::Position>(e, "position")->value();
    m_content.set<Component::Absolute_position>(e + "_button", "position",
                                                Point(at.x() + code->xmin(), at.y() + code->ymin()), true);
    button->on() = true;
    logic->schedule(m_time + flash_seconds, std::make_shared<Component::Signal>("code", "stop_flashing"));

    const auto show_result = [&](const char* picture, double seconds) {
      auto result = std::make_shared<Component::Image>("Code_result", "image",
                                                       *m_content.get<Component::Image>(picture, "image"));
      // The interface's layout sets it on the lock's picture.
      result->on() = true;
      m_content.set(result);
      logic->schedule(m_time + seconds, result);
    };
    if (code->failure())
    {
      code->finish();
      emit("code", "play_failure");
      show_result("Code_failure", failure_seconds);
    }
    else if (code->success())
    {
      code->finish();
      emit("code", "play_success");
      show_result("Code_success", success_seconds);
      logic->schedule(m_time + close_seconds, std::make_shared<Component::Signal>("code", "quit"));
      status()->push(Status::locked);
    }
    else
      emit("code", "play_click");
  }
  // Nothing else opens a lock: a cheat while none is shown is dropped.
  if (receive("code", "cheat") && status()->is(Status::in_code))
  {
    m_content.get<Component::Code>("Game", "code")->reset();
    emit("code", "play_success");
    logic->schedule(m_time + close_seconds, std::make_shared<Component::Signal>("code", "quit"));
    status()->push(Status::locked);
  }
  if (receive("code", "stop_flashing"))
  {
    const std::string e = m_content.get<Component::Image>("Game", "window")->entity();
    m_content.get<Component::Cropped>(e + "_button", "image")->on() = false;
  }
  if (receive("code", "quit"))
  {
    emit("Interface", "hide_window");
    auto code = m_content.get<Component::Code>("Game", "code");
    code->reset();
    remove("Code_hover", "image", true);
    // The result goes with the lock.
    remove("Code_result", "image", true);
    status()->pop();
    status()->pop();
    launch(m_content.get<Action>(code->entity(), "action"));
  }
}

} // namespace Tavlin::System
