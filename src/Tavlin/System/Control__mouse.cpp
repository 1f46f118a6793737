#include <Tavlin/System/Control.hpp>

#include <Tavlin/Component/Boolean.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>

namespace Tavlin::System
{

// The mouse and touchscreen handlers, one per status.

namespace
{

using Text = Component::Simple<std::string>;
using Image_handle = std::shared_ptr<Component::Image>;

// The bottom edge of the screen that opens the inventory: the mouse resting
// on its last pixels, a tap on the band where the bar appears.
constexpr double mouse_inventory_strip = 1070;
constexpr double touch_inventory_strip = 1030;

const std::string dialog_choice_prefix = "Dialog_choice_";

bool is_arrow(std::string_view entity)
{
  return entity == "Left_arrow" || entity == "Right_arrow";
}

// The number n of a choice image Dialog_choice_<n>_on or _off: its leading
// digits, 0 without any.
int dialog_choice_index(const std::string& entity)
{
  int index = 0;
  for (std::size_t i = dialog_choice_prefix.size(); i < entity.size() && index < 100000000; ++i)
  {
    if (entity[i] < '0' || entity[i] > '9')
      break;
    index = index * 10 + (entity[i] - '0');
  }
  return index;
}

} // namespace

void Control::close_clicked_notice()
{
  if (!signal("Cursor", "clicked"))
    return;
  const Point pointer = m_content.value<Component::Position>(CURSOR_POSITION);
  static thread_local std::string back;
  for (const auto& [id, notification] : components("notification"))
  {
    back.assign(notification->entity()).append("_back");
    auto image = m_content.request<Component::Image>(back, "image");
    auto at = m_content.request<Component::Position>(back, "position");
    if (!image || !image->on() || !at)
      continue;
    // The back hangs by its top-left corner.
    const Point corner = at->value();
    if (pointer.x() >= corner.x() && pointer.y() >= corner.y()
        && pointer.x() < corner.x() + image->width() * image->scale()
        && pointer.y() < corner.y() + image->height() * image->scale())
    {
      receive("Cursor", "clicked");
      emit(notification->entity(), "end_notification");
      return;
    }
  }
}

// Idle: explore the room.

void Control::idle_mouse()
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  const Point pointer = cursor->value();

  // The bar's caption opens the bar too, once the interface has made it.
  bool on_caption = false;
  if (pointer.y() > screen_height - Bag_tab::height * interface_scale())
    if (auto caption = m_content.request<Component::Image>("Inventory_label_background", "image"))
      // Made at the interface's size already.
      on_caption = pointer.x() < caption->width() * caption->scale();
  if (pointer.y() > mouse_inventory_strip || on_caption)
  {
    // The hover alone opens the bar; a click there walks nowhere.
    if (receive("Cursor", "clicked"))
      emit("Cancel", "action");
    status()->push(Tavlin::Status::in_inventory);
    return;
  }

  // An exit is pointed at, and so named, with an item in hand too.
  const std::string name = first_collision(cursor, [this](const Image_handle& image) {
    const std::string& e = image->entity();
    return is_object(e) && may_interact(e) && !is_carried(e);
  });
  point_at("active_object", name);

  if (!receive("Cursor", "clicked"))
    return;
  // A held object is used on objects, never on exits: a click on an exit
  // puts it down, as a click on nothing does.
  const bool holding = m_content.request<Text>("Interface", "source_object") != nullptr;
  const bool exit = m_content.request<Component::Boolean>(name + "_goto", "right") != nullptr;
  idle_sub_click(holding && exit ? std::string() : name);
}

void Control::idle_touchscreen()
{
  // The first tap in a room finds the objects near the player already listed.
  if (signal("Cursor", "clicked"))
    remove("Player", "not_moved_yet", true);
  idle_sub_update_active_objects();
  if (!receive("Cursor", "clicked"))
    return;

  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  if (cursor->value().y() > touch_inventory_strip)
  {
    status()->push(Tavlin::Status::in_inventory);
    return;
  }

  std::string name;
  if (m_content.request<Component::Vector>("Interface", "active_objects"))
    name = listed_object(first_collision(
      cursor, [this](const Image_handle& image) { return !listed_object(image->entity()).empty(); }));
  if (!name.empty())
    set_text("Interface", "active_object", name);
  idle_sub_click(name);
}

