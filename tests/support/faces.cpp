#include "support/faces.hpp"

#include "support/frame_harness.hpp"

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Locale.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Config.hpp>
#include <Tavlin/System/Interface_action_selector.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Interface_names.hpp>
#include <Tavlin/System/Logic.hpp>
#include <Tavlin/System/Menu_measures.hpp>
#include <Tavlin/Utils/placement.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace Tavlin::Test
{

namespace
{

using Image = Component::Image;

std::optional<Box> box_of(const Content& content, const std::string& entity, bool shown_only)
{
  auto image = Component::cast<Image>(content.request<Component::Base>(entity, "image"));
  auto position = content.request<Component::Position>(entity, "position");
  if (!image || !position || (shown_only && (!image->on() || image->alpha() == 0)))
    return std::nullopt;
  return Drawn_place(content, *image, *position).rectangle(*image);
}

bool overlap(const Box& a, const Box& b)
{
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

Box grown(const Box& box, double by)
{
  return Box{box.xmin - by, box.ymin - by, box.xmax + by, box.ymax + by};
}

// Whether the boxes overlap or touch, give or take a hundredth of a pixel.
bool touches(const Box& a, const Box& b)
{
  return overlap(grown(a, 0.01), b);
}

Box joined(const Box& a, const Box& b)
{
  return Box{std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax), std::max(a.ymax, b.ymax)};
}

std::string boxed(const Drawn_box& drawn)
{
  const Box& b = drawn.box;
  return drawn.entity + " (" + std::to_string(int(b.xmin)) + ", " + std::to_string(int(b.ymin)) + " to "
         + std::to_string(int(b.xmax)) + ", " + std::to_string(int(b.ymax)) + ")";
}

bool in_bag(const Content& content, const std::string& object)
{
  return content.value<Component::Simple<std::string>>(object, "state", "").starts_with("inventory");
}

} // namespace

std::optional<Box> object_box(const Content& content, const std::string& object)
{
  if (in_bag(content, object))
  {
    // On the bar as it rests open, wherever its slide has brought it now.
    auto box = box_of(content, object, true);
    if (!box)
      return std::nullopt;
    const double bar = content.value<Component::Position>("Inventory", "origin").y();
    const double open = System::Inventory_bar::open_y(System::interface_scale(content));
    return Box{box->xmin, box->ymin - bar + open, box->xmax, box->ymax - bar + open};
  }
  if (content.request<Image>(object, "image"))
    return box_of(content, object, false);
  // A character: the body and the head it is drawn as.
  auto body = box_of(content, object + "_body", false);
  auto head = box_of(content, object + "_head", false);
  if (body && head)
    return joined(*body, *head);
  return body ? body : head;
}

namespace
{

// The selector's action whose verb's back or button's back the piece is, by
// the names the interface gives them; null for any other piece. An object's
// name may be named as a verb's would be: ask object_of() first.
const System::Action_names* action_of(std::string_view piece)
{
  const auto id = System::selector_action_id(piece);
  const auto split = id ? System::split_action_id(*id) : std::nullopt;
  if (!split)
    return nullptr;
  const System::Action_names& action = System::action_names(split->first, split->second);
  return piece == action.label.back || piece == action.button.back ? &action : nullptr;
}

// What the rules compare, gathered in one walk over the pictures: the
// walkthroughs ask for it in every frame.
struct Scene
{
  std::vector<Drawn_box> heads;
  std::vector<Drawn_box> bodies;
  std::vector<Drawn_box> labels;
  std::vector<Drawn_box> speech;
  std::vector<Drawn_box> selectors;
  std::vector<Drawn_box> choices;
  // The scale of each choice's text, in the order of choices.
  std::vector<double> choice_scales;
  std::vector<Drawn_box> notifications;
  // The bag's tab and its caption, where they are on the screen.
  std::vector<Drawn_box> tab;
  // The copies of names and verbs still fading out, drawn as texts are.
  std::vector<Drawn_box> fading;
  // A code's result shown, and the picture of the lock it answers.
  std::optional<Drawn_box> result;
  std::optional<Drawn_box> lock;
  // Each label's text and its back, shown or fading out together.
  std::vector<std::pair<Drawn_box, Drawn_box>> label_parts;
  // The pieces of every thing with a name, by its name's back.
  std::unordered_map<std::string_view, const System::Object_parts*> named;
};

// The thing with a name whose name's back the piece is; null for any other.
const System::Object_parts* object_of(const Scene& scene, std::string_view back)
{
  const auto found = scene.named.find(back);
  return found == scene.named.end() ? nullptr : found->second;
}

// A character drawn in the room has a head named after it, and another part
// after its picture: the head's and the body's rectangles, whether shown or
// not (a walking sheet may draw them), as far as the bag's bar, drawn over
// the room, leaves them in sight.
void add_character(const Content& content, const std::string& head, Scene& scene)
{
  const std::string character = head.substr(0, head.size() - 5);
  auto body = Component::cast<Image>(content.request<Component::Base>(character + "_body", "image"));
  if (!body || !body->on() || !content.request<Component::Base>(character, "name"))
    return;
  auto bar = content.request<Component::Position>("Inventory", "origin");
  // A close-up shown hides what lies wholly under it.
  auto window = content.request<Image>("Game", "window");
  std::optional<Box> close_up;
  if (auto at = window && window->on() ? content.request<Component::Position>(window->entity(), "position") : nullptr)
    close_up = Drawn_place(content, *window, *at).rectangle(*window);
  auto in_sight = [&](std::vector<Drawn_box>& boxes, const std::string& entity, std::optional<Box> box) {
    if (box && bar)
      box->ymax = std::min(box->ymax, bar->value().y());
    if (box && box->ymax > box->ymin && !(close_up && holds(*close_up, *box)))
      boxes.push_back({entity, *box});
  };
  in_sight(scene.heads, character, box_of(content, head, false));
  in_sight(scene.bodies, character + "_body", box_of(content, character + "_body", false));
}

// What a picture is to the rules, by its entity's name; nothing for most
// pictures of a room, which no rule looks at.
struct Piece
{
  const Content::Handle* handle = nullptr;
  // The label whose back, text or fading copy it is.
  const System::Label_names* owner = nullptr;
  const System::Action_names* action = nullptr;
  bool head = false;
  bool label = false;
  bool speech = false;
  bool selector = false;
  bool choice = false;
  bool result = false;
  bool notification = false;
  bool tab = false;

  Piece(const Scene& scene, const Content::Handle& image)
    : handle(&image)
  {
    const std::string& entity = image->entity();
    owner = System::label_of_back(entity);
    action = owner ? action_of(entity) : nullptr;
    head = entity.ends_with("_head");
    label = object_of(scene, entity) != nullptr;
    speech = entity.starts_with("Comment_");
    selector = !label && action_of(entity);
    choice = entity.starts_with("Dialog_choice_") && entity != "Dialog_choice_background";
    result = entity == "Code_result";
    notification = entity.starts_with("Notification_") && entity.ends_with("_back");
    tab = entity == "Inventory_label" || entity == "Inventory_label_background" || entity == "Chamfer";
  }
  const std::string& entity() const { return (*handle)->entity(); }
  bool looked_at() const { return owner || head || drawn_box_wanted(); }
  bool drawn_box_wanted() const { return label || speech || selector || choice || result || notification || tab; }
};

// The pictures that the rules look at, in the order of their names: the
// store's own walk, without a copy of every picture of the room sorted in
// every frame.
std::vector<Piece> pieces_of(const Content& content, const Scene& scene)
{
  std::vector<Piece> pieces;
  for (const auto& [id, handle] : content.handle_map("image"))
    if (id.component() == "image")
      if (Piece piece(scene, handle); piece.looked_at())
        pieces.push_back(piece);
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.entity() < b.entity(); });
  return pieces;
}

