/*
 * Implements the trace translator page. browseDirectory builds a vireo_translator from the header
 * folder and sets translatorReady, which is the only thing that enables the connect button.
 * connectToUart opens the chosen port and routes readyRead into ComPortDataRcvd. That slot fills
 * the 3-byte record through recordIndex, while recentBytes keeps the last three bytes to spot the
 * start command. Each complete record, and each start command, becomes a new top row of the table.
 * releasePort drops the port with deferred deletion, so it can be called from inside the port's
 * own signal.
 */
#include "uart_translator_tool.h"

#include "vireo_translator.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSerialPort>
#include <QSettings>
#include <QTime>

#include <new>

// One value for the process: loadSettings fills it, and browseDirectory uses it as the dialog's
// start folder, then overwrites it with the choice, even when the dialog is cancelled.
QString uart_translator_tool::codeDirectory;

namespace {

const char InfoCodes[] = "info_codes.h";
const char ErrorCodes[] = "error_codes.h";
const char TestCodes[] = "test_codes.h";
// Three of these in a row, at any position in the stream, form the start command.
const unsigned char StartByte = 0xAA;

// Two lower-case hexadecimal digits, a blank in place of a leading zero.
QString hexByte(unsigned char byte)
{
    // Field width 2, padded with a blank: 0x0A gives " a" and 0xFF gives "ff".
    return QStringLiteral("%1").arg(uint(byte), 2, 16, QLatin1Char(' '));
}

} // namespace

uart_translator_tool::uart_translator_tool(QWidget *parent)
    : BaseWidget(parent)
{
    form.setupUi(this);
    connect(form.directoryWithCodeFiles, &QPushButton::clicked, this, &uart_translator_tool::browseDirectory);
    connect(form.sendByte, &QPushButton::clicked, this, &uart_translator_tool::sendByte);
    connect(form.refreshComportlistButton, &QPushButton::clicked, form.comPort,
            &ComportSelectorComboBox::boardUpdate);
    // The table wants the whole width; the page base holds pages to 800.
    setMaximumWidth(QWIDGETSIZE_MAX);
    // With no port and no translator yet, only the folder button starts enabled.
    updateButtons();
    form.UartConnect->setText(tr("Connect to UART"));
}

uart_translator_tool::~uart_translator_tool()
{
    // The port is deleted at once here, not deferred, because the page itself is going away.
    delete translator;
    if (port) {
        port->close();
        delete port;
    }
}

bool uart_translator_tool::deleteWhenLeft()
{
    // Tells the host to keep the page when it is left, so an open port and the table survive
    // navigation.
    return false;
}

bool uart_translator_tool::hidesLogView()
{
    return true;
}

QString uart_translator_tool::helpPage()
{
    return QStringLiteral("bluetooth/doc/translator_tool");
}

QString uart_translator_tool::title()
{
    return tr("Trace Translator");
}

void uart_translator_tool::loadSettings(QSettings *settings)
{
    settings->beginGroup(QStringLiteral("uart_translator_tool"));
    // An unset key gives an empty folder, which QDir reads as the working folder.
    codeDirectory = settings->value(QStringLiteral("fileDirectoryTranslator"), QString()).toString();
    settings->endGroup();
}

void uart_translator_tool::saveSettings(QSettings *settings)
{
    settings->beginGroup(QStringLiteral("uart_translator_tool"));
    settings->setValue(QStringLiteral("fileDirectoryTranslator"), codeDirectory);
    settings->endGroup();
}

void uart_translator_tool::resizeEvent(QResizeEvent *event)
{
    form.tableWidget->resizeRowsToContents();
    BaseWidget::resizeEvent(event);
}

void uart_translator_tool::keyPressEvent(QKeyEvent *event)
{
    // The table ignores Ctrl+C so that the key reaches this handler.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copySelectedRows();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

void uart_translator_tool::copySelectedRows()
{
    const QList<QTableWidgetItem *> selected = form.tableWidget->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first and last selected items bound the range, and every row between them is
    // copied, selected or not. For example, items in rows 5 and 2 copy rows 2 to 5.
    const int first = qMin(selected.first()->row(), selected.last()->row());
    const int last = qMax(selected.first()->row(), selected.last()->row());
    QString text;
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < form.tableWidget->columnCount(); ++column) {
            if (const QTableWidgetItem *cell = form.tableWidget->item(row, column))
                text += cell->text();
            // Every cell is followed by a tab, the last one too, and an empty cell leaves a bare
            // tab. Three columns give "t\tc\tx\t\r\n".
            text += QLatin1Char('\t');
        }
        text += QLatin1String("\r\n");
    }
    // QClipboard::setMimeData takes ownership of the data.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), text.toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

