#include <algorithm>

#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTextDocument>

#include "format/failure_text.h"
#include "ui/figure_file.h"
#include "ui/output_window.h"
#include "ui/phase_graph.h"
#include "ui_test_support.h"

using namespace ui_test;

Q_DECLARE_METATYPE(FieldNumber)

namespace {

RunSettings inMode(int mode)
{
    RunSettings settings;
    settings.TypeSelect = mode;
    return settings;
}

}

class OutputWindowTest : public QObject {
    Q_OBJECT

    QPointer<QWidget> window;
    QStringList actionsRun;

    void open(const Pass& pass, FieldNumber condition)
    {
        const auto record = [this](const char* name) { return [this, name] { actionsRun << name; }; };
        window = new OutputWindow(
            {pass.settings, condition, pass.run.pass, pass.run.outcome},
            {.retry = record("retry"), .end = record("end"), .save = record("save"), .exportData = record("export")});
        window->show();
    }

private slots:
    void initTestCase() { setUpApplication(); }

    void init() { actionsRun.clear(); }

    void cleanup() { delete window; }

    // Names that look like markup are shown as the characters typed: nothing
    // is drawn in bold, and no picture that an <img> names is read from disk.
    void namesAreShownAsTyped()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath("local.png");
        QImage green(60, 20, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(picture));
        RunSettings settings;
        settings.Mname1 = "<b>304.3</b>";
        settings.Mname2 = "<img src=\"" + picture.toStdString() + "\">";
        open(Pass(settings), FieldNumber::accepted(300));