Scene scene_of(const Content& content)
{
  Scene scene;
  for (const auto& handle : content.snapshot("name"))
  {
    const System::Object_parts& parts = System::object_parts(handle->entity());
    scene.named.emplace(parts.label.back, &parts);
  }
  for (const Piece& piece : pieces_of(content, scene))
  {
    const std::string& entity = piece.entity();
    const System::Label_names* owner = piece.owner;
    if (owner && entity == owner->back_copy)
    {
      if (const auto box = box_of(content, entity, true))
        scene.fading.push_back({entity, *box});
      continue;
    }
    // A name's or a verb's text and back; a button's stand apart.
    if (owner && (piece.label || (piece.action && &piece.action->label == owner)))
    {
      const auto back = box_of(content, entity, true);
      if (const auto box = box_of(content, owner->id, true); box && back)
        scene.label_parts.push_back({{owner->id, *box}, {entity, *back}});
    }
    if (piece.head)
      add_character(content, entity, scene);
    if (!piece.drawn_box_wanted())
      continue;
    const auto box = box_of(content, entity, true);
    if (!box)
      continue;
    if (piece.label)
      scene.labels.push_back({entity, *box});
    if (piece.speech)
      scene.speech.push_back({entity, *box});
    if (piece.selector)
      scene.selectors.push_back({entity, *box});
    if (piece.choice)
    {
      scene.choices.push_back({entity, *box});
      scene.choice_scales.push_back(Component::cast<Image>(*piece.handle)->scale());
    }
    if (piece.notification)
      scene.notifications.push_back({entity, *box});
    if (piece.tab && box->ymin < System::screen_height)
      scene.tab.push_back({entity, *box});
    if (piece.result)
      scene.result = Drawn_box{entity, *box};
  }
  // The lock shown: once it has closed, a result left behind floats over
  // the room.
  if (auto window = content.request<Component::Image>("Game", "window"); window && scene.result)
    if (const auto box = box_of(content, window->entity(), true))
      scene.lock = Drawn_box{window->entity(), *box};
  return scene;
}

// Each of the texts over each of the things under them.
void over(const std::vector<Drawn_box>& texts, const std::vector<Drawn_box>& under,
          std::vector<Covered>& covered)
{
  for (const Drawn_box& text : texts)
    for (const Drawn_box& thing : under)
      if (overlap(text.box, thing.box))
        covered.push_back({text, thing});
}

// The object or character that the action selector shown, or a bag item's
// verbs, stand by; empty when none is open.
std::string selector_target(const Content& content)
{
  const Status top = content.get<Component::Status>(GAME_STATUS)->value();
  if (top != Status::action && top != Status::inventory_action)
    return "";
  return content.value<Component::Simple<std::string>>("Interface", "action_choice_target", "");
}