std::string Control::listed_object(const std::string& entity) const
{
  auto listed = m_content.request<Component::Vector>("Interface", "active_objects");
  if (!listed || entity.empty())
    return {};
  auto is_listed = [&](const std::string& object) {
    return is_object(object) &&
           std::find(listed->value().begin(), listed->value().end(), object) != listed->value().end();
  };
  if (is_listed(entity))
    return entity;
  // A tap on an object's label, <object>_label or its back, counts as a tap on the object.
  if (auto object = selector_action_id(entity); object && is_listed(*object))
    return *object;
  return {};
}

void Control::idle_sub_click(const std::string& name)
{
  emit("Cancel", "action");
  auto held = m_content.request<Text>("Interface", "source_object");
  if (name.empty())
  {
    if (held)
      remove("Interface", "source_object");
    else
      // Handed on to the walk towards the pointer, later in this frame.
      emit("Cursor", "clicked");
    return;
  }

  if (held)
  {
    set_text("Click", "target", name);
    set_action(name + "_inventory_" + held->value(), "Default_inventory");
    remove("Interface", "source_object");
  }
  else if (m_content.request<Component::Boolean>(name + "_goto", "right"))
    set_action(name + "_goto", "Default_goto");
  else
    open_action_choice(name, Tavlin::Status::action);
  emit("Click", "play_sound");
  remove("Interface", "active_object", true);
}

// The action selector.

namespace
{

bool is_selector_image(std::string_view entity)
{
  return !contains(entity, "Inventory") && (contains(entity, "_label") || contains(entity, "_button"));
}

} // namespace

void Control::action_choice_mouse()
{
  const std::string name = first_collision(m_content.get<Component::Position>(CURSOR_POSITION),
                                           [](const Image_handle& image) { return is_selector_image(image->entity()); });
  point_at("active_button", name);
  if (receive("Cursor", "clicked"))
    action_choice_sub_click(name);
  // A right click anywhere closes the selector without a choice.
  else if (receive("Cursor", "right_clicked"))
    action_choice_sub_click("");
}

void Control::action_choice_touchscreen()
{
  if (receive("Cursor", "clicked"))
    action_choice_sub_click(first_collision(m_content.get<Component::Position>(CURSOR_POSITION),
                                            [](const Image_handle& image) { return is_selector_image(image->entity()); }));
}

void Control::action_choice_sub_click(const std::string& name)
{
  // Any click closes the selector; only a label or a button's back chooses.
  status()->pop();
  remove("Interface", "action_choice_target", true);
  const auto action = selector_action_id(name);
  if (!action)
    return;
  const auto parts = split_action_id(*action);
  if (!parts)
    return;
  const auto& [object, verb] = *parts;

  if (verb == "inventory")
    use_an_item_on(object);
  else if (verb == "combine")
    set_text("Interface", "source_object", object);
  else if (std::find(Config::possible_actions.begin(), Config::possible_actions.end(), verb) !=
           Config::possible_actions.end())
    set_action(*action, "Default_" + verb);
  else
    return;
  emit("Click", "play_sound");
}

// The inventory bar.

void Control::inventory_mouse()
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  // Above the bar the pointer has left it.
  if (cursor->value().y() < Inventory_bar::open_y(interface_scale()))
  {
    status()->pop();
    return;
  }
  const std::string name = first_collision(cursor, [this](const Image_handle& image) {
    const std::string& e = image->entity();
    return is_arrow(e) || (is_object(e) && is_carried(e) &&
                           m_content.value<Text>("Interface", "source_object", "") != e);
  });
  if (name == "Left_arrow" || name == "Right_arrow")
  {
    if (receive("Cursor", "clicked"))
    {
      auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
      name == "Left_arrow" ? inventory->prev() : inventory->next(interface_scale());
    }
    return;
  }
  point_at("active_object", name);
  if (receive("Cursor", "clicked"))
    inventory_sub_click(name);
}

void Control::inventory_touchscreen()
{
  // A tap does at once what the mouse does over time: the tap is the click.
  if (!signal("Cursor", "clicked"))
    return;
  inventory_mouse();
  receive("Cursor", "clicked");
}

