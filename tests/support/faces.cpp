#include "support/faces.hpp"

#include "support/frame_harness.hpp"

#include <Tavlin/Component/GUI_animation.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>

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

bool is_object_label(const Content& content, const std::string& entity)
{
  return entity.ends_with("_label_back")
         && content.request<Component::Base>(entity.substr(0, entity.size() - 11), "name");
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
  // A code's result shown, and the picture of the lock it answers.
  std::optional<Drawn_box> result;
  std::optional<Drawn_box> lock;
};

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
  auto in_sight = [&](std::vector<Drawn_box>& boxes, const std::string& entity, std::optional<Box> box) {
    if (box && bar)
      box->ymax = std::min(box->ymax, bar->value().y());
    if (box && box->ymax > box->ymin)
      boxes.push_back({entity, *box});
  };
  in_sight(scene.heads, character, box_of(content, head, false));
  in_sight(scene.bodies, character + "_body", box_of(content, character + "_body", false));
}

Scene scene_of(const Content& content)
{
  Scene scene;
  for (const auto& handle : content.snapshot("image"))
  {
    const std::string& entity = handle->entity();
    if (entity.ends_with("_head"))
      add_character(content, entity, scene);
    const bool label = is_object_label(content, entity);
    const bool speech = entity.starts_with("Comment_");
    const bool selector = entity.ends_with("_button_back") || (entity.ends_with("_label_back") && !label);
    const bool choice = entity.starts_with("Dialog_choice_") && entity != "Dialog_choice_background";
    const bool result = entity == "Code_result";
    const bool notification = entity.starts_with("Notification_") && entity.ends_with("_back");
    if (!label && !speech && !selector && !choice && !result && !notification)
      continue;
    const auto box = box_of(content, entity, true);
    if (!box)
      continue;
    if (label)
      scene.labels.push_back({entity, *box});
    if (speech)
      scene.speech.push_back({entity, *box});
    if (selector)
      scene.selectors.push_back({entity, *box});
    if (choice)
    {
      scene.choices.push_back({entity, *box});
      scene.choice_scales.push_back(Component::cast<Image>(handle)->scale());
    }
    if (notification)
      scene.notifications.push_back({entity, *box});
    if (result)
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
  return !target.empty() && piece.starts_with(target + "_") && piece.ends_with("_button_back");
}

void faces_covered(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  over(scene.labels, scene.heads, covered);
  over(scene.speech, scene.heads, covered);
  over(scene.choices, scene.heads, covered);
  over(scene.notifications, scene.heads, covered);
  // A selector may hold its buttons over a face where it must (where no
  // place on its object keeps them off: selector_astray says), never its
  // verbs.
  const std::string target = selector_target(content);
  for (const Drawn_box& piece : scene.selectors)
    for (const Drawn_box& head : scene.heads)
      if (overlap(piece.box, head.box) && !button_of(piece.entity, target))
        covered.push_back({piece, head});
}

void names_covered(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  const auto& labels = scene.labels;
  // The labels of the room's objects, not those of the bag's items on the bar.
  std::vector<Drawn_box> room_labels;
  std::copy_if(labels.begin(), labels.end(), std::back_inserter(room_labels), [&](const Drawn_box& label) {
    const std::string object = label.entity.substr(0, label.entity.size() - 11);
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

// Where on one axis a selector's centre belongs: on its object's span, as
// far as the screen lets its buttons stand (lo to hi); the end of that room
// nearest the object where the object lies beyond it.
std::pair<double, double> centre_span(double object_lo, double object_hi, double lo, double hi)
{
  if (lo > hi)
    return {object_lo, object_hi};
  if (object_hi < lo)
    return {lo, lo};
  if (object_lo > hi)
    return {hi, hi};
  return {std::max(object_lo, lo), std::min(object_hi, hi)};
}

double beyond(double x, const std::pair<double, double>& span)
{
  return std::max({span.first - x, x - span.second, 0.0});
}

// Whether the buttons, moved by the vector, keep clear of every face and
// line of talk by the room given.
bool buttons_clear(const std::vector<Box>& buttons, const Vector& by, double room, const Scene& scene)
{
  for (const Box& button : buttons)
  {
    const Box at = grown(Box{button.xmin + by.x(), button.ymin + by.y(), button.xmax + by.x(), button.ymax + by.y()}, room);
    for (const auto* obstacles : {&scene.heads, &scene.speech})
      for (const Drawn_box& obstacle : *obstacles)
        if (overlap(at, obstacle.box))
          return false;
  }
  return true;
}

// The selector's centre keeps on its object's box grown by one gap, its
// buttons off every face. The screen comes first: by its edge the buttons
// stay on it, the centre as near its object as that allows. Where no place
// on its object keeps the buttons off every face and line of talk, they may
// stand over one; the centre never leaves its object.
void selector_astray(const Content& content, const Scene& scene, std::vector<Covered>& covered)
{
  // The pad's selector opens at its object's label point, not where a
  // pointer chose it.
  const std::string target = selector_target(content);
  const bool pad = content.get<Component::Status>(GAME_STATUS)->value() == Status::action
                   && input_mode(content) == Input_mode::gamepad;
  auto at = content.request<Component::Position>("Action_selector", "position");
  if (target.empty() || pad || !at)
    return;
  const auto box = object_box(content, target);
  if (!box)
    return;
  const double s = System::interface_scale(content);
  const double gap = System::clear_gap * s;
  // A button sways a wriggle about its place.
  const double slack = 2 * System::wriggle_amplitude * s + 1;
  const Box object = grown(*box, gap);
  const Point c = at->value();
  // Its buttons where they rest: none while they glide out from the centre.
  std::vector<Box> buttons;
  for (const Drawn_box& piece : scene.selectors)
    if (button_of(piece.entity, target))
    {
      const std::string button = piece.entity.substr(0, piece.entity.size() - 5);
      if (Component::cast<Component::GUI_position_animation>(content.request<Component::Base>(button, "animation")))
        return;
      buttons.push_back(piece.box);
    }
  if (buttons.empty())
    return;
  Box all = buttons.front();
  for (const Box& button : buttons)
    all = joined(all, button);
  const double m = System::screen_margin;
  const auto x = centre_span(object.xmin, object.xmax, m + c.x() - all.xmin, System::screen_width - m - (all.xmax - c.x()));
  const auto y = centre_span(object.ymin, object.ymax, m + c.y() - all.ymin, System::screen_height - m - (all.ymax - c.y()));
  const bool on_it = beyond(c.x(), x) <= slack && beyond(c.y(), y) <= slack;
  const Covered off{{"Action_selector", c.box()}, {target + " grown by a gap", object}, "off"};
  if (!on_it)
  {
    covered.push_back(off);
    return;
  }
  // Its buttons over a face: only where no place on it keeps them clear of
  // every face and line (by the gap, wherever their sway takes them).
  const auto face = std::find_if(scene.heads.begin(), scene.heads.end(), [&](const Drawn_box& head) {
    return std::any_of(buttons.begin(), buttons.end(), [&](const Box& b) { return overlap(b, head.box); });
  });
  if (face == scene.heads.end())
    return;
  const double step = 4;
  for (double px = x.first; px <= x.second + 1e-9; px += step)
    for (double py = y.first; py <= y.second + 1e-9; py += step)
      if (buttons_clear(buttons, Vector(c, Point(px, py)), gap + slack, scene))
      {
        covered.push_back({{"Action_selector's buttons", all}, *face, "over"});
        covered.back().detail = "(its object has a clear place)";
        return;
      }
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
    const std::string object = label.entity.substr(0, label.entity.size() - 11);
    // A name wider than its object may stand beside the pointer on it: what
    // matters is that some of it lies within reach.
    if (const auto box = object_box(content, object); box && !touches(label.box, grown(*box, reach)))
      covered.push_back({label, {object + " grown by a label's height", grown(*box, reach)}, "far from"});
  }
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

std::vector<Covered> faces_and_names_covered(const Content& content)
{
  const Scene scene = scene_of(content);
  std::vector<Covered> covered;
  for (const Rule rule : std::initializer_list<Rule>{faces_covered, names_covered, speech_covered, scenery_covered,
                                                    selector_astray, verbs_astray, names_astray,
                                                    choices_of_two_sizes})
    rule(content, scene, covered);
  return covered;
}

} // namespace Tavlin::Test
