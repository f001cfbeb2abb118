// The programming page's report of a failed information page write: kept
// on the board, written to a log file and offered as an e-mail.
#include "programmingwidget.h"

#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#ifndef CORVO_VERSION
// This fallback is used only when the build does not define the version.
#define CORVO_VERSION "1.0"
#endif

// The address is shown in the report box and used as the recipient of the prepared mail in
// sendMail().
const char ProgrammingWidget::reportMailAddress[] = "infopage.reports@quillonsemi.com";

namespace {

// The subject line of the prepared mail, percent-encoded together with the body.
const char mailSubject[] = "[Infopage Issue]";

QString moduleNameAt(MotherBoard *board, int target)
{
    // Returns an empty string when there is no board or no module at that connector.
    QenModule *module = board ? board->getModule(target) : nullptr;
    return module ? module->moduleName() : QString();
}

} // namespace

QString ProgrammingWidget::infopageBytesText(const QByteArray &bytes)
{
    QString text;
    // Each byte is printed as an unsigned decimal, right-aligned to three places and followed by a
    // space: bytes 5 and 255 give "  5 255 ".
    for (char byte : bytes)
        text += QStringLiteral("%1 ").arg(uint(uchar(byte)), 3, 10, QLatin1Char(' '));
    return text;
}

QString ProgrammingWidget::operatingSystemName()
{
    const QString name = QSysInfo::prettyProductName();
    // An empty product name from Qt is shown as Unknown.
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

void ProgrammingWidget::reportInfopageFailure(int result)
{
    // The bytes first read from the chip are stored on the board under LastFailedInfopage before
    // the report is built. This happens even when the bytes are empty because no information page
    // is known.
    const QByteArray originallyRead = infopage ? infopage->getLastReadInfopage() : QByteArray();
    if (board)
        board->store(QStringLiteral("LastFailedInfopage"), originallyRead);

    const QDateTime now = QDateTime::currentDateTime();
    const int voltage = motherboard ? motherboard->getVoltage() : 0;
    // Gives the connector's name with its FlashTarget prefix removed, so FlashTargetISP reads ISP.
    // An unknown value gives the fallback text.
    QString connector = QenM5Ctrl::valueToText(QStringLiteral("FlashTarget"), target,
                                               QStringLiteral("Unknown connector"));
    connector.remove(QStringLiteral("FlashTarget"));

    // The report is rebuilt on each failure; lastFailureReport() and sendMail() see only the
    // latest one.
    failureReport.clear();
    failureReport += QStringLiteral("Date: ") + now.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\n');
    failureReport += QStringLiteral("Time: ") + now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n');
    // Codes with no message text appear as UNKNOWN followed by their unsigned number.
    failureReport += QStringLiteral("Error: ")
                     + QenM5Ctrl::valueToText(QStringLiteral("ProgrammingOperationsErrorMessages"), result,
                                              QStringLiteral("UNKNOWN %1").arg(uint(result)))
                     + QLatin1Char('\n');
    failureReport += QStringLiteral("Corvo studio version: ") + QStringLiteral(CORVO_VERSION) + QStringLiteral(" \n");
    failureReport += QStringLiteral("Operating system: ") + operatingSystemName() + QLatin1Char('\n');
    failureReport += QStringLiteral("Motherboard firmware ID: ")
                     + QString::number(motherboard ? quint16(motherboard->getBoardFirmwareID()) : 0)
                     + QLatin1Char('\n');
    // The voltage is in tenths of a volt, so a reading of 33 prints as 3.3.
    failureReport += QStringLiteral("Motherboard VTG: %1.%2\n").arg(voltage / 10).arg(voltage % 10);
    failureReport += QStringLiteral("Connector used: ") + connector + QLatin1Char('\n');
    failureReport += QStringLiteral("Device type in the different connectors:\n");
    // All three connectors are listed, with an empty name where no module sits.
    failureReport += QStringLiteral(" *Qen Module: ") + moduleNameAt(motherboard, QenM5Ctrl::FlashTargetModule)
                     + QLatin1Char('\n');
    failureReport += QStringLiteral(" *ISP: ") + moduleNameAt(motherboard, QenM5Ctrl::FlashTargetISP)
                     + QLatin1Char('\n');
    failureReport += QStringLiteral(" *Extension Board: ")
                     + moduleNameAt(motherboard, QenM5Ctrl::FlashTargetExtension) + QLatin1Char('\n');
    failureReport += QLatin1Char('\n');
    failureReport += QStringLiteral("Infopage originally read: ") + infopageBytesText(originallyRead) + QLatin1Char('\n');
    failureReport += QLatin1Char('\n');
    failureReport += QStringLiteral("Wanted infopage: ")
                     + infopageBytesText(infopage ? infopage->getByteArray() : QByteArray()) + QLatin1Char('\n');
    failureReport += QLatin1Char('\n');
    failureReport += QStringLiteral("Last read error infopage: ")
                     + infopageBytesText(infopage ? infopage->getLastReadInfopageWithError() : QByteArray());

    const QString sendCaption = tr("Send e-mail");
    QMessageBox box(QMessageBox::Information, tr("Programming failed"),
                    tr("We would like you to send us information about this error to us to help us with "
                       "statistics on this error. Please send the debug informatin by either pressing the "
                       "\"%1\" button, or sending the detailed information provided below to %2.\r\n"
                       "Please add extra information to the e-mail regarding what you were doing when the "
                       "issue appered. \r\n\r\nWe will not reply to any mail sent to this address, so please "
                       "contact our support department through our web pages for support.")
                        .arg(sendCaption, QLatin1String(reportMailAddress)),
                    QMessageBox::Ok, this);
    // The report is written before the box opens, so the log file exists whatever the user does
    // with the box.
    writeFailureReport(now);
    box.setDetailedText(failureReport);
    QPushButton *send = box.addButton(sendCaption, QMessageBox::ActionRole);
    connect(send, &QPushButton::clicked, this, &ProgrammingWidget::sendMail);
    box.exec();
}

QString ProgrammingWidget::failureReportFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("logs"));
}

void ProgrammingWidget::writeFailureReport(const QDateTime &when)
{
    QDir folder(failureReportFolder());
    if (!folder.exists() && !folder.mkpath(QStringLiteral(".")))
        return;
    // The timestamp uses dots instead of colons, because Windows does not allow colons in file
    // names.
    const QString fileName = QStringLiteral("%2/writelog %1.log")
                                 .arg(when.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")), folder.absolutePath());
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file, and only commit() replaces the target. toLatin1()
    // turns characters outside Latin-1 into question marks.
    if (file.open(QIODevice::WriteOnly) && file.write(failureReport.toLatin1()) >= 0 && file.commit()) {
        emit logmessage(CorvoStudio::LogStatus, QFileInfo(fileName).absoluteFilePath());
        return;
    }
    // Discards the partial file, so no half-written report is left behind.
    file.cancelWriting();
    emit logmessage(CorvoStudio::LogStatus, tr("%1 could not be opened").arg(fileName));
}

void ProgrammingWidget::sendMail()
{
    // Every character of the report is percent-encoded, so that no text in
    // it can end the body or add header fields to the mail.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(reportMailAddress));
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(QLatin1String(mailSubject))
                             + "&body=" + QUrl::toPercentEncoding(failureReport);
    // The address is the URL's path. StrictMode keeps the already encoded query exactly as given.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QDesktopServices::openUrl(url);
}
