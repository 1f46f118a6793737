#pragma once

// The mouse pointer's picture: what it would do where it stands (an
// object, an exit's way), the held item's picture beside it, and none
// without a mouse.

#include <Tavlin/System/Interface_part.hpp>

#include <memory>
#include <string>

namespace Tavlin::Component
{
template <typename T>
class Simple;
}

namespace Tavlin::System
{

class Cursor final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // The held object follows the pointer without anyone moving it.
  void init() override;
  void update(bool relaid) override;

private:
  // The held object's picture at the pointer, shown while the cursor's
  // state is "selected".
  void show_held_object(const std::string& held, const std::shared_ptr<Component::Simple<std::string>>& state);
};

} // namespace Tavlin::System