// Whether the piece is a button of the selector on the target.
bool button_of(const std::string& piece, const std::string& target)
{
  const System::Action_names* action = action_of(piece);
  return !target.empty() && piece.starts_with(target + "_") && action && piece == action->button.back;
}

// Whether a box as large as the notification could stand somewhere on the
// screen, within its margin, one gap clear of every face, of every text
// placed before the notifications (and of the other notifications), of the
// dialog choices' band and of a menu's panel and help link: looked for on a
// grid of a few pixels.
bool room_off_faces(const Content& content, const Scene& scene, const Drawn_box& notification)
{
  const double gap = System::clear_gap * System::interface_scale(content);
  std::vector<Box> obstacles;
  for (const auto* kind : {&scene.heads, &scene.speech, &scene.choices, &scene.selectors, &scene.tab,
                           &scene.notifications})
    for (const Drawn_box& thing : *kind)
      if (thing.entity != notification.entity)
        obstacles.push_back(grown(thing.box, gap));
  if (scene.result)
    obstacles.push_back(grown(scene.result->box, gap));
  // The dialog choices' band, which the texts after it keep off whole, and
  // a menu's panel and its help link, where shown.
  for (const char* entity : {"Dialog_choice_background", "Menu_background", "Support_button", "Support_text", "Game_info"})
    if (const auto box = box_of(content, entity, true))
      obstacles.push_back(grown(*box, gap));
  const double w = notification.box.xmax - notification.box.xmin;
  const double h = notification.box.ymax - notification.box.ymin;
  const double margin = System::screen_margin;
  constexpr double step = 4;
  for (double y = margin; y + h <= System::screen_height - margin; y += step)
    for (double x = margin; x + w <= System::screen_width - margin; x += step)
    {
      const Box place{x, y, x + w, y + h};
      if (std::none_of(obstacles.begin(), obstacles.end(), [&](const Box& o) { return overlap(place, o); }))
        return true;
    }
  return false;
}

void faces_covered(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  // Dialog choices stand in their band below the faces, but for a face in
  // the screen's lowest part, which the band takes all the same.
  for (const Drawn_box& head : scene.heads)
    if (head.box.ymax < System::screen_height - System::Choice_band::least)
      for (const Drawn_box& choice : scene.choices)
        if (overlap(choice.box, head.box))
          covered.push_back({choice, head});
  over(scene.labels, scene.heads, covered);
  over(scene.speech, scene.heads, covered);
  // A notice is there to be read: it may stand over a face where no place
  // on the screen keeps it clear of the faces and the texts.
  for (const Drawn_box& notification : scene.notifications)
    for (const Drawn_box& head : scene.heads)
      if (overlap(notification.box, head.box) && room_off_faces(content, scene, notification))
        covered.push_back({notification, head});
  // The action selector, opened to choose from, may stand over a face; the
  // pad's hints, which the player did not open, may not.
  if (selector_target(content).empty())
    over(scene.selectors, scene.heads, covered);
}

void names_covered(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  const auto& labels = scene.labels;
  // The labels of the room's objects, not those of the bag's items on the bar.
  std::vector<Drawn_box> room_labels;
  std::copy_if(labels.begin(), labels.end(), std::back_inserter(room_labels), [&](const Drawn_box& label) {
    const std::string& object = object_of(scene, label.entity)->object;
    return !content.value<Component::Simple<std::string>>(object, "state", "").starts_with("inventory");
  });
  over(room_labels, scene.bodies, covered);
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      if (overlap(labels[i].box, labels[j].box))
        covered.push_back({labels[i], labels[j]});
}

void speech_covered(const Content&, const Scene& scene, std::vector<Covered>& covered)
{
  over(scene.labels, scene.speech, covered);
  over(scene.selectors, scene.speech, covered);
  over(scene.choices, scene.speech, covered);
  over(scene.notifications, scene.speech, covered);
}

// A lock's result that reaches past the lock's picture, over the room.
void scenery_covered(const Content&, const Scene& scene, std::vector<Covered>& covered)
{
  if (!scene.result)
    return;
  const Box& r = scene.result->box;
  // Half a pixel of slack: both are drawn on whole pixels.
  const Box lock = scene.lock ? scene.lock->box : Box{0, 0, 0, 0};
  if (!scene.lock || r.xmin < lock.xmin - 0.5 || r.ymin < lock.ymin - 0.5 || r.xmax > lock.xmax + 0.5
      || r.ymax > lock.ymax + 0.5)
    covered.push_back({*scene.result, scene.lock ? Drawn_box{"scenery beside " + scene.lock->entity, lock}
                                                 : Drawn_box{"scenery", r}});
}

