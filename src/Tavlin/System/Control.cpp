#include <Tavlin/System/Control.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Game_requirements.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Tavlin::System
{

namespace
{

using Text = Component::Simple<std::string>;
using Mode = Component::Simple<Input_mode>;

// Showing the cutscene-skip notice again needs this many seconds without a press.
constexpr double skip_message_lifetime = 5.0;

// Reach of the objects near the player, in logical pixels, and the margin
// that keeps an object already offered from flickering at the limit.
constexpr double horizontal_reach = 250;
constexpr double vertical_reach = 100;
constexpr double reach_margin = 20;

// A stored component as a T, or what its conditionals select; null when
// nothing fits. The store keeps what it points at alive.
template <typename T>
const T* typed_view(const Content::Handle& handle)
{
  if (const auto* typed = dynamic_cast<const T*>(handle.get()))
    return typed;
  return Component::cast<T>(handle).get();
}

// The component of that key in one of the store's maps, seen as a T; null
// when it is missing or of another kind.
template <typename T>
const T* find_typed(const Content::Map& map, std::string_view entity, std::string_view component)
{
  const auto found = map.find(Component::Id_view(entity, component));
  return found == map.end() ? nullptr : typed_view<T>(found->second);
}

bool begins_with(std::string_view text, std::string_view start)
{
  return text.starts_with(start);
}

} // namespace

Control::Control(Content& content)
  : Base(content)
{
  using S = Tavlin::Status;
  const auto mouse = Input_mode::mouse;
  const auto touch = Input_mode::touchscreen;
  const auto gamepad = Input_mode::gamepad;
  auto add = [this](S status, Input_mode mode, void (Control::*handler)()) {
    m_handlers.emplace(std::pair(status, mode), [this, handler] { (this->*handler)(); });
  };
  add(S::idle, mouse, &Control::idle_mouse);
  add(S::idle, touch, &Control::idle_touchscreen);
  add(S::idle, gamepad, &Control::idle_gamepad);
  add(S::action, mouse, &Control::action_choice_mouse);
  add(S::action, touch, &Control::action_choice_touchscreen);
  add(S::action, gamepad, &Control::action_choice_gamepad);
  // The gamepad leaves inventory_action as soon as it is entered.
  add(S::inventory_action, mouse, &Control::action_choice_mouse);
  add(S::inventory_action, touch, &Control::action_choice_touchscreen);
  add(S::object, mouse, &Control::object_choice_mouse);
  add(S::object, touch, &Control::object_choice_touchscreen);
  add(S::object, gamepad, &Control::object_choice_gamepad);
  add(S::in_inventory, mouse, &Control::inventory_mouse);
  add(S::in_inventory, touch, &Control::inventory_touchscreen);
  add(S::in_inventory, gamepad, &Control::inventory_gamepad);
  add(S::dialog, mouse, &Control::dialog_mouse);
  add(S::dialog, touch, &Control::dialog_touchscreen);
  add(S::dialog, gamepad, &Control::dialog_gamepad);
  add(S::in_menu, mouse, &Control::menu_mouse);
  add(S::in_menu, touch, &Control::menu_touchscreen);
  add(S::in_menu, gamepad, &Control::menu_gamepad);
  add(S::in_window, mouse, &Control::window_mouse);
  add(S::in_window, touch, &Control::window_touchscreen);
  add(S::in_window, gamepad, &Control::window_gamepad);
  add(S::in_code, mouse, &Control::code_mouse);
  add(S::in_code, touch, &Control::code_touchscreen);
  add(S::in_code, gamepad, &Control::code_gamepad);
}

void Control::init()
{
  m_mode = m_content.value<Mode>(INTERFACE_INPUT_MODE);
  m_status = status()->value();
}

void Control::run()
{
  const Input_mode mode = m_content.value<Mode>(INTERFACE_INPUT_MODE);
  const Tavlin::Status current = status()->value();

  if (signal("Game", "in_new_room"))
    for (const auto& [entity, component] :
         {std::pair<const char*, const char*>{"Interface", "active_object"},
          {"Interface", "active_objects"},
          {"Interface", "source_object"},
          {"Interface", "target_object"},
          {"Click", "target"}})
      remove(entity, component, true);

  if (current != m_status || mode != m_mode)
  {
    const Tavlin::Status left = m_status;
    end_status(m_status);
    m_status = current;
    m_mode = mode;
    begin_status(m_status);
    close_outdated_choice(left);
    // The scene is over: its skip notice goes, and the next Escape is an
    // Escape of the status it left to.
    if (left == Tavlin::Status::cutscene
        && !status()->is(Tavlin::Status::cutscene, Tavlin::Status::pause, Tavlin::Status::locked))
      receive("Skip_message", "exists");
  }

  update_exit();
  close_clicked_notice();

  auto handler = m_handlers.find(std::pair(status()->value(), m_mode));
  if (handler != m_handlers.end())
    handler->second();
  // A right click or a turn of the wheel counts in the frame it was made,
  // or never.
  for (const char* once : {"right_clicked", "wheel_up", "wheel_down"})
    receive("Cursor", once);
}

void Control::open_action_choice(const std::string& object, Tavlin::Status choice)
{
  set_text("Interface", "action_choice_target", object);
  // A new selector is built where it is opened, not where an earlier one stood.
  remove("Action_selector", "origin", true);
  status()->push(choice);
}

void Control::close_outdated_choice(const Tavlin::Status& left)
{
  // A scene, a talk, a room change, a code lock or a picture shown over an
  // open selector may have moved its object or taken it away: the choice
  // ends with them. Under a menu or a pause nothing moved: it comes back.
  const bool world_moved = left == Tavlin::Status::cutscene || left == Tavlin::Status::locked
                           || left == Tavlin::Status::dialog || left == Tavlin::Status::in_code
                           || left == Tavlin::Status::in_window;
  if (!world_moved || !status()->is(Tavlin::Status::action, Tavlin::Status::inventory_action))
    return;
  status()->pop();
  remove("Interface", "action_choice_target", true);
  m_status = status()->value();
}

void Control::end_status(const Tavlin::Status& left)
{
  if (left != Tavlin::Status::idle)
    return;
  if (m_mode == Input_mode::gamepad)
    if (auto active = m_content.request<Text>("Interface", "active_object"))
      m_content.set<Text>("Interface", "previous_active_object", active->value());
  remove("Interface", "active_object", true);
  remove("Interface", "active_objects", true);
}

void Control::begin_status(const Tavlin::Status& entered)
{
  m_stick_latch = false;
  if (m_mode != Input_mode::gamepad)
    return;
  switch (entered)
  {
  case Tavlin::Status::inventory_action:
    // The gamepad chooses the inventory's use in other statuses: this one
    // is left at once, unseen by the next frame.
    status()->pop();
    m_status = status()->value();
    break;
  case Tavlin::Status::idle:
    remove("Interface", "source_object", true);
    break;
  case Tavlin::Status::object:
  case Tavlin::Status::in_inventory:
    choose_active_inventory_object();
    break;
  case Tavlin::Status::in_code:
    if (m_content.get<Component::Code>("Game", "code")->hover(Component::Code::no_pointer,
                                                              Component::Code::no_pointer))
      emit("Code", "hover");
    break;
  case Tavlin::Status::dialog:
    m_content.set<Component::Simple<int>>("Interface", "active_dialog_item", 0);
    break;
  default:
    break;
  }
}

void Control::choose_active_inventory_object()
{
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const auto& items = inventory->data();
  auto index_of = [&items](const std::string& name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == name)
        return i;
    return std::nullopt;
  };

  // The held object is never the active one: its neighbour on the bar is,
  // the one before it at the end of the bar or of the list.
  std::optional<std::size_t> chosen;
  if (auto held = m_content.request<Text>("Interface", "source_object"))
  {
    if (auto i = index_of(held->value()))
    {
      const std::size_t shown = Component::Inventory::visible_items(interface_scale());
      const bool at_end = *i + 1 == items.size() ||
                          (*i != 0 && *i == inventory->position() + shown - 1);
      if (at_end && *i > 0)
        chosen = *i - 1;
      else if (!at_end)
        chosen = *i + 1;
    }
  }
  else
  {
    auto previous = m_content.request<Text>("Interface", "previous_active_inventory_object");
    if (previous)
    {
      chosen = index_of(previous->value());
      remove("Interface", "previous_active_inventory_object");
    }
    // Items may have gone since the bar was scrolled: the last one then stands in.
    if (!chosen && !items.empty())
      chosen = std::min(inventory->position(), items.size() - 1);
  }

  if (!chosen)
  {
    remove("Interface", "active_object", true);
    return;
  }
  while (*chosen < inventory->position() && inventory->prev())
  {
  }
  const double s = interface_scale();
  while (*chosen >= inventory->position() + Component::Inventory::visible_items(s) && inventory->next(s))
  {
  }
  m_content.set<Text>("Interface", "active_object", items[*chosen]);
}

