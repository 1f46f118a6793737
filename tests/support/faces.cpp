#include "support/faces.hpp"

#include "support/frame_harness.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/types.hpp>

#include <algorithm>
#include <iterator>
#include <optional>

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

std::string boxed(const Drawn_box& drawn)
{
  const Box& b = drawn.box;
  return drawn.entity + " (" + std::to_string(int(b.xmin)) + ", " + std::to_string(int(b.ymin)) + " to "
         + std::to_string(int(b.xmax)) + ", " + std::to_string(int(b.ymax)) + ")";
}

} // namespace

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
  // A code's result shown, and the picture of the lock it answers.
  std::optional<Drawn_box> result;
  std::optional<Drawn_box> lock;
};

// A character drawn in the room has a head named after it, and another part
// after its picture: the head's and the body's rectangles, whether shown or
// not (a walking sheet may draw them).
void add_character(const Content& content, const std::string& head, Scene& scene)
{
  const std::string character = head.substr(0, head.size() - 5);
  auto body = Component::cast<Image>(content.request<Component::Base>(character + "_body", "image"));
  if (!body || !body->on() || !content.request<Component::Base>(character, "name"))
    return;
  if (const auto box = box_of(content, head, false))
    scene.heads.push_back({character, *box});
  if (const auto box = box_of(content, character + "_body", false))
    scene.bodies.push_back({character + "_body", *box});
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
    if (!label && !speech && !selector && !choice && !result)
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
      scene.choices.push_back({entity, *box});
    if (result)
      scene.result = Drawn_box{entity, *box};
  }
  if (auto window = content.request<Component::Image>("Game", "window"); window && scene.result)
    if (const auto box = box_of(content, window->entity(), false))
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

void faces_covered(const Scene& scene, std::vector<Covered>& covered)
{
  over(scene.labels, scene.heads, covered);
  over(scene.speech, scene.heads, covered);
  over(scene.selectors, scene.heads, covered);
  over(scene.choices, scene.heads, covered);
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

void speech_covered(const Scene& scene, std::vector<Covered>& covered)
{
  over(scene.labels, scene.speech, covered);
  over(scene.selectors, scene.speech, covered);
}

// A lock's result that reaches past the lock's picture, over the room.
void scenery_covered(const Scene& scene, std::vector<Covered>& covered)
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
  return boxed(text) + " over " + boxed(under);
}

std::vector<Covered> faces_covered(const Content& content)
{
  std::vector<Covered> covered;
  faces_covered(scene_of(content), covered);
  return covered;
}

std::vector<Covered> names_covered(const Content& content)
{
  std::vector<Covered> covered;
  names_covered(content, scene_of(content), covered);
  return covered;
}

std::vector<Covered> speech_covered(const Content& content)
{
  std::vector<Covered> covered;
  speech_covered(scene_of(content), covered);
  return covered;
}

std::vector<Covered> scenery_covered(const Content& content)
{
  std::vector<Covered> covered;
  scenery_covered(scene_of(content), covered);
  return covered;
}

std::vector<Covered> faces_and_names_covered(const Content& content)
{
  const Scene scene = scene_of(content);
  std::vector<Covered> covered;
  faces_covered(scene, covered);
  names_covered(content, scene, covered);
  speech_covered(scene, covered);
  scenery_covered(scene, covered);
  return covered;
}

} // namespace Tavlin::Test
