#pragma once

#include <Tavlin/Component/Base.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace Tavlin::Component
{

class Image;

// Components treated as one object (a character's body, head and mouth, the
// pieces of a label), so that one call reaches all their images. Members stay
// in the store too; a member may sit in several groups, never in itself.
class Group : public Base
{
public:
  using Image_function = std::function<void(const std::shared_ptr<Image>&)>;

  using Base::Base;
  std::string str_name() const override { return "Group"; }
  std::string str_sub(const std::size_t& indent) const override;

  // A component added twice counts twice.
  void add(const std::shared_ptr<Base>& component) { m_members.push_back(component); }
  // Drops the first entry that is this very object (not merely the same key).
  void remove(const std::shared_ptr<Base>& component);

  // Calls the function on every image met, depth first in the order added,
  // seeing through conditionals as they select now; other members are skipped.
  void apply(const Image_function& function) const;

private:
  std::vector<std::shared_ptr<Base>> m_members;
};

} // namespace Tavlin::Component
