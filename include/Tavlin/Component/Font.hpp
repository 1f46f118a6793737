#pragma once

#include <Tavlin/Component/Base.hpp>
#include <Tavlin/Third_party/SDL.hpp>

#include <string>
#include <vector>

namespace Tavlin::Component
{

// A font at one point size, shared through the platform's font cache.
class Font : public Base
{
public:
  Font(const std::string& entity, const std::string& component, const std::string& file_name,
       int size);
  std::string str_name() const override { return "Font"; }

  const Third_party::SDL::Font& core() const { return m_core; }
  // A text's width on one line, in pixels at the font's size.
  int width(const std::string& text) const { return Third_party::SDL::text_width(m_core, text); }
  // The distance between the tops of two lines in a row.
  int line_skip(bool outlined = false) const { return Third_party::SDL::line_skip(m_core, outlined); }
  // The lines of a text within a width, in pixels at the font's size: each
  // line feed starts a line (a last one ends the text), and a line too wide
  // breaks at the last space that keeps it within the width; a last line
  // of one short word (under a third of the line above) takes the word
  // before it when both fit and the line above keeps two, so that no short
  // word is left alone under a wrapped line. A word
  // wider than the width stands alone on its line; an empty line is a
  // space.
  std::vector<std::string> wrapped(const std::string& text, double width) const;

private:
  // Moves the last word of the line before a lone last word down to it,
  // as above.
  void widow_to_pair(std::vector<std::vector<std::string>>& rows, double width) const;

  Third_party::SDL::Font m_core;
};

} // namespace Tavlin::Component
