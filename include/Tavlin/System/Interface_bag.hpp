#pragma once

// The bag: its bar along the screen's bottom, sliding up as it opens, the
// items carried on it, the arrows that scroll them, the words an empty bag
// shows, and its tab, whose caption names the bag or says what it is open
// for, or the name of the thing under the pointer that has no room by it.
// The tab is a text the layout keeps every text off; the pad's hints' corner
// rides above the bar.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <memory>
#include <string>

namespace Tavlin::Component
{
class Position;
}

namespace Tavlin::System
{

class Bag final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // The bar's pieces on its origin, its band at the interface's size, its
  // caption in the language.
  void init() override;
  // The bar slid open or shut as the status asks, the items on it.
  void update(bool relaid) override;
  // The tab where it is drawn, sliding with its bar or at rest.
  void place(Layout_pass& pass) override;

  // The bag's tab, its caption's background and chamfer, as it stands with
  // the bar's top at bar_top.
  static Box tab(const Content& content, double bar_top);
  // The caption says the name of this thing under the pointer, which has no
  // room by it (null: none does).
  void say(const std::string* item);
  // Whether the bag is open to use an item: one held, or for a thing whose
  // verb asked for one.
  bool open_for_use() const;

private:
  // The bag's tab with this caption, its background and chamfer sized to it.
  void build_caption(const std::string& text);
  // The words an empty bag shows in its band, where its items would stand.
  void show_empty(bool empty);
  // What the bag's tab says now: the name the caption says, or the bag's
  // name, or, while the bag is open to use an item on something, what on and
  // whether anything carried fits.
  std::string purpose() const;
  // The tab's words for an item used on a thing, by the game's Bag_use_item.
  std::string use_item_words(const std::string& on, const std::string& used) const;
  void slide(const std::string& entity, const std::shared_ptr<Component::Position>& position, const Point& target);

  // The text the tab shows, and the interface's scale it was written at:
  // made again at another.
  std::string m_caption;
  double m_caption_scale = 0;
  // The thing the caption names (none: it says the bag's own words).
  std::string m_named;
};

} // namespace Tavlin::System