void Control::set_action(const std::string& id, const std::string& fallback)
{
  auto action = m_content.request<Component::Action>(id, "action");
  if (!action)
    action = m_content.request<Component::Action>(fallback, "action");
  // A game may give a verb no default reaction (the check tells it): the
  // click then does nothing, and the game plays on.
  if (action)
    m_content.set<Component::Variable>("Character", "triggered_action", action);
}

void Control::use_an_item_on(const std::string& object)
{
  if (m_content.get<Component::Inventory>("Game", "inventory")->size() == 0)
  {
    set_action("Bag_empty", "Bag_empty");
    return;
  }
  m_content.set<Text>("Interface", "target_object", object);
  status()->push(Tavlin::Status::object);
}

void Control::update_exit()
{
  const auto& game_status = status();
  if (signal("Game", "escape"))
  {
    emit("Game", "clear_notifications");
    if (signal("Game", "no_menu"))
      emit("Game", "exit");
  }

  // Requests wait for the game to come back: no menu opens above a pause.
  if (game_status->is(Tavlin::Status::pause))
    return;

  if (game_status->is(Tavlin::Status::locked))
  {
    if (receive("Game", "escape") && m_content.request<Component::Image>("Comment_0", "image"))
      emit("Game", "skip_dialog");
    return;
  }

  if (game_status->is(Tavlin::Status::cutscene))
    update_cutscene_skip();
  else if (receive("Game", "escape"))
  {
    if (game_status->is(Tavlin::Status::in_menu))
    {
      // The end panel is left by its own buttons only: a stray Escape
      // never quits the game there.
      auto menu = m_content.request<Text>("Game", "current_menu");
      if (!menu || menu->value() != "End")
      {
        if (menu)
          m_content.set<Text>("Menu", "delete", menu->value());
        game_status->pop();
      }
    }
    // Escape or Back closes the bag opened to use an item, as its Cancel does.
    else if (game_status->is(Tavlin::Status::object))
      m_mode == Input_mode::gamepad ? object_choice_sub_cancel() : close_object_choice();
    else
    {
      m_content.set<Text>("Menu", "create", std::string("Exit"));
      game_status->push(Tavlin::Status::in_menu);
    }
  }

  update_menu_request();
}