// The selector's pieces where they rest: a button gliding out from the
// centre where its glide ends, at the size it grows to.
std::vector<Drawn_box> resting_pieces(const Content& content, const Scene& scene, const std::string& target)
{
  std::vector<Drawn_box> pieces;
  const double size = System::label_scale * System::interface_scale(content);
  // A verb not shown yet (its label comes after its button) counts where
  // it will rest, at the buttons' size: the selector's room is judged whole.
  for (const auto& handle : content.snapshot("image"))
  {
    const std::string& entity = handle->entity();
    auto image = Component::cast<Image>(handle);
    auto position = content.request<Component::Position>(entity, "position");
    const System::Action_names* action = action_of(entity);
    if (!entity.starts_with(target + "_") || !action || entity != action->label.back || object_of(scene, entity)
        || !image || !position || (image->on() && image->alpha() != 0))
      continue;
    const Drawn_place now(content, *image, *position);
    const double x = now.left + image->origin().x() * now.scale;
    const double y = now.top + image->origin().y() * now.scale;
    const double left = x - image->origin().x() * size;
    const double top = y - image->origin().y() * size;
    pieces.push_back({entity, Box{left, top, left + image->width() * size, top + image->height() * size}});
  }
  for (const Drawn_box& piece : scene.selectors)
  {
    if (!piece.entity.starts_with(target + "_"))
      continue;
    const System::Action_names* action = action_of(piece.entity);
    const bool button = action && piece.entity == action->button.back;
    auto glide = button ? Component::cast<Component::GUI_position_animation>(
                            content.request<Component::Base>(action->button.id, "animation"))
                        : nullptr;
    auto image = Component::cast<Image>(content.request<Component::Base>(piece.entity, "image"));
    if (!button || !glide || !image)
    {
      pieces.push_back(piece);
      continue;
    }
    const Point at = glide->to();
    const double w = image->width() * size / 2;
    const double h = image->height() * size / 2;
    pieces.push_back({piece.entity, Box{at.x() - w, at.y() - h, at.x() + w, at.y() + h}});
  }
  return pieces;
}

// Where the selector opened by the pointer or a finger stands: its centre
// on its object's drawn box (a room object's picture through the camera, a
// character's body and head together, a bag item's picture on the bar as
// it rests open) grown by one gap, where it opened (a bag item's: above
// the item) brought onto that box, moved only by what brings its pieces
// inside the screen's margin; and, while its buttons glide out, none of
// them nor of its verbs under the pointer.
void selector_astray(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  // The pad's selector opens at its object's label point, not where a
  // pointer chose it.
  const std::string target = selector_target(content);
  const bool pad = content.get<Component::Status>(GAME_STATUS)->value() == Status::action
                   && input_mode(content) == Input_mode::gamepad;
  auto at = content.request<Component::Position>("Action_selector", "position");
  auto origin = content.request<Component::Position>("Action_selector", "origin");
  if (target.empty() || pad || !at)
    return;
  const auto box = object_box(content, target);
  const auto pieces = resting_pieces(content, scene, target);
  if (!box || pieces.empty())
    return;
  const double s = System::interface_scale(content);
  const Box object = grown(*box, System::clear_gap * s);
  const Point c = at->value();
  const bool bag = in_bag(content, target);
  // The pointer, right after it opened, on none of its pieces.
  const bool opening = std::any_of(scene.selectors.begin(), scene.selectors.end(), [&](const Drawn_box& piece) {
    return button_of(piece.entity, target)
           && content.request<Component::Base>(piece.entity.substr(0, piece.entity.size() - 5), "animation");
  });
  // The pointer still where it opened the selector (on a bag item: still
  // on the item), not gone on to a verb.
  const Point pointer = content.value<Component::Position>(CURSOR_POSITION);
  const bool where_opened = origin ? pointer == origin->value()
                                   : in_bag(content, target) && pointer.x() >= object.xmin && pointer.x() <= object.xmax
                                       && pointer.y() >= object.ymin && pointer.y() <= object.ymax;
  if (opening && where_opened)
    for (const Drawn_box& piece : pieces)
      if (piece.box.xmin <= pointer.x() && pointer.x() <= piece.box.xmax && piece.box.ymin <= pointer.y()
          && pointer.y() <= piece.box.ymax)
        covered.push_back({piece, {"the pointer", pointer.box()}, "under"});

  // Its centre leaves that box (a bag item's: across) only pressed against
  // the bounds its verbs keep within, the way it left: the screen's margin
  // (a bag item's: the bar beside the bag's tab, as the selector gives
  // them), or, where the pointer that opened it would be on a piece, moved
  // on only until it is on none: the pointer at a piece's edge. A wriggle of
  // slack each way, and a pixel of rounding.
  const double sway = System::wriggle_amplitude * s;
  const double slack = 2 * sway + 1;
  Box spread = c.box();
  for (const Drawn_box& piece : pieces)
    spread = joined(spread, piece.box);
  const auto [left, right] = System::Action_selector::verbs_across(content, bag);
  const double m = System::screen_margin;
  // Whether the centre p stands on the object across [lo, hi], or off it
  // only as far as the pieces' spread [from, to] against [first, last]
  // asks.
  auto kept = [&](double p, double lo, double hi, double from, double to, double first, double last) {
    return (lo - 1 <= p && p <= hi + 1) || (p > hi && from <= first + slack) || (p < lo && to >= last - slack);
  };
  auto under = [](const Box& b, const Point& p) {
    return b.xmin <= p.x() && p.x() <= b.xmax && b.ymin <= p.y() && p.y() <= b.ymax;
  };
  const bool at_an_edge = origin && std::any_of(pieces.begin(), pieces.end(), [&](const Drawn_box& piece) {
                            return under(grown(piece.box, slack), origin->value());
                          });
  const bool across = kept(c.x(), object.xmin, object.xmax, spread.xmin, spread.xmax, left, right);
  const bool down = bag || kept(c.y(), object.ymin, object.ymax, spread.ymin, spread.ymax, m, System::screen_height - m);
  if (!(across && down) && !(at_an_edge && !bag))
    covered.push_back({{"Action_selector", c.box()}, {target + " grown by a gap", object}, "outside"});

  // A bag item's stands at its height over the bar, brought onto the item:
  // it moves along the bar only.
  const Point home(c.x(), std::clamp(System::Action_selector::over_bag(s), object.ymin, object.ymax));
  if (bag && std::abs(c.y() - home.y()) > slack)
    covered.push_back({{"Action_selector", c.box()}, {target + " opened at " + boxed({"", home.box()}), home.box()},
                       "far from"});
}