        for (const auto& [name, typed] : {std::pair{"Mname1_value", settings.Mname1}, {"Mname2_value", settings.Mname2}}) {
            const auto& label = find<QLabel>(*window, name);
            QCOMPARE(label.textFormat(), Qt::PlainText);
            // A name too long for its place is cut short, whole in its tooltip.
            const QString whole = QString::fromStdString(typed);
            if (label.text() != whole) {
                QVERIFY(whole.startsWith(label.text().chopped(1)));
                QTextDocument tip;
                tip.setHtml(label.toolTip());
                QCOMPARE(tip.toPlainText(), whole);
            }
        }
        const QImage shown = window->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY2(shown.pixel(x, y) != qRgb(0, 255, 0), "the named picture is drawn");
    }

    void widgetsSitWhereTheTablesPlaceThem_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("Tin");
        QTest::addColumn<Placement>("row");
        const Placement everyPass[] = {
            {"Mname1_value", 60, 10, 25, 14, labelLook},  {"Tc1_label", 80, 35, 9, 12, labelLook},
            {"Tc1_value", 155, 35, 5, 12, labelLook},     {"Pc1_label", 80, 55, 12, 12, labelLook},
            {"Pc1_value", 155, 55, 5, 12, labelLook},     {"w1_label", 80, 75, 5, 12, labelLook},
            {"w1_value", 155, 75, 6, 12, labelLook},      {"Mname2_value", 260, 10, 25, 14, labelLook},
            {"Tc2_label", 280, 35, 9, 12, labelLook},     {"Tc2_value", 355, 35, 5, 12, labelLook},
            {"Pc2_label", 280, 55, 12, 12, labelLook},    {"Pc2_value", 355, 55, 5, 12, labelLook},
            {"w2_label", 280, 75, 5, 12, labelLook},      {"w2_value", 355, 75, 6, 12, labelLook},
            {"retry_button", 535, 650, 5, 12, buttonLook}, {"quit_button", 612, 650, 5, 12, buttonLook},
        };
        for (const Placement& row : everyPass)
            QTest::newRow(row.name) << 1 << 300.0 << row;
        QTest::newRow("Tin_label") << 1 << 300.0 << Placement{"Tin_label", 80, 620, 27, 12, labelLook};
        QTest::newRow("Pin_label") << 2 << 300.0 << Placement{"Pin_label", 80, 620, 27, 12, labelLook};
        QTest::newRow("save_button") << 1 << 300.0 << Placement{"save_button", 340, 650, 8, 12, buttonLook};
        QTest::newRow("export_button") << 2 << 300.0 << Placement{"export_button", 434, 650, 9, 12, buttonLook};
        QTest::newRow("Error_label") << 1 << 450.0
                                     << Placement{"Error_label", 310, 300, 20, 24, {QColor("red"), QColor("#dafaee")}};
    }

    void widgetsSitWhereTheTablesPlaceThem()
    {
        QFETCH(int, mode);
        QFETCH(double, Tin);
        QFETCH(Placement, row);
        RunSettings settings = inMode(mode);
        settings.Tin = Tin;
        open(Pass(settings), FieldNumber::accepted(Tin));
        QCOMPARE(window->windowTitle(), QString("Graph"));
        QCOMPARE(window->pos(), QPoint(60, 30));
        // As large as designed, taller by the sliders under the buttons and
        // wider by the graph's key.
        QVERIFY(window->height() > 700);
        QVERIFY(window->width() >= 700);
        checkPlacement(*window, row);
    }

    // The value of the mode line follows its label's whole text, a little
    // right of it, and never left of the place x = 240 that it would have
    // beside a shorter label.
    void modeValueFollowsItsLabel()
    {
        for (const int mode : {constantTemperature, constantPressure}) {
            open(Pass(inMode(mode)), FieldNumber::accepted(300));
            const char* labelName = mode == constantPressure ? "Pin_label" : "Tin_label";
            const char* valueName = mode == constantPressure ? "Pin_value" : "Tin_value";
            const auto& label = find<QLabel>(*window, labelName);
            const auto& value = find<QLabel>(*window, valueName);
            const int textEnd = label.x() + QFontMetrics(label.font()).horizontalAdvance(label.text());
            QVERIFY(value.x() >= std::max(240, textEnd));
            QVERIFY(value.x() <= std::max(240, textEnd + 8));
            QCOMPARE(value.y(), 620);
            QCOMPARE(value.font().pointSize(), 12);
            delete window;
        }
    }

    void labelsShowThePassInSweepOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<FieldNumber>("condition");
        QTest::addColumn<QString>("modeLabel");
        QTest::addColumn<QString>("modeValue");
        QTest::addColumn<QString>("yLabel");
        QTest::newRow("temperature, accepted") << 1 << FieldNumber::accepted(300) << "Tin_label" << "300.0"
                                               << "Pressure (atm)";
        QTest::newRow("temperature, built-in") << 1 << FieldNumber::builtIn(300) << "Tin_label" << "300"
                                               << "Pressure (atm)";
        QTest::newRow("pressure, accepted") << 2 << FieldNumber::accepted(5) << "Pin_label" << "5.0"
                                            << "Temperature (K)";
        QTest::newRow("pressure, built-in") << 2 << FieldNumber::builtIn(5) << "Pin_label" << "5"
                                            << "Temperature (K)";
    }

    void labelsShowThePassInSweepOrder()
    {
        QFETCH(int, mode);
        QFETCH(FieldNumber, condition);
        QFETCH(QString, modeLabel);
        QFETCH(QString, modeValue);
        QFETCH(QString, yLabel);
        RunSettings typed = inMode(mode);
        std::swap(typed.Mname1, typed.Mname2);
        std::swap(typed.Tc1, typed.Tc2);
        std::swap(typed.Pc1, typed.Pc2);
        std::swap(typed.w1, typed.w2);
        typed.w1 = 1e-5;  // methanol: typed first, second in sweep order in both modes
        open(Pass(typed), condition);

        const std::pair<const char*, const char*> texts[] = {
            {"Mname1_value", "Carbon Dioxide"}, {"Tc1_label", "Tc (K) ="}, {"Tc1_value", "304.3"},
            {"Pc1_label", "Pc (atm) ="},        {"Pc1_value", "72.8"},      {"w1_label", "\u03c9 ="},
            {"w1_value", "0.228"},              {"Mname2_value", "Methanol"}, {"Tc2_value", "512.6"},
            {"Pc2_value", "79.8"},              {"w2_value", "1e-05"},
        };
        for (const auto& [name, text] : texts)
            QCOMPARE(textOf(*window, name), QString::fromUtf8(text));
        const QString modeLabelText = mode == 1 ? "Constant Temperature (K) =" : "Constant Pressure (atm) =";
        QCOMPARE(textOf(*window, qPrintable(modeLabel)), modeLabelText);
        QCOMPARE(textOf(*window, qPrintable(modeLabel.replace("_label", "_value"))), modeValue);

        const auto& graph = find<QCustomPlot>(*window, "canvas");
        QCOMPARE(graph.xAxis->label(), QString("Carbon Dioxide Fraction"));
        QCOMPARE(graph.yAxis->label(), yLabel);
        for (const char* button : {"save_button", "export_button", "retry_button", "quit_button"})
            QVERIFY(has(*window, button));
        QVERIFY(!has(*window, "Error_label"));
    }

    void graphDrawsBothSeriesOverTheirWidenedExtent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("P-x-y at 300 K") << 1;
        QTest::newRow("T-x-y at 5 atm") << 2;
    }

    void graphDrawsBothSeriesOverTheirWidenedExtent()
    {
        QFETCH(int, mode);
        const Pass pass(inMode(mode));
        open(pass, FieldNumber::accepted(mode == 1 ? 300 : 5));
        const SweepResult& r = pass.run.pass.result;
        const std::vector<double>& y = mode == 1 ? r.Pressure : r.Temperature;

        auto& graph = find<QCustomPlot>(*window, "canvas");
        QCOMPARE(graph.geometry(), QRect(50, 110, 600, 500));
        QCOMPARE(graph.plottableCount(), 2);
        const struct {
            const std::vector<double>& x;
            QColor colour;
        } series[] = {{r.divX1, Qt::blue}, {r.divY1, Qt::red}};
        for (int s = 0; s < 2; ++s) {
            auto* curve = qobject_cast<QCPCurve*>(graph.plottable(s));
            QVERIFY(curve);
            QCOMPARE(curve->lineStyle(), QCPCurve::lsNone);
            QCOMPARE(curve->scatterStyle().shape(), QCPScatterStyle::ssDisc);
            QCOMPARE(curve->scatterStyle().pen().color(), series[s].colour);
            QCOMPARE(curve->scatterStyle().size(), 4 * 100 / 72.0);  // 4 pt at 100 px per inch
            QCOMPARE(curve->data()->size(), 101);
            for (int i = 0; i <= 100; ++i) {
                const QCPCurveData& point = *(curve->data()->constBegin() + i);
                QCOMPARE(point.key, series[s].x[i]);
                QCOMPARE(point.value, y[i]);
            }
        }

        // The liquid fractions run from 0 to 1: widened by 5 % of 1 at both ends.
        QCOMPARE(graph.xAxis->range().lower, -0.05);
        QCOMPARE(graph.xAxis->range().upper, 1.05);
        const auto [low, high] = std::minmax_element(y.begin(), y.end());
        QCOMPARE(graph.yAxis->range().lower, *low - 0.05 * (*high - *low));
        QCOMPARE(graph.yAxis->range().upper, *high + 0.05 * (*high - *low));

        for (QCPAxis* axis : {graph.xAxis, graph.yAxis}) {
            QCOMPARE(QFontInfo(axis->labelFont()).family(), QString("Liberation Serif"));
            QVERIFY(axis->labelFont().bold());
            QCOMPARE(axis->labelFont().pixelSize(), qRound(14 * 100 / 72.0));
            QCOMPARE(axis->labelColor(), QColor(Qt::black));
            QVERIFY(!axis->grid()->visible());
        }
        QCOMPARE(QColor(graph.grab().toImage().pixel(2, 2)), QColor(Qt::white));
    }

    void failedPassShowsErrorAndWhy()
    {
        RunSettings settings;
        settings.Tin = 450;
        const Pass pass(settings);
        QCOMPARE(pass.run.outcome.status, SweepOutcome::Status::Failed);
        open(pass, FieldNumber::accepted(450));

        QCOMPARE(textOf(*window, "Error_label"), QString("Error!!"));
        for (const char* absent : {"canvas", "Tin_label", "Tin_value", "graph_key"})
            QVERIFY2(!has(*window, absent), absent);
        // The file buttons wait, hidden, for an exact envelope to save.
        for (const char* hidden : {"save_button", "export_button"})
            QVERIFY2(!find(*window, hidden).isVisible(), hidden);
        for (const char* present : {"Mname1_value", "w2_value", "retry_button", "quit_button"})
            QVERIFY2(has(*window, present), present);

        const auto& reason = find<QLabel>(*window, "reason_label");
        QCOMPARE(reason.text(),
                 "The sweep stopped " + QString::fromStdString(failureText(pass.run.outcome, pass.run.pass.result)) + ".");
        QVERIFY(reason.text().startsWith("The sweep stopped at point "));
        const QRect error = find(*window, "Error_label").geometry();
        QVERIFY(reason.y() > error.bottom());
        QVERIFY(reason.geometry().right() < window->width());
        QCOMPARE(reason.palette().color(reason.foregroundRole()), QColor("#0738db"));
        QCOMPARE(reason.font().pointSize(), 12);
        QVERIFY(reason.sizeHint().height() <= reason.height());
    }

    void buttonsAndTheCloseRequestRunTheirActions_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("ReTry") << "retry_button" << QStringList{"retry"};
        QTest::newRow("QUIT") << "quit_button" << QStringList{"end"};
        QTest::newRow("close request") << "" << QStringList{"end"};
        QTest::newRow("Save Fig") << "save_button" << QStringList{"save"};
        QTest::newRow("Export Data") << "export_button" << QStringList{"export"};
        QTest::newRow("Ctrl+S") << "Ctrl+S" << QStringList{"save"};
        QTest::newRow("Ctrl+E") << "Ctrl+E" << QStringList{"export"};
        QTest::newRow("Ctrl+Q") << "Ctrl+Q" << QStringList{"end"};
        QTest::newRow("Enter on ReTry") << "Return retry_button" << QStringList{"retry"};
        QTest::newRow("Enter on Save Fig") << "Return save_button" << QStringList{"save"};
    }

    void buttonsAndTheCloseRequestRunTheirActions()
    {
        QFETCH(QString, trigger);
        QFETCH(QStringList, actions);
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (trigger.isEmpty()) {
            window->close();
        } else if (trigger.startsWith("Ctrl+")) {
            QTest::keySequence(window, QKeySequence(trigger));
        } else if (trigger.startsWith("Return ")) {
            auto& button = find<QPushButton>(*window, qPrintable(trigger.section(' ', 1)));
            button.setFocus();
            QTest::keyClick(&button, Qt::Key_Return);
        } else {
            press(*window, qPrintable(trigger));
        }
        QCOMPARE(actionsRun, actions);
    }

    // With no sweep to save, the keys of the file buttons do nothing.
    void fileKeysWaitForSomethingToSave()
    {
        RunSettings settings;
        settings.Tin = 450;
        open(Pass(settings), FieldNumber::accepted(450));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence("Ctrl+S"));
        QTest::keySequence(window, QKeySequence("Ctrl+E"));
        QVERIFY(actionsRun.isEmpty());
        QTest::keySequence(window, QKeySequence("Ctrl+Q"));
        QCOMPARE(actionsRun, QStringList{"end"});
    }

    // The button that has the keyboard wears a frame that the others lack.
    void focusedButtonShowsAFrame()
    {
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto& retry = find<QPushButton>(*window, "retry_button");
        find<QPushButton>(*window, "quit_button").setFocus();
        const QImage plain = retry.grab().toImage();
        retry.setFocus();
        QVERIFY(retry.hasFocus());
        const QImage focused = retry.grab().toImage();
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                changed += plain.pixel(x, y) != focused.pixel(x, y);
        // At least a frame's worth of pixels around the text.
        QVERIFY2(changed > retry.width(), qPrintable(QString::number(changed)));
    }

    // The key beside the graph names the blue and red points, outside the figure.
    void keyNamesTheSeriesBesideTheGraph()
    {
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        const auto& key = find(*window, "graph_key");
        const auto& graph = find(*window, "canvas");
        QVERIFY(key.geometry().left() > graph.geometry().right());
        QVERIFY(key.geometry().top() >= graph.geometry().top());
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel* label : key.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    all << label->text();
            return all;
        }();
        QCOMPARE(texts, QStringList({"Liquid (bubble side)", "Vapour (dew side)"}));
        // Each line's sample has its series' colour.
        for (const auto& [entry, colour] : {std::pair{"liquid_key", QColor(Qt::blue)}, {"vapour_key", QColor(Qt::red)}}) {
            const QImage sample = find(key, entry).grab().toImage();
            bool found = false;
            for (int y = 0; y < sample.height() && !found; ++y)
                for (int x = 0; x < sample.height() && !found; ++x)
                    found = QColor(sample.pixel(x, y)) == colour;
            QVERIFY2(found, entry);
        }
    }

    // One line under the graph tells which points the sweep copied; the
    // built-in pair at 300 K repeats point 94 at points 95 to 99.
    void copiedPointsAreNotedUnderTheGraph()
    {
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        const auto& note = find<QLabel>(*window, "copied_note");
        QVERIFY(note.text().startsWith("Note: points 95-99 repeat point 94"));
        QTextDocument tip;
        tip.setHtml(note.toolTip());
        QVERIFY(tip.toPlainText().contains("\"Exact envelope\" draws the true curve"));
        QVERIFY(note.geometry().top() > find(*window, "canvas").geometry().bottom());
        delete window;

        RunSettings tenDivisions;
        tenDivisions.div = 10;
        open(Pass(tenDivisions), FieldNumber::accepted(300));
        QVERIFY(!has(*window, "copied_note"));
    }

    // Drag pans, the wheel zooms, a double click shows the whole diagram again.
    void graphZoomsAndPansAndReturnsToTheWholeDiagram()
    {
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        auto& graph = find<PhaseGraph>(*window, "canvas");
        const QCPRange x = graph.xAxis->range(), y = graph.yAxis->range();
        const QPointF centre = graph.axisRect()->rect().center();

        QWheelEvent wheel(centre, graph.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&graph, &wheel);
        QVERIFY(graph.xAxis->range().size() < x.size());
        QVERIFY(graph.yAxis->range().size() < y.size());

        const QCPRange zoomed = graph.xAxis->range();
        const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, graph.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(&graph, &event);
        };
        mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        mouse(QEvent::MouseMove, centre + QPointF(50, 0), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, centre + QPointF(50, 0), Qt::NoButton);
        QVERIFY(graph.xAxis->range().lower < zoomed.lower);
        QCOMPARE(graph.xAxis->range().size(), zoomed.size());

        QTest::mouseDClick(&graph, Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(graph.xAxis->range(), x);
        QCOMPARE(graph.yAxis->range(), y);
    }

    // Resting the mouse on a marker tells the point's liquid and vapour
    // fractions and its pressure.
    void hoveringAPointTellsItsValues()
    {
        const Pass pass{RunSettings{}};
        open(pass, FieldNumber::accepted(300));
        auto& graph = find<PhaseGraph>(*window, "canvas");
        const SweepResult& r = pass.run.pass.result;
        const int i = 50;
        const QPointF at(graph.xAxis->coordToPixel(r.divY1[i]), graph.yAxis->coordToPixel(r.Pressure[i]));
        QMouseEvent move(QEvent::MouseMove, at, graph.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&graph, &move);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        QVERIFY2(tip.contains("Point 50"), qPrintable(tip));
        QVERIFY(tip.contains("Liquid fraction: 0.50000"));
        QVERIFY(tip.contains("Vapour fraction: " + QString::number(r.divY1[i], 'f', 5)));
        QVERIFY(tip.contains("Pressure (atm): " + QString::number(r.Pressure[i], 'f', 5)));
    }

    // Ctrl+C puts the figure on the clipboard as Save Fig draws it.
    void copyPutsTheFigureOnTheClipboard()
    {
        open(Pass(RunSettings{}), FieldNumber::accepted(300));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(window, QKeySequence::Copy);
        const QImage copied = QGuiApplication::clipboard()->image();
        const QImage saved = figureImage(find<PhaseGraph>(*window, "canvas"));
        QCOMPARE(copied.size(), saved.size());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(OutputWindowTest)
#include "output_window_test.moc"
