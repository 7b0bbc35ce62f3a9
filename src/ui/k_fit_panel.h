#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "fit/k_fit.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Fit k": fits the interaction parameter to the measured points of a run
// and shows the report. The user chooses what the fit compares (the bubble
// pressure or temperature, the vapour's y1, or both; both by default where
// y1 was measured) and may take the fitted k with "Use this k".
class KFitPanel : public QDialog {
public:
    // settings: the run's, components in sweep order; forRun: the measured
    // points of the run, fractions of its component 1, and the rows set
    // aside, which the report lists after the fit.
    KFitPanel(QWidget& parent, const RunSettings& settings, PointsForRun forRun, std::function<void(double k)> useK);

    const std::optional<KFit>& fit() const { return fitted; }

private:
    void refit();

    RunSettings settings;
    std::vector<FitPoint> points;
    QString setAside;
    std::function<void(double)> useK;
    QButtonGroup* on;
    QPlainTextEdit* report;
    QPushButton* useButton;
    std::optional<KFit> fitted;
};
