/*
 * Emulates the device on a background thread that polls the master end of a pseudo-terminal and
 * feeds each byte to take, a SLIP decoder that stores whole frames and passes each to answer.
 * answer builds the checked response, bends it by the Answer chosen for that frame's index and
 * sends it SLIP-coded. In a Line mode other than Answering it only records the first frame's
 * sequence number, after which run calls misbehave on each pass. m_mutex guards every field both
 * threads touch.
 */
#include "qenb9responder.h"

#include "pseudoterminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

QenB9Responder::QenB9Responder()
{
    const PseudoTerminal pty = PseudoTerminal::open();
    m_master = pty.master;
    m_slave = pty.slave;
    m_portName = pty.slavePath;
    m_error = pty.error;
    // The thread starts only when a line exists; otherwise m_error holds the reason openpty gave.
    if (m_master >= 0)
        m_thread = std::thread(&QenB9Responder::run, this);
}

QenB9Responder::~QenB9Responder()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // run checks m_stop at the top of each pass and polls at most 20 ms, so join returns
            // soon.
            m_stop = true;
        }
        // Joined before the descriptors close, so the thread never uses a closed one.
        m_thread.join();
    }
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
}

bool QenB9Responder::isOpen() const
{
    return m_master >= 0 && !m_portName.isEmpty();
}

QString QenB9Responder::errorText() const
{
    return m_error;
}

QString QenB9Responder::portName() const
{
    return m_portName;
}

void QenB9Responder::setAnswer(int frame, const Answer &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[frame] = answer;
}

void QenB9Responder::setDefaultAnswer(const Answer &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultAnswer = answer;
}

void QenB9Responder::setExtraEnds(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_extraEnds = count;
}

void QenB9Responder::setLine(Line line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_line = line;
}

std::vector<std::vector<uint8_t>> QenB9Responder::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

std::vector<uint8_t> QenB9Responder::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<uint8_t> QenB9Responder::sent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

bool QenB9Responder::waitForFrames(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True at once when count frames are already there; take notifies after each frame.
    return m_framesChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return m_frames.size() >= count; });
}

uint16_t QenB9Responder::crc16(const uint8_t *bytes, std::size_t count)
{
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        // Each byte enters the high half, then each of eight shifts feeds back 0x1021 when the top
        // bit leaves.
        crc ^= uint16_t(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::vector<uint8_t> QenB9Responder::commandFrame(uint8_t seqno,
                                                  const std::vector<uint8_t> &command)
{
    std::vector<uint8_t> frame;
    // The length byte counts the bytes after it: a 2-byte command gives the 6-byte frame [5,
    // seqno, c0, c1, crcLow, crcHigh].
    frame.push_back(uint8_t(command.size() + 3));
    frame.push_back(seqno);
    frame.insert(frame.end(), command.begin(), command.end());
    const uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
    return frame;
}

std::vector<uint8_t> QenB9Responder::slipEncode(const std::vector<uint8_t> &frame)
{
    std::vector<uint8_t> coded{End};
    for (uint8_t byte : frame) {
        if (byte == End)
            coded.insert(coded.end(), {Esc, EscEnd});
        else if (byte == Esc)
            coded.insert(coded.end(), {Esc, EscEsc});
        else
            coded.push_back(byte);
    }
    coded.push_back(End);
    return coded;
}

std::vector<std::vector<uint8_t>> QenB9Responder::splitFrames(const std::vector<uint8_t> &stream)
{
    std::vector<std::vector<uint8_t>> frames;
    for (std::size_t offset = 0; offset < stream.size();) {
        // Example: [3, a, b, c, 2, d, e] splits into [3, a, b, c] and [2, d, e]; the +1 covers the
        // length byte, so a length byte of 0 still moves on one byte.
        const std::size_t end = std::min(stream.size(), offset + stream[offset] + 1);
        frames.emplace_back(stream.begin() + long(offset), stream.begin() + long(end));
        offset = end;
    }
    return frames;
}

void QenB9Responder::run()
{
    for (;;) {
        bool misbehaving;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            // Misbehaving starts only after answer has recorded the first frame's sequence number.
            misbehaving = m_line != Line::Answering && m_firstSeqno >= 0;
        }
        if (misbehaving && !misbehave())
            return;
        pollfd master{m_master, POLLIN, 0};
        // A 1 ms wait keeps Noise and Garbage flowing, 20 ms otherwise; a timeout or an event
        // other than input just starts the next pass.
        if (poll(&master, 1, misbehaving ? 1 : 20) <= 0 || !(master.revents & POLLIN))
            continue;
        uint8_t bytes[256];
        const ssize_t got = read(m_master, bytes, sizeof(bytes));
        for (ssize_t i = 0; i < got; ++i)
            take(bytes[i]);
    }
}

bool QenB9Responder::misbehave()
{
    Line line;
    uint8_t seqno;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        line = m_line;
        seqno = uint8_t(m_firstSeqno);
    }
    std::vector<uint8_t> bytes;
    switch (line) {
    case Line::Noise:
        bytes.assign(64, 0x55);
        break;
    case Line::Garbage:
        for (int i = 0; i < 64; ++i) {
            // A linear congruential step whose top byte goes out; the state starts at the same
            // value in every responder, so each one sends the same sequence.
            m_garbageState = m_garbageState * 1664525u + 1013904223u;
            bytes.push_back(uint8_t(m_garbageState >> 24));
        }
        break;
    case Line::Trickle:
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        bytes.push_back(0x55);
        break;
    case Line::Vanish:
        // END, length 6 and the seqno with no closing END, so the reader never gets a whole frame.
        send({End, 6, seqno});
        // The bytes are read before the line goes (a hang-up drops unread ones).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Returning false ends run; both descriptors are -1 by the time the destructor checks
        // them.
        close(m_master);
        close(m_slave);
        m_master = m_slave = -1;
        return false;
    case Line::Answering:
        break;
    }
    // Never more than the line takes at once: the reader must keep up.
    const ssize_t written = write(m_master, bytes.data(), bytes.size());
    // Only what write took is recorded in m_sent; -1 (EAGAIN on the non-blocking master) records
    // nothing.
    if (written > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.insert(m_sent.end(), bytes.begin(), bytes.begin() + written);
    }
    return true;
}

