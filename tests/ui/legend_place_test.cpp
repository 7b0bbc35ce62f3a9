// Where the exact envelope's legend goes: in the corner where it hides no
// marked point and no line if any corner leaves them free, the fewest marked
// points if none does, and otherwise, as always, the fewest points.

#include <optional>

#include <QtTest>

#include "ui/envelope_overlay.h"
#include "ui/measured_points_layer.h"
#include "ui/phase_graph.h"
#include "ui_test_support.h"

namespace {

enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

const Qt::Alignment alignments[] = {Qt::AlignTop | Qt::AlignLeft, Qt::AlignTop | Qt::AlignRight,
                                    Qt::AlignBottom | Qt::AlignRight, Qt::AlignBottom | Qt::AlignLeft};

// Just inside each corner of the data, x from 0 to 1 and y from 0 to 10,
// which the legend in that corner covers.
QPointF near(Corner corner)
{
    const QPointF at[] = {{0.01, 9.9}, {0.99, 9.9}, {0.99, 0.1}, {0.01, 0.1}};
    return at[corner];
}

using Counts = std::array<int, 4>;  // in corner order

}

class LegendPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui_test::setUpApplication(); }

    void legendLeavesWhatMattersInSight_data()
    {
        QTest::addColumn<Counts>("markers");    // the pass's points in each corner
        QTest::addColumn<Counts>("critical");   // critical points in each corner
        QTest::addColumn<Counts>("split");      // bubble points whose liquid splits
        QTest::addColumn<Counts>("measured");   // measured points
        QTest::addColumn<bool>("lineToTopLeft");  // the curve runs from the middle into the top left corner
        QTest::addColumn<bool>("measuredLater");  // the measured points are shown after the envelope
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("marksHidden");

        // Only a critical point (a measured point, a line) in the top left:
        // the fewest points there, yet the legend goes where the fewest of
        // the pass's markers are.
        QTest::newRow("critical point") << Counts{0, 30, 20, 10} << Counts{1, 0, 0, 0} << Counts{} << Counts{}
                                        << false << false << int(BottomLeft) << 0;
        QTest::newRow("measured point") << Counts{0, 30, 20, 10} << Counts{} << Counts{} << Counts{1, 0, 0, 0}
                                        << false << false << int(BottomLeft) << 0;
        QTest::newRow("measured point shown later") << Counts{0, 30, 20, 10} << Counts{} << Counts{}
                                                    << Counts{1, 0, 0, 0} << false << true << int(BottomLeft) << 0;
        QTest::newRow("line") << Counts{0, 30, 20, 10} << Counts{} << Counts{} << Counts{} << true << false
                              << int(BottomLeft) << 0;
        // Marks in every corner: the fewest of them, however many markers.
        QTest::newRow("marks everywhere") << Counts{0, 30, 0, 0} << Counts{} << Counts{2, 1, 2, 2} << Counts{}
                                          << false << false << int(TopRight) << 1;
        // Nothing important near any corner: the fewest points, as ever.
        QTest::newRow("only markers") << Counts{25, 30, 20, 40} << Counts{} << Counts{} << Counts{} << false
                                      << false << int(BottomRight) << 0;
    }

    void legendLeavesWhatMattersInSight()
    {
        QFETCH(Counts, markers);
        QFETCH(Counts, critical);
        QFETCH(Counts, split);
        QFETCH(Counts, measured);
        QFETCH(bool, lineToTopLeft);
        QFETCH(bool, measuredLater);
        QFETCH(int, expected);
        QFETCH(int, marksHidden);

        GraphData data{{}, {}, {}, {}, "x", "P (atm)"};
        Envelope envelope;
        MeasuredMarks measuredMarks;
        // Half a curve in the middle, ending at a critical point there.
        envelope.trace = {{0.4, 0.45, 4, EnvelopeStatus::TwoPhase}, {0.5, 0.5, 6, EnvelopeStatus::Critical}};
        envelope.rows = {envelope.trace.back()};
        if (lineToTopLeft)
            envelope.trace.push_back({near(TopLeft).x(), near(TopLeft).x(), near(TopLeft).y(),
                                      EnvelopeStatus::TwoPhase});
        QList<QPointF> marks;
        for (const Corner corner : {TopLeft, TopRight, BottomRight, BottomLeft}) {
            const QPointF at = near(corner);
            for (int i = 0; i < markers[corner]; ++i) {
                data.liquidX.push_back(at.x());
                data.liquidY.push_back(at.y());
            }
            for (int i = 0; i < critical[corner] + split[corner] + measured[corner]; ++i) {
                // Apart by more than a mark, all under the legend in that corner.
                const QPointF mark = at + QPointF(corner == TopLeft || corner == BottomLeft ? 0.03 * i : -0.03 * i, 0);
                marks << mark;
                if (i < critical[corner])
                    envelope.rows.push_back({mark.x(), mark.x(), mark.y(), EnvelopeStatus::Critical});
                else if (i < critical[corner] + split[corner])
                    envelope.rows.push_back({mark.x(), mark.x(), mark.y(), EnvelopeStatus::SplitLiquid});
                else {
                    measuredMarks.liquidX.push_back(mark.x());
                    measuredMarks.liquidY.push_back(mark.y());
                }
            }
        }
        data.vapourX = data.liquidX;
        data.vapourY = data.liquidY;

        PhaseGraph graph(data, nullptr);
        std::optional<MeasuredPointsLayer> measuredLayer;
        if (!measuredLater)
            measuredLayer.emplace(graph, measuredMarks);
        EnvelopeOverlay overlay(graph, envelope, constantTemperature);
        if (measuredLater)
            measuredLayer.emplace(graph, measuredMarks);
        graph.replot();

        QCOMPARE(int(graph.axisRect()->insetLayout()->insetAlignment(0)), int(alignments[expected]));
        const QRect legend = graph.legend->outerRect();
        int hidden = 0;
        for (const QPointF& mark : marks)
            hidden += legend.contains(QPoint(qRound(graph.xAxis->coordToPixel(mark.x())),
                                             qRound(graph.yAxis->coordToPixel(mark.y()))));
        QCOMPARE(hidden, marksHidden);
    }
};

QTEST_MAIN(LegendPlaceTest)
#include "legend_place_test.moc"
