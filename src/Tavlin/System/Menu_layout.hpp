#pragma once

// What the menu's files share of its layout.

namespace Tavlin::System
{

// Menu texts stand above the menu's buttons.
inline constexpr int menu_text_depth = 1000008;

} // namespace Tavlin::System
