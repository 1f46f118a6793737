// Fitting the texts of a panel to the room they have: one size for the
// whole panel, lines wrapped at spaces, and "…" only where nothing else
// helps.
#include <Tavlin/System/Menu.hpp>

#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Game_observer.hpp>
#include <Tavlin/Utils/string.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace Tavlin::System
{

using Image = Component::Image;

namespace
{
// A text shrinks no further than this share of its scale before it is cut.
constexpr double smallest_share = 0.7;
// Steps of the search for the largest share: finer than a pixel of any row.
constexpr int share_steps = 12;
const std::string ellipsis = "\u2026";

// The lines of a text within a width, and whether every one keeps to it.
struct Wrapped
{
  std::vector<std::string> lines;
  bool within = true;
};

Wrapped wrap(const Component::Font& font, const std::string& text, double width)
{
  Wrapped wrapped{font.wrapped(text, width)};
  for (const std::string& line : wrapped.lines)
    wrapped.within = wrapped.within && font.width(line) <= width;
  return wrapped;
}

// The longest beginning of the text that fits the width with its "…",
// after a whole character; the text itself when it fits.
std::string cut(const Component::Font& font, const std::string& text, double width)
{
  if (font.width(text) <= width)
    return text;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      starts.push_back(i);
  auto shortened = [&](std::size_t count) {
    std::string kept = text.substr(0, count == starts.size() ? text.size() : starts[count]);
    while (!kept.empty() && kept.back() == ' ')
      kept.pop_back();
    return kept + ellipsis;
  };
  std::size_t low = 0;
  std::size_t high = starts.size();
  while (low + 1 < high)
  {
    const std::size_t middle = (low + high) / 2;
    if (font.width(shortened(middle)) <= width)
      low = middle;
    else
      high = middle;
  }
  return shortened(low);
}

double line_height(const Menu::Fit& text, double share)
{
  return text.font->line_skip() * text.scale * share;
}

double width_at(const Menu::Fit& text, double share)
{
  return text.room / (text.scale * share);
}

bool row_fits(const Menu::Fit_row& row, double share)
{
  double height = 0;
  for (const Menu::Fit& text : row.texts)
  {
    const Wrapped wrapped = wrap(*text.font, text.text, width_at(text, share));
    if (!wrapped.within || wrapped.lines.size() > text.lines)
      return false;
    height += double(wrapped.lines.size()) * line_height(text, share);
  }
  return row.height <= 0 || height <= row.height;
}
} // namespace

double Menu::fitting_share(const std::vector<Fit_row>& rows)
{
  auto all_fit = [&](double share) {
    return std::all_of(rows.begin(), rows.end(),
                       [&](const Fit_row& row) { return row_fits(row, share); });
  };
  if (all_fit(1))
    return 1;
  if (!all_fit(smallest_share))
    return smallest_share;
  // Fewer lines and less height as the share goes down: the first share
  // that fits, searched between the two.
  double low = smallest_share;
  double high = 1;
  for (int step = 0; step < share_steps; ++step)
  {
    const double middle = (low + high) / 2;
    (all_fit(middle) ? low : high) = middle;
  }
  return low;
}

double Menu::whole_lines_share(const Fit& text, double share)
{
  for (const std::string& line : split(text.text, '\n'))
  {
    const double width = text.font->width(line) * text.scale;
    if (width > 0 && width * smallest_share <= text.room)
      // A hair under the exact share, so that rounding never wraps it.
      share = std::min(share, text.room / width * (1 - 1e-9));
  }
  return share;
}

std::vector<std::vector<std::string>> Menu::fitted_lines(const Fit_row& row, double share,
                                                       Game_observer* observer)
{
  std::vector<std::vector<std::string>> fitted;
  // The height left to a text once each later text has kept one line.
  double height = row.height;
  for (const Fit& text : row.texts)
    height -= line_height(text, share);
  for (const Fit& text : row.texts)
  {
    std::size_t most = text.lines;
    if (row.height > 0)
    {
      height += line_height(text, share);
      const auto room = std::size_t(std::floor(height / line_height(text, share) + 1e-9));
      most = std::clamp<std::size_t>(room, 1, most);
    }
    const double width = width_at(text, share);
    const std::vector<std::string> wrapped = wrap(*text.font, text.text, width).lines;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < wrapped.size(); ++i)
    {
      // The last line it may have takes the rest, cut to the width; so does
      // a word too wide for any line.
      if (lines.size() + 1 == most || text.font->width(wrapped[i]) > width)
      {
        const std::string rest = joined(std::span(wrapped).subspan(i), " ");
        lines.push_back(cut(*text.font, rest, width));
        if (observer != nullptr && lines.back() != rest)
          observer->text_cut(text.text, (text.font->width(rest) - width) * text.scale * share);
        break;
      }
      lines.push_back(wrapped[i]);
    }
    if (row.height > 0)
      height -= double(lines.size()) * line_height(text, share);
    fitted.push_back(lines);
  }
  return fitted;
}

std::shared_ptr<Image> Menu::fitted_text(const std::string& entity, const Fit_row& row,
                                         double share, Game_observer* observer)
{
  std::vector<std::string> lines;
  for (const std::vector<std::string>& text : fitted_lines(row, share, observer))
    lines.insert(lines.end(), text.begin(), text.end());
  const Fit& first = row.texts.front();
  auto image = std::make_shared<Image>(entity, "image", *first.font, "FFFFFF", joined(lines, "\n"),
                                       false);
  // A "…" alone wider than the room still keeps to it.
  image->set_scale(std::min(first.scale * share, first.room / std::max(1, image->width())));
  return image;
}

std::shared_ptr<Image> Menu::fitted_text(const std::string& entity, const Fit_row& row,
                                         Game_observer* observer)
{
  return fitted_text(entity, row, fitting_share({row}), observer);
}

} // namespace Tavlin::System
