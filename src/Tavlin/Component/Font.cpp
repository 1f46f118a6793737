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

namespace
{
// A paragraph's words, its runs of spaces dropped.
std::vector<std::string> words_of(const std::string& paragraph)
{
  std::vector<std::string> words;
  for (std::string& word : split(paragraph, ' '))
    if (!word.empty())
      words.push_back(std::move(word));
  return words;
}
} // namespace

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
    // Each line as many words as fit, the word that does not start the next.
    std::vector<std::vector<std::string>> rows(1);
    for (std::string& word : words_of(paragraph))
    {
      if (!rows.back().empty() && this->width(joined(rows.back(), " ") + " " + word) > width)
        rows.emplace_back();
      rows.back().push_back(std::move(word));
    }
    widow_to_pair(rows, width);
    for (const auto& row : rows)
      lines.push_back(row.empty() ? " " : joined(row, " "));
  }
  return lines;
}

void Font::widow_to_pair(std::vector<std::vector<std::string>>& rows, double width) const
{
  if (rows.size() < 2 || rows.back().size() != 1)
    return;
  auto& before = rows[rows.size() - 2];
  // A word a third as wide as the line above or more is no stray end.
  if (before.size() < 3 || 3 * this->width(rows.back().front()) >= this->width(joined(before, " ")))
    return;
  const std::string pair = before.back() + " " + rows.back().front();
  if (this->width(pair) > width)
    return;
  rows.back().insert(rows.back().begin(), std::move(before.back()));
  before.pop_back();
}

} // namespace Tavlin::Component
