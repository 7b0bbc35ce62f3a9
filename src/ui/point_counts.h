#pragma once

#include <vector>

#include <QPointF>
#include <QRect>
#include <QSize>

// How many of a fixed set of points lie in a rectangle of whole pixels, edges
// included, answered at once however many the points are: on a diagram of a
// million points, a slider's frame asks four times where the legend hides the
// fewest. The counts are summed over every rectangle from the top left, on
// cells of half a pixel, so that a point on a pixel's edge has a cell of its
// own and an edge of the rectangle counts it exactly as QRectF::contains would.
class PointCounts {
public:
    // size: the area, from (0, 0), in which points are counted; points outside
    // it, and those not finite, are left out.
    PointCounts(const std::vector<QPointF>& points, QSize size);

    // The points within the rectangle; of the rectangle only what lies inside
    // the area counts.
    int within(const QRect& area) const;

private:
    // The points in the cells left of `column` and above `row`.
    int before(int column, int row) const { return sums[static_cast<std::size_t>(row) * (columns + 1) + column]; }

    int columns, rows;  // cells
    std::vector<int> sums;  // (rows + 1) × (columns + 1)
};
