#include <Tavlin/System/Logic.hpp>

#include <Tavlin/Assets/Packaged_asset_manager.hpp>
#include <Tavlin/Component/Animation.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Group.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Signal.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/Script_language.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Requests.hpp>
#include <Tavlin/Third_party/SDL.hpp>
#include <Tavlin/Utils/string.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <cmath>

namespace Tavlin::System
{

using Component::Action;
using Text = Component::Simple<std::string>;
using Seconds = Component::Simple<double>;
using Number = Component::Simple<int>;
using Mode = Component::Simple<Input_mode>;

namespace
{

constexpr double tick = 1.0 / 12;

std::shared_ptr<Component::Signal> new_signal(const std::string& entity, const std::string& component)
{
  return std::make_shared<Component::Signal>(entity, component);
}

std::shared_ptr<Component::Base> marker(const std::string& entity, const std::string& component)
{
  return std::make_shared<Component::Base>(entity, component);
}

// Lists change in place and stay unmarked: a copy at each step would make a
// script that keeps adding to one list slower with every step, and a step
// budget spent on it would freeze the game.
std::vector<std::string>& texts_of(Content& content, const std::string& e)
{
  auto list = content.request<Component::Vector>(e, "list");
  if (!list)
    list = content.set<Component::Vector>(e, "list", std::vector<std::string>{});
  return list->value_in_place();
}

} // namespace

double Logic::frame_time() const
{
  return std::floor(12 * m_time) / 12;
}

void Logic::schedule(double time, const std::shared_ptr<Component::Base>& component)
{
  m_current_action->schedule(time, component);
}

bool Logic::gamepad_mode() const
{
  auto mode = m_content.get<Mode>(INTERFACE_INPUT_MODE);
  return mode && mode->value() == Input_mode::gamepad;
}

void Logic::rumble(double strength, double seconds)
{
  if (gamepad_mode())
    m_content.set<Component::Pair<double, double>>("Gamepad", "rumble", std::pair(strength, seconds));
}

// Movement.

bool Logic::function_goto(const Arguments& args)
{
  std::string c;
  Arguments rest = args;
  if (!args.empty() && present(args[0] + "_head", "image"))
  {
    c = args[0];
    rest.erase(rest.begin());
    if (m_content.value<Text>("Follower", "name", "") == c)
      m_content.set<Component::Base>(c, "nofollow");
  }
  else
    c = player_name();

  std::shared_ptr<Component::Position> target;
  if (rest.size() == 2)
    target = std::make_shared<Component::Absolute_position>(
      "Goto", "view", Point(integer(rest, 0), integer(rest, 1)), false);
  else
  {
    const std::string entity
      = rest.empty() ? m_content.get<Action>("Character", "action")->target_entity() : rest[0];
    // A target without a view is walked to nowhere.
    target = m_content.request<Component::Position>(entity, "view");
  }
  if (target && compute_path_from_target(target, c))
  {
    // Told at the step rather than by the walk, a frame later.
    if (!signal(c, "walks"))
      missing("walking", c);
    auto walk = m_content.get<Component::Path>(c, "path");
    ++walk->waiting();
    schedule(0, walk);
  }
  remove(c, "lookat", true);
  return true;
}

bool Logic::function_move(const Arguments& args)
{
  const std::string& e = args[0];
  const Point to(integer(args, 1), integer(args, 2));
  if (present(e, "color"))
  {
    bool right = false;
    if (args.size() == 4)
    {
      right = to_bool(args[3]);
      remove(e, "z", true);
      remove(e, "z_rescaled", true);
    }
    else
    {
      if (is_relative(args[3]))
        m_content.set<Component::Base>(e, "z_rescaled");
      right = to_bool(args[4]);
      m_content.set<Number>(e, "z", integer(args, 3));
    }
    // Drawn at the depth and size of its new place, whether or not it turns.
    emit(e, "needs_rescale");
    remove(e, "path", true);
    m_content.get<Component::Absolute_position>(e, "position")->set(to);
    if (present(e, "group"))
      m_content.set<Component::Absolute_position>(e, "lookat", right ? Point::right() : Point::left(), true);
    return true;
  }

  const int depth = integer(args, 3);
  auto position = named<Component::Position>("thing", e, "position");
  auto image = named<Component::Image>("thing", e, "image");
  if (args.size() == 4)
  {
    position->set(to);
    image->z() = depth;
    return true;
  }
  const double t0 = frame_time();
  const double t1 = t0 + number(args, 4);
  schedule(t1, new_signal("Dummy", "event"));
  auto move = m_content.set<Request::Move>(e, Request::move,
                                           std::tuple(position->value(), to, image->z(), depth, t0, t1));
  schedule(t1 + tick, move);
  return true;
}

bool Logic::function_move60fps(const Arguments& args)
{
  const std::string& e = args[0];
  const Point to(integer(args, 1), integer(args, 2));
  auto position = named<Component::Position>("thing", e, "position");
  // Without a duration there is nothing to slide over: the object is placed.
  if (args.size() == 4)
  {
    position->set(to);
    return true;
  }
  const double t1 = m_time + number(args, 4);
  schedule(t1, new_signal("Dummy", "event"));
  auto move = m_content.set<Request::Move_60fps>(e, Request::move_60fps,
                                                 std::tuple(position->value(), to, m_time, t1));
  schedule(t1, move);
  return true;
}

bool Logic::function_rescale(const Arguments& args)
{
  const std::string& e = args[0];
  const double scale = number(args, 1);
  auto image = named<Component::Image>("thing", e, "image");
  if (args.size() == 2)
  {
    image->set_scale(scale);
    return true;
  }
  const double ticks = std::round(number(args, 2) * 12);
  const double t0 = frame_time();
  const double t1 = t0 + (ticks + 0.5) / 12;
  schedule(t1, new_signal("Dummy", "event"));
  auto rescale = m_content.set<Request::Rescale>(e, Request::rescale, std::tuple(image->scale(), scale, t0, t1));
  schedule(t1, rescale);
  return true;
}

bool Logic::function_rescale60fps(const Arguments& args)
{
  const std::string& e = args[0];
  auto image = named<Component::Image>("thing", e, "image");
  const double t1 = m_time + number(args, 2);
  schedule(t1, new_signal("Dummy", "event"));
  auto rescale = m_content.set<Request::Rescale_60fps>(
    e, Request::rescale_60fps, std::tuple(image->scale(), number(args, 1), m_time, t1));
  schedule(t1, rescale);
  return true;
}

bool Logic::function_look(const Arguments& args)
{
  std::string c = args.size() == 2 ? args[0] : player_name();
  const std::string target = args.empty() ? m_current_action->target_entity() : args.back();
  if (target == "Default")
    return true;
  Point point;
  if (auto position = m_content.request<Component::Position>(target, "position"))
  {
    if (m_content.value<Text>(target, "state", "") == "inventory")
      return true;
    point = position->value();
  }
  else if (auto clicked = m_content.request<Text>("Click", "target"))
  {
    point = m_content.get<Component::Position>(clicked->value(), "position")->value();
    remove(clicked);
  }
  else
    point = view().to_room(m_content.value<Component::Position>(CURSOR_POSITION));
  m_content.set<Component::Absolute_position>(c, "lookat", point, true);
  return true;
}

// Camera and screen.

bool Logic::subfunction_fade(bool fade_in, double duration)
{
  // A fade-in that a room's arrival begins with goes on from the moment the
  // room was asked for, where the fade-out that hid the change ended: the
  // frame that carried the load shows no black of its own.
  const bool arriving = fade_in && m_load_asked_at && present("Game", "in_new_room");
  const double start = arriving ? std::min(m_time, *m_load_asked_at) : m_time;
  m_content.set<Request::Fade>(Request::camera, Request::fade, std::tuple(start, start + duration, fade_in));
  schedule(start + duration, marker("Fade", "dummy"));
  return true;
}

bool Logic::function_fadein(const Arguments& args)
{
  return fade_screen_or_source(args, true);
}

bool Logic::function_fadeout(const Arguments& args)
{
  return fade_screen_or_source(args, false);
}

// One argument fades the screen; three fade a source of a music.
bool Logic::fade_screen_or_source(const Arguments& args, bool fade_in)
{
  if (args.size() == 1)
    return subfunction_fade(fade_in, number(args, 0));
  auto music = named<Component::Music>("music", args[0], "music");
  // Music goes on under a menu: its fades are timed on the interface's clock.
  if (fade_in)
    music->enable_source(args[1], m_interface_time, number(args, 2));
  else
    music->disable_source(args[1], m_interface_time, number(args, 2));
  emit("Music", "adjust_mix");
  return true;
}

bool Logic::function_shake(const Arguments& args)
{
  const double intensity = number(args, 0);
  const double duration = number(args, 1);
  const double x = m_content.value<Component::Position>(CAMERA_POSITION).x();
  auto shake = m_content.set<Request::Shake>(Request::camera, Request::shake,
                                             std::array{m_time, m_time + duration, intensity, x});
  schedule(m_time + duration, shake);
  rumble(intensity / 40, duration * 0.75);
  return true;
}

bool Logic::function_zoom(const Arguments& args)
{
  auto zoom = slot<Seconds>(CAMERA_ZOOM);
  const double to = number(args, 0);
  if (args.size() == 1)
  {
    zoom->set(to);
    return true;
  }
  const double t1 = m_time + number(args, 1);
  m_content.set<Request::Change_zoom>(Request::camera, Request::change_zoom,
                                      std::array{zoom->value(), to, m_time, t1});
  schedule(t1, marker("Camera_zoom", "dummy"));
  return true;
}

bool Logic::function_camera(const Arguments& args)
{
  const Point to(integer(args, 0), args.size() > 1 ? integer(args, 1) : 0);
  auto camera = slot<Component::Position>(CAMERA_POSITION);
  m_view_placed = true;
  if (args.size() < 3)
  {
    m_content.set<Component::GUI_position_animation>("Camera", "animation", m_time, m_time + 1.0, camera,
                                                     to, false, Timeline::world, Component::Easing::from_rest);
    return true;
  }
  const double duration = number(args, 2);
  if (duration == 0)
  {
    camera->set(to);
    return true;
  }
  m_content.set<Request::Move_60fps>(Request::camera, Request::move_60fps,
                                     std::tuple(camera->value(), to, m_time, m_time + duration));
  schedule(m_time + duration, marker("Camera", "dummy"));
  return true;
}

void Logic::leave_view_of_last_room()
{
  // A glide or a scripted move of the last room's view would carry on over
  // the new one.
  remove(Request::camera, "animation", true);
  remove(Request::camera, Request::move_60fps, true);
  m_view_placed = false;
}

void Logic::place_view_in_room()
{
  auto background = m_content.request<Component::Image>("background", "image");
  if (!background)
    return;
  auto camera = slot<Component::Position>(CAMERA_POSITION);
  Point view = camera->value();
  const std::string player = m_content.value<Text>("Player", "name", "");
  const auto body = m_content.request<Component::Position>(player + "_body", "position");
  if (!m_view_placed && body)
    view = Point(body->value().x() - screen_width / 2, view.y());
  // A room no larger than the screen is seen from its top left corner.
  const double right = std::max(0.0, background->width() - screen_width);
  const double bottom = std::max(0.0, background->height() - screen_height);
  camera->set(Point(std::clamp(view.x(), 0.0, right), std::clamp(view.y(), 0.0, bottom)));
}

// Objects and variables.

void Logic::run_value_action(const std::string& e, int value)
{
  auto action = m_content.request<Action>(e, std::to_string(value));
  if (!action)
    action = m_content.request<Action>(e, "default");
  if (!action || action->size() == 0)
    return;
  action->launch();
  // Kept under an "action" key like any running action, so that it goes on
  // in later frames: after a wait, past the end of the frame's steps, and
  // until what it scheduled (the end of a talk) has come.
  m_content.set<Component::Variable>("Finishing_" + e + "_" + action->component(), "action", action);
  // Too deep a chain of values setting values is left to the runner, which
  // takes it up in its queue.
  if (m_value_depth >= value_action_depth)
  {
    m_pending.push_back(action);
    return;
  }
  ++m_value_depth;
  const Action_handle caller = m_current_action;
  // A step that waits ends the turn, as in any other action.
  while (action->on() && m_steps_left > 0 && apply_next_step(action))
    ;
  m_current_action = caller;
  --m_value_depth;
}

// What the player reads when an object enters the inventory: the game's own
// sentence for it, the text You_got_<object>, so that every language can
// give it an article and its own word order; else the words of You_got,
// the object's name and a full stop.
std::string Logic::received_notice(const std::string& object) const
{
  const std::string own = "You_got_" + object;
  if (m_content.request<Text>(own, "text"))
    return locale_get(own, "text");
  return locale_get("You_got", "text") + " " + locale_get(object, "name") + ".";
}

bool Logic::function_set(const Arguments& args)
{
  const std::string& e = args[0];
  if (auto value = m_content.request<Number>(e, "value"))
  {
    value->set(integer(args, 1));
    run_value_action(e, value->value());
    return true;
  }
  auto state = m_content.request<Text>(e, "state");
  if (!state)
  {
    require_existing("stateful", e);
    return true;
  }
  known_states(e, args.begin() + 1, args.end());
  std::string new_state = args[1];
  if (args.size() == 3)
  {
    if (state->value() != args[1])
      return true;
    new_state = args[2];
  }
  const bool was_carried = startswith(state->value(), "inventory");
  const bool carried = startswith(new_state, "inventory");
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  if (was_carried && !carried)
    inventory->remove(e);
  state->set(new_state);
  if (carried)
  {
    if (!was_carried)
    {
      inventory->add(e);
      while (inventory->next(interface_scale()))
        ;
      if (!signal("Game", "in_new_room"))
        push_notification([this, e] { return received_notice(e); }, 3.0);
    }
    auto image = m_content.get<Component::Image>(e, "image");
    image->set_relative_origin(0.5, 0.5);
    image->z() = Depth::panel_detail;
    image->on() = false;
  }
  return true;
}

bool Logic::function_add(const Arguments& args)
{
  const std::string& e = args[0];
  if (auto value = m_content.request<Number>(e, "value"))
  {
    value->set(value->value() + integer(args, 1));
    run_value_action(e, value->value());
    return true;
  }
  texts_of(m_content, e).push_back(args[1]);
  // Its action is read when the number is added.
  if (e == "phone_numbers")
    emit(e, "added");
  return true;
}

bool Logic::function_remove(const Arguments& args)
{
  std::vector<std::string>& texts = texts_of(m_content, args[0]);
  auto found = std::find(texts.begin(), texts.end(), args[1]);
  if (found != texts.end())
    texts.erase(found);
  return true;
}

bool Logic::function_show(const Arguments& args)
{
  const std::string& e = args[0];
  if (present(e, "group"))
  {
    emit(e, "set_visible");
    return true;
  }
  auto image = named<Component::Image>("shown", e, "image");
  if (!is_window(e))
  {
    image->on() = true;
    return true;
  }
  m_content.set<Component::Variable>("Game", "window", image);
  emit("Interface", "show_window");
  if (auto code = m_content.request<Component::Code>(e, "code"))
  {
    status()->push(Status::in_code);
    m_content.set<Component::Variable>("Game", "code", code);
  }
  else
    status()->push(Status::in_window);
  return true;
}

bool Logic::function_hide(const Arguments& args)
{
  const std::string& e = args[0];
  if (present(e, "group"))
    emit(e, "set_hidden");
  else
    named<Component::Image>("shown", e, "image")->on() = false;
  return true;
}

// Rooms, sound and the player.

bool Logic::function_play(const Arguments& args)
{
  const std::string& e = args[0];
  if (present(e, "sound"))
  {
    emit(e, "play_sound");
    auto panning = m_content.set<Seconds>(e, "panning", 0.5);
    panning->mark_as_unaltered();
    if (auto action = m_content.request<Action>("Character", "action"))
      if (auto position = m_content.request<Component::Position>(action->target_entity(), "position"))
      {
        const double camera = m_content.value<Component::Position>(CAMERA_POSITION).x();
        panning->set(1 - (position->value().x() - camera) / screen_width);
      }
    return true;
  }
  if (auto music = m_content.request<Component::Music>(e, "music"))
  {
    m_content.set<Component::Variable>("Game", "music", music);
    if (args.size() == 2)
      m_content.set<Request::Fade>(Request::music, Request::fade,
                                   std::tuple(m_interface_time, m_interface_time + number(args, 1), true));
    else
      emit("Music", "start");
    return true;
  }
  if (args.size() >= 2)
  {
    const bool player = args.size() == 2;
    const std::string c = player ? player_name() : args[0];
    const double duration = number(args, player ? 1 : 2);
    known_pose(c, args[player ? 0 : 1]);
    m_content.set<Text>(c, "start_animation", args[player ? 0 : 1]);
    emit(c, "stop_walking");
    remove(c, "path", true);
    if (duration > 0)
      schedule(m_time + duration, new_signal(c, "stop_animation"));
    return true;
  }
  // None of a sound, a music and an animation: the check names the first.
  auto animation = named<Component::Animation>("sound", e, "image");
  emit(e, "start_animation");
  if (animation->loop())
    m_content.set<Text>(e, "state", "Dummy");
  else
    schedule(0, animation);
  return true;
}

bool Logic::function_stop(const Arguments& args)
{
  if (args[0] == "music")
    emit("Music", "stop");
  else
    emit(args[0] == "Player" ? player_name() : args[0], "stop_animation");
  return true;
}

bool Logic::function_load(const Arguments& args)
{
  // Checked here, where the message names the step that asks for the room:
  // the room is read in the next frame, when that place is gone.
  if (!m_packages.exists("data/rooms/" + args[0] + ".yaml"))
    missing("room", args[0], game_rooms(m_packages));
  m_content.set<Text>("Game", "new_room", args[0]);
  m_content.set<Text>("Game", "new_room_origin", args[1]);
  m_load_asked_at = m_time;
  // The arrival is looked up once the room is read, when this step's place
  // is gone: kept for a message about it.
  m_content.set<Component::Simple<Game_place>>("Game", "new_room_place", current_place());
  if (status()->is(Status::cutscene))
    status()->pop();
  status()->push(Status::locked);
  return true;
}

bool Logic::function_save(const Arguments&)
{
  emit("Game", "save");
  m_content.set<Text>("Savegame", "id", "auto");
  push_notification([this] { return locale_get("Saving", "text"); }, 2.0);
  return true;
}

bool Logic::function_control(const Arguments& args)
{
  const std::string& c = args[0];
  if (auto name = m_content.request<Text>("Player", "name"))
  {
    m_content.get<Text>(name->value(), "state")->set("default");
    name->set(c);
  }
  else
    m_content.set<Text>("Player", "name", c);
  auto state = m_content.request<Text>(c, "state");
  if (!state)
    absent_character(c);
  state->set("player");
  if (args.size() == 2)
    m_content.set<Text>("Follower", "name", args[1]);
  else
    remove("Follower", "name", true);
  return true;
}

bool Logic::function_message(const Arguments& args)
{
  m_content.set<Component::Variable>("Message", "text", named<Text>("text", args[0], "text"));
  m_content.set<Text>("Game", "triggered_menu", "Message");
  emit("Show", "menu");
  return false;
}

} // namespace Tavlin::System
