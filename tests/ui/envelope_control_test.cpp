#include <cmath>
#include <sstream>

#include <QCheckBox>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "envelope/envelope.h"
#include "format/envelope_csv.h"
#include "format/envelope_failure_text.h"
#include "ui/figure_file.h"
#include "ui/file_actions.h"
#include "ui/output_window.h"
#include "ui/phase_graph.h"
#include "graph_curves.h"
#include "ui_test_support.h"

using namespace ui_test;

Q_DECLARE_METATYPE(RunSettings)

namespace {

// A tooltip's text as it is shown: what looks like markup is taken for markup.
QString shownAsToolTip(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

RunSettings atTemperature(double Tin)
{
    RunSettings settings;
    settings.Tin = Tin;
    return settings;
}

RunSettings atPressure(double Pin)
{
    RunSettings settings;
    settings.TypeSelect = constantPressure;
    settings.Pin = Pin;
    return settings;
}

// Carbon dioxide and ethanol with k 0.1 at 290 K: their liquid splits into two
// liquids over part of the range, and a three-phase line divides the diagram.
RunSettings splittingPair()
{
    RunSettings settings = atTemperature(290);
    settings.Mname2 = "Ethanol";
    settings.Tc2 = 513.9;
    settings.Pc2 = 60.6;
    settings.w2 = 0.645;
    settings.k = 0.1;
    return settings;
}

// The widgets that the pass puts in the window, besides the envelope's.
QStringList passWidgets(bool failed, int mode, bool copiedPoints = false)
{
    QStringList names{"Mname1_value", "Tc1_label", "Tc1_value",    "Pc1_label", "Pc1_value",
                      "w1_label",     "w1_value",  "Mname2_value", "Tc2_label", "Tc2_value",
                      "Pc2_label",    "Pc2_value", "w2_label",     "w2_value",  "retry_button", "quit_button"};
    if (failed)
        return names << "Error_label" << "reason_label" << "error_line" << "save_button" << "export_button";
    const QString modeLine = mode == constantPressure ? "Pin_" : "Tin_";
    names << "canvas" << "graph_key" << modeLine + "label" << modeLine + "value" << "save_button" << "export_button";
    if (copiedPoints)
        names << "copied_note";
    return names;
}

const QStringList envelopeWidgets{"envelope_check",          "envelope_status", "k_slider_label", "k_slider",
                                  "k_entry",                 "condition_slider_label", "condition_slider",
                                  "condition_entry",         "back_button"};

QStringList childNames(const QWidget& window)
{
    QStringList names;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names << child->objectName();
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QList<QPointF> allPoints(QCustomPlot& graph)
{
    QList<QPointF> points;
    for (int i = 0; i < graph.plottableCount(); ++i)
        points << pointsOf(*qobject_cast<QCPCurve*>(graph.plottable(i)));
    return points;
}

struct Ranges {
    QCPRange x, y;
    bool operator==(const Ranges& other) const { return x == other.x && y == other.y; }
};

Ranges rangesOf(const QCustomPlot& graph) { return {graph.xAxis->range(), graph.yAxis->range()}; }

}

class EnvelopeControlTest : public ResultWindowTest {
    Q_OBJECT

    bool failed() const { return pass->run.pass.state.ErrorFlag == 1; }
    bool copied() const { return !pass->run.pass.result.copiedPoints.empty(); }

    void setEnvelope(bool on)
    {
        auto& check = find<QCheckBox>(*window, "envelope_check");
        if (check.isChecked() != on)
            QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, check.height() / 2));
        QCOMPARE(check.isChecked(), on);
    }

    // The envelope as the computation gives it for the pass's settings.
    Envelope envelope() const
    {
        const EnvelopeRun run = computeEnvelope(pass->settings);
        if (!run.ok())
            qFatal("no envelope: %s", envelopeFailureText(*run.failure, pass->settings).c_str());
        return run.envelope;
    }

