#include "ui/k_fit_panel.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "format/k_fit_text.h"

namespace {

// Busy from construction to destruction, even when what it waits for throws.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}

KFitPanel::KFitPanel(QWidget& parent, const RunSettings& settings, PointsForRun forRun,
                     std::function<void(double k)> useK)
    : QDialog(&parent), settings(settings), points(std::move(forRun.used)), useK(std::move(useK)),
      on(new QButtonGroup(this))
{
    for (const SetAsidePoint& p : forRun.setAside)
        setAside += "\n" + QString::fromStdString(setAsideText(p, settings));
    if (!setAside.isEmpty())
        setAside.prepend("\nNot fitted:");

    setObjectName("k_fit_panel");
    setWindowTitle("Fit k");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    const bool vapourMeasured = std::any_of(this->points.begin(), this->points.end(),
                                            [](const FitPoint& p) { return !std::isnan(p.y1); });
    auto* choices = new QHBoxLayout;
    const struct {
        FitOn fitOn;
        const char* name;
        QString text;
    } kinds[] = {
        {FitOn::BubbleValue, "fit_on_value",
         settings.TypeSelect == constantPressure ? "Temperature only" : "Pressure only"},
        {FitOn::Vapour, "fit_on_vapour", "y1 only"},
        {FitOn::Both, "fit_on_both", "Both"},
    };
    for (const auto& kind : kinds) {
        auto* radio = new QRadioButton(kind.text, this);
        radio->setObjectName(kind.name);
        radio->setEnabled(kind.fitOn == FitOn::BubbleValue || vapourMeasured);
        on->addButton(radio, static_cast<int>(kind.fitOn));
        choices->addWidget(radio);
    }
    choices->addStretch();
    layout->addLayout(choices);
    on->button(static_cast<int>(vapourMeasured ? FitOn::Both : FitOn::BubbleValue))->setChecked(true);

    report = new QPlainTextEdit(this);
    report->setObjectName("fit_report");
    report->setReadOnly(true);
    report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report->setMinimumSize(520, 200);
    layout->addWidget(report);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    useButton = buttons->addButton("Use this k", QDialogButtonBox::AcceptRole);
    useButton->setObjectName("use_k_button");
    useButton->setDefault(true);
    connect(useButton, &QPushButton::clicked, this, [this] {
        // The k as the report shows it, so that the input window shows what was read here.
        this->useK(QString::number(fitted->k, 'g', 4).toDouble());
        close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    connect(on, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            refit();
    });
    refit();
}

void KFitPanel::refit()
{
    {
        const BusyCursor busy;
        fitted = fitK(settings, points, static_cast<FitOn>(on->checkedId()));
    }
    report->setPlainText(QString::fromStdString(kFitText(*fitted, settings)) + setAside);
    useButton->setEnabled(fitted->outcome == KFit::Outcome::Fitted);
}
