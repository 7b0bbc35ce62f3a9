// The sliders under the result window's buttons: dragged, they draw the
// exact envelope at each position they reach, pale the sweep's points, and
// name what is shown; let go, the envelope is computed once more with the
// default options; a position without an envelope is told and keeps the
// last curve, in grey. The sweep itself is never run again.

#include <algorithm>
#include <sstream>

#include <QCheckBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextDocument>

#include "envelope/envelope.h"
#include "envelope/quick_envelope_options.h"
#include "format/envelope_csv.h"
#include "format/envelope_failure_text.h"
#include "ui/envelope_frames.h"
#include "ui/file_actions.h"
#include "ui/live_envelope_panel.h"
#include "ui/output_window.h"
#include "ui/phase_graph.h"
#include "graph_curves.h"
#include "ui_test_support.h"

using namespace ui_test;

namespace {

RunSettings atTemperature(double Tin)
{
    RunSettings settings;
    settings.Tin = Tin;
    return settings;
}

// Methanol and water near methanol's critical temperature, from the
// program's databank: at 513 K the quick options give up a stretch of the
// curve that the default ones follow to its end.
RunSettings methanolWater(double Tin)
{
    RunSettings s = atTemperature(Tin);
    s.Mname1 = "Methanol", s.Tc1 = 512.5, s.Pc1 = 79.84, s.w1 = 0.5649;
    s.Mname2 = "Water", s.Tc2 = 647.096, s.Pc2 = 217.75, s.w2 = 0.3443;
    return s;
}

QList<QPointF> bubbleOf(const Envelope& envelope)
{
    QList<QPointF> points;
    for (const EnvelopePoint& point : envelope.trace)
        points << QPointF(point.x1, point.value);
    return points;
}

QString plainToolTip(const QWidget& widget)
{
    QTextDocument document;
    document.setHtml(widget.toolTip());
    return document.toPlainText().replace(QChar::Nbsp, ' ');
}

}

class LiveEnvelopePanelTest : public ResultWindowTest {
    Q_OBJECT

    QCustomPlot& graph() const
    {
        if (auto* own = window->findChild<QCustomPlot*>("envelope_canvas"); own && own->isVisible())
            return *own;
        return find<QCustomPlot>(*window, "canvas");
    }

    // Holds the slider down, moves it through the positions, each drawn
    // before the next, and leaves it held.
    void dragThrough(const char* slider, const QList<int>& positions)
    {
        auto& s = find<QSlider>(*window, slider);
        s.setSliderDown(true);
        for (const int position : positions) {
            s.setValue(position);
            QTRY_VERIFY(!window->liveEnvelope().computing());
        }
    }

    void letGo(const char* slider)
    {
        find<QSlider>(*window, slider).setSliderDown(false);
        QTRY_VERIFY(!window->liveEnvelope().computing());
    }

    QList<QPointF> drawnBubble() const
    {
        QCPCurve* curve = curveNamed(graph(), "bubble curve");
        return curve ? pointsOf(*curve) : QList<QPointF>();
    }

    // The settings the envelope is drawn with: the run's, at k and Tin.
    RunSettings at(double k, double Tin) const
    {
        RunSettings s = pass->settings;
        s.k = k;
        s.Tin = Tin;
        return s;
    }

    QColor passPointColour(int series) const
    {
        return qobject_cast<QCPCurve*>(find<QCustomPlot>(*window, "canvas").plottable(series))->scatterStyle().pen().color();
    }

private slots:
    void initTestCase() { setUpApplication(); }

    void cleanup() { delete window; }