    QImage savedFigure(const QString& path)
    {
        ScriptedPrompts scripted;
        scripted.answer = [&](const SaveDialogSettings&) { return path; };
        save(*window, *window->shownFigure(), "offered", scripted.prompts());
        return QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    }

    // Every point of every curve lies inside the axes, and none under the legend.
    static void checkEverythingIsInSight(QCustomPlot& graph)
    {
        graph.replot();
        const QRect legend = graph.legend->outerRect();
        for (const QPointF& point : allPoints(graph)) {
            QVERIFY(graph.xAxis->range().contains(point.x()));
            QVERIFY(graph.yAxis->range().contains(point.y()));
            const QPointF pixel(graph.xAxis->coordToPixel(point.x()), graph.yAxis->coordToPixel(point.y()));
            QVERIFY2(!legend.contains(pixel.toPoint()),
                     qPrintable(QString("(%1, %2) is under the legend").arg(point.x()).arg(point.y())));
        }
    }

private slots:
    void initTestCase() { setUpApplication(); }

    void cleanup() { delete window; }

    void controlIsOffAndTakesNoWidgetsPlace_data()
    {
        QTest::addColumn<RunSettings>("settings");
        QTest::newRow("P-x-y at 300 K") << atTemperature(300);
        QTest::newRow("T-x-y at 5 atm") << atPressure(5);
        QTest::newRow("failed sweep at 450 K") << atTemperature(450);
    }

    void controlIsOffAndTakesNoWidgetsPlace()
    {
        QFETCH(RunSettings, settings);
        open(settings);
        const QStringList passNames = passWidgets(failed(), settings.TypeSelect, copied());
        QCOMPARE(childNames(*window), sorted(passNames + envelopeWidgets));

        const auto& check = find<QCheckBox>(*window, "envelope_check");
        QVERIFY(!check.isChecked());
        QCOMPARE(check.text(), QString("Exact envelope"));
        checkPlacement(*window, {"envelope_check", 80, 652, 0, 12, labelLook});
        QCOMPARE(textOf(*window, "envelope_status"), QString());
        QCOMPARE(find(*window, "envelope_status").font().pointSize(), 10);

        const QRect inside = window->rect();
        for (const QString& name : envelopeWidgets) {
            const QRect place = find(*window, qPrintable(name)).geometry();
            QVERIFY2(inside.contains(place), qPrintable(name));
            for (const QString& other : passNames)
                QVERIFY2(!place.intersects(find(*window, qPrintable(other)).geometry()),
                         qPrintable(QString("%1 overlaps %2").arg(name, other)));
        }
        if (!failed()) {
            auto& graph = find<QCustomPlot>(*window, "canvas");
            QCOMPARE(graph.plottableCount(), 2);
            QCOMPARE(graph.itemCount(), 0);
            QVERIFY(!graph.legend->visible());
        }
    }

    void envelopeIsDrawnOverThePassGraphAndTakenAwayAgain_data()
    {
        QTest::addColumn<RunSettings>("settings");
        QTest::newRow("P-x-y at 300 K") << atTemperature(300);
        QTest::newRow("T-x-y at 5 atm") << atPressure(5);
        QTest::newRow("liquid splits at 290 K") << splittingPair();
    }

