/*
 * Maps the notice kind to a message box icon, with Information for any other kind, and blocks
 * until Ok is pressed.
 */
#include "messageboxnotifier.h"

#include <QMessageBox>

void MessageBoxNotifier::notify(Kind kind, const QString &title, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == Warning)
        icon = QMessageBox::Warning;
    else if (kind == Critical)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}
