#include "ui/file_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

ChosenPath askWithSaveDialog(QWidget& parent, const SaveDialogSettings& settings)
{
    QFileDialog dialog(&parent, settings.title, settings.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(settings.filters);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    dialog.selectFile(settings.initialName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles().value(0), static_cast<int>(settings.filters.indexOf(dialog.selectedNameFilter()))};
}

// Paths and names are shown as they are, never read as markup.
int showBox(QWidget& parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault)
{
    QMessageBox box(icon, title, text, buttons, &parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault);
    return box.exec();
}

bool askToReplace(QWidget& parent, const QString& title, const QString& path)
{
    const QString question =
        QString("\"%1\" already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path));
    return showBox(parent, QMessageBox::Warning, title, question, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
        == QMessageBox::Yes;
}

void warn(QWidget& parent, const QString& title, const QString& message)
{
    showBox(parent, QMessageBox::Warning, title, message, QMessageBox::Ok, QMessageBox::Ok);
}


QString askWithOpenDialog(QWidget& parent, const QString& title, const QStringList& filters)
{
    return QFileDialog::getOpenFileName(&parent, title, QString(), filters.join(";;"));
}

}

FilePrompts platformPrompts() { return {askWithSaveDialog, askToReplace, warn, askWithOpenDialog}; }