    void envelopeIsDrawnOverThePassGraphAndTakenAwayAgain()
    {
        QFETCH(RunSettings, settings);
        open(settings);
        auto& graph = find<QCustomPlot>(*window, "canvas");
        const QList<QPointF> liquid = pointsOf(*qobject_cast<QCPCurve*>(graph.plottable(0)));
        const QList<QPointF> vapour = pointsOf(*qobject_cast<QCPCurve*>(graph.plottable(1)));
        const Ranges passRanges = rangesOf(graph);
        const QImage passPicture = graph.grab().toImage();

        setEnvelope(true);
        QCOMPARE(childNames(*window), sorted(passWidgets(false, settings.TypeSelect, copied()) + envelopeWidgets));
        QCOMPARE(pointsOf(*qobject_cast<QCPCurve*>(graph.plottable(0))), liquid);
        QCOMPARE(pointsOf(*qobject_cast<QCPCurve*>(graph.plottable(1))), vapour);

        const Envelope exact = envelope();
        QList<QPointF> bubble, dew, split, liquids, threePhase;
        for (const EnvelopePoint& point : exact.trace) {
            bubble << QPointF(point.x1, point.value);
            dew << QPointF(point.y1, point.value);
        }
        // Where two liquids coexist: each branch, and both liquids of the
        // liquid–liquid ones, one side after the other.
        for (const DiagramBranch& branch : exact.branches) {
            QList<QPointF> other;
            for (const BranchPoint& point : branch.points) {
                (branch.kind == BranchKind::LiquidLiquid ? liquids : bubble) << QPointF(point.first, point.value);
                (branch.kind == BranchKind::LiquidLiquid ? other : dew) << QPointF(point.second, point.value);
            }
            liquids << other;
        }
        for (const ThreePhaseLine& line : exact.threePhase)
            threePhase << QPointF(line.liquid2, line.value) << QPointF(line.vapour, line.value)
                       << QPointF(line.liquid1, line.value);
        bool critical = false;
        for (const EnvelopePoint& row : exact.rows) {
            if (row.status == EnvelopeStatus::SplitLiquid)
                split << QPointF(row.x1, row.value);
            critical = critical || row.status == EnvelopeStatus::Critical;
        }
        const struct {
            const char* name;
            const QList<QPointF>& points;
            QColor colour;
        } lines[] = {{"bubble curve", bubble, Qt::blue}, {"dew curve", dew, Qt::red}};
        for (const auto& line : lines) {
            QCPCurve* curve = curveNamed(graph, line.name);
            QVERIFY2(curve, line.name);
            QVERIFY(!line.points.isEmpty());
            QCOMPARE(pointsOf(*curve), line.points);
            QCOMPARE(curve->lineStyle(), QCPCurve::lsLine);
            QCOMPARE(curve->pen().color(), line.colour);
            QVERIFY(curve->pen().widthF() <= 1.5);
        }
        QCPCurve* splitMarks = curveNamed(graph, "liquid splits");
        QCOMPARE(splitMarks != nullptr, !split.isEmpty());
        if (splitMarks) {
            QCOMPARE(pointsOf(*splitMarks), split);
            QCOMPARE(splitMarks->lineStyle(), QCPCurve::lsNone);
            QVERIFY(splitMarks->scatterStyle().pen().color() != QColor(Qt::blue));
        }
        QCPCurve* liquidLiquid = curveNamed(graph, "liquid–liquid");
        QCOMPARE(liquidLiquid != nullptr, !liquids.isEmpty());
        if (liquidLiquid) {
            QCOMPARE(pointsOf(*liquidLiquid), liquids);
            for (const QColor taken : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::black)})
                QVERIFY(liquidLiquid->pen().color() != taken);
        }
        QCPCurve* threePhaseLine = curveNamed(graph, "three-phase line ");
        QCOMPARE(threePhaseLine != nullptr, !threePhase.isEmpty());
        if (threePhaseLine)
            QCOMPARE(pointsOf(*threePhaseLine), threePhase);
        // Each condition lies below both components' critical points: the
        // vapour–liquid curves run from one pure component to the other (or
        // to a three-phase line), through no critical point; only two
        // liquids may become one.
        QCOMPARE(curveNamed(graph, "critical") != nullptr, critical);
        QVERIFY(!critical || liquidLiquid);
        QVERIFY(graph.legend->visible());
        QCOMPARE(graph.legend->itemCount(), 2 + (splitMarks ? 1 : 0) + (liquidLiquid ? 1 : 0) +
                                                (threePhaseLine ? 1 : 0) + (critical ? 1 : 0));
        checkEverythingIsInSight(graph);

        setEnvelope(false);
        QCOMPARE(graph.plottableCount(), 2);
        QVERIFY(!graph.legend->visible());
        QVERIFY(rangesOf(graph) == passRanges);
        QCOMPARE(graph.grab().toImage(), passPicture);
    }

    void trueEndAndTwoLiquidsAreShown()
    {
        // The pure end at 300 K is carbon dioxide's vapour pressure, 66.11 atm
        // by an independent solver, not the sweep's starting estimate.
        open(atTemperature(300));
        setEnvelope(true);
        const QList<QPointF> bubble = pointsOf(*curveNamed(find<QCustomPlot>(*window, "canvas"), "bubble curve"));
        QCOMPARE(bubble.first().x(), 0.0);
        QCOMPARE(bubble.last().x(), 1.0);
        QVERIFY(std::abs(bubble.last().y() - 66.11) < 0.005);
        delete window;

        // Where the liquid splits the whole diagram is drawn, and no bubble
        // point is marked as one whose liquid splits: the three-phase line
        // with its pressure in the legend, and the liquid–liquid branch.
        open(splittingPair());
        setEnvelope(true);
        auto& graph = find<QCustomPlot>(*window, "canvas");
        QVERIFY(!curveNamed(graph, "liquid splits"));
        QCPCurve* liquids = curveNamed(graph, "liquid–liquid");
        QVERIFY(liquids);
        QVERIFY(!liquids->data()->isEmpty());
        QCPCurve* line = curveNamed(graph, "three-phase line ");
        QVERIFY(line);
        const ThreePhaseLine three = envelope().threePhase.at(0);
        QCOMPARE(line->name(), QString("three-phase line %1 atm").arg(three.value, 0, 'g', 4));
    }

    // The bytes norvane-sweep --envelope writes for the settings as typed.
    static QByteArray envelopeCsvOf(const RunSettings& typed)
    {
        const EnvelopeRun run = computeEnvelope(typed);
        std::ostringstream csv;
        writeEnvelopeCsv(csv, run.envelope, typed.TypeSelect);
        return QByteArray::fromStdString(csv.str());
    }

    static QByteArray exported(OutputWindow& w, int filter, QStringList& filtersOffered)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.csv");
        ScriptedPrompts scripted;
        scripted.answer = [&](const SaveDialogSettings&) { return ChosenPath{path, filter}; };
        exportData(w, w.exportChoices(), "offered", scripted.prompts());
        filtersOffered = scripted.dialogs.value(0).filters;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Export Data lists the exact envelope's CSV beside the sweep's, which
    // stays first, while the envelope is shown; chosen, it is what
    // norvane-sweep --envelope writes for the run, on the run's own grid
    // even where the drawing uses a coarser one.
    void exportOffersTheShownEnvelopeBesideTheSweep()
    {
        RunSettings settings = atTemperature(300);
        settings.div = 1500;
        OutputWindow& w = open(settings);
        const QString sweepCsv = "CSV files (*.csv)", envelopeCsv = "Exact envelope CSV files (*.csv)";
        QStringList filters;
        QVERIFY(exported(w, 0, filters).startsWith("\xEF\xBB\xBFLiqPhase_Fract,GasPhase_Fract,Pressure\n"));
        QCOMPARE(filters, QStringList{sweepCsv});

        setEnvelope(true);
        const QByteArray sweep = exported(w, 0, filters);
        QCOMPARE(filters, QStringList({sweepCsv, envelopeCsv}));
        QVERIFY(sweep.startsWith("\xEF\xBB\xBFLiqPhase_Fract,GasPhase_Fract,Pressure\n"));
        const QByteArray envelope = exported(w, 1, filters);
        QCOMPARE(envelope, envelopeCsvOf(settings));
        QCOMPARE(envelope.count('\n'), settings.div + 2);
    }

    // After a failed sweep the shown envelope can be saved and exported, and
    // only it.
    void failedSweepOffersTheShownEnvelopeForSaving()
    {
        const RunSettings settings = atTemperature(450);
        OutputWindow& w = open(settings);
        QVERIFY(failed());
        QVERIFY(!w.shownFigure());
        setEnvelope(true);
        for (const char* name : {"save_button", "export_button"})
            QVERIFY2(find(w, name).isVisible(), name);
        QStringList filters;
        QCOMPARE(exported(w, 0, filters), envelopeCsvOf(settings));
        QCOMPARE(filters, QStringList{"Exact envelope CSV files (*.csv)"});

        QTemporaryDir dir;
        QVERIFY(w.shownFigure());
        const QImage saved = savedFigure(dir.filePath("envelope.png"));
        QCOMPARE(saved.size(), figureImage(*w.shownFigure()).size());

        setEnvelope(false);
        for (const char* name : {"save_button", "export_button"})
            QVERIFY2(!find(w, name).isVisible(), name);
    }

    void failedSweepShowsTheEnvelopeInTheGraphsPlace()
    {
        OutputWindow& w = open(atTemperature(450));
        QVERIFY(failed());
        const auto& error = find<QLabel>(w, "Error_label");
        const auto& reason = find<QLabel>(w, "reason_label");
        const QRect errorPlace = error.geometry(), reasonPlace = reason.geometry();
        const QPalette errorLook = error.palette(), reasonLook = reason.palette();

        setEnvelope(true);
        auto& graph = find<PhaseGraph>(w, "envelope_canvas");
        QVERIFY(graph.isVisible());
        QCOMPARE(graph.geometry(), QRect(50, 110, 600, 500));
        QCOMPARE(graph.xAxis->label(), QString("Carbon Dioxide Fraction"));
        QCOMPARE(graph.yAxis->label(), QString("Pressure (atm)"));
        QVERIFY(curveNamed(graph, "bubble curve"));
        QVERIFY(curveNamed(graph, "dew curve"));

        // An independent solver puts the mixture critical point near x1 = 0.516, 148 atm.
        QCPCurve* critical = curveNamed(graph, "critical point");
        QVERIFY(critical);
        QCOMPARE(critical->data()->size(), 1);
        const QCPCurveData& point = *critical->data()->constBegin();
        QVERIFY(std::abs(point.key - 0.516) < 0.001);
        QVERIFY(std::abs(point.value - 148) < 0.5);
        const QRegularExpression label(R"(^critical point 0\.516, (\d+\.\d) atm$)");
        const QRegularExpressionMatch match = label.match(critical->name());
        QVERIFY2(match.hasMatch(), qPrintable(critical->name()));
        QVERIFY(std::abs(match.captured(1).toDouble() - 148) < 0.5);
        QVERIFY(critical->scatterStyle().shape() != QCPScatterStyle::ssDisc);
        checkEverythingIsInSight(graph);

        // The error leaves the graph to it: one line below it says the same,
        // the whole reason in its tooltip.
        QVERIFY(!error.isVisible());
        QVERIFY(!reason.isVisible());
        const auto& line = find<QLabel>(w, "error_line");
        QVERIFY(line.isVisible());
        QVERIFY(line.text().startsWith("Error!! The sweep stopped"));
        QVERIFY(line.geometry().top() > graph.geometry().bottom());
        QTextDocument tip;
        tip.setHtml(line.toolTip());
        QCOMPARE(tip.toPlainText().replace(QChar::Nbsp, ' '), reason.text());

        setEnvelope(false);
        QVERIFY(!graph.isVisible());
        QVERIFY(!line.isVisible());
        QCOMPARE(error.geometry(), errorPlace);
        QCOMPARE(reason.geometry(), reasonPlace);
        QCOMPARE(error.palette(), errorLook);
        QCOMPARE(reason.palette(), reasonLook);
        QCOMPARE(w.childAt(reasonPlace.center()), &reason);
    }

    // Above both critical pressures the two-phase region is an island between
    // two critical points; both are marked and named in the legend.
    void islandShowsBothCriticalPoints()
    {
        OutputWindow& w = open(atPressure(100));
        setEnvelope(true);
        auto& graph = failed() ? static_cast<QCustomPlot&>(find<PhaseGraph>(w, "envelope_canvas"))
                               : find<QCustomPlot>(w, "canvas");
        QCPCurve* critical = curveNamed(graph, "critical points");
        QVERIFY(critical);
        QCOMPARE(critical->data()->size(), 2);
        const QRegularExpression label(R"(^critical points 0\.\d{3}, \d+\.\d K and 0\.\d{3}, \d+\.\d K$)");
        QVERIFY2(label.match(critical->name()).hasMatch(), qPrintable(critical->name()));
        checkEverythingIsInSight(graph);
    }

    void envelopeWithNothingToDrawIsToldBesideTheControl_data()
    {
        QTest::addColumn<RunSettings>("settings");
        QTest::addColumn<bool>("computed");
        QTest::addColumn<QString>("told");
        // At 100 K pure methanol has no saturation that the computation finds.
        QTest::newRow("not computed") << atTemperature(100) << false << "The exact envelope could not be computed: ";
        // The failure names the component as typed, markup and all.
        RunSettings markup = atTemperature(100);
        markup.Mname2 = "<img src=\"norvane-missing.png\"><b>Methanol</b>";
        QTest::newRow("not computed, a name like markup")
            << markup << false << "The exact envelope could not be computed: ";
        // 200 atm is above both components' critical pressures.
        QTest::newRow("no two phases") << atPressure(200) << true << "No two-phase region at this condition.";
    }

    void envelopeWithNothingToDrawIsToldBesideTheControl()
    {
        QFETCH(RunSettings, settings);
        QFETCH(bool, computed);
        QFETCH(QString, told);
        OutputWindow& w = open(settings);
        const EnvelopeRun run = computeEnvelope(pass->settings);
        QCOMPARE(run.ok(), computed);
        if (computed)
            QVERIFY(run.envelope.trace.empty());
        else
            told += QString::fromStdString(envelopeFailureText(*run.failure, pass->settings));

        setEnvelope(true);
        const auto& status = find<QLabel>(w, "envelope_status");
        QCOMPARE(shownAsToolTip(status.toolTip()), told);
        QVERIFY(status.text() == told || status.text().endsWith(QChar(0x2026)));
        QVERIFY(status.fontMetrics().horizontalAdvance(status.text()) <= status.width());
        QVERIFY(status.sizeHint().height() <= status.height());
        QVERIFY(!has(w, "envelope_canvas"));
        if (!failed())
            QCOMPARE(find<QCustomPlot>(w, "canvas").plottableCount(), 2);

        setEnvelope(false);
        QCOMPARE(status.text(), QString());
    }

    void savedFigureShowsWhatIsShown()
    {
        QTemporaryDir dir;
        open(splittingPair());
        const QImage passFigure = savedFigure(dir.filePath("pass.png"));
        setEnvelope(true);
        const QImage withEnvelope = savedFigure(dir.filePath("envelope.png"));
        setEnvelope(false);
        const QImage passAgain = savedFigure(dir.filePath("again.png"));

        QVERIFY(!passFigure.isNull());
        QVERIFY(withEnvelope != passFigure);
        QCOMPARE(passAgain, passFigure);
        // At 400 dpi the liquid–liquid branch stands out in its own colour.
        const QRgb green = qRgb(0x00, 0x8a, 0x00);
        int marks = 0;
        for (int y = 0; y < withEnvelope.height(); ++y)
            for (int x = 0; x < withEnvelope.width(); ++x)
                marks += withEnvelope.pixel(x, y) == green;
        QVERIFY(marks > 100);
    }
};

QTEST_MAIN(EnvelopeControlTest)
#include "envelope_control_test.moc"
