#pragma once

// What the dialog choices' step of the layout keeps from one frame to the
// next.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Tavlin::Component
{
class Image;
}

namespace Tavlin::System
{

// The entity of a dialog choice's line (version "_off" or "_on"), in a
// buffer kept for its room: valid until the next call.
inline const std::string& choice_line(std::size_t n, const char* version)
{
  static thread_local std::string name;
  name.assign("Dialog_choice_").append(std::to_string(n)).append(version);
  return name;
}

// The marks beside dialog choices that scroll, saying that more lie
// earlier (up) or later.
struct Scroll_mark
{
  const char* entity;
  bool up;
};
inline constexpr Scroll_mark scroll_marks[] = {{"Dialog_scroll_up", true}, {"Dialog_scroll_down", false}};

// The choices stand in one band along the screen's bottom, in one column
// read down, at the interface size's text size (at most Large's): the same
// place and arrangement from a talk's first offer to its last and in every
// talk.
// Choices too many for the band's greatest height scroll in it.
struct Choices_layout
{
  // The band the choices were arranged for, each choice's height
  // (scratch), and whether they scroll.
  std::weak_ptr<Component::Image> band;
  std::vector<double> heights;
  bool scroll = false;
  // Where they scroll: the first shown, how many are, and the scrolls
  // asked for since the last frame (earlier less than 0).
  std::size_t first = 0;
  std::size_t shown = 0;
  int scrolls = 0;
  // Whether choice n shows now.
  bool shows(std::size_t n) const { return !scroll || (n >= first && n < first + shown); }
};

} // namespace Tavlin::System
