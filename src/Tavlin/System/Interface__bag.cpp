// The bag: its bar, its items, its tab and caption.
#include <Tavlin/System/Interface_bag.hpp>

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/Interface.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>

namespace Tavlin::System
{

namespace
{
using Image = Component::Image;
using Text = Component::Simple<std::string>;
using Relative = Component::Relative_position;
using Absolute = Component::Absolute_position;

constexpr double bar_closed_y = screen_height;

// Below the bottom of the screen, the tab too: the bar slides up into view.
constexpr double inventory_hidden_y = screen_height + Bag_tab::height;

// The picture scaled, its proportions kept, and cut to cover a rectangle of
// this size from its top-left corner.
void covering(Component::Cropped& picture, int width, int height)
{
  const double k = std::max(double(height) / picture.height(), double(width) / picture.width());
  picture.crop(0, std::min(picture.width(), int(std::ceil(width / k))), 0,
               std::min(picture.height(), int(std::ceil(height / k))));
  picture.set_scale(k);
}
} // namespace

void Bag::init()
{
  const double s = interface_scale();
  // Every piece of the bar hangs on its origin, so moving it moves the bar;
  // a second call keeps the height the bar has slid to.
  auto origin = m_content.request<Absolute>("Inventory", "origin");
  if (!origin)
    origin = m_content.set<Absolute>("Inventory", "origin", Point(0, inventory_hidden_y), true);
  auto hang = [&](const char* entity, double x, double y) {
    m_content.set<Relative>(entity, "position", origin, Vector(x, y), 1.0);
  };

  build_caption(locale_get("Inventory", "label"));
  // The empty bag's words are written anew in the language and at the size.
  remove("Inventory_empty", "image", true);

  // The band grows with the interface: a game's own picture cut to it.
  const int band_height = int(Inventory_bar::height(s));
  std::shared_ptr<Image> band;
  if (auto picture = m_content.request<Image>("Inventory_band", "picture"))
  {
    auto cropped = m_content.set<Component::Cropped>("Inventory_background", "image", picture->core(),
                                                     Depth::panel);
    covering(*cropped, int(screen_width), band_height);
    band = cropped;
  }
  else
    band = m_content.set<Image>("Inventory_background", "image", int(screen_width), band_height, 0, 0,
                                0, 255);
  band->z() = Depth::panel;
  band->set_collision(Collision_type::UNCLICKABLE);
  hang("Inventory_background", 0, 0);
  hang("Left_arrow", screen_margin, Inventory_bar::slot_y(s));
  hang("Right_arrow", screen_width - screen_margin, Inventory_bar::slot_y(s));
  for (const char* arrow : {"Left_arrow", "Right_arrow"})
    m_content.get<Image>(arrow, "image")->set_scale(Inventory_bar::scale(s));
}

void Bag::build_caption(const std::string& text)
{
  const double s = interface_scale();
  auto origin = m_content.get<Absolute>("Inventory", "origin");
  auto hang = [&](const char* entity, double x, double y) {
    m_content.set<Relative>(entity, "position", origin, Vector(x, y), 1.0);
  };
  m_caption = text;
  m_caption_scale = s;
  auto caption = m_content.set<Image>("Inventory_label", "image",
                                      *m_content.get<Component::Font>("Interface", "font"),
                                      "FFFFFF", text, false);
  caption->set_collision(Collision_type::UNCLICKABLE);
  caption->z() = Depth::panel_detail;
  // Never wider than half the screen: a long purpose is written smaller.
  caption->set_scale(std::min(label_scale * s, Bag_tab::widest_caption / caption->width()));
  caption->set_relative_origin(0.5, 0.5);

  // The caption's background is the mouse's way into the inventory; the
  // caption keeps the interface's margin from the screen's edge and from
  // the chamfer.
  const int width = int(caption->width() * caption->scale() + 2 * Bag_tab::caption_margin * s);
  const int height = int(Bag_tab::height * s);
  auto background
    = m_content.set<Image>("Inventory_label_background", "image", width, height, 0, 0, 0, 255);
  background->set_collision(Collision_type::BOX);
  background->z() = Depth::panel;
  hang("Inventory_label_background", 0, -background->height());
  hang("Chamfer", background->width(), -background->height());
  auto chamfer = m_content.get<Image>("Chamfer", "image");
  chamfer->set_collision(Collision_type::BOX);
  chamfer->set_scale(s);
  hang("Inventory_label", background->width() / 2, -0.5 * background->height());

  // A game's own tab is its picture cut to the caption's size, over the
  // click zone; a caption longer than the picture draws it larger.
  if (auto picture = m_content.request<Image>("Inventory_tab", "picture"))
  {
    background->set_alpha(0);
    auto tab = m_content.set<Component::Cropped>("Inventory_tab", "image", picture->core(),
                                                 Depth::panel);
    covering(*tab, width, height);
    tab->set_collision(Collision_type::UNCLICKABLE);
    hang("Inventory_tab", 0, -background->height());
  }
}

void Bag::slide(const std::string& entity, const std::shared_ptr<Component::Position>& position, const Point& target)
{
  using Animation = Component::GUI_position_animation;
  // A running slide keeps its start and end times and only changes its goal.
  if (auto running = m_content.request<Animation>(entity, "animation"))
    running->update(target);
  else
    m_content.set<Animation>(entity, "animation", now(), now() + motion_seconds, position, target,
                             false);
}

Box Bag::tab(const Content& content, double bar_top)
{
  auto chamfer = content.get<Image>("Chamfer", "image");
  const double end = content.get<Component::Position>("Chamfer", "position")->value().x()
                     + chamfer->width() * chamfer->scale();
  return Box{0, bar_top - content.get<Image>("Inventory_label_background", "image")->height(), end, bar_top};
}

std::string Bag::purpose() const
{
  // Open for an object (its own verb chose to use something on it) or with
  // an item held to be used on another.
  const std::string target = m_content.value<Text>("Interface", "target_object", "");
  const std::string held = m_content.value<Text>("Interface", "source_object", "");
  const bool open = open_for_use();
  // An item fits when the game gives its use on the object an action of its own.
  const auto fits_target = [&](const std::string& item) {
    return m_content.request<Component::Action>(target + "_inventory_" + item, "action") != nullptr;
  };
  // A thing under the pointer (an item, a room object) whose name has no
  // room by it: the caption names it, in the bag's place, or says what an
  // item would be used on.
  // (A room object is gone with its room until the layout's next pass.)
  const std::string& hovered = m_named;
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

bool Bag::open_for_use() const
{
  return status()->is(Status::object)
         || (status()->is(Status::in_inventory) && m_content.request<Text>("Interface", "source_object"));
}

std::string Bag::use_item_words(const std::string& on, const std::string& used) const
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

void Bag::show_empty(bool empty)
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
  set_position<Relative>(
    entity, middle, [&](const Relative& position) { return position.absolute_reference() == origin; }, origin,
    middle, 1.0);
}

void Bag::update(bool)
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
    if (!active.empty() && m_content.request<Image>(object_parts(active).label.back, "image"))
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
  if (const std::string caption = purpose(); caption != m_caption || s != m_caption_scale)
    build_caption(caption);
  // A talk's choices take the screen's bottom at once: the bar leaves
  // without sliding past them.
  if (origin->value().y() != bar_y && status()->is(Status::dialog))
  {
    remove("Inventory", "animation", true);
    origin->set(Point(0, bar_y));
  }
  else if (origin->value().y() != bar_y)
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
    image->set_scale((is_held ? 0.5 : is_active ? 0.9 : 0.7) * Inventory_bar::scale(s));
    image->set_alpha(is_held ? 128 : 255);
    image->set_highlight(is_active ? 255 : 0);

    // Moved in place, so that a label hanging on it follows a scroll; an
    // object just taken still stands in the room and gets its slot anew.
    const Vector offset(Inventory_bar::slot_x(k - first, s), Inventory_bar::slot_y(s));
    set_position<Relative>(
      item, offset, [&](const Relative& position) { return position.absolute_reference() == origin; },
      origin, offset, 1.0);
  }
  // Only while the bag is open: closed, the band lies below the screen.
  show_empty(inventory->size() == 0 && bar_y == bar_open_y);
  m_content.get<Image>("Left_arrow", "image")->on() = first > 0;
  m_content.get<Image>("Right_arrow", "image")->on()
    = inventory->size() - first > Component::Inventory::visible_items(s);
}

void Bag::place(Layout_pass& pass)
{
  // Where it is drawn, sliding or at rest: nothing placed now stands over it.
  pass.keep(tab(m_content, m_content.get<Component::Position>("Inventory", "origin")->value().y()));
}

void Bag::say(const std::string* item)
{
  if (item ? *item == m_named : m_named.empty())
    return;
  if (item)
    m_named = *item;
  else
    m_named.clear();
  build_caption(purpose());
}

} // namespace Tavlin::System
