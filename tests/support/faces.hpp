#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <string>
#include <vector>

namespace Tavlin::Test
{

// A picture's rectangle on the logical screen, named after its entity.
struct Drawn_box
{
  std::string entity;
  Box box;
};

// The heads of the characters drawn in the room: each head picture's
// rectangle as drawn, whether the head is shown or the walking sheet draws
// it (its place is kept then).
std::vector<Drawn_box> head_boxes(const Content& content);

// What the interface writes over the room: the backs of the object labels
// shown and the lines of speech.
std::vector<Drawn_box> object_label_and_speech_boxes(const Content& content);

// A text over a head or over another object's label.
struct Covered
{
  Drawn_box text;
  Drawn_box under;

  // "<text> over <under>".
  std::string key() const { return text.entity + " over " + under.entity; }
  // The same with both boxes.
  std::string described() const;
};

// Each of those texts that covers a head, and each object label that
// covers another: none when every face and every name is clear.
std::vector<Covered> faces_and_names_covered(const Content& content);

} // namespace Tavlin::Test