void Control::inventory_sub_click(const std::string& name)
{
  if (name.empty())
  {
    // A click in an empty bag is answered: the player says so, and the bag
    // closes, as a bag verb on an empty bag does.
    if (m_content.get<Component::Inventory>("Game", "inventory")->size() == 0)
    {
      status()->pop();
      set_action("Bag_empty", "Bag_empty");
      emit("Click", "play_sound");
    }
    return;
  }
  emit("Click", "play_sound");
  emit("Cancel", "action");
  if (auto held = m_content.request<Text>("Interface", "source_object"))
  {
    set_action(name + "_inventory_" + held->value(), "Default_inventory");
    remove("Interface", "source_object");
    // The use begins: the bar closes rather than wait for the pointer to leave.
    status()->pop();
  }
  else
  {
    status()->pop();
    open_action_choice(name, Tavlin::Status::inventory_action);
  }
  remove("Interface", "active_object", true);
}

// The object choice: which carried object to use on a room object.

void Control::object_choice_mouse()
{
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  const std::string name = first_collision(cursor, [this](const Image_handle& image) {
    const std::string& e = image->entity();
    return is_arrow(e) || (is_object(e) && may_interact(e) && is_carried(e));
  });
  if (receive("Cursor", "right_clicked"))
  {
    close_object_choice();
    return;
  }
  if (is_arrow(name))
  {
    if (receive("Cursor", "clicked"))
    {
      auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
      name == "Left_arrow" ? inventory->prev() : inventory->next(interface_scale());
    }
    return;
  }
  point_at("active_object", name);
  if (receive("Cursor", "clicked"))
    object_choice_sub_click(name);
}

void Control::object_choice_touchscreen()
{
  if (!receive("Cursor", "clicked"))
    return;
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  const std::string name = first_collision(cursor, [this](const Image_handle& image) {
    const std::string& e = image->entity();
    return is_arrow(e) || (is_object(e) && is_carried(e));
  });
  if (is_arrow(name))
  {
    auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
    name == "Left_arrow" ? inventory->prev() : inventory->next(interface_scale());
    return;
  }
  point_at("active_object", name);
  object_choice_sub_click(name);
}

void Control::object_choice_sub_click(const std::string& name)
{
  // A click on no item, on the bar or above it, closes the bag unused.
  if (name.empty())
  {
    close_object_choice();
    return;
  }
  auto target = m_content.request<Text>("Interface", "target_object");
  if (target)
  {
    const std::string room_object = target->value();
    set_text("Click", "target", room_object);
    set_action(room_object + "_inventory_" + name, "Default_inventory");
    remove("Interface", "target_object");
  }
  // Without a target (a room load took it away) the choice is abandoned.
  remove("Interface", "active_object", true);
  status()->pop();
  if (target)
    emit("Click", "play_sound");
}

void Control::close_object_choice()
{
  status()->pop();
  remove("Interface", "target_object", true);
  remove("Interface", "active_object", true);
}

// Dialog choices.

namespace
{

bool is_dialog_choice(std::string_view entity)
{
  return contains(entity, dialog_choice_prefix) && !contains(entity, "background");
}

// The marks shown beside choices that scroll: a press on one scrolls them
// a choice its way.
bool is_scroll_mark(std::string_view entity)
{
  return entity == "Dialog_scroll_up" || entity == "Dialog_scroll_down";
}

} // namespace

std::string Control::dialog_choice_under_pointer()
{
  const std::string name = first_collision(m_content.get<Component::Position>(CURSOR_POSITION),
                                           [](const Image_handle& image) {
                                             return is_dialog_choice(image->entity()) || is_scroll_mark(image->entity());
                                           });
  if (name.empty() || is_scroll_mark(name))
    remove("Interface", "active_dialog_item", true);
  else
    m_content.set<Component::Simple<int>>("Interface", "active_dialog_item", dialog_choice_index(name));
  return name;
}

void Control::dialog_mouse()
{
  // The wheel scrolls the choices that do not all show.
  if (receive("Cursor", "wheel_up"))
    emit("Dialog_scroll_up", "pressed");
  if (receive("Cursor", "wheel_down"))
    emit("Dialog_scroll_down", "pressed");
  const std::string name = dialog_choice_under_pointer();
  if (!receive("Cursor", "clicked") || name.empty())
    return;
  if (is_scroll_mark(name))
    emit(name, "pressed");
  else
    dialog_sub_click();
}