// The selector opened on an object or a bag item with a verb of it not
// shown, a piece drawn at another size than its buttons', or a button not
// round.
void selector_misshapen(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  const std::string target = selector_target(content);
  auto at = content.request<Component::Position>("Action_selector", "position");
  if (target.empty() || !at)
    return;
  const bool on_bag = content.get<Component::Status>(GAME_STATUS)->value() == Status::inventory_action;
  for (const char* verb : on_bag ? std::vector<const char*>{"combine", "look", "use"}
                                 : std::vector<const char*>{"take", "look", "move", "inventory"})
  {
    const std::string back = target + "_" + verb + "_label_back";
    auto image = Component::cast<Image>(content.request<Component::Base>(back, "image"));
    if (!image || !image->on())
      covered.push_back({{back, Box{0, 0, 0, 0}}, {target + "'s selector", at->value().box()}, "missing from"});
  }
  const double size = System::label_scale * System::interface_scale(content);
  for (const Drawn_box& piece : scene.selectors)
  {
    if (!piece.entity.starts_with(target + "_") || content.request<Component::Base>(piece.entity, "animation"))
      continue;
    auto image = Component::cast<Image>(content.request<Component::Base>(piece.entity, "image"));
    if (image && std::abs(image->scale() - size) > 1e-6)
    {
      std::ostringstream detail;
      detail << "(drawn at " << image->scale() << ", not " << size << ")";
      covered.push_back({piece, {target + "'s selector", at->value().box()}, "out of the shape of", detail.str()});
    }
    // A button round: as wide as high, to a pixel.
    const double wide = piece.box.xmax - piece.box.xmin;
    const double high = piece.box.ymax - piece.box.ymin;
    if (piece.entity.ends_with("_button_back") && std::abs(wide - high) > 1)
    {
      std::ostringstream detail;
      detail << "(" << wide << " x " << high << ")";
      covered.push_back({piece, {target + "'s selector", at->value().box()}, "not round in", detail.str()});
    }
  }
}

// Two texts of the interface that overlap: names (of the room and the bag),
// the selector's verbs and buttons, lines of talk, notifications, the bag's
// tab, dialog choices, the pad's hints, a lock's result, and the names and
// verbs still fading out. The things of one kind that stand together (the
// lines of one speech, the choices of one band, the pieces of one selector)
// are laid out together.
void texts_overlapping(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  // The menu's help link is a text too, and notifications are drawn over
  // the menu.
  for (const char* entity : {"Support_button", "Support_text", "Game_info"})
    if (const auto box = box_of(content, entity, true))
      over(scene.notifications, {{entity, *box}}, covered);
  std::vector<const std::vector<Drawn_box>*> kinds{&scene.labels,        &scene.selectors, &scene.speech,
                                                   &scene.notifications, &scene.tab,       &scene.choices};
  std::vector<Drawn_box> result;
  if (scene.result)
    result.push_back(*scene.result);
  kinds.push_back(&result);
  for (std::size_t i = 0; i < kinds.size(); ++i)
    for (std::size_t j = i + 1; j < kinds.size(); ++j)
      over(*kinds[i], *kinds[j], covered);
  // A name or a verb fading out is still drawn: nothing stands over it.
  for (const auto* kind : kinds)
    over(scene.fading, *kind, covered);
  for (std::size_t i = 0; i < scene.notifications.size(); ++i)
    for (std::size_t j = i + 1; j < scene.notifications.size(); ++j)
      if (overlap(scene.notifications[i].box, scene.notifications[j].box))
        covered.push_back({scene.notifications[i], scene.notifications[j]});
}

// A verb of the selector shown (or of a bag item's) under a button of that
// selector, its own included, or reaching past the screen's edge.
void verbs_astray(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  const std::string target = selector_target(content);
  if (target.empty())
    return;
  std::vector<Drawn_box> buttons;
  std::copy_if(scene.selectors.begin(), scene.selectors.end(), std::back_inserter(buttons),
               [&](const Drawn_box& piece) { return button_of(piece.entity, target); });
  for (const Drawn_box& back : scene.selectors)
  {
    if (!back.entity.starts_with(target + "_") || !back.entity.ends_with("_label_back"))
      continue;
    // What the player reads: the verb's text.
    const std::string verb = back.entity.substr(0, back.entity.size() - 5);
    if (const auto text = box_of(content, verb, true))
      for (const Drawn_box& button : buttons)
        if (overlap(*text, button.box))
          covered.push_back({{verb, *text}, button, "under"});
    // Half a pixel of slack: it is drawn on whole pixels.
    const Box& b = back.box;
    if (b.xmin < -0.5 || b.ymin < -0.5 || b.xmax > System::screen_width + 0.5 || b.ymax > System::screen_height + 0.5)
      covered.push_back({back, {"the screen", Box{0, 0, System::screen_width, System::screen_height}}, "past the edge of"});
  }
}