void Control::update_cutscene_skip()
{
  // A press counts for the notice's lifetime of the scene's own time: a
  // menu opened meanwhile does not use it up.
  const double now = time_of(Timeline::world);
  const bool shown = signal("Skip_message", "exists");
  const bool pressed = receive("Game", "escape") || receive("Game", "clear_notifications");
  if (pressed)
  {
    if (shown)
    {
      emit("Game", "skip_cutscene");
      receive("Skip_message", "exists");
    }
    else
    {
      emit("Skip_message", "exists");
      emit("Skip_message", "create");
    }
    m_skip_message_time = now;
  }
  if (shown && now - m_skip_message_time >= skip_message_lifetime)
    receive("Skip_message", "exists");
}

void Control::update_menu_request()
{
  // One menu at a time: a script's menu waits until the one shown is closed.
  if (status()->is(Tavlin::Status::in_menu) || !signal("Show", "menu"))
    return;
  receive("Show", "menu");
  if (signal("Game", "no_menu"))
    return;
  m_content.set<Text>("Menu", "create", m_content.value<Text>("Game", "triggered_menu"));
  status()->push(Tavlin::Status::in_menu);
}

bool Control::collides(const Component::Position_handle& position,
                       const std::shared_ptr<Component::Image>& image) const
{
  return hits(position->value(), view(), *image, m_content.handle_map("position"));
}

