#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A QenB9 on the far end of a pseudo-terminal, as a configuration upload
// meets it: it takes SLIP frames (END 0xFF, ESC 0xFE, ESC_END 0xFC,
// ESC_ESC 0xFD), checks each command frame's length byte and CRC-16-CCITT
// (polynomial 0x1021, initial 0xFFFF, not reflected, low byte first) and
// answers with a 7-byte response frame: length 6, the command's sequence
// number, a status, the command's CRC bytes as they came, and the CRC of
// those five bytes.
//
// The status is TRANSACTION_CONTINUE (0x01) for a piece of a command that
// more pieces follow (bit 7 of the command's fourth byte), else
// TRANSACTION_COMPLETE (0x02); ERROR_INVALID_LENGTH (0x83) for a frame whose
// length byte does not match it, ERROR_CRC_MISMATCH (0x87) for a bad CRC.
// Fault knobs change the answer to chosen frames.
//
// Hand portName() to the program under test (vireo_cfg, or the
// configuration library with a port). The responder answers on a thread of
// its own from construction to destruction, so a caller may block in the
// upload; it keeps its own end of the line open, like PtyPeer.
class QenB9Responder
{
public:
    enum : uint8_t {
        End = 0xFF,
        Esc = 0xFE,
        EscEnd = 0xFC,
        EscEsc = 0xFD,
        StatusSuccess = 0x00,
        StatusContinue = 0x01,
        StatusComplete = 0x02,
        StatusInvalidLength = 0x83,
        StatusCrcMismatch = 0x87
    };

    enum class Fault {
        None,           // the device's own answer
        Status,         // with status in place of the device's
        WrongSeqno,     // with the sequence number one above the command's
        SwappedCrcEcho, // with the command's CRC bytes echoed in the other order
        Truncated,      // only the first length bytes of the answer, length byte unchanged
        Padded,         // the answer and zeros up to length bytes, length byte unchanged
        Silent,         // no answer at all
        Raw             // bytes in place of the answer, SLIP-coded
    };

    // What the line does from the first frame on, in place of answering.
    enum class Line {
        Answering, // the answers above
        Noise,     // 0x55 without a pause, never an END byte
        Garbage,   // pseudo-random bytes without a pause, END and ESC among them
        Trickle,   // one 0x55 every 200 ms, never an END byte
        Vanish     // the first three bytes of an answer, then the line is gone
    };

    struct Answer
    {
        Fault fault = Fault::None;
        uint8_t status = 0;
        int length = 0;
        std::vector<uint8_t> bytes;
    };

    QenB9Responder();
    ~QenB9Responder();

    // False when no pseudo-terminal could be made; errorText() says why.
    bool isOpen() const;
    QString errorText() const;
    // The device path of the port the program under test opens.
    QString portName() const;

    // The answer to the nth frame received (from 0; every frame counts,
    // retransmissions too).
    void setAnswer(int frame, const Answer &answer);
    // The answer to every frame that setAnswer does not name.
    void setDefaultAnswer(const Answer &answer);
    // END bytes sent before and after every answer besides its own two.
    void setExtraEnds(int count);
    // Set before the program under test sends its first frame.
    void setLine(Line line);

    // The frames received, decoded, in order.
    std::vector<std::vector<uint8_t>> frames() const;
    // Every byte that came over the line, and every byte sent back.
    std::vector<uint8_t> received() const;
    std::vector<uint8_t> sent() const;
    // Waits until count frames have come; false on time-out.
    bool waitForFrames(std::size_t count, int timeoutMs) const;

    static uint16_t crc16(const uint8_t *bytes, std::size_t count);
    // A command frame: length byte, seqno, command, CRC.
    static std::vector<uint8_t> commandFrame(uint8_t seqno, const std::vector<uint8_t> &command);
    // The frame SLIP-coded: END, the bytes with END and ESC escaped, END.
    static std::vector<uint8_t> slipEncode(const std::vector<uint8_t> &frame);
    // The frames of a stream of command frames, each cut at its length
    // byte; a last one that runs past the end is cut at the end.
    static std::vector<std::vector<uint8_t>> splitFrames(const std::vector<uint8_t> &stream);

private:
    void run();
    // One step of a line that does not answer; false once the line is gone.
    bool misbehave();
    void take(uint8_t byte);
    void answer(const std::vector<uint8_t> &frame);
    void send(const std::vector<uint8_t> &bytes);

    int m_master = -1;
    int m_slave = -1;
    QString m_portName;
    QString m_error;
    bool m_stop = false;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_framesChanged;
    std::map<int, Answer> m_answers;
    Answer m_defaultAnswer;
    int m_extraEnds = 0;
    Line m_line = Line::Answering;
    // The sequence number of the first frame, once it has come.
    int m_firstSeqno = -1;
    uint32_t m_garbageState = 0x12345678u;
    std::vector<uint8_t> m_frame;
    bool m_escaped = false;
    std::vector<std::vector<uint8_t>> m_frames;
    std::vector<uint8_t> m_received;
    std::vector<uint8_t> m_sent;
};