void names_astray(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  // A label's height, and the bob of a wriggling label and a pixel of
  // rounding.
  const double s = System::interface_scale(content);
  const double reach = (System::label_height + System::wriggle_amplitude) * s + 1;
  for (const Drawn_box& label : scene.labels)
  {
    const std::string& object = object_of(scene, label.entity)->object;
    // A name wider than its object may stand beside the pointer on it: what
    // matters is that some of it lies within reach.
    if (const auto box = object_box(content, object); box && !touches(label.box, grown(*box, reach)))
      covered.push_back({label, {object + " grown by a label's height", grown(*box, reach)}, "far from"});
  }
}

// The thing under the pointer with its name shown nowhere: neither its
// label by it nor the bag's caption. A room object and a bag item alike;
// one whose name is empty shows none.
void names_missing(const Content& content, const Scene&, std::vector<Covered>& covered)
{
  const Status top = content.get<Component::Status>(GAME_STATUS)->value();
  if (input_mode(content) != Input_mode::mouse
      || (top != Status::idle && top != Status::in_inventory && top != Status::object))
    return;
  const std::string hovered = content.value<Component::Simple<std::string>>("Interface", "active_object", "");
  auto name = content.request<Component::Simple<std::string>>(hovered, "name");
  if (hovered.empty() || !name || name->value().empty())
    return;
  auto label = Component::cast<Image>(content.request<Component::Base>(hovered + "_label_back", "image"));
  if (label && label->on())
    return;
  auto table = content.request<Component::Locale>("Game", "locale");
  auto caption = Component::cast<Image>(content.request<Component::Base>("Inventory_label", "image"));
  // The tab names it as its label does, or as a sentence does.
  for (const char* form : {"name", "name_in_text"})
    if (auto text = content.request<Component::Simple<std::string>>(hovered, form))
    {
      const std::string* translated = table ? table->request(text->value()) : nullptr;
      const std::string said = translated ? *translated : text->value();
      if (caption && caption->on() && Frame_harness::text_of(*caption).find(said) != std::string::npos)
        return;
    }
  const Box where = object_box(content, hovered).value_or(Box{0, 0, 0, 0});
  covered.push_back({{hovered + " under the pointer", where}, {"its name", where}, "shown without"});
}

void choices_of_two_sizes(const Content&, const Scene& scene, std::vector<Covered>& covered)
{
  for (std::size_t n = 1; n < scene.choices.size(); ++n)
    if (scene.choice_scales[n] != scene.choice_scales[0])
    {
      std::ostringstream scales;
      scales << "(scale " << scene.choice_scales[n] << " against " << scene.choice_scales[0] << ")";
      covered.push_back({scene.choices[n], scene.choices[0], "of another size than", scales.str()});
    }
}

// The rows a line of talk takes wrapped as the game wraps it, worked out
// once for the line shown: the walkthroughs ask it in every frame it stays.
std::size_t talk_rows(const std::shared_ptr<Component::Font>& font, const std::string& said, int limit, double scale)
{
  struct Wrapped
  {
    std::weak_ptr<Component::Font> font;
    std::string said;
    int limit = 0;
    double scale = 0;
    std::size_t rows = 0;
  };
  static Wrapped last;
  if (last.font.lock() != font || last.said != said || last.limit != limit || last.scale != scale)
    last = {font, said, limit, scale, System::Logic::talk_lines(*font, said, limit, scale).size()};
  return last.rows;
}

// A line of talk wrapped narrower than its interface size writes one: its
// rows joined again and wrapped at that width make fewer rows.
void talk_narrowed(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  if (scene.speech.empty())
    return;
  std::vector<std::string> rows;
  for (std::size_t i = 0;; ++i)
  {
    auto image = content.request<Image>("Comment_" + std::to_string(i), "image");
    if (!image)
      break;
    rows.push_back(Frame_harness::text_of(*image));
  }
  auto font = content.request<Component::Font>("Dialog", "font");
  const int size = content.value<Component::Simple<int>>("Interface", "scale", Config::normal_interface_size);
  const Config::Interface_size* known = Config::interface_size_of(size);
  if (rows.size() < 2 || !font)
    return;
  std::string said;
  for (const std::string& row : rows)
    said.append(said.empty() ? "" : " ").append(row);
  const int limit = known ? known->line_limit : Config::interface_sizes.back().line_limit;
  const std::size_t wrapped = talk_rows(font, said, limit, System::interface_scale(content));
  if (wrapped >= rows.size())
    return;
  Box all = scene.speech.front().box;
  for (const Drawn_box& line : scene.speech)
    all = joined(all, line.box);
  covered.push_back({{"Comment_0", all},
                     {"its size's width", Box{0, all.ymin, double(limit), all.ymax}},
                     "wrapped narrower than",
                     "(" + std::to_string(rows.size()) + " rows, not " + std::to_string(wrapped) + ")"});
}

