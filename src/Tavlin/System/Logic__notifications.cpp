#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/Steam.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;

namespace
{
// A notification shown this recently survives a general clearing.
constexpr double young = 0.25;
constexpr double achievement_seconds = 3.0;
} // namespace

std::string Logic::push_notification(Wording wording, double seconds, bool until_clicked)
{
  int slowest = 0;
  for (const Config::Dialog_speed& speed : Config::dialog_speeds)
    slowest = std::max(slowest, speed.speed);
  const double reading = reading_seconds(letter_count(wording()), slowest);
  seconds = std::max(seconds, reading);
  const auto mode = m_content.get<Component::Simple<Input_mode>>(INTERFACE_INPUT_MODE);
  const bool pad = until_clicked && mode && mode->value() == Input_mode::gamepad;
  if (pad)
    seconds = std::max(seconds, 2 * reading);
  // The smallest free number. Only this function adds notifications, so
  // while none has ended since the last one (the count shows it), every
  // number below that one's is still taken: a burst of notifications is not
  // searched from 0 each time.
  int n = components("notification").size() == m_notification_count ? m_notification_floor : 0;
  std::string entity;
  for (;; ++n)
  {
    entity = notification_entity(n);
    if (!present(entity, "notification"))
      break;
  }
  auto notification = m_content.set<Text>(entity, "notification", wording());
  m_wordings[entity] = std::move(wording);
  m_notification_floor = n + 1;
  m_notification_count = components("notification").size();
  if (!until_clicked || pad)
    m_content.get<Action>("Notifications", "action")->schedule(m_interface_time + seconds, notification);
  rumble(0.2, 0.05);
  return entity;
}

void Logic::clear_notifications(bool all)
{
  for (const Item& item : Action::Scheduled(m_content.get<Action>("Notifications", "action")->scheduled()))
  {
    const std::string& entity = item.second->entity();
    const double age = m_interface_time - m_content.value<Seconds>(entity, Store_name::creation_time, 0.0);
    if (all || age > young)
      emit(entity, "end_notification");
  }
}

bool Logic::function_notify(const Arguments& args)
{
  if (args.size() == 2)
  {
    push_notification([this, line = args[0]] { return locale(line); }, number(args, 1));
    return true;
  }
  const std::string& id = args[0];
  // An achievement is obtained once: asked for again (a dialog replayed, a
  // saved game that has it), it shows nothing and changes nothing.
  if (signal(id, "done"))
    return true;
  emit(id, "done");
  if (Steam::set_achievement(id))
  {
    emit(id, "stored");
    return true;
  }
  const auto wording = [this, id] { return locale_get("Achievement", "text") + " " + locale_get(id, "text"); };
  emit(push_notification(wording, achievement_seconds), "is_achievement");
  return true;
}

void Logic::follow_language()
{
  auto current = m_content.request<Text>("Game", "current_locale");
  if (!current || current->value() == m_language)
    return;
  const bool changed = !m_language.empty();
  m_language = current->value();
  if (!changed)
    return;
  // The interface makes the notifications' pictures anew (it was asked to
  // with the language change).
  std::erase_if(m_wordings, [&](const auto& entry) {
    auto text = m_content.request<Text>(entry.first, "notification");
    if (!text)
      return true;
    text->set(entry.second());
    return false;
  });
  say_line_again();
}

void Logic::notify_end_achievements()
{
  const long long seconds = static_cast<long long>(played_time(m_content));
  if (present("ACH_END", "text"))
    function_notify({"ACH_END"});
  for (const auto& stored : snapshot("value"))
  {
    auto value = Component::cast<Component::Simple<int>>(stored);
    if (value && startswith(stored->entity(), "ACH_") && value->value() > seconds)
      function_notify({stored->entity()});
  }
}

} // namespace Tavlin::System