    void draggingKDrawsEachPositionAndPalesTheSweepsPoints()
    {
        open(atTemperature(300));
        auto& canvas = find<QCustomPlot>(*window, "canvas");
        const QImage passPicture = canvas.grab().toImage();
        const auto liquid = pointsOf(*qobject_cast<QCPCurve*>(canvas.plottable(0)));
        auto& check = find<QCheckBox>(*window, "envelope_check");
        QVERIFY(!check.isChecked());
        QVERIFY(!find(*window, "back_button").isVisible());

        // k in steps of 1e-4 from the run's k of 0; each position reached is
        // drawn, the box ticked by the first.
        for (const int position : {100, 250, 500}) {
            dragThrough("k_slider", {position});
            const double k = position * 1e-4;
            QVERIFY(check.isChecked());
            QCOMPARE(textOf(*window, "k_entry"), QString::number(k));
            QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(at(k, 300), quickEnvelopeOptions()).envelope));
            QVERIFY(curveNamed(canvas, QString("exact curves at k = %1, T = 300.0 K").arg(k)));
            QVERIFY(curveNamed(canvas, "pale points: the run's k = 0.0, T = 300.0 K"));
        }
        for (int series : {0, 1})
            QVERIFY(passPointColour(series) != (series ? PhaseGraph::vapourColour : PhaseGraph::liquidColour));
        letGo("k_slider");
        QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(at(0.05, 300)).envelope));
        // The sweep's own points are as the run left them.
        QCOMPARE(pointsOf(*qobject_cast<QCPCurve*>(canvas.plottable(0))), liquid);
        QCOMPARE(window->offeredFileName("CO2-MeOH(T=300.0)"), QString("CO2-MeOH(T=300.0)_k0.05_T=300.0"));

        // Back at the run's values: the run's envelope without a note, the
        // sweep's points in their colours, the offered name the run's.
        QVERIFY(find(*window, "back_button").isVisible());
        press(*window, "back_button");
        QTRY_VERIFY(!window->liveEnvelope().computing());
        QCOMPARE(textOf(*window, "k_entry"), QString("0.0"));
        QCOMPARE(find<QSlider>(*window, "k_slider").value(), 0);
        QVERIFY(!find(*window, "back_button").isVisible());
        QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(pass->settings).envelope));
        QVERIFY(!curveNamed(canvas, "exact curves at"));
        QCOMPARE(passPointColour(0), PhaseGraph::liquidColour);
        QCOMPARE(passPointColour(1), PhaseGraph::vapourColour);
        QCOMPARE(window->offeredFileName("CO2-MeOH(T=300.0)"), QString("CO2-MeOH(T=300.0)"));
        check.setChecked(false);
        QCOMPARE(canvas.grab().toImage(), passPicture);
    }

    // While a slider moves, the axes stay put and a frame draws again only
    // what lies over the sweep's markers, which keep their own buffer: a frame
    // takes as long on a sweep of 10^5 divisions as on one of 100. What is
    // shown is what a whole replot draws. Let go, the axes fit the curve.
    void aMovingSliderDrawsNotTheSweepsMarkersAgain()
    {
        open(atTemperature(300));
        auto& canvas = find<PhaseGraph>(*window, "canvas");
        int markerDrawings = 0;
        canvas.setDrawingProgress([&](double) {
            ++markerDrawings;
            return true;
        });
        // The first position, 250 K, pales the markers and fits the axes to
        // its curve and the run's points.
        dragThrough("condition_slider", {-500});
        QCoreApplication::processEvents();
        QVERIFY(markerDrawings > 0);
        const QCPRange x = canvas.xAxis->range(), y = canvas.yAxis->range();

        markerDrawings = 0;
        for (const int position : {-200, 300, 700}) {  // 0.1 K steps: 280, 330 and 370 K
            dragThrough("condition_slider", {position});
            QCoreApplication::processEvents();
            QVERIFY(curveNamed(canvas, QString("exact curves at k = 0.0, T = %1.0 K").arg(300 + position / 10)));
            const QImage frame = canvas.grab().toImage();
            QCOMPARE(markerDrawings, 0);
            QVERIFY(canvas.xAxis->range() == x && canvas.yAxis->range() == y);
            canvas.replot();
            QCOMPARE(canvas.grab().toImage(), frame);
            markerDrawings = 0;
        }
        // At 370 K the curve reaches some 140 atm, above the axes of 250 K
        // and the run's 300 K, whose pressures stay under 70 atm.
        QVERIFY(std::ranges::any_of(drawnBubble(), [&](QPointF p) { return p.y() > y.upper; }));
        letGo("condition_slider");
        QVERIFY(canvas.yAxis->range().upper > 140);
        canvas.setDrawingProgress({});
    }

    // A frame's quick options give up a stretch of the curve at 513 K that
    // the default ones follow: dragged, the frame's curve is drawn; let go,
    // the whole one. The sweep's points never change.
    void lettingGoComputesWithTheDefaultOptions()
    {
        open(methanolWater(500));
        const Envelope quick = computeEnvelope(at(0, 513), quickEnvelopeOptions()).envelope;
        const Envelope full = computeEnvelope(at(0, 513)).envelope;
        QVERIFY(quick.trace.size() < full.trace.size());
        const bool failed = pass->run.pass.state.ErrorFlag == 1;
        const auto passPoints = failed ? QList<QPointF>()
                                       : pointsOf(*qobject_cast<QCPCurve*>(find<QCustomPlot>(*window, "canvas").plottable(0)));

        // 0.1 K steps from 500 K.
        auto& slider = find<QSlider>(*window, "condition_slider");
        QCOMPARE(slider.minimum(), -1250);
        QCOMPARE(slider.maximum(), 1250);
        dragThrough("condition_slider", {50, 130});
        QCOMPARE(textOf(*window, "condition_entry"), QString("513.0"));
        QCOMPARE(drawnBubble(), bubbleOf(quick));
        letGo("condition_slider");
        QCOMPARE(drawnBubble(), bubbleOf(full));
        if (!failed)
            QCOMPARE(pointsOf(*qobject_cast<QCPCurve*>(find<QCustomPlot>(*window, "canvas").plottable(0))), passPoints);
        QCOMPARE(window->offeredFileName("m-w(T=500.0)"), QString("m-w(T=500.0)_k0.0_T=513.0"));
    }

    // At 105 K, the lowest the slider reaches from a run at 140 K, the
    // computation finds no saturation of methanol: the reason is told and
    // the curve at the last position that had one stays, in grey; a position
    // with an envelope again brings the colours back.
    void aPositionWithoutAnEnvelopeKeepsTheLastCurveGreyed()
    {
        open(atTemperature(140));
        auto& slider = find<QSlider>(*window, "condition_slider");
        QCOMPARE(slider.minimum(), -3500);  // 0.01 K steps down to 105 K
        dragThrough("condition_slider", {500});
        const QList<QPointF> at145 = drawnBubble();
        QVERIFY(!at145.isEmpty());
        QCOMPARE(at145, bubbleOf(computeEnvelope(at(0, 145), quickEnvelopeOptions()).envelope));

        dragThrough("condition_slider", {-3500});
        const EnvelopeRun none = computeEnvelope(at(0, 105), quickEnvelopeOptions());
        QVERIFY(!none.ok());
        const QString told = "The exact envelope could not be computed at k = 0.0, T = 105.0 K: " +
                             QString::fromStdString(envelopeFailureText(*none.failure, at(0, 105)));
        QCOMPARE(plainToolTip(find(*window, "envelope_status")), told);
        QCOMPARE(drawnBubble(), at145);
        QCPCurve* bubble = curveNamed(graph(), "bubble curve");
        QVERIFY(bubble->pen().color() != QColor(Qt::blue));
        QCOMPARE(bubble->pen().color().saturation(), 0);

        dragThrough("condition_slider", {1000});
        QCOMPARE(textOf(*window, "envelope_status"), QString());
        QCOMPARE(curveNamed(graph(), "bubble curve")->pen().color(), QColor(Qt::blue));
        QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(at(0, 150), quickEnvelopeOptions()).envelope));
        letGo("condition_slider");
    }

    // The same before anything is drawn: the box stays unticked, and the way
    // back takes the reason away with it.
    void aFirstPositionWithoutAnEnvelopeIsToldAndGoesWithTheWayBack()
    {
        open(atTemperature(140));
        find<QSlider>(*window, "condition_slider").setValue(-3500);
        QTRY_VERIFY(!window->liveEnvelope().computing());
        QVERIFY(textOf(*window, "envelope_status").startsWith("The exact envelope could not be computed at k = 0.0, T = 105.0 K: "));
        QVERIFY(!find<QCheckBox>(*window, "envelope_check").isChecked());
        press(*window, "back_button");
        QCOMPARE(textOf(*window, "envelope_status"), QString());
        QVERIFY(!window->liveEnvelope().away());
        QVERIFY(!window->liveEnvelope().computing());
    }

    // A k typed into its entry, or put there by setK, is shown as typed and
    // drawn; Export Data then writes the envelope at it on the run's grid;
    // what the slider cannot hold gives way to the value shown.
    void typedKIsDrawnAndExported()
    {
        RunSettings settings = atTemperature(300);
        settings.div = 40;
        OutputWindow& w = open(settings);
        type(w, "k_entry", "0.0519");
        QTest::keyClick(&find<QLineEdit>(w, "k_entry"), Qt::Key_Return);
        QTRY_VERIFY(!w.liveEnvelope().computing());
        QCOMPARE(find<QSlider>(w, "k_slider").value(), 519);
        QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(at(0.0519, 300)).envelope));

        QTemporaryDir dir;
        const QString path = dir.filePath("data.csv");
        ScriptedPrompts scripted;
        scripted.answer = [&](const SaveDialogSettings&) { return ChosenPath{path, 1}; };
        exportData(w, w.exportChoices(), w.offeredFileName("offered"), scripted.prompts());
        QCOMPARE(scripted.dialogs.value(0).initialName, QString("offered_k0.0519_T=300.0.csv"));
        std::ostringstream expected;
        writeEnvelopeCsv(expected, computeEnvelope(at(0.0519, 300)).envelope, constantTemperature);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(expected.str()));

        for (const char* refused : {"0.7", "-0.31", "k", ""}) {
            type(w, "k_entry", refused);
            QTest::keyClick(&find<QLineEdit>(w, "k_entry"), Qt::Key_Return);
            QCOMPARE(textOf(w, "k_entry"), QString("0.0519"));
            QVERIFY(!w.liveEnvelope().computing());
        }

        // As "Use this k" puts a fitted k there: exactly, between positions.
        w.liveEnvelope().setK(0.04321987);
        QTRY_VERIFY(!w.liveEnvelope().computing());
        QCOMPARE(textOf(w, "k_entry"), QString("0.04321987"));
        QCOMPARE(find<QSlider>(w, "k_slider").value(), 432);
        QCOMPARE(drawnBubble(), bubbleOf(computeEnvelope(at(0.04321987, 300)).envelope));
    }

    // Positions asked for faster than they are computed: those left behind
    // are dropped, the newest is handed over last, and a forgotten one never.
    void stalePositionsAreDroppedAndForgottenOnesNeverHandedOver()
    {
        QList<double> handed;
        EnvelopeFrames frames([&](const EnvelopeFrames::Frame& frame) { handed << frame.settings.k; });
        for (int i = 0; i <= 30; ++i) {
            RunSettings s;
            s.k = i * 0.01;
            frames.ask(s, EnvelopeFrames::Limits::Quick);
        }
        QTRY_VERIFY(!frames.busy());
        QVERIFY(!handed.isEmpty() && handed.size() < 31);
        QCOMPARE(handed.last(), 0.3);
        QVERIFY(std::is_sorted(handed.begin(), handed.end()));

        handed.clear();
        frames.ask(RunSettings{}, EnvelopeFrames::Limits::Default);
        frames.forget();
        QVERIFY(!frames.busy());
        QTest::qWait(200);  // longer than the envelope takes
        QVERIFY(handed.isEmpty());
    }

    // Each slider's ends, and the values its positions stand for: round
    // numbers of its steps, and zero where the steps come back to it.
    void slidersReachTheirRangesInRoundSteps_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("Tin");
        QTest::addColumn<QString>("kEnds");
        QTest::addColumn<QString>("temperatureEnds");
        QTest::newRow("k 0 at 300 K") << 0.0 << 300.0 << "-0.3 0.6" << "225.0 375.0";
        QTest::newRow("k 0.0003 at 0.5 K") << 0.0003 << 0.5 << "-0.3 0.6" << "0.375 0.625";
        // A run's k beyond the range keeps its place at the slider's end.
        QTest::newRow("k 2 at 310.5 K") << 2.0 << 310.5 << "-0.3 2.0" << "232.9 388.1";
    }

    void slidersReachTheirRangesInRoundSteps()
    {
        QFETCH(double, k);
        QFETCH(double, Tin);
        QFETCH(QString, kEnds);
        QFETCH(QString, temperatureEnds);
        RunSettings settings = atTemperature(Tin);
        settings.k = k;
        settings.div = 4;
        open(settings);
        const auto ends = [this](const char* slider, const char* entry) {
            auto& s = find<QSlider>(*window, slider);
            QStringList texts;
            for (const int end : {s.minimum(), s.maximum()}) {
                s.setValue(end);
                texts << textOf(*window, entry);
            }
            return texts.join(' ');
        };
        QCOMPARE(ends("k_slider", "k_entry"), kEnds);
        QCOMPARE(ends("condition_slider", "condition_entry"), temperatureEnds);
        // Three steps down from k = 0.0003 is zero itself.
        if (k == 0.0003) {
            find<QSlider>(*window, "k_slider").setValue(-3);
            QCOMPARE(textOf(*window, "k_entry"), QString("0.0"));
        }
        QTRY_VERIFY(!window->liveEnvelope().computing());
    }

    // Unticking the box takes the envelope away and the sliders back.
    void untickingTheBoxBringsTheSlidersBack()
    {
        open(atTemperature(300));
        dragThrough("k_slider", {300});
        letGo("k_slider");
        find<QCheckBox>(*window, "envelope_check").setChecked(false);
        QVERIFY(!window->liveEnvelope().away());
        QCOMPARE(find<QSlider>(*window, "k_slider").value(), 0);
        QCOMPARE(passPointColour(0), PhaseGraph::liquidColour);
        QCOMPARE(find<QCustomPlot>(*window, "canvas").plottableCount(), 2);
    }
};

QTEST_MAIN(LiveEnvelopePanelTest)
#include "live_envelope_panel_test.moc"
