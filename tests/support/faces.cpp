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

// The part of every character drawn in the room: a head named after the
// character, another part after its picture.
std::vector<Drawn_box> character_parts(const Content& content, const std::string& part)
{
  std::vector<Drawn_box> parts;
  for (const auto& handle : content.snapshot("image"))
  {
    const std::string& entity = handle->entity();
    if (!entity.ends_with("_head"))
      continue;
    const std::string character = entity.substr(0, entity.size() - 5);
    auto body = Component::cast<Image>(content.request<Component::Base>(character + "_body", "image"));
    if (!body || !body->on() || !content.request<Component::Base>(character, "name"))
      continue;
    if (const auto box = box_of(content, character + part, false))
      parts.push_back({part == "_head" ? character : character + part, *box});
  }
  return parts;
}

bool is_object_label(const Content& content, const std::string& entity)
{
  return entity.ends_with("_label_back")
         && content.request<Component::Base>(entity.substr(0, entity.size() - 11), "name");
}

std::vector<Drawn_box> shown(const Content& content, bool (*wanted)(const Content&, const std::string&))
{
  std::vector<Drawn_box> boxes;
  for (const auto& handle : content.snapshot("image"))
    if (wanted(content, handle->entity()))
      if (const auto box = box_of(content, handle->entity(), true))
        boxes.push_back({handle->entity(), *box});
  return boxes;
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

} // namespace

std::vector<Drawn_box> head_boxes(const Content& content)
{
  return character_parts(content, "_head");
}

std::vector<Drawn_box> body_boxes(const Content& content)
{
  return character_parts(content, "_body");
}

std::vector<Drawn_box> object_label_boxes(const Content& content)
{
  return shown(content, is_object_label);
}

std::vector<Drawn_box> speech_boxes(const Content& content)
{
  return shown(content, [](const Content&, const std::string& entity) { return entity.starts_with("Comment_"); });
}

std::vector<Drawn_box> selector_boxes(const Content& content)
{
  return shown(content, [](const Content& c, const std::string& entity) {
    return entity.ends_with("_button_back") || (entity.ends_with("_label_back") && !is_object_label(c, entity));
  });
}

std::string Covered::described() const
{
  return boxed(text) + " over " + boxed(under);
}

std::vector<Covered> faces_covered(const Content& content)
{
  std::vector<Covered> covered;
  const auto heads = head_boxes(content);
  over(object_label_boxes(content), heads, covered);
  over(speech_boxes(content), heads, covered);
  over(selector_boxes(content), heads, covered);
  return covered;
}

std::vector<Covered> names_covered(const Content& content)
{
  std::vector<Covered> covered;
  const auto labels = object_label_boxes(content);
  // The labels of the room's objects, not those of the bag's items on the bar.
  std::vector<Drawn_box> room_labels;
  std::copy_if(labels.begin(), labels.end(), std::back_inserter(room_labels), [&](const Drawn_box& label) {
    const std::string object = label.entity.substr(0, label.entity.size() - 11);
    return !content.value<Component::Simple<std::string>>(object, "state", "").starts_with("inventory");
  });
  over(room_labels, body_boxes(content), covered);
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      if (overlap(labels[i].box, labels[j].box))
        covered.push_back({labels[i], labels[j]});
  return covered;
}

std::vector<Covered> speech_covered(const Content& content)
{
  std::vector<Covered> covered;
  over(object_label_boxes(content), speech_boxes(content), covered);
  return covered;
}

std::vector<Covered> faces_and_names_covered(const Content& content)
{
  std::vector<Covered> covered = faces_covered(content);
  for (auto* rule : {names_covered, speech_covered})
  {
    auto more = rule(content);
    covered.insert(covered.end(), more.begin(), more.end());
  }
  return covered;
}

} // namespace Tavlin::Test
