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

// Their whole bodies, named <character>_body.
std::vector<Drawn_box> body_boxes(const Content& content);

// The backs of the object labels shown.
std::vector<Drawn_box> object_label_boxes(const Content& content);

// The lines of talk shown.
std::vector<Drawn_box> speech_boxes(const Content& content);

// The action selector's buttons and verb labels shown (the gamepad's hints
// included), each by its back.
std::vector<Drawn_box> selector_boxes(const Content& content);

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

// Each pair that the interface must keep apart and does not, in the frame
// the store holds now: none when every face and every name is clear. The
// rules below, together.
std::vector<Covered> faces_and_names_covered(const Content& content);

// An object label, a line of talk, a selector's button or verb label or a
// dialog choice over a face.
std::vector<Covered> faces_covered(const Content& content);
// An object label over a character's body or over another object label.
std::vector<Covered> names_covered(const Content& content);
// An object label or a selector's button or verb label over a line of talk.
std::vector<Covered> speech_covered(const Content& content);
// A code lock's result over the room's scenery: past the lock's picture.
std::vector<Covered> scenery_covered(const Content& content);

} // namespace Tavlin::Test
