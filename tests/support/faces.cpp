#include "support/faces.hpp"

#include "support/frame_harness.hpp"

#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>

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

std::vector<Drawn_box> head_boxes(const Content& content)
{
  std::vector<Drawn_box> heads;
  for (const auto& handle : content.snapshot("image"))
  {
    const std::string& entity = handle->entity();
    if (!entity.ends_with("_head"))
      continue;
    const std::string character = entity.substr(0, entity.size() - 5);
    auto body = Component::cast<Image>(content.request<Component::Base>(character + "_body", "image"));
    if (!body || !body->on() || !content.request<Component::Base>(character, "name"))
      continue;
    if (const auto box = box_of(content, entity, false))
      heads.push_back({character, *box});
  }
  return heads;
}

std::vector<Drawn_box> object_label_and_speech_boxes(const Content& content)
{
  std::vector<Drawn_box> texts;
  for (const auto& handle : content.snapshot("image"))
  {
    const std::string& entity = handle->entity();
    const bool speech = entity.starts_with("Comment_");
    const bool label = entity.ends_with("_label_back")
                       && content.request<Component::Base>(entity.substr(0, entity.size() - 11), "name");
    if (!speech && !label)
      continue;
    if (const auto box = box_of(content, entity, true))
      texts.push_back({entity, *box});
  }
  return texts;
}

std::string Covered::described() const
{
  return boxed(text) + " over " + boxed(under);
}

std::vector<Covered> faces_and_names_covered(const Content& content)
{
  std::vector<Covered> covered;
  const auto heads = head_boxes(content);
  const auto texts = object_label_and_speech_boxes(content);
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    for (const Drawn_box& head : heads)
      if (overlap(texts[i].box, head.box))
        covered.push_back({texts[i], head});
    if (texts[i].entity.starts_with("Comment_"))
      continue;
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (!texts[j].entity.starts_with("Comment_") && overlap(texts[i].box, texts[j].box))
        covered.push_back({texts[i], texts[j]});
  }
  return covered;
}

} // namespace Tavlin::Test