// A label's text that has left its back, while shown or fading out; with
// the mouse and no item held, an exit's name apart from the arrow the
// pointer shows, on which its back ends.
void labels_split(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  for (const auto& [text, back] : scene.label_parts)
  {
    const Box room = grown(back.box, 1);
    if (text.box.xmin < room.xmin || text.box.xmax > room.xmax || text.box.ymin < room.ymin
        || text.box.ymax > room.ymax)
      covered.push_back({text, back, "apart from"});
  }
  // With an item held the pointer shows no arrow: a name stands beside it.
  if (input_mode(content) != Input_mode::mouse || content.request<Component::Base>("Interface", "source_object"))
    return;
  const Point pointer = content.value<Component::Position>(CURSOR_POSITION);
  const Drawn_box arrow{"the pointer's arrow", grown(Box{pointer.x(), pointer.y(), pointer.x(), pointer.y()}, 2)};
  for (const Drawn_box& label : scene.labels)
    if (content.request<Component::Base>(object_of(scene, label.entity)->exit, "right") && !overlap(label.box, arrow.box))
      covered.push_back({label, arrow, "apart from"});
}

// The name under the mouse pointer over the middle of another small thing of
// the room that has a name (one the player could point at next), drawn: but
// for those that hold its own (the box it lies in). Where a finger or a
// controller names the things near, their names may have no other room.
void names_over_things(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  if (input_mode(content) != Input_mode::mouse)
    return;
  const double small = System::small_thing * System::interface_scale(content);
  std::vector<Drawn_box> things;
  for (const auto& handle : content.snapshot("label"))
    if (const auto box = box_of(content, handle->entity(), true);
        box && content.request<Image>(handle->entity(), "image") && box->ymax - box->ymin <= small)
      things.push_back({handle->entity(), *box});
  for (const Drawn_box& label : scene.labels)
  {
    const std::string& object = object_of(scene, label.entity)->object;
    const auto own = object_box(content, object);
    if (in_bag(content, object) || !own)
      continue;
    for (const Drawn_box& thing : things)
    {
      const Box& b = thing.box;
      const Point middle((b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2);
      if (overlap(label.box, grown(middle.box(), 1)) && !holds(b, *own))
        covered.push_back({label, thing});
    }
  }
}

// A bag item's name by it while the bag is open to use an item (one held,
// or for a thing that asked for one): the bag's tab says then what the item
// under the pointer would do, and a second name would name two things at
// once.
void two_names(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  const Status top = content.get<Component::Status>(GAME_STATUS)->value();
  if (top != Status::object && !(top == Status::in_inventory && content.request<Component::Base>("Interface", "source_object")))
    return;
  for (const Drawn_box& label : scene.labels)
    if (in_bag(content, object_of(scene, label.entity)->object) && !scene.tab.empty())
      covered.push_back({label, scene.tab.front(), "beside"});
}

// A notification over what a close-up shows lit: the code lock's hovered
// button and its readout.
void notices_over_close_up(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  for (const char* piece : {"Code_hover", "Code_entry"})
    if (const auto box = box_of(content, piece, true))
      over(scene.notifications, {{piece, *box}}, covered);
}

// The mouse pointer's own pictures (the pointer, the item it holds) over a
// letter of a name shown: the name stands beside them.
void pointer_over_names(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  if (input_mode(content) != Input_mode::mouse)
    return;
  for (const char* pointer : {"Cursor", "Selected_object"})
    if (const auto picture = box_of(content, pointer, true))
      for (const auto& [text, back] : scene.label_parts)
        if (object_of(scene, back.entity) && overlap(text.box, *picture))
          covered.push_back({{pointer, *picture}, text});
}

// A cell of the controls table on more than one line, past the panel's
// frame, or over another cell.
void controls_cells_astray(const Content& content, const Scene&, std::vector<Covered>& covered)
{
  const auto panel = box_of(content, "Menu_background", true);
  if (!panel)
    return;
  // A text keeps its margin inside the panel's edge, where its frame is drawn.
  const Drawn_box frame{"Menu_background's frame", grown(*panel, -System::menu_text_margin)};
  std::vector<Drawn_box> cells;
  for (std::size_t i = 0;; ++i)
  {
    const std::string entity = "Controls_text_" + std::to_string(i);
    auto image = content.request<Image>(entity, "image");
    if (!image)
      break;
    const auto box = box_of(content, entity, true);
    if (!box)
      continue;
    const Drawn_box cell{entity, *box};
    if (Frame_harness::text_of(*image).find('\n') != std::string::npos)
      covered.push_back({cell, frame, "wrapped in"});
    if (box->xmin < frame.box.xmin || box->xmax > frame.box.xmax || box->ymin < frame.box.ymin
        || box->ymax > frame.box.ymax)
      covered.push_back({cell, frame, "past the edge of"});
    for (const Drawn_box& other : cells)
      if (overlap(cell.box, other.box))
        covered.push_back({cell, other});
    cells.push_back(cell);
  }
}

// Whether a notice's text is the game's hint to press again to skip a
// scene, in any device's words, in the language shown.
bool skip_hint(const Content& content, const std::string& text)
{
  auto table = content.request<Component::Locale>("Game", "locale");
  for (const char* id : {"Skip_cutscene", "Skip_cutscene_mouse", "Skip_cutscene_touchscreen", "Skip_cutscene_gamepad"})
    if (auto words = content.request<Component::Simple<std::string>>(id, "text"))
    {
      const std::string* translated = table ? table->request(words->value()) : nullptr;
      if ((translated ? *translated : words->value()) == text)
        return true;
    }
  return false;
}

// An overlay larger than its share of the screen, at any interface size: a
// notice wider than three quarters of it or taller than half; the hint to
// skip a scene on more than one line or wider than half the screen; the
// bag's bar taller than a quarter of it.
void overlays_oversized(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  using System::screen_height;
  using System::screen_width;
  const Drawn_box screen{"the screen", Box{0, 0, screen_width, screen_height}};
  const auto larger = [&](const Drawn_box& overlay, double widest, double tallest) {
    const double width = overlay.box.xmax - overlay.box.xmin;
    const double height = overlay.box.ymax - overlay.box.ymin;
    if (width > widest + 1 || height > tallest + 1)
      covered.push_back({overlay, screen, "larger than its share of",
                         "(at most " + std::to_string(int(widest)) + " x " + std::to_string(int(tallest)) + ")"});
  };
  for (const Drawn_box& back : scene.notifications)
  {
    const std::string notice = back.entity.substr(0, back.entity.size() - 5);
    auto text = content.request<Image>(notice, "image");
    if (text && skip_hint(content, content.value<Component::Simple<std::string>>(notice, "notification", "")))
    {
      larger(back, screen_width / 2, screen_height / 2);
      if (Frame_harness::text_of(*text).find('\n') != std::string::npos)
        covered.push_back({back, screen, "wrapped in"});
    }
    else
      larger(back, screen_width * 3 / 4, screen_height / 2);
  }
  if (const auto bar = box_of(content, "Inventory_background", true))
    larger({"the bag's bar", *bar}, screen_width, screen_height / 4);
}

} // namespace

