#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

// What a save-as dialog is opened with.
struct SaveDialogSettings {
    QString title;
    QString initialName;
    QString defaultSuffix;  // without its point: "png"
    QStringList filters;    // "PNG files (*.png)", in the order shown
};

// The two questions that the file actions put to the person at the screen,
// kept apart so that a test can answer them.
struct FilePrompts {
    // The chosen path, or an empty text when the dialog was cancelled.
    std::function<QString(QWidget& parent, const SaveDialogSettings& settings)> askPath;
    std::function<void(QWidget& parent, const QString& title, const QString& message)> tell;
};

// The platform's modal save dialog and a warning box.
FilePrompts platformPrompts();
