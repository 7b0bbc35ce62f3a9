#include "ui/file_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QString askWithSaveDialog(QWidget& parent, const SaveDialogSettings& settings)
{
    QFileDialog dialog(&parent, settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(settings.filters);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    dialog.selectFile(settings.initialName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void warn(QWidget& parent, const QString& title, const QString& message)
{
    QMessageBox::warning(&parent, title, message);
}

}

FilePrompts platformPrompts() { return {askWithSaveDialog, warn}; }
