#include "ui/point_counts.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell of a coordinate: 2n for the pixel edge n itself, 2n + 1 for what
// lies between n and n + 1.
int cellOf(double v)
{
    const double whole = std::floor(v);
    return 2 * static_cast<int>(whole) + (v != whole ? 1 : 0);
}

}

PointCounts::PointCounts(const std::vector<QPointF>& points, QSize size)
    : columns(2 * size.width() + 1), rows(2 * size.height() + 1),
      sums(static_cast<std::size_t>(rows + 1) * (columns + 1), 0)
{
    const auto at = [this](int column, int row) -> int& {
        return sums[static_cast<std::size_t>(row) * (columns + 1) + column];
    };
    for (const QPointF& p : points)
        if (p.x() >= 0 && p.y() >= 0 && p.x() <= size.width() && p.y() <= size.height())
            ++at(cellOf(p.x()) + 1, cellOf(p.y()) + 1);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
            at(column, row) += at(column - 1, row) + at(column, row - 1) - at(column - 1, row - 1);
}

int PointCounts::within(const QRect& area) const
{
    // QRect's right edge is its left plus its width, as QRectF's is.
    if (area.width() <= 0 || area.height() <= 0)
        return 0;
    const int left = std::max(0, 2 * area.x()), right = std::min(columns - 1, 2 * (area.x() + area.width()));
    const int top = std::max(0, 2 * area.y()), bottom = std::min(rows - 1, 2 * (area.y() + area.height()));
    if (left > right || top > bottom)
        return 0;
    return before(right + 1, bottom + 1) - before(left, bottom + 1) - before(right + 1, top) + before(left, top);
}
