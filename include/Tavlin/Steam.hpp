#pragma once

#include <string>

// The platform service for achievements. This build has none: every call
// does nothing and no achievement is ever set.
namespace Tavlin::Steam
{

void init();
void run();
void shutdown();
bool set_achievement(const std::string& name);

} // namespace Tavlin::Steam
