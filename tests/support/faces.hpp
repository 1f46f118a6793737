#pragma once

#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <optional>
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

// Where an object is drawn on the screen, as its selector and its name must
// stay by it: a room object's picture through the camera, a character's
// body and head together, a bag item's picture on the bar as it rests open.
// None for an object drawn nowhere.
std::optional<Box> object_box(const Content& content, const std::string& object);

// A thing placed where the interface must not place it: a text over a head
// or over another text; a selector or a name away from its object; a
// selector missing a verb, or opened under the pointer; a selector's verb
// under a button or past the screen's edge; dialog choices of two sizes; a
// hovered thing whose name shows nowhere.
struct Covered
{
  Drawn_box text;
  Drawn_box under;
  // How the two stand: "over", "far from", "under", "past the edge of", "of
  // another size than", "out of the shape of", "missing from", "outside",
  // "shown without", "apart from", "wrapped in", "larger than its share of".
  std::string how = "over";
  // What the boxes do not say (the sizes of two choices).
  std::string detail = "";

  // "<text> over <under>".
  std::string key() const { return text.entity + " " + how + " " + under.entity; }
  // The same with both boxes.
  std::string described() const;
};

// Each thing that the interface places where it must not, in the frame the
// store holds now: none when every rule below holds, and no object label
// shown further from its object's drawn box than one label's height, no
// two dialog choices on screen at two text sizes, no line of talk wrapped
// narrower than its interface size writes one, no label's text apart from
// its back, no cell of the controls table wrapped or astray and no overlay
// larger than its share of the screen. The walkthroughs ask it of every
// frame, the layout's generative test of every scene.
std::vector<Covered> faces_and_names_covered(const Content& content);

// An object label, a line of talk, a notification or the pad's hints over a
// face. The action selector, which the player opened to choose from, may
// stand over one, and so may the dialog choices in their band; so may a
// notification where no place on the screen keeps it clear of the faces and
// the texts.
std::vector<Covered> faces_covered(const Content& content);
// An object label over a character's body or over another object label.
std::vector<Covered> names_covered(const Content& content);
// An object label, a selector's button or verb label, a dialog choice or a
// notification over a line of talk.
std::vector<Covered> speech_covered(const Content& content);
// A code lock's result over the room's scenery: past the lock's picture, or
// left behind once the lock has closed.
std::vector<Covered> scenery_covered(const Content& content);
// The centre of the action selector opened by the pointer or a finger, or
// of a bag item's verbs, off its object's drawn box grown by one gap, or
// away from where it opened (a bag item's: above the item) brought onto
// that box and then moved by no more than brings the whole selector inside
// the screen's margin; or, while its buttons glide out, one of its buttons
// or verbs under the pointer where it opened the selector.
std::vector<Covered> selector_astray(const Content& content);
// The action selector or a bag item's verbs with a verb of it not shown,
// or a piece at rest drawn at another size than its buttons'.
std::vector<Covered> selector_misshapen(const Content& content);
// Both of the above, the astray first, from one look at the frame.
std::vector<Covered> selector_astray_or_misshapen(const Content& content);
// The room object or bag item under the pointer (mouse; idle, or the bag
// open) with its name shown nowhere: neither by it nor in the bag's
// caption, which says it where it has no room by its thing. A thing whose
// name is empty shows none.
std::vector<Covered> names_missing(const Content& content);
// Two texts of the interface over each other: names, the selector's pieces,
// lines of talk, notifications, the bag's tab and caption, dialog choices,
// the pad's hints, a lock's result.
std::vector<Covered> texts_overlapping(const Content& content);

// A label's text outside its back, shown or fading out: an exit's name
// apart from its arrow.
std::vector<Covered> labels_split(const Content& content);
// A cell of the controls table on more than one line, past the panel's
// frame, or over another cell.
std::vector<Covered> controls_cells_astray(const Content& content);

// A verb of the selector shown (or of a bag item's verbs) whose text lies
// under a button of that selector, its own included, or whose back reaches
// past the screen's edge.
std::vector<Covered> verbs_astray(const Content& content);

} // namespace Tavlin::Test
