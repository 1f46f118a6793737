#include <Tavlin/System/Interface.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include "Interface__layout.hpp"
#include <Tavlin/Depth.hpp>

#include <algorithm>
#include <string_view>
#include <tuple>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Relative = Component::Relative_position;

constexpr double bar_closed_y = screen_height;
} // namespace

void Interface::slide(const std::string& entity, const std::shared_ptr<Component::Position>& position,
                      const Point& target)
{
  using Animation = Component::GUI_position_animation;
  // A running slide keeps its start and end times and only changes its goal.
  if (auto running = m_content.request<Animation>(entity, "animation"))
    running->update(target);
  else
    m_content.set<Animation>(entity, "animation", now(), now() + motion_seconds, position, target,
                             false);
}

Box Interface::bag_tab(double bar_top) const
{
  auto chamfer = m_content.get<Image>("Chamfer", "image");
  const double end = m_content.get<Component::Position>("Chamfer", "position")->value().x()
                     + chamfer->width() * chamfer->scale();
  return Box{0, bar_top - m_content.get<Image>("Inventory_label_background", "image")->height(), end, bar_top};
}

std::string Interface::bag_purpose() const
{
  // Open for an object (its own verb chose to use something on it) or with
  // an item held to be used on another.
  const std::string target = m_content.value<Text>("Interface", "target_object", "");
  const std::string held = m_content.value<Text>("Interface", "source_object", "");
  const bool open = status()->is(Status::object) || (status()->is(Status::in_inventory) && !held.empty());
  // An item fits when the game gives its use on the object an action of its own.
  const auto fits_target = [&](const std::string& item) {
    return m_content.request<Component::Action>(target + "_inventory_" + item, "action") != nullptr;
  };
  // A thing under the pointer (an item, a room object) whose name has no
  // room by it: the caption names it, in the bag's place, or says what an
  // item would be used on.
  // (A room object is gone with its room until the layout's next pass.)
  const std::string& hovered = m_layout->names.unplaced_item;
  auto hovered_name = hovered.empty() ? nullptr : m_content.request<Text>(hovered, "name");
  if (hovered_name && hovered != held)
  {
    const std::string item = locale(hovered_name->value());
    // An item that has no use of its own on the thing the bag is open for
    // is named alone: the tab said that nothing fits.
    if (!open || (target.empty() && held.empty()) || (!target.empty() && !fits_target(hovered)))
      return item;
    const std::string& on = target.empty() ? hovered : target;
    const std::string& used = target.empty() ? held : hovered;
    return use_item_words(on, used);
  }
  if (!open || (target.empty() && held.empty()))
    return locale_get("Inventory", "label");

  const std::string& subject = target.empty() ? held : target;
  const std::string verb = verb_text(subject, target.empty() ? "combine" : "inventory");
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const bool fits = std::any_of(inventory->begin(), inventory->end(), [&](const std::string& item) {
    if (target.empty())
      return item != held && m_content.request<Component::Action>(item + "_inventory_" + held, "action");
    return fits_target(item);
  });
  const std::string name = locale(m_content.value<Text>(subject, "name"));
  // The game's words for it: with {name}, the whole caption, as a
  // language puts it; else what follows the verb and the thing's name. An
  // item in hand may fit something of the room that the bag cannot know
  // of: it is never told that nothing fits before it was tried.
  const bool in_hand = target.empty();
  const bool holding = in_hand && m_content.request<Text>("Bag_hold", "text");
  const std::string words = holding         ? optional_text("Bag_hold", "")
                            : fits || in_hand ? optional_text("Bag_choose", "choose an item")
                                              : optional_text("Bag_nothing_fits", "nothing in the bag fits");
  if (const auto at = words.find("{name}"); at != std::string::npos)
    return std::string(words).replace(at, 6, name);
  return verb + " \u00b7 " + name + " \u2014 " + words;
}

std::string Interface::use_item_words(const std::string& on, const std::string& used) const
{
  // A language orders the phrase its own way: {name} and {item} are the
  // names as labels show them, {the name} and {the item} as a sentence says
  // them (a thing's "name_in_text", else its name).
  const auto named = [&](const std::string& e, bool in_text) {
    auto text = in_text ? m_content.request<Text>(e, "name_in_text") : nullptr;
    return locale(text ? text->value() : m_content.value<Text>(e, "name"));
  };
  std::string words = optional_text("Bag_use_item", "{name}: use {item} on it");
  for (const auto& [mark, e, in_text] : {std::tuple{"{name}", &on, false}, std::tuple{"{item}", &used, false},
                                         std::tuple{"{the name}", &on, true}, std::tuple{"{the item}", &used, true}})
    if (const auto at = words.find(mark); at != std::string::npos)
      words.replace(at, std::string_view(mark).size(), named(*e, in_text));
  return words;
}

