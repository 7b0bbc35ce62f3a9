#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QList>
#include <QString>

#include "run/run_settings.h"
#include "ui/measured_data.h"

class GraphKey;
class MeasuredPointsLayer;
class PhaseGraph;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// The result window's measured points, in a column under the graph's key:
// "Measured data…" loads or pastes them, "Fit k" fits the interaction
// parameter to them, "Show measured points" hides them, and a line says what
// was loaded, which rows were set aside and why, and which k the next RUN
// takes. The points are kept in the program's state, so the next result
// window draws them again on its own run.
class MeasuredDataControl {
public:
    struct Hooks {
        // The figure shown now (after a failed sweep, the exact envelope's
        // while it is shown); none while none is.
        std::function<PhaseGraph*()> figure;
        // The path of a measured-points file; empty when none was chosen.
        std::function<QString()> chooseFile;
        // "Use this k" with the fitted k.
        std::function<void(double k)> useK;
    };

    // settings: the run's, components in sweep order. key: the graph's key,
    // none after a failed sweep (the control then has its own at `place`,
    // shown while it draws points). place: the top left of the column.
    MeasuredDataControl(QWidget& window, const RunSettings& settings, std::optional<MeasuredData>& kept,
                        GraphKey* key, QPoint place, Hooks hooks);
    ~MeasuredDataControl();
    MeasuredDataControl(const MeasuredDataControl&) = delete;
    MeasuredDataControl& operator=(const MeasuredDataControl&) = delete;

    // Draws the points on the figure shown now, or nowhere when none is
    // shown; the window calls it when the figure shown changes.
    void redraw();

private:
    void take(MeasuredData data);
    void remove();
    void openFit();
    void tell();
    int columnWidth() const;
    void placeColumn();
    static QList<QWidget*> addKeyLines(GraphKey& to);

    QWidget& window;
    RunSettings settings;
    std::optional<MeasuredData>& kept;
    GraphKey* key;
    QPoint place;
    Hooks hooks;
    QPushButton* measuredButton;
    QPushButton* fitButton;
    QCheckBox* showCheck;
    QLabel* status;
    QString kLine;  // what "Use this k" did, once it did
    std::unique_ptr<MeasuredPointsLayer> layer;
    QList<QWidget*> keyEntries;
    GraphKey* keyOfItsOwn = nullptr;
};
