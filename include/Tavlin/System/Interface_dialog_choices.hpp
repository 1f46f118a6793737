#pragma once

// The dialog's choices: one band along the screen's bottom, in one column
// read down, at the interface size's text size (at most Large's): the same
// place and arrangement from a talk's first offer to its last. The band
// stands below the faces of those in the room as the talk begins, as tall
// as that leaves it at most (or the screen's lowest sixth, where a face
// stands lower): choices too many for it scroll in it, a choice too tall for
// it is written smaller, and the talk's later offers no larger. The texts
// placed after it keep off it.

#include <Tavlin/System/Interface_part.hpp>
#include <Tavlin/Utils/geometry.hpp>

#include <cstddef>
#include <memory>
#include <span>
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
const std::string& choice_line(std::size_t n, const char* version);

// The tallest the choices' band stands below these faces at the interface's
// scale: its top a gap below the lowest face's bottom, within the band's
// least and tallest.
double choice_band_room(std::span<const Box> faces, double scale);

class Dialog_choices final : public Interface_part
{
public:
  using Interface_part::Interface_part;
  // The choices offered made (on one line each; the layout wraps them),
  // made anew after a clean or a new language or size, shown while the
  // dialog is on top; the player's scrolls noted for the layout.
  void update(bool relaid) override;
  void place(Layout_pass& pass) override;

private:
  // The band made this tall.
  std::shared_ptr<Component::Image> size_band(int height);
  // The room of the talk's band decided from the faces the layout keeps off,
  // once a talk.
  void decide_room(const Layout_pass& pass);
  // Choice n's lines, white and in the player's colour, saying the text
  // (its lines apart) at this scale.
  void make_choice(std::size_t n, const std::string& text, double scale);
  // The choices offered made again at the interface size's text size (at
  // most Large's), wrapped to the band's one column; whether they scroll in it.
  void arrange();
  // Which of the scrolling choices show in a band of this room: from the
  // first the player scrolled to, the pad's lit one among them.
  void scroll(double room);
  // The choices and the scroll marks shown or hidden: all hidden unless the
  // dialog is on top; the lit one in the player's colour; those scrolled
  // out of the band and a mark with nothing its way hidden.
  void show(bool on_top);
  // Whether choice n shows now.
  bool shows(std::size_t n) const { return !m_scroll || (n >= m_first && n < m_first + m_shown); }

  // The band the choices were arranged for, each choice's height
  // (scratch), and whether they scroll.
  std::weak_ptr<Component::Image> m_band;
  std::vector<double> m_heights;
  bool m_scroll = false;
  // The tallest the band stands in this talk, decided as it begins (0: not
  // yet), and the scale its choices were last written at in it: a later
  // offer is never written larger.
  double m_room = 0;
  double m_talk_scale = 0;
  // Where they scroll: the first shown, how many are, and the scrolls
  // asked for since the last frame (earlier less than 0).
  std::size_t m_first = 0;
  std::size_t m_shown = 0;
  int m_scrolls = 0;
};

} // namespace Tavlin::System
