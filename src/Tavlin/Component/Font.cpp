#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Utils/string.hpp>

namespace Tavlin::Component
{

Font::Font(const std::string& entity, const std::string& component, const std::string& file_name,
           int size)
  : Base(entity, component)
  , m_core(Third_party::SDL::load_font(file_name, size))
{
}

std::vector<std::string> Font::wrapped(const std::string& text, double width) const
{
  std::vector<std::string> lines;
  std::vector<std::string> paragraphs = split(text, '\n');
  if (paragraphs.size() > 1 && paragraphs.back().empty())
    paragraphs.pop_back();
  for (const std::string& paragraph : paragraphs)
  {
    // A line that fits stays as it is written.
    if (!paragraph.empty() && this->width(paragraph) <= width)
    {
      lines.push_back(paragraph);
      continue;
    }
    std::string line;
    for (const std::string& word : split(paragraph, ' '))
    {
      if (word.empty())
        continue;
      const std::string longer = line.empty() ? word : line + " " + word;
      if (line.empty() || this->width(longer) <= width)
      {
        line = longer;
        continue;
      }
      lines.push_back(line);
      line = word;
    }
    lines.push_back(line.empty() ? " " : line);
  }
  return lines;
}

} // namespace Tavlin::Component