std::string Control::first_collision(const Component::Position_handle& position,
                                     const Image_filter& filter) const
{
  const Point point = position->value();
  const View seen = view();
  const Content::Map& positions = m_content.handle_map("position");
  const Component::Image* best = nullptr;
  // Seen without sharing: the walk runs every frame over every picture.
  for (const auto& [id, handle] : m_content.handle_map("image"))
  {
    const auto* image = typed_view<Component::Image>(handle);
    if (!image)
      continue;
    // Equal depths are drawn by entity name: the later drawn is the one seen.
    if (best && (image->z() < best->z() || (image->z() == best->z() && image->entity() < best->entity())))
      continue;
    if (!image->on() || image->collision() == Collision_type::UNCLICKABLE)
      continue;
    if (hits(point, seen, *image, positions) && filter(Component::cast<Component::Image>(handle)))
      best = image;
  }
  return best ? best->entity() : std::string();
}

bool Control::hits(const Point& point, const View& seen, const Component::Image& image,
                   const Content::Map& positions) const
{
  const auto* placement = find_typed<Component::Position>(positions, image.entity(), "position");
  check(placement, "Cannot find " + image.entity() + ":position");
  const Point p = placement->value();
  double scale = image.scale();
  Point corner(p.x() - image.origin().x() * scale, p.y() - image.origin().y() * scale);
  if (!placement->is_interface())
  {
    corner = seen.to_screen(corner);
    scale *= seen.zoom;
  }
  const std::int64_t left = corner.X();
  const std::int64_t top = corner.Y();
  const std::int64_t x = point.X();
  const std::int64_t y = point.Y();
  const auto width = static_cast<std::int64_t>(image.width() * scale);
  const auto height = static_cast<std::int64_t>(image.height() * scale);
  if (x < left || y < top || x >= left + width || y >= top + height)
    return false;
  if (image.collision() != Collision_type::PIXEL_PERFECT)
    return true;
  // The mask has the picture's own pixels: screen offsets shrink back by the scale.
  return image.is_target_inside(static_cast<int>((x - left) / scale), static_cast<int>((y - top) / scale));
}

bool Control::is_object(std::string_view entity) const
{
  return m_content.request<Text>(entity, "name") != nullptr;
}

bool Control::is_carried(std::string_view entity) const
{
  auto state = m_content.request<Text>(entity, "state");
  return state && begins_with(state->value(), "inventory");
}

bool Control::may_interact(std::string_view entity) const
{
  return !signal(entity, "no_interact");
}