void Control::dialog_touchscreen()
{
  if (!receive("Cursor", "clicked"))
    return;
  const std::string name = dialog_choice_under_pointer();
  if (is_scroll_mark(name))
    emit(name, "pressed");
  else if (!name.empty())
    dialog_sub_click();
}

void Control::dialog_sub_click()
{
  const int choice = m_content.value<Component::Simple<int>>("Interface", "active_dialog_item", 0);
  // The logic says the choice by its index: one beyond the offer picks nothing.
  auto choices = m_content.request<Component::Vector>("Dialog", "choices");
  if (!choices || choice < 0 || static_cast<std::size_t>(choice) >= choices->value().size())
    return;
  m_content.set<Component::Simple<int>>("Dialog", "choice", choice);
  emit("Dialog", "clean");
  remove("Interface", "active_dialog_item", true);
  remove("Game", "current_dialog");
  status()->pop();
  emit("Click", "play_sound");
}

// Code locks and windows.

namespace
{

// The point of the lock's picture under the pointer, in the picture's pixels:
// the picture's position is its centre, and it is drawn at its scale, which
// grows from nothing as the lock opens.
std::pair<int, int> on_lock(const Content& content, const Point& pointer, const Component::Image& window)
{
  const double scale = window.scale();
  if (!(scale > 0))
    return {-1, -1};
  const Point centre = content.value<Component::Position>(window.entity(), "position");
  const Point local((pointer.x() - centre.x()) / scale + window.width() * 0.5,
                    (pointer.y() - centre.y()) / scale + window.height() * 0.5);
  return {local.X(), local.Y()};
}

// A point off the picture's pixels presses nothing; (-1, -1) in particular
// stands for the gamepad's highlight.
bool on_picture(const std::pair<int, int>& point)
{
  return point.first >= 0 && point.second >= 0;
}

} // namespace

void Control::code_mouse()
{
  auto code = m_content.get<Component::Code>("Game", "code");
  auto window = m_content.get<Component::Image>("Game", "window");
  auto cursor = m_content.get<Component::Position>(CURSOR_POSITION);
  const bool inside = collides(cursor, window);
  if (inside)
  {
    const auto point = on_lock(m_content, cursor->value(), *window);
    if (on_picture(point) && code->hover(point.first, point.second))
      emit("Code", "hover");
  }
  if (receive("Cursor", "clicked"))
    code_sub_click(inside);
}

void Control::code_touchscreen()
{
  if (receive("Cursor", "clicked"))
    code_sub_click(collides(m_content.get<Component::Position>(CURSOR_POSITION),
                            m_content.get<Component::Image>("Game", "window")));
}

void Control::code_sub_click(bool inside)
{
  auto code = m_content.get<Component::Code>("Game", "code");
  auto window = m_content.get<Component::Image>("Game", "window");
  if (inside)
  {
    const auto point = on_lock(m_content, m_content.value<Component::Position>(CURSOR_POSITION), *window);
    if (on_picture(point) && code->click(point.first, point.second))
      emit("code", "button_clicked");
    return;
  }
  // A click beside the lock closes it and forgets what was entered.
  emit("Interface", "hide_window");
  code->reset();
  status()->pop();
}

void Control::window_mouse()
{
  if (!receive("Cursor", "clicked"))
    return;
  emit("Interface", "hide_window");
  status()->pop();
}

void Control::window_touchscreen()
{
  window_mouse();
}

// Menus: the menu system acts on the item under the pointer.

namespace
{

bool is_menu_item(std::string_view entity)
{
  return contains(entity, "_button") || contains(entity, "_arrow");
}

} // namespace

void Control::menu_mouse()
{
  const std::string name = first_collision(m_content.get<Component::Position>(CURSOR_POSITION),
                                           [](const Image_handle& image) { return is_menu_item(image->entity()); });
  point_at("active_menu_item", name);
  if (receive("Cursor", "clicked") && !name.empty())
    emit("Menu", "clicked");
}

void Control::menu_touchscreen()
{
  if (!receive("Cursor", "clicked"))
    return;
  const std::string name = first_collision(m_content.get<Component::Position>(CURSOR_POSITION),
                                           [](const Image_handle& image) { return is_menu_item(image->entity()); });
  if (name.empty())
    return;
  set_text("Interface", "active_menu_item", name);
  emit("Menu", "clicked");
}

} // namespace Tavlin::System
