#pragma once

#include "connectable.h"
#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"
#include "taskqueue.h"

#include <QByteArray>

class HexModel;

// A QenU3+ chip running its USB bootloader. Writes a hex image into the
// chip's flash in 512-byte pages, verifies the flash against the image and
// can set the chip's main-block read-back protection.
//
// Operations run on the board's own thread, one at a time, from a task
// queue. Progress comes as progressUpdated(int) after every page, the outcome
// as statusUpdated(int,quint32) with the operation and its final status.
// The hex model is borrowed and must stay unchanged until the operation has
// reported.
class QENM5CTRL_EXPORT BootloaderBoard : public Connectable
{
    Q_OBJECT

public:
    explicit BootloaderBoard(Connection *connection, QObject *parent = nullptr);
    ~BootloaderBoard() override;

    static bool hasConnectionInfo(Connection *connection);

    void setHexModel(HexModel *model);
    void startProgramming();
    void startVerification();
    // Ends the board thread after the operations already queued.
    void stop() override;

    int getProgramTime() const;
    int getVerificationTime() const;
    QString getBoardName() const override;

    // Options, read by the board thread when an operation starts.
    // Set the read-back protection after programming (32 KB chips only).
    void setReadbackProtection(bool on);
    bool readbackProtection() const;
    // Neither write nor verify pages whose bytes are all 0xFF.
    void setSkipBlankPages(bool on);
    bool skipBlankPages() const;
    // Verify pages even when they are all 0xFF.
    void setVerifyBlankPages(bool on);
    bool verifyBlankPages() const;
    // Verify each run of pages right after writing it.
    void setVerifyAfterProgramming(bool on);
    bool verifyAfterProgramming() const;

    static constexpr int PageSize = 512;
    static constexpr int BlockSize = 64;

protected:
    void run() override;

    bool program();
    void verify();
    bool initDeviceType();
    QByteArray createPage(int page, int size);
    bool pageShouldBeProgrammed(QByteArray &page);
    void flashPageProgram(QByteArray &page, int pageNumber);
    void flashPageVerify(QByteArray &page, int pageNumber);
    void flashProgram(int firstPage, int count);
    void flashVerify(int firstPage, int count);
    bool programRDISBM();

private:
    bool send(const QByteArray &bytes);
    bool running() const;

    QenM5Ctrl::QenU3Variants m_variant = QenM5Ctrl::QenU3_32;
    quint16 m_pageCount = 64;
    quint16 m_lastMainPage = 59;
    bool m_readbackProtection = false;
    bool m_skipBlankPages = true;
    bool m_verifyBlankPages = false;
    bool m_verifyAfterProgramming = true;
    HexModel *m_model = nullptr;
    TaskQueue<QenM5Ctrl::BootloaderFunction> m_tasks;
    int m_status = QenM5Ctrl::Success;
    int m_programTime = 0;
    int m_verificationTime = 0;
};
