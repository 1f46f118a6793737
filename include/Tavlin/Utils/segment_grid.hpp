#pragma once

#include <Tavlin/Utils/geometry.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace Tavlin
{

// Segments filed by the cells of a square grid that they pass through, so
// that the segments another one may cross are looked up by the cells it
// passes through instead of all being scanned. A segment is filed under
// every cell it comes within half a pixel of, and a query visits every such
// cell of its own: two segments that touch share a cell.
class Segment_grid
{
public:
  Segment_grid() = default;
  // The segments filed by their place in the list, in cells of the side.
  Segment_grid(std::span<const Segment> segments, double cell)
    : m_cell(cell)
    , m_per_pixel(1 / cell)
  {
    if (segments.empty())
      return;
    Box bounds{segments[0].source().x(), segments[0].source().y(), segments[0].source().x(),
               segments[0].source().y()};
    for (const Segment& segment : segments)
      for (const Point& p : {segment.source(), segment.target()})
        bounds = Box{std::min(bounds.xmin, p.x()), std::min(bounds.ymin, p.y()), std::max(bounds.xmax, p.x()),
                     std::max(bounds.ymax, p.y())};
    m_origin = Point(bounds.xmin - margin, bounds.ymin - margin);
    m_columns = int((bounds.xmax + margin - m_origin.x()) / m_cell) + 1;
    m_rows = int((bounds.ymax + margin - m_origin.y()) / m_cell) + 1;

    // Counted first, then filed: one list for every cell.
    std::vector<std::uint32_t> counts(std::size_t(m_columns) * std::size_t(m_rows) + 1, 0);
    for (const Segment& segment : segments)
      cells_along(segment, [&](std::size_t cell) {
        ++counts[cell + 1];
        return false;
      });
    for (std::size_t k = 1; k < counts.size(); ++k)
      counts[k] += counts[k - 1];
    m_first = counts;
    m_filed.resize(counts.back());
    for (std::uint32_t i = 0; i < segments.size(); ++i)
      cells_along(segments[i], [&](std::size_t cell) {
        m_filed[counts[cell]++] = i;
        return false;
      });
  }

  // Calls visit with the place of every segment filed in a cell that the
  // segment passes through (a segment filed in several such cells, once
  // for each) until one call answers true; whether one did.
  template <typename Visit>
  bool any_along(const Segment& segment, Visit visit) const
  {
    if (m_filed.empty())
      return false;
    return cells_along(segment, [&](std::size_t cell) {
      for (std::uint32_t k = m_first[cell]; k < m_first[cell + 1]; ++k)
        if (visit(m_filed[k]))
          return true;
      return false;
    });
  }

private:
  // How near a cell a segment comes to be filed there: rounding at a
  // cell's edge never loses a crossing.
  static constexpr double margin = 0.5;

  // Each row of cells the segment crosses, and in it the columns its part
  // in that row spans, each grown by the margin: the cells are handed to
  // the callback until it answers true, from the segment's source on, so
  // that what stops a segment near its source is met first.
  template <typename Cell>
  bool cells_along(const Segment& segment, Cell cell) const
  {
    const Point& a = segment.source();
    const Point& b = segment.target();
    const double ylow = std::min(a.y(), b.y());
    const double yhigh = std::max(a.y(), b.y());
    const int down = a.y() <= b.y() ? 1 : -1;
    const int right = a.x() <= b.x() ? 1 : -1;
    const int first_row = row(a.y() - down * margin);
    const int last_row = row(b.y() + down * margin);
    for (int r = first_row;; r += down)
    {
      const double top = std::max(ylow, m_origin.y() + r * m_cell - margin);
      const double bottom = std::min(yhigh, m_origin.y() + (r + 1) * m_cell + margin);
      double xlow = std::min(a.x(), b.x());
      double xhigh = std::max(a.x(), b.x());
      if (a.y() != b.y())
      {
        const double x_top = a.x() + (b.x() - a.x()) * (top - a.y()) / (b.y() - a.y());
        const double x_bottom = a.x() + (b.x() - a.x()) * (bottom - a.y()) / (b.y() - a.y());
        xlow = std::max(xlow, std::min(x_top, x_bottom));
        xhigh = std::min(xhigh, std::max(x_top, x_bottom));
      }
      const int first_column = column(right > 0 ? xlow - margin : xhigh + margin);
      const int last_column = column(right > 0 ? xhigh + margin : xlow - margin);
      const std::size_t start = std::size_t(r) * std::size_t(m_columns);
      for (int c = first_column;; c += right)
      {
        if (cell(start + std::size_t(c)))
          return true;
        if (c == last_column)
          break;
      }
      if (r == last_row)
        return false;
    }
  }

  // Below the first row or column, the first; past the last, the last.
  int row(double y) const { return place(y - m_origin.y(), m_rows); }
  int column(double x) const { return place(x - m_origin.x(), m_columns); }
  int place(double offset, int count) const
  {
    const double cells = offset * m_per_pixel;
    return cells < 0 ? 0 : cells >= count ? count - 1 : int(cells);
  }

  double m_cell = 1;
  double m_per_pixel = 1;
  Point m_origin;
  int m_columns = 0;
  int m_rows = 0;
  // The places of the segments of cell k are m_filed[m_first[k]] to
  // m_filed[m_first[k + 1]] excluded.
  std::vector<std::uint32_t> m_first;
  std::vector<std::uint32_t> m_filed;
};

} // namespace Tavlin
