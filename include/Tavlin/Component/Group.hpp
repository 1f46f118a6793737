#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Component/Conditional_base.hpp>
#include <Tavlin/Component/Image.hpp>

#include <memory>
#include <vector>

namespace Tavlin::Component
{

// Components treated as one object (a character's body, head and mouth, the
// pieces of a label), so that one call reaches all their images. Members stay
// in the store too; a member may sit in several groups, never in itself.
class Group : public Base
{
public:
  using Base::Base;
  std::string str_name() const override { return "Group"; }
  std::string str_sub(const std::size_t& indent) const override;

  // A component added twice counts twice.
  void add(const std::shared_ptr<Base>& component) { m_members.push_back(component); }
  // Drops the first entry that is this very object (not merely the same key).
  void remove(const std::shared_ptr<Base>& component);
  // Drops every member, keeping the room for as many.
  void clear() { m_members.clear(); }

  // Calls the function on every image met, depth first in the order added,
  // seeing through conditionals as they select now; other members are skipped.
  // The function is called in place, never copied: a call allocates nothing.
  template <typename Function>
  void apply(Function&& function) const
  {
    for (const auto& member : m_members)
    {
      if (auto image = cast<Image>(member))
        function(image);
      else if (auto group = cast<Group>(member))
        group->apply(function);
    }
  }

private:
  std::vector<std::shared_ptr<Base>> m_members;
};

} // namespace Tavlin::Component
