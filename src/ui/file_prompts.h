#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

// What a save-as dialog is opened with.
struct SaveDialogSettings {
    QString title;
    QString folder;         // the folder it opens in
    QString initialName;    // a file name in that folder
    QString defaultSuffix;  // without its point: "png"
    QStringList filters;    // "PNG files (*.png)", in the order shown
};

// What a save dialog gives back: the chosen path, empty when cancelled, and
// which of its file-type filters was chosen (0, the first, by default).
struct ChosenPath {
    QString path;
    int filter = 0;
    ChosenPath(QString path = {}, int filter = 0)
        : path(std::move(path)), filter(filter)
    {
    }
};

// The questions that the file actions put to the person at the screen, kept
// apart so that a test can answer them.
struct FilePrompts {
    // The chosen path, or an empty text when the dialog was cancelled. The
    // dialog itself asks nothing about existing files: the action asks
    // confirmReplace about the name it will really write.
    std::function<ChosenPath(QWidget& parent, const SaveDialogSettings& settings)> askPath;
    // True when the existing file at path may be replaced.
    std::function<bool(QWidget& parent, const QString& title, const QString& path)> confirmReplace;
    std::function<void(QWidget& parent, const QString& title, const QString& message)> tell;
    // The path of an existing file to read, or an empty text when the dialog was cancelled.
    std::function<QString(QWidget& parent, const QString& title, const QStringList& filters)> askOpenPath = {};
};

// The platform's modal save and open dialogs, a question and a warning box.
FilePrompts platformPrompts();
