#pragma once

// The depths of the engine's own pictures, from the back to the front. A
// room's pictures stand at their distances, below window_depth; pictures of
// one depth are drawn in the order they were made. A new picture of the
// interface or the menus takes its place here, among the others.

#include <Tavlin/Component/Image.hpp>

namespace Tavlin::System
{

// Windows (code locks, read-only windows), which this depth tells from the
// other pictures.
inline constexpr int window_depth = Component::Image::rectangle_depth;
// The bag's bar, its caption's tab and the tab's chamfer.
inline constexpr int inventory_depth = window_depth;

// A lock's keys and the key under the pointer, just above the window.
inline constexpr int above_window_depth = window_depth + 1;
// What the bar shows: the items, the arrows and the caption.
inline constexpr int inventory_item_depth = inventory_depth + 1;
inline constexpr int inventory_arrow_depth = inventory_depth + 1;
inline constexpr int inventory_caption_depth = inventory_depth + 1;
// An object's label stands on its back, the selector's buttons above both.
inline constexpr int label_back_depth = 1000001;
inline constexpr int label_text_depth = 1000002;
inline constexpr int button_back_depth = 1000002;
inline constexpr int button_text_depth = 1000003;
// A lock's answer beside it.
inline constexpr int code_result_depth = 1000002;

// Lines of talk and of a dialog.
inline constexpr int speech_depth = 1000004;

// Above the scene, below the menus: the black screen, and the dimming behind
// every menu.
inline constexpr int blackscreen_depth = 1000005;
inline constexpr int menu_overlay_depth = 1000005;
// The menus: panel, buttons, and their texts and icons on top.
inline constexpr int menu_background_depth = 1000006;
inline constexpr int menu_button_depth = 1000007;
inline constexpr int support_button_depth = 1000007;
inline constexpr int menu_text_depth = 1000008;

inline constexpr int cursor_depth = 1000009;
// Above the cursor's own pictures: the object it holds; the fast-forward
// hint; a notification's back.
inline constexpr int held_object_depth = 1000010;
inline constexpr int fast_forward_depth = 1000010;
inline constexpr int notification_back_depth = 1000010;
// In front of everything: notifications, the loading spinner, the debug
// text.
inline constexpr int notification_depth = 1000011;
inline constexpr int loading_spin_depth = 1000011;
inline constexpr int debug_info_depth = 1000011;

} // namespace Tavlin::System
