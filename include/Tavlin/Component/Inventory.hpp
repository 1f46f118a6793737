#pragma once

#include <Tavlin/Component/Base.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace Tavlin::Component
{

// The objects the player carries, in the order taken, and the bar's scroll.
class Inventory : public Base
{
public:
  using Items = std::vector<std::string>;

  // The inventory bar shows this many items at once: fewer the larger the
  // interface scale.
  static std::size_t visible_items(double scale);

  using Base::Base;
  std::string str_name() const override { return "Inventory"; }

  // The same object may be carried twice; the scroll stays where it is.
  void add(const std::string& name) { m_items.push_back(name); }
  // Drops the first item of that name, if any.
  void remove(const std::string& name);
  void clear();

  std::size_t size() const { return m_items.size(); }
  std::string get(std::size_t index) const { return m_items[index]; }
  Items::const_iterator begin() const { return m_items.begin(); }
  Items::const_iterator end() const { return m_items.end(); }
  const Items& data() const { return m_items; }

  std::size_t position() const { return m_position; }
  // One item forward while the bar, at this interface scale, is not yet
  // showing the last item.
  bool next(double scale);
  // One item back while the bar is not at the first item.
  bool prev();

private:
  Items m_items;
  std::size_t m_position = 0;
};

} // namespace Tavlin::Component
