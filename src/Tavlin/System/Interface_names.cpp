/*
 * Joins and splits the names by which the interface finds its entities, such as a label's back or
 * an action's button. The suffix rules run both ways: the constructors append endings, and the
 * parsing functions strip the same endings to get back to an id. Sets of derived names are built
 * on first request and kept in static maps, so later requests cost a lookup. Action and object
 * names draw their labels from the same map as plain labels.
 */
#include <Tavlin/System/Interface_names.hpp>

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <unordered_map>

namespace Tavlin::System
{

// "Door_open_label_back" gives "Door_open". A name that is nothing but an ending gives no id,
// since the size test is strict.
std::optional<std::string> selector_action_id(std::string_view image_name)
{
  static constexpr std::array<std::string_view, 3> endings{"_button_back", "_label_back", "_label"};
  for (std::string_view ending : endings)
    if (image_name.size() > ending.size() && image_name.ends_with(ending))
      return std::string(image_name.substr(0, image_name.size() - ending.size()));
  return std::nullopt;
}

// Cuts at the last underscore, so an object may contain underscores but a verb may not:
// "Old_door_open" gives "Old_door" and "open".
std::optional<std::pair<std::string, std::string>> split_action_id(std::string_view action_id)
{
  const auto underscore = action_id.rfind('_');
  if (underscore == std::string_view::npos)
    return std::nullopt;
  return std::pair(std::string(action_id.substr(0, underscore)), std::string(action_id.substr(underscore + 1)));
}

namespace
{

constexpr std::string_view notification_prefix = "Notification_";
// The endings of a label's back and of a fading copy.
constexpr std::string_view back_ending = "_back";
constexpr std::string_view copy_ending = "_old";

std::string suffixed(std::string_view id, std::string_view ending)
{
  return std::string(id).append(ending);
}

// The handles made so far, by the names they are made from: each is made
// once, the first time it is asked for, and found again without making a
// name. A game names so many things at most, so none goes.
struct Name_hash
{
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// References to the values outlive later insertions, because an unordered_map never moves its
// elements when it rehashes.
template <typename Handle>
using Handles = std::unordered_map<std::string, Handle, Name_hash, std::equal_to<>>;

template <typename Handle>
const Handle& handle_of(Handles<Handle>& made, std::string_view name)
{
  if (auto found = made.find(name); found != made.end())
    return found->second;
  return made.try_emplace(std::string(name), name).first->second;
}

} // namespace

std::string notification_entity(int n)
{
  return std::string(notification_prefix) + std::to_string(n);
}

// Gives 0 for another prefix, no digits or a number too large for int, as from_chars then leaves n
// alone. It stops at the first non-digit, so "Notification_12_old" gives 12.
int notification_number(std::string_view entity)
{
  int n = 0;
  if (entity.starts_with(notification_prefix))
    std::from_chars(entity.data() + notification_prefix.size(), entity.data() + entity.size(), n);
  return n;
}

// The copies and glides read back and star, so the class must declare those two before them.
Label_names::Label_names(std::string_view label)
  : id(label)
  , back(suffixed(label, back_ending))
  , star(suffixed(label, "_star"))
  , id_copy(suffixed(label, copy_ending))
  , back_copy(suffixed(back, copy_ending))
  , star_copy(suffixed(star, copy_ending))
  , text_growth(suffixed(label, "_label"))
  , text_glide(suffixed(label, "_pos"))
  , back_glide(suffixed(back, "_pos"))
{
}

const Label_names& label_names(std::string_view id)
{
  static Handles<Label_names> made;
  return handle_of(made, id);
}

// The copy's ending is outermost and goes first: "Door_back_old" becomes "Door_back", then "Door".
const Label_names* label_of_back(std::string_view name)
{
  if (name.ends_with(copy_ending))
    name.remove_suffix(copy_ending.size());
  if (name.size() <= back_ending.size() || !name.ends_with(back_ending))
    return nullptr;
  name.remove_suffix(back_ending.size());
  return &label_names(name);
}

Action_names::Action_names(std::string_view object, std::string_view verb)
  : id(std::string(object.empty() ? std::string_view("Default") : object).append("_").append(verb))
  , label(label_names(suffixed(id, "_label")))
  , button(label_names(suffixed(id, "_button")))
{
}

// Two levels keep the lookup free of joined strings, and keep pairs apart whose ids would
// coincide, such as "a_b" with "c" and "a" with "b_c".
const Action_names& action_names(std::string_view object, std::string_view verb)
{
  // By object, then by verb.
  static Handles<Handles<Action_names>> made;
  auto verbs = made.find(object);
  if (verbs == made.end())
    verbs = made.try_emplace(std::string(object)).first;
  Handles<Action_names>& of_object = verbs->second;
  if (auto found = of_object.find(verb); found != of_object.end())
    return found->second;
  return of_object.try_emplace(std::string(verb), object, verb).first->second;
}

Object_parts::Object_parts(std::string_view thing)
  : object(thing)
  , label(label_names(suffixed(thing, "_label")))
  , exit(suffixed(thing, "_goto"))
{
}

const Object_parts& object_parts(std::string_view object)
{
  static Handles<Object_parts> made;
  return handle_of(made, object);
}

Character_parts::Character_parts(std::string_view character)
  : body(suffixed(character, "_body"))
  , head(suffixed(character, "_head"))
{
}

const Character_parts& character_parts(std::string_view character)
{
  static Handles<Character_parts> made;
  return handle_of(made, character);
}

} // namespace Tavlin::System
