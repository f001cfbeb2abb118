#pragma once

#include "basewidget.h"
#include "ui_uart_translator_tool.h"

#include <QByteArray>
#include <QString>

class QSerialPort;
class QSettings;
class vireo_translator;

// The trace translator page: reads the trace stream a firmware writes to a
// serial port (57600 baud, 8N1), cuts it into 3-byte records and shows each
// as a table row, newest on top, with its arrival time, its bytes and its
// text from the trace-code headers of a chosen folder. The start command
// 0xAA 0xAA 0xAA is recognised at any byte position. Single bytes can be
// sent to the port; Ctrl+C copies the selected rows as text.
//
// The qenb7 plug-in root makes one page and keeps it; the remembered header
// folder is a setting of the process (loadSettings, saveSettings).
class uart_translator_tool : public BaseWidget
{
    Q_OBJECT

public:
    explicit uart_translator_tool(QWidget *parent = nullptr);
    ~uart_translator_tool() override;

    bool deleteWhenLeft() override;
    bool hidesLogView() override;
    QString helpPage() override;
    QString title() override;

    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_UartConnect_clicked();
    void on_tableWidget_itemSelectionChanged();
    void ComPortDataRcvd();
    void aboutToQuit();
    void browseDirectory();
    void sendByte();

private:
    bool isPortOpen() const;
    void updateButtons();
    void connectToUart();
    // Closes the port and lets it go; safe inside the port's own signals.
    void releasePort();
    bool matchStartCommand();
    // Inserts a row on top with the arrival time and the code text.
    void insertRecordRow(const QString &codeText);
    void copySelectedRows();

    Ui::uart_translator_toolClass form;
    vireo_translator *translator = nullptr;
    QSerialPort *port = nullptr;
    bool translatorReady = false;
    unsigned char record[3] = {0, 0, 0};
    QByteArray recentBytes;
    int recordIndex = 0;

    // The remembered header folder, shared with the settings.
    static QString codeDirectory;
};
