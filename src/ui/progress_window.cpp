#include "ui/progress_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/window_style.h"

namespace {

const QRect windowGeometry{200, 100, 400, 100};
constexpr int labelSpace = 10;
constexpr int barLength = 300;
// Drawing the window takes far longer than computing a point; a sweep of many
// points would spend most of its time on the screen. Events are handled at
// most this often, which still looks continuous to the eye,
constexpr qint64 eventIntervalNs = 15'000'000;
// and, on a display slow to draw, so rarely that handling them takes no more
// than this share of the sweep's time.
constexpr qint64 eventTimeShare = 20;

}

ProgressWindow::ProgressWindow(int div)
    : div(div)
{
    setObjectName("progress_window");
    window_style::setUpWindow(*this, "Progress", windowGeometry);

    label = new QLabel(this);
    label->setObjectName("label");
    window_style::styleLabel(*label);
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    progress->setTextVisible(false);
    progress->setFixedWidth(barLength);
    progress->setRange(0, div);
    progress->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, labelSpace, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addSpacing(labelSpace);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addStretch();
}

bool ProgressWindow::report(int i)
{
    // The bar runs one ahead of the text, and the last report, one past the
    // maximum, shows a full bar.
    const int value = std::min(i + 1, div);
    const bool eventsDue = i == div || !sinceEvents.isValid() || sinceEvents.nsecsElapsed() >= nextEventsNs;
    // Setting the bar costs more than computing some points; between event
    // processings only a value that lengthens the drawn bar is worth setting.
    if (eventsDue || drawnLength(value) != drawnLength(progress->value())) {
        // The bar would redraw itself at once; the next events draw it instead.
        progress->setUpdatesEnabled(false);
        progress->setValue(value);
        progress->setUpdatesEnabled(true);
        label->setText(QString("Calculating....(%1 / %2)").arg(i).arg(div));
    }
    if (eventsDue) {
        QElapsedTimer handling;
        handling.start();
        QCoreApplication::processEvents();
        nextEventsNs = std::max(eventIntervalNs, handling.nsecsElapsed() * eventTimeShare);
        sinceEvents.start();
    }
    return !stopRequested;
}

int ProgressWindow::drawnLength(int value) const { return static_cast<int>(qint64(value) * barLength / div); }

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    stopRequested = true;
    event->accept();
}
