#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "sweep/sweep_progress.h"

class QLabel;
class QProgressBar;

// The window "Progress" that counts a sweep's points: the text line
// "Calculating....(i / div)" above a bar whose maximum is div. The window
// manager's close request stops the sweep at its next report.
class ProgressWindow : public QWidget, public SweepProgress {
public:
    explicit ProgressWindow(int div);

    // Shows point i as stored; false once the user has asked to stop.
    bool report(int i) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Pixels of the bar that a value fills.
    int drawnLength(int value) const;

    int div;
    QLabel* label;
    QProgressBar* progress;
    QElapsedTimer sinceEvents;
    qint64 nextEventsNs = 0;
    bool stopRequested = false;
};
