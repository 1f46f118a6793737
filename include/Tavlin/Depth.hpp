#pragma once

// The depths of the engine's own pictures, from the back to the front, each
// one step above the one before. A picture of greater depth is drawn over
// one of lesser depth; pictures of one depth are drawn in the order of their
// entity names, byte by byte, a name before every longer name it begins
// (the renderer's order, whatever order they were made in). A new picture of
// the interface or the menus takes one of these depths, or a new one in its
// place among them.
//
// The numbers are part of the games: a game's data gives its own pictures
// their depths (a room's pictures below `panel`; a drawn text may stand among
// the interface's, the sample game's title at `panel_detail`).

namespace Tavlin::Depth
{

enum Layer : int
{
  // The room's background; the room's other pictures stand at the depths the
  // game gives them, above it and below the interface. A character's hit box
  // too, never seen.
  background = 0,
  // The interface's panels: a shown window or code lock, the bag's bar, its
  // caption's tab and the tab's chamfer, the dialog choices' band. A made
  // rectangle starts here.
  panel = 1000000,
  // What stands on a panel: a lock's keys and the key under the pointer, the
  // bag's items, arrows and caption; an object's label back. A made text
  // starts here.
  panel_detail,
  // A label's text, the back of a selector's button, a lock's answer.
  label,
  // The text or glyph of a selector's button.
  button_text,
  // Lines of talk and dialog choices.
  speech,
  // Over the whole scene: the black screen and the dimming behind a menu.
  veil,
  // A menu's panel.
  menu_panel,
  // A menu's bars and buttons, the support button.
  menu_button,
  // What a menu shows on them: texts, titles, icons, the logo.
  menu_text,
  // The pointer's pictures.
  cursor,
  // Above the pointer: the object it holds, the fast-forward hint, a
  // notification's back.
  over_cursor,
  // In front of everything: a notification's text and star, the loading
  // spinner, the debug text.
  front
};

} // namespace Tavlin::Depth