bool uart_translator_tool::isPortOpen() const
{
    // A port opened in any other mode does not count as open.
    return port && port->isOpen() && port->openMode() == QIODevice::ReadWrite;
}

void uart_translator_tool::updateButtons()
{
    const bool open = isPortOpen();
    // The folder is locked while the port is open; connecting needs a loaded translator; sending
    // needs the open port.
    form.directoryWithCodeFiles->setEnabled(!open);
    form.UartConnect->setEnabled(translatorReady);
    form.sendByte->setEnabled(open);
}

void uart_translator_tool::browseDirectory()
{
    // Cleared first, so any failure below leaves the connect button disabled, even though the old
    // translator stays until a complete folder replaces it.
    translatorReady = false;
    codeDirectory = QFileDialog::getExistingDirectory(nullptr, tr("Directory with info_codes.h and error_codes.h"),
                                                      codeDirectory, QFileDialog::ShowDirsOnly);
    // A cancelled dialog leaves an empty name, which is the working folder.
    const QDir folder(codeDirectory);
    if (!folder.exists(QLatin1String(InfoCodes)) || !folder.exists(QLatin1String(ErrorCodes))) {
        form.directoryLabel->setText(tr("Directory does not contain both error_codes.h and info_codes.h"));
        updateButtons();
        return;
    }

    form.directoryLabel->setText(codeDirectory);
    // Strips trailing slashes but keeps a lone "/": "/data/codes//" becomes "/data/codes".
    while (codeDirectory.endsWith(QLatin1Char('/')) && codeDirectory.size() > 1)
        codeDirectory.chop(1);
    // An empty folder becomes ".", giving "./info_codes.h".
    const QString base = codeDirectory.isEmpty() ? QStringLiteral(".") : codeDirectory;
    // The library takes 8-bit file names: the system's encoding of the path.
    QByteArray infoPath = QFile::encodeName(base + QLatin1Char('/') + QLatin1String(InfoCodes));
    QByteArray errorPath = QFile::encodeName(base + QLatin1Char('/') + QLatin1String(ErrorCodes));
    QByteArray testPath;
    // test_codes.h is optional; without it the library gets a null pointer.
    if (folder.exists(QLatin1String(TestCodes)))
        testPath = QFile::encodeName(base + QLatin1Char('/') + QLatin1String(TestCodes));

    // The old translator goes before the new one is built, so a throw leaves translator null.
    delete translator;
    translator = nullptr;
    int error = 0;
    try {
        translator = new vireo_translator(infoPath.data(), errorPath.data(),
                                          testPath.isEmpty() ? nullptr : testPath.data(), 0);
        error = translator->getLastError();
    } catch (const char *) {
        // The library throws texts when it runs out of memory while loading.
        error = -1;
    } catch (const std::bad_alloc &) {
        error = -1;
    }

    if (error == 0) {
        translatorReady = true;
    } else {
        QString text;
        // After a throw there is no translator to ask, so the line is 0.
        const int line = translator ? translator->getLastProccessedLineNum() : 0;
        // Codes 1 to 3 name the faulty file; any other nonzero code, -1 included, gets the plain
        // message.
        switch (error) {
        case 1:
            text = tr("Error Loading translator DLL, info_codes.h file contains error at line %1\n").arg(line);
            break;
        case 2:
            text = tr("Error Loading translator DLL, error_codes.h file contains error at line %1\n").arg(line);
            break;
        case 3:
            text = tr("Error Loading translator DLL, test_codes.h file contains error at line %1\n").arg(line);
            break;
        default:
            text = tr("Error Loading translator DLL\n");
            break;
        }
        QMessageBox::critical(this, tr("H File parser"), text, QMessageBox::Ok);
    }
    updateButtons();
}

void uart_translator_tool::on_UartConnect_clicked()
{
    // The button's text is the connection state.
    if (form.UartConnect->text() == tr("Connect to UART")) {
        connectToUart();
    } else {
        releasePort();
        form.UartConnect->setText(tr("Connect to UART"));
    }
    updateButtons();
}

void uart_translator_tool::on_tableWidget_itemSelectionChanged()
{
}

void uart_translator_tool::connectToUart()
{
    // Each connect makes a new port owned by the page; an earlier one was already handed to
    // releasePort.
    port = new QSerialPort(form.comPort->portName(), this);
    port->setBaudRate(QSerialPort::Baud57600);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);
    if (port->open(QIODevice::ReadWrite)) {
        form.UartConnect->setText(tr("Disconnect from UART"));
        // The new session's first byte starts a record.
        recordIndex = 0;
        connect(port, &QSerialPort::readyRead, this, &uart_translator_tool::ComPortDataRcvd);
        return;
    }
    QMessageBox::warning(this, tr("Could not open"), tr("Could not open the selected COM port. Aborting"),
                         QMessageBox::Ok);
    // A port that failed to open is dropped the same way as a closed one.
    releasePort();
    form.UartConnect->setText(tr("Connect to UART"));
}

