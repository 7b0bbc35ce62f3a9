#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "sweep/sweep.h"
#include "ui/file_prompts.h"
#include "ui/output_window.h"
#include "ui/window_style.h"

// Driving the windows as a person would: widgets found by their object names,
// text typed over the old text, buttons clicked with the mouse.
namespace ui_test {

inline void setUpApplication()
{
    window_style::setUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

template <typename Widget = QWidget>
Widget& find(const QWidget& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(name);
    if (!widget)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), Widget::staticMetaObject.className(), name);
    return *widget;
}

// A finished pass as the main loop hands it over, components in sweep order.
struct Pass {
    RunSettings settings;
    SweepRun run;

    explicit Pass(RunSettings typed)
        : settings(std::move(typed)), run(runSweep(settings))
    {
    }
};

// The pass's result window, shown, its actions doing nothing.
inline OutputWindow* openResultWindow(const Pass& pass)
{
    const RunSettings& s = pass.settings;
    auto* window = new OutputWindow({s, FieldNumber::accepted(fixedCondition(s)), pass.run.pass, pass.run.outcome},
                                    {.retry = [] {}, .end = [] {}, .save = [] {}, .exportData = [] {}});
    window->show();
    return window;
}

// A test of the result window: opens it on a pass of its own, which lives
// until the next one is opened.
class ResultWindowTest : public QObject {
protected:
    std::unique_ptr<Pass> pass;
    QPointer<OutputWindow> window;

    OutputWindow& open(RunSettings settings)
    {
        pass = std::make_unique<Pass>(std::move(settings));
        window = openResultWindow(*pass);
        return *window;
    }
};

inline bool has(const QWidget& window, const char* name) { return window.findChild<QWidget*>(name) != nullptr; }

inline QString textOf(const QWidget& window, const char* name)
{
    const QWidget& widget = find(window, name);
    if (auto* entry = qobject_cast<const QLineEdit*>(&widget))
        return entry->text();
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    return find<QAbstractButton>(window, name).text();
}

inline void type(QWidget& window, const char* entryName, const QString& text)
{
    auto& entry = find<QLineEdit>(window, entryName);
    QTest::keyClick(&entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&entry, Qt::Key_Backspace);
    // A character beyond ASCII comes as a keyboard of another layout sends it:
    // a key press carrying its text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(&entry, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &entry, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void press(QWidget& window, const char* buttonName)
{
    QTest::mouseClick(&find<QAbstractButton>(window, buttonName), Qt::LeftButton);
}

// Carries out the deletions that the window's actions asked for; true when the
// window is gone.
inline bool gone(const QPointer<QWidget>& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

// Answers the file actions' questions as the person at the screen would: each
// save dialog gets what `answer` gives for it, each question whether to
// replace a file what `replace` gives. Keeps every dialog's settings, every
// path asked about and every message for the test to read.
struct ScriptedPrompts {
    std::function<ChosenPath(const SaveDialogSettings&)> answer = [](const SaveDialogSettings&) { return ChosenPath(); };
    std::function<bool(const QString&)> replace = [](const QString&) { return true; };
    // The file each open dialog gives back.
    std::function<QString()> open = [] { return QString(); };
    QList<SaveDialogSettings> dialogs;
    QStringList replaceQuestions;
    QStringList messages;

    FilePrompts prompts()
    {
        return {[this](QWidget&, const SaveDialogSettings& settings) {
                    dialogs << settings;
                    return answer(settings);
                },
                [this](QWidget&, const QString&, const QString& path) {
                    replaceQuestions << path;
                    return replace(path);
                },
                [this](QWidget&, const QString&, const QString& message) { messages << message; },
                [this](QWidget&, const QString&, const QStringList&) { return open(); }};
    }
};

// The window style's three colour pairs: text on background.
struct Look {
    QColor text, background;
};
inline const Look labelLook{QColor("#0738db"), QColor("#dafaee")};
inline const Look entryLook{QColor("#0738db"), QColor("#ffcccc")};
inline const Look buttonLook{QColor("#ff0335"), QColor("#8cffa5")};

// One row of a placement table: where a widget sits, the room it has in
// average character widths of its own font (an entry is as wide as its room,
// a button at least as wide; a label or radio button as wide as its text),
// its bold "Times New Roman" font and its colours.
struct Placement {
    const char* name;
    int x, y, widthChars, points;
    Look look;
    bool underline = false;
};

inline void checkPlacement(const QWidget& window, const Placement& row)
{
    const QWidget& widget = find(window, row.name);
    QCOMPARE(widget.mapTo(&window, QPoint(0, 0)), QPoint(row.x, row.y));
    const int room = row.widthChars * QFontMetrics(widget.font()).averageCharWidth();
    if (qobject_cast<const QLineEdit*>(&widget))
        QCOMPARE(widget.width(), room);
    else if (qobject_cast<const QPushButton*>(&widget))
        QVERIFY(widget.width() >= room);
    else
        QCOMPARE(widget.width(), widget.sizeHint().width());
    QCOMPARE(QFontInfo(widget.font()).family(), QString("Liberation Serif"));
    QCOMPARE(widget.font().pointSize(), row.points);
    QVERIFY(widget.font().bold());
    QCOMPARE(widget.font().underline(), row.underline);
    QCOMPARE(widget.palette().color(widget.foregroundRole()), row.look.text);
    QCOMPARE(widget.palette().color(widget.backgroundRole()), row.look.background);
}

}

Q_DECLARE_METATYPE(ui_test::Placement)
