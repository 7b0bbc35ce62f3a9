// Counting points in a rectangle at once: each answer as counting them one
// by one with QRectF::contains gives, for points on pixel edges, between
// them, on the rectangle's edges, outside the area and not finite.

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <QtTest>

#include "ui/point_counts.h"

class PointCountsTest : public QObject {
    Q_OBJECT

private slots:
    void countsAsContainsDoes()
    {
        const QSize size(40, 30);
        std::mt19937 random(7);
        // Whole and half pixels, and anywhere, a little beyond the area too.
        std::uniform_int_distribution<int> halfPixels(-4, 2 * 42);
        std::uniform_real_distribution<double> anywhere(-2, 42);
        std::vector<QPointF> points;
        for (int i = 0; i < 3000; ++i) {
            if (i % 2)
                points.emplace_back(halfPixels(random) / 2.0, halfPixels(random) / 2.0);
            else
                points.emplace_back(anywhere(random), anywhere(random) * 0.75);
        }
        const double nan = std::numeric_limits<double>::quiet_NaN();
        points.insert(points.end(), {{nan, 5}, {5, nan}, {INFINITY, 5}, {0, 0}, {40, 30}});
        const PointCounts counts(points, size);

        std::uniform_int_distribution<int> corner(0, 39), extent(0, 20);
        for (int i = 0; i < 2000; ++i) {
            QRect area(corner(random), corner(random) * 3 / 4, extent(random), extent(random));
            area = area.intersected(QRect(QPoint(0, 0), size));
            int expected = 0;
            for (const QPointF& p : points)
                expected += std::isfinite(p.x()) && std::isfinite(p.y()) && QRectF(area).contains(p);
            QCOMPARE(counts.within(area), expected);
        }
        // The whole area holds every finite point within it, its edges too.
        QCOMPARE(counts.within(QRect(QPoint(0, 0), size)),
                 static_cast<int>(std::count_if(points.begin(), points.end(), [&](QPointF p) {
                     return p.x() >= 0 && p.y() >= 0 && p.x() <= 40 && p.y() <= 30;
                 })));
    }
};

QTEST_MAIN(PointCountsTest)
#include "point_counts_test.moc"