std::vector<Drawn_box> head_boxes(const Content& content)
{
  return scene_of(content).heads;
}

std::vector<Drawn_box> body_boxes(const Content& content)
{
  return scene_of(content).bodies;
}

std::vector<Drawn_box> object_label_boxes(const Content& content)
{
  return scene_of(content).labels;
}

std::vector<Drawn_box> speech_boxes(const Content& content)
{
  return scene_of(content).speech;
}

std::vector<Drawn_box> selector_boxes(const Content& content)
{
  return scene_of(content).selectors;
}

std::string Covered::described() const
{
  return boxed(text) + " " + how + " " + boxed(under) + (detail.empty() ? "" : " " + detail);
}

namespace
{

// A rule: its faults in a scene, added to those found.
using Rule = void (*)(const Content&, const Scene&, std::vector<Covered>&);

// The rule's faults in the frame the store holds now.
std::vector<Covered> faults_of(const Content& content, Rule rule)
{
  std::vector<Covered> covered;
  rule(content, scene_of(content), covered);
  return covered;
}

} // namespace

std::vector<Covered> faces_covered(const Content& content)
{
  return faults_of(content, faces_covered);
}

std::vector<Covered> names_covered(const Content& content)
{
  return faults_of(content, names_covered);
}

std::vector<Covered> speech_covered(const Content& content)
{
  return faults_of(content, speech_covered);
}

std::vector<Covered> scenery_covered(const Content& content)
{
  return faults_of(content, scenery_covered);
}

std::vector<Covered> selector_astray(const Content& content)
{
  return faults_of(content, selector_astray);
}

std::vector<Covered> verbs_astray(const Content& content)
{
  return faults_of(content, verbs_astray);
}

std::vector<Covered> selector_misshapen(const Content& content)
{
  return faults_of(content, selector_misshapen);
}

std::vector<Covered> selector_astray_or_misshapen(const Content& content)
{
  const Scene scene = scene_of(content);
  std::vector<Covered> covered;
  selector_astray(content, scene, covered);
  selector_misshapen(content, scene, covered);
  return covered;
}

std::vector<Covered> names_missing(const Content& content)
{
  return faults_of(content, names_missing);
}

std::vector<Covered> texts_overlapping(const Content& content)
{
  return faults_of(content, texts_overlapping);
}

std::vector<Covered> labels_split(const Content& content)
{
  return faults_of(content, labels_split);
}

std::vector<Covered> controls_cells_astray(const Content& content)
{
  return faults_of(content, controls_cells_astray);
}

std::vector<Covered> faces_and_names_covered(const Content& content)
{
  const Scene scene = scene_of(content);
  std::vector<Covered> covered;
  for (const Rule rule : std::initializer_list<Rule>{faces_covered, names_covered, speech_covered, scenery_covered,
                                                    selector_astray, selector_misshapen, verbs_astray,
                                                    texts_overlapping, names_astray, choices_of_two_sizes,
                                                    names_missing, talk_narrowed, labels_split,
                                                    controls_cells_astray, pointer_over_names,
                                                    names_over_things, notices_over_close_up, two_names,
                                                    overlays_oversized})
    rule(content, scene, covered);
  return covered;
}

} // namespace Tavlin::Test