void Interface::show_empty_bag(bool empty)
{
  static const std::string entity = "Inventory_empty";
  auto text = m_content.request<Image>(entity, "image");
  if (!empty)
  {
    if (text)
      text->on() = false;
    return;
  }
  // Made once; the interface's init takes it down when the language or
  // the size changes. It stands in the band's middle, where the items would.
  if (!text)
  {
    text = m_content.set<Image>(entity, "image", *m_content.get<Component::Font>("Interface", "font"), "FFFFFF",
                                optional_text("Bag_empty", "My bag is empty."), false);
    text->set_collision(Collision_type::UNCLICKABLE);
    text->z() = Depth::panel_detail;
    text->set_relative_origin(0.5, 0.5);
  }
  const double s = interface_scale();
  text->set_scale(label_scale * s);
  text->on() = true;
  auto origin = m_content.get<Component::Absolute_position>("Inventory", "origin");
  const Vector middle(screen_width / 2, Inventory_bar::slot_y(s));
  place<Relative>(
    entity, middle, [&](const Relative& position) { return position.absolute_reference() == origin; }, origin,
    middle, 1.0);
}

void Interface::update_inventory()
{
  if (status()->is(Status::in_menu))
    return;
  const double s = interface_scale();
  auto origin = m_content.get<Component::Absolute_position>("Inventory", "origin");
  auto inventory = m_content.get<Component::Inventory>("Game", "inventory");
  const std::string active = m_content.value<Text>("Interface", "active_object", "");
  const std::string held = m_content.value<Text>("Interface", "source_object", "");
  auto selector = m_content.get<Component::Position>("Gamepad_action_selector", "position");

  const double bar_open_y = Inventory_bar::open_y(s);
  double bar_y;
  double selector_y = selector->value().y();
  if (status()->is(Status::in_inventory, Status::object, Status::inventory_action))
  {
    bar_y = bar_open_y;
    // Over an item's label, the layout moves them.
    if (m_content.request<Image>(active + "_label_back", "image"))
      selector_y = bar_open_y - Gamepad_selector::above_open_bar * s;
  }
  else if (status()->is(Status::idle) && input_mode() != Input_mode::gamepad)
  {
    bar_y = bar_closed_y;
    selector_y = bar_closed_y - Gamepad_selector::above_bar * s;
  }
  else
  {
    bar_y = bar_closed_y + Bag_tab::height * s;
    selector_y = bar_y - Gamepad_selector::above_bar * s;
  }
  if (const std::string caption = bag_purpose(); caption != m_bag_caption || s != m_bag_caption_scale)
    build_bag_caption(caption);
  m_layout->bar_goal = bar_y;
  if (origin->value().y() != bar_y)
    slide("Inventory", origin, Point(0, bar_y));
  // Named once: a slide still under way is steered every frame.
  static const std::string selector_name = "Gamepad_action_selector";
  if (selector->value().y() != selector_y)
    slide(selector_name, selector, Point(screen_width - Gamepad_selector::from_right * s, selector_y));

  const std::size_t first = inventory->position();
  for (std::size_t k = 0; k < inventory->size(); ++k)
  {
    const std::string& item = inventory->data()[k];
    auto image = m_content.get<Image>(item, "image");
    if (k < first || k >= first + Component::Inventory::visible_items(s))
    {
      image->on() = false;
      continue;
    }
    image->on() = true;
    const bool is_held = item == held;
    const bool is_active = !is_held && item == active;
    image->set_scale((is_held ? 0.5 : is_active ? 0.9 : 0.7) * s);
    image->set_alpha(is_held ? 128 : 255);
    image->set_highlight(is_active ? 255 : 0);

    // Moved in place, so that a label hanging on it follows a scroll; an
    // object just taken still stands in the room and gets its slot anew.
    const Vector offset(Inventory_bar::slot_x(k - first, s), Inventory_bar::slot_y(s));
    place<Relative>(
      item, offset, [&](const Relative& position) { return position.absolute_reference() == origin; },
      origin, offset, 1.0);
  }
  // Only while the bag is open: closed, the band lies below the screen.
  show_empty_bag(inventory->size() == 0 && bar_y == bar_open_y);
  m_content.get<Image>("Left_arrow", "image")->on() = first > 0;
  m_content.get<Image>("Right_arrow", "image")->on()
    = inventory->size() - first > Component::Inventory::visible_items(s);
}

} // namespace Tavlin::System