const std::vector<std::string>& Control::detect_active_objects() const
{
  // Runs every frame in gamepad play: the lists keep their room from one
  // frame to the next, so that a still frame allocates nothing.
  std::vector<std::string>& found = m_near;
  found.clear();
  if (signal("Player", "not_moved_yet"))
    return found;
  const std::string player = m_content.value<Text>("Player", "name", "");
  if (player.empty())
    return found;
  const Point body = player_body()->value();

  // A handful of names at most: a walk of the list beats building a set.
  auto previous = m_content.request<Component::Vector>("Interface", "active_objects");
  auto offered = [&](const std::string& entity) {
    return previous && std::find(previous->value().begin(), previous->value().end(), entity)
                         != previous->value().end();
  };
  const std::string follower = m_content.value<Text>("Follower", "name", "");
  bool follower_near = false;

  // The maps of the components read per label, looked up once.
  const Content::Map& views = m_content.handle_map("view");
  const Content::Map& factors = m_content.handle_map("reach_factor");
  const Content::Map& images = m_content.handle_map("image");
  Labelled& by_label = m_by_label;
  by_label.clear();
  for (const auto& [id, handle] : m_content.handle_map("label"))
  {
    const auto* label = typed_view<Component::Position>(handle);
    if (!label)
      continue;
    const std::string& entity = id.entity();
    const auto* view = find_typed<Component::Position>(views, entity, "view");
    check(view, "Cannot find " + entity + ":view");
    const double dx = std::abs(body.x() - view->value().x());
    const double dy = std::abs(body.y() - view->value().y());
    const auto* reach_factor = find_typed<Component::Simple<double>>(factors, entity, "reach_factor");
    const double factor = reach_factor ? reach_factor->value() : Key_defaults::reach_factor;
    const double reach_x = horizontal_reach * factor;
    const double reach_y = vertical_reach * factor;
    if (dx > reach_x + reach_margin || dy > reach_y + reach_margin)
      continue;
    const auto* image = find_typed<Component::Image>(images, entity, "image");
    if (!image || !image->on())
      continue;
    if (begins_with(m_content.value<Text>(entity, "state"), "inventory"))
      continue;
    if ((dx > reach_x || dy > reach_y) && !offered(entity))
      continue;
    if (entity == follower)
      follower_near = true;
    else
      by_label.emplace_back(label->value().x(), &entity);
  }

  // The follower is offered only standing still; the interface's layout
  // keeps its name off the others' (or unseen) as it does every name.
  if (follower_near && !m_content.request<Component::Base>(follower, "path"))
    by_label.emplace_back(m_content.value<Component::Position>(follower, "label").x(), &follower);

  // Left to right, as the labels stand; the name settles equal places.
  std::sort(by_label.begin(), by_label.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : *a.second < *b.second;
  });
  for (const auto& [x, entity] : by_label)
    found.push_back(*entity);
  return found;
}

void Control::idle_sub_update_active_objects()
{
  const std::vector<std::string>& list = detect_active_objects();
  if (list.empty())
  {
    remove("Interface", "active_objects", true);
    remove("Interface", "active_object", true);
  }
  else
  {
    auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
    if (!listed || listed->value() != list)
    {
      // The selection stays while its object stays near; otherwise the left-most is selected.
      auto active = m_content.request<Text>("Interface", "active_object");
      if (!active)
        store_chosen(list.front());
      else if (std::find(list.begin(), list.end(), active->value()) == list.end())
        active->set(list.front());
      if (listed)
        listed->set(list);
      else
        store_near_list(list);
    }
  }

  // Back in the idle status, the gamepad finds its last selection again when it is still near.
  if (auto previous = m_content.request<Text>("Interface", "previous_active_object"))
  {
    auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
    if (listed && std::find(listed->value().begin(), listed->value().end(), previous->value()) !=
                    listed->value().end())
      set_text("Interface", "active_object", previous->value());
    remove("Interface", "previous_active_object");
  }
}

void Control::store_near_list(const std::vector<std::string>& list)
{
  if (m_near_list)
    m_near_list->set(list);
  else
    m_near_list = std::make_shared<Component::Vector>("Interface", "active_objects", list);
  m_content.set(m_near_list);
}

void Control::store_chosen(const std::string& object)
{
  if (m_chosen)
    m_chosen->set(object);
  else
    m_chosen = std::make_shared<Text>("Interface", "active_object", object);
  m_content.set(m_chosen);
}

void Control::set_text(std::string_view entity, std::string_view component, const std::string& value)
{
  auto text = m_content.request<Text>(entity, component);
  if (!text)
    m_content.set<Text>(std::string(entity), std::string(component), value);
  else if (text->value() != value)
    text->set(value);
}

void Control::point_at(std::string_view component, const std::string& name)
{
  if (name.empty())
    remove("Interface", component, true);
  else
    set_text("Interface", component, name);
}

} // namespace Tavlin::System