void uart_translator_tool::releasePort()
{
    if (!port)
        return;
    // Disconnecting first stops any further readyRead from reaching this page.
    port->disconnect(this);
    port->close();
    // The port may be inside its own readyRead(): it goes once that returns.
    port->deleteLater();
    port = nullptr;
}

void uart_translator_tool::aboutToQuit()
{
    if (port) {
        port->close();
        // Nulling the pointer keeps the destructor from closing and deleting the port a second
        // time.
        delete port;
        port = nullptr;
    }
}

bool uart_translator_tool::matchStartCommand()
{
    // Called after every append, so the window holds the last three bytes; the oldest drops when a
    // fourth arrives.
    if (recentBytes.size() > 3)
        recentBytes.remove(0, 1);
    return recentBytes == QByteArray(3, char(StartByte));
}

void uart_translator_tool::insertRecordRow(const QString &codeText)
{
    QTableWidget *table = form.tableWidget;
    table->insertRow(0);
    table->setItem(0, 0, new QTableWidgetItem(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
    table->setItem(0, 1, new QTableWidgetItem(codeText));
}

void uart_translator_tool::ComPortDataRcvd()
{
    QTableWidget *table = form.tableWidget;
    // Reads byte by byte until the buffer is empty.
    while (port && port->bytesAvailable() > 0) {
        char byte = 0;
        if (!port->getChar(&byte))
            break;
        // Stored before the check, so start-command bytes also fill the record.
        record[recordIndex] = static_cast<unsigned char>(byte);
        recentBytes.append(byte);

        if (matchStartCommand()) {
            QString code;
            // The row shows record[0..recordIndex]. For the stream 12 AA AA AA: the first three
            // bytes form the record "12 aa aa", and the next AA completes the window at index 0,
            // so that row shows "aa " and the row below is marked.
            for (int i = 0; i <= recordIndex; ++i)
                code += hexByte(record[i]) + QLatin1Char(' ');
            insertRecordRow(code);
            // A start command that began inside the record shown below.
            if (recordIndex != 2 && table->rowCount() > 1) {
                if (QTableWidgetItem *below = table->item(1, 2))
                    below->setText(tr("Part of start command"));
                else
                    table->setItem(1, 2, new QTableWidgetItem(tr("Part of start command")));
            }
            table->setItem(0, 2, new QTableWidgetItem(tr("Start command")));
            table->resizeRowToContents(0);
            recentBytes.clear();
            recordIndex = 0;
            continue;
        }

        // A record is complete after its third byte.
        if (++recordIndex < 3)
            continue;
        insertRecordRow(QStringLiteral("%1 %2 %3").arg(hexByte(record[0]), hexByte(record[1]), hexByte(record[2])));
        recordIndex = 0;
        QString text;
        // With no translator the text column stays empty. A thrown text closes the port and leaves
        // the rest of the buffer unread.
        try {
            // The library's text lives only until its next call.
            text = QString::fromLatin1(translator ? translator->code2text(record) : "");
        } catch (const char *thrown) {
            table->resizeRowToContents(0);
            QMessageBox::critical(this, tr("Code translation Problem"),
                                  tr("Exception raised: ") + QString::fromLatin1(thrown), QMessageBox::Ok);
            // Safe inside readyRead because deletion is deferred; the return ends the loop.
            releasePort();
            form.UartConnect->setText(tr("Connect to UART"));
            updateButtons();
            return;
        }
        table->setItem(0, 2, new QTableWidgetItem(text));
        table->resizeRowToContents(0);
    }
}

void uart_translator_tool::sendByte()
{
    const QString text = form.stringToSend->text();
    bool ok = false;
    // Rejects anything that is not hexadecimal. "7f" sends 0x7F, while "100" and "0ff" fail the
    // checks below.
    const uint value = text.toUInt(&ok, 16);
    if (!ok) {
        QMessageBox::critical(this, tr("Conversion of byte to send"),
                              tr("Conversion of byte to send failed. Write a hexadecimal value without the 0x prefix"),
                              QMessageBox::Ok);
        return;
    }
    if (text.size() > 2 || value > 255) {
        QMessageBox::critical(this, tr("Conversion of byte to send"),
                              tr("Conversion of byte to send failed. Write a hexadecimal value without the 0x "
                                 "prefix. You can only send one byte."),
                              QMessageBox::Ok);
        return;
    }
    // Without an open port nothing is sent and no message is shown; the button is disabled then
    // anyway.
    if (!isPortOpen())
        return;
    port->putChar(char(value));
    // Pushes the byte out now instead of waiting for the event loop.
    port->flush();
}
