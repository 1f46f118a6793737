#pragma once

// The result of a code entered on a lock (code_results), which the logic
// shows: it stands on the lock's picture, in the widest strip beside its
// keys clear of the lines of talk, never over the room.

#include <Tavlin/System/Interface_part.hpp>

namespace Tavlin::System
{

class Code_result final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  void place(Layout_pass& pass) override;
};

} // namespace Tavlin::System