void QenB9Responder::take(uint8_t byte)
{
    std::vector<uint8_t> complete;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(byte);
        // The byte after ESC maps EscEnd and EscEsc back; any other byte is kept as it came.
        if (m_escaped) {
            m_escaped = false;
            m_frame.push_back(byte == EscEnd ? uint8_t(End) : byte == EscEsc ? uint8_t(Esc) : byte);
        } else if (byte == Esc) {
            m_escaped = true;
        } else if (byte != End) {
            m_frame.push_back(byte);
        } else if (!m_frame.empty()) {
            complete.swap(m_frame);
            m_frames.push_back(complete);
        }
    }
    if (!complete.empty()) {
        // Notified and answered outside the lock, since answer and send take it themselves.
        m_framesChanged.notify_all();
        answer(complete);
    }
}

void QenB9Responder::answer(const std::vector<uint8_t> &frame)
{
    Answer knob;
    int extraEnds;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The index of the frame take has just stored, which is the index setAnswer names.
        const int number = int(m_frames.size()) - 1;
        const auto it = m_answers.find(number);
        knob = it != m_answers.end() ? it->second : m_defaultAnswer;
        extraEnds = m_extraEnds;
        if (m_line != Line::Answering) {
            // Only the first frame's seqno is kept (0 for a frame shorter than 2 bytes); in these
            // modes no frame gets an answer.
            if (m_firstSeqno < 0)
                m_firstSeqno = frame.size() >= 2 ? frame[1] : 0;
            return;
        }
    }
    if (knob.fault == Fault::Silent)
        return;

    const std::size_t size = frame.size();
    const uint8_t crcLow = size >= 2 ? frame[size - 2] : 0;
    const uint8_t crcHigh = size >= 2 ? frame[size - 1] : 0;
    uint8_t status = StatusComplete;
    // A 6-byte frame must start with 5; the CRC over all but its last two bytes is compared low
    // byte first; then bit 7 of frame[3] marks a piece with more to follow.
    if (size < 4 || frame[0] + 1u != size)
        status = StatusInvalidLength;
    else if (crc16(frame.data(), size - 2) != uint16_t(crcLow | crcHigh << 8))
        status = StatusCrcMismatch;
    else if (size >= 6 && (frame[3] & 0x80))
        status = StatusContinue;

    // Echoes the command's CRC bytes as they came, even when the status says they were wrong.
    std::vector<uint8_t> response{6, size >= 2 ? frame[1] : uint8_t(0), status, crcLow, crcHigh};
    switch (knob.fault) {
    case Fault::Status:
        response[2] = knob.status;
        break;
    case Fault::WrongSeqno:
        ++response[1];
        break;
    case Fault::SwappedCrcEcho:
        std::swap(response[3], response[4]);
        break;
    default:
        break;
    }
    // The CRC is computed after the fault is applied, so Status, WrongSeqno and SwappedCrcEcho
    // answers still carry a CRC that matches.
    const uint16_t crc = crc16(response.data(), response.size());
    response.push_back(uint8_t(crc & 0xFF));
    response.push_back(uint8_t(crc >> 8));
    if (knob.fault == Fault::Truncated || knob.fault == Fault::Padded)
        response.resize(std::size_t(knob.length), 0);
    if (knob.fault == Fault::Raw)
        response = knob.bytes;

    std::vector<uint8_t> wire(std::size_t(extraEnds), End);
    const std::vector<uint8_t> coded = slipEncode(response);
    wire.insert(wire.end(), coded.begin(), coded.end());
    wire.insert(wire.end(), std::size_t(extraEnds), End);
    send(wire);
}

void QenB9Responder::send(const std::vector<uint8_t> &bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written = write(m_master, bytes.data() + offset, bytes.size() - offset);
        // EAGAIN, EINTR and a write of 0 retry after a 1 ms poll with no descriptors; any other
        // error gives up, and only the bytes that went out are recorded.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (written > 0)
            offset += std::size_t(written);
        else
            poll(nullptr, 0, 1);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.insert(m_sent.end(), bytes.begin(), bytes.begin() + long(offset));
}
