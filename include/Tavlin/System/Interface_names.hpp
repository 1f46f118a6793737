#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Names that one system makes and another reads back. Both go through these
// functions, so that they cannot drift apart.
//
// The names of the action selector's images, read back by the control system
// (which button was clicked).
//
// The selector of action <a> = <object>_<verb> is made of the images
// <a>_label (the verb's text), <a>_label_back (its background) and
// <a>_button_back (the button's background); the gamepad adds the letter
// image <a>_button, and a fading copy of any of them ends with "_old".
//
// Within the interface, the names of a thing's pieces are handles made once
// from the thing's id (label_names, action_names, object_parts,
// character_parts): a part asks for its pieces' names and never builds or
// reads them back from their endings.

namespace Tavlin::System
{

// The action id <a> of a selector image <a>_label, <a>_label_back or
// <a>_button_back, read by its ending, so that object ids containing
// "_label" or "_button_" keep their whole name; nothing for any other name.
std::optional<std::string> selector_action_id(std::string_view image_name);

// The object and the verb of an action id, split at its last underscore;
// nothing when the id has no underscore.
std::optional<std::pair<std::string, std::string>> split_action_id(std::string_view action_id);

// A notification's entity, Notification_<n>: the logic numbers each with the
// smallest number free, the interface stacks them in the order of their
// numbers.
std::string notification_entity(int n);
// The number n of Notification_<n>; 0 for any other name.
int notification_number(std::string_view entity);

// The store names of a label's pieces: its text picture, its group and its
// anchor <id>, its back <id>_back, a notification's star <id>_star; the
// copies that fade out where they stood, <piece>_old; the animations of a
// button's text growing out with it (<id>_label) and of an exit's name's
// ends kept in place as it grows or shrinks (<id>_pos, <id>_back_pos).
struct Label_names
{
  explicit Label_names(std::string_view label);
  std::string id;
  std::string back;
  std::string star;
  std::string id_copy;
  std::string back_copy;
  std::string star_copy;
  std::string text_growth;
  std::string text_glide;
  std::string back_glide;
};
// The names of the label of this id, made the first time they are asked for.
const Label_names& label_names(std::string_view id);
// The label whose back, or the back's fading copy, a store name would be,
// read back by the back's ending, for what sees only the store (the tests'
// frame checker); null for a name of another ending.
const Label_names* label_of_back(std::string_view name);

// An action of the selector, <object>_<verb> (Default_<verb> for a hint of
// no object): its verb's label <a>_label and its button <a>_button.
struct Action_names
{
  Action_names(std::string_view object, std::string_view verb);
  std::string id;
  const Label_names& label;
  const Label_names& button;
};
const Action_names& action_names(std::string_view object, std::string_view verb);

// A room object's or a bag item's name, <object>_label, and, for an exit,
// the side its arrow points to, <object>_goto:right.
struct Object_parts
{
  explicit Object_parts(std::string_view object);
  std::string object;
  const Label_names& label;
  std::string exit;
};
const Object_parts& object_parts(std::string_view object);

// A character's body and head pictures, <character>_body and
// <character>_head.
struct Character_parts
{
  explicit Character_parts(std::string_view character);
  std::string body;
  std::string head;
};
const Character_parts& character_parts(std::string_view character);

} // namespace Tavlin::System
