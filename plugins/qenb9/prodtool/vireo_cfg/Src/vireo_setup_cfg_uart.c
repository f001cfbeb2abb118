/* The serial side of vireo_cfg: sets up the port, sends the configuration's
 * command frames one at a time, checks each answer and writes the
 * transmission report. The configuration library sends through the same
 * code. */
#define _DEFAULT_SOURCE

#include "vireo_cfg.h"

#include "qen_cfg.h"
#include "qen_cfg_tl_if.h"
#include "quillon_common.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdarg.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

/* Transmissions of one command before the transfer is given up. */
#define CFG_MAX_TRANSMISSIONS 5
/* The longest wait for the next byte of an answer. */
#define CFG_READ_TIMEOUT_MS 5000
/* The longest wait for a write of count bytes. */
#define CFG_WRITE_TIMEOUT_MS(count) (50 + 10 * (count))

/* The line runs at 19200 baud; a byte takes 10 bits on it (start bit, 8
 * data bits, stop bit). */
#define CFG_BAUD 19200
#define CFG_LINE_MS(bytes) (((bytes) * 10 * 1000 + CFG_BAUD - 1) / CFG_BAUD)
/* The longest answer the reader takes, on the line: 64 bytes, every one
 * escaped, with an END byte before and after (130 bytes, 68 ms). */
#define CFG_ANSWER_LINE_BYTES QEN_CFG_TL_FRAME_RX_LIMIT(QEN_CFG_MAX_PACKET_SIZE)
/* Room for the USB serial adapter's latency and for the scheduler. */
#define CFG_ANSWER_LATENCY_MS 500
/* An answer ends within this of the command having gone out: the device's
 * time to start answering (the longest wait for a byte), the longest answer's
 * time on the line and the room above, 5568 ms in all. A line that sends
 * slowly and never ends a frame is given up then as a silent one. */
#define CFG_ANSWER_DEADLINE_MS \
    (CFG_READ_TIMEOUT_MS + CFG_LINE_MS(CFG_ANSWER_LINE_BYTES) + CFG_ANSWER_LATENCY_MS)

typedef struct
{
    unsigned long bytes_tx;
    unsigned long bytes_rx;
    unsigned long frames_tx;
    unsigned long frames_rx;
    unsigned long retransmissions;
} cfg_counters_t;

/* One transfer at a time: the report stream, the port, the counters and
 * the time by which the answer awaited must have ended. */
static FILE *s_report;
static int s_port = -1;
static cfg_counters_t s_counters;
static unsigned long s_answer_deadline;

/* One line of the report, flushed at once. */
static void report(const char *format, ...)
{
    va_list args;

    va_start(args, format);
    vfprintf(s_report, format, args);
    va_end(args);
    fputc('\n', s_report);
    fflush(s_report);
}

/* "<call> failed: <text of error>". */
static void report_failed_call(const char *call, int error)
{
    report("%s failed: %s", call, strerror(error));
}

static unsigned long tick_ms(void)
{
    struct timespec now;

    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long)now.tv_sec * 1000ul + (unsigned long)(now.tv_nsec / 1000000l);
}

const char *status_str(uint8_t status)
{
    switch (status) {
    case QEN_CFG_STATUS_SUCCESS: return "SUCCESS";
    case QEN_CFG_STATUS_TRANSACTION_CONTINUE: return "TRANSACTION_CONTINUE";
    case QEN_CFG_STATUS_TRANSACTION_COMPLETE: return "TRANSACTION_COMPLETE";
    case QEN_CFG_STATUS_ERROR_UNKNOWN: return "ERROR_UNKNOWN";
    case QEN_CFG_STATUS_ERROR_INTERNAL: return "ERROR_INTERNAL";
    case QEN_CFG_STATUS_ERROR_DEVICE_STATE_INVALID: return "ERROR_DEVICE_STATE_INVALID";
    case QEN_CFG_STATUS_ERROR_INVALID_LENGTH: return "ERROR_INVALID_LENGTH";
    case QEN_CFG_STATUS_ERROR_INVALID_PARAMETER: return "ERROR_INVALID_PARAMETER";
    case QEN_CFG_STATUS_ERROR_BUSY: return "ERROR_BUSY";
    case QEN_CFG_STATUS_ERROR_INVALID_DATA: return "ERROR_INVALID_DATA";
    case QEN_CFG_STATUS_ERROR_CRC_MISMATCH: return "ERROR_CRC_MISMATCH";
    case QEN_CFG_STATUS_ERROR_UNSUPPORTED_CFG_FORMAT: return "ERROR_UNSUPPORTED_CFG_FORMAT";
    case QEN_CFG_STATUS_ERROR_INVALID_SEQ_NO: return "ERROR_INVALID_SEQ_NO";
    case QEN_CFG_STATUS_ERROR_CFG_LOCKED: return "ERROR_CFG_LOCKED";
    case QEN_CFG_STATUS_ERROR_LOCK_FAILED: return "ERROR_LOCK_FAILED";
    default: return "UNKNOWN";
    }
}

/* A command line ("CMD: len=5 seqno=0") or an answer line with its status
 * text and both CRCs as they stand on the wire, then the frame's bytes. */
static void cfg_log_frame(FILE *stream, const qen_cfg_cmd_hdr_t *cmd, const qen_cfg_rsp_t *rsp)
{
    const uint8_t *bytes;
    unsigned count;
    unsigned i;

    if (cmd) {
        bytes = (const uint8_t *)cmd;
        count = cmd->len + 1u;
        fprintf(stream, "CMD: len=%d seqno=%d\n", cmd->len, cmd->seqno);
    } else if (rsp) {
        bytes = (const uint8_t *)rsp;
        count = sizeof(*rsp);
        fprintf(stream, "RSP: len=%d seqno=%d status=%s cmd_crc=0x%04X crc=0x%04X\n", rsp->len,
                rsp->seqno, status_str(rsp->status),
                QUILLON_SWAP16(QUILLON_LE16(bytes[3], bytes[4])),
                QUILLON_SWAP16(QUILLON_LE16(bytes[5], bytes[6])));
    } else {
        return;
    }
    fputs("[ ", stream);
    for (i = 0; i < count; ++i)
        fprintf(stream, "%02X ", bytes[i]);
    fputs("]\n", stream);
    fflush(stream);
}

int qen_cfg_tl_octet_tx(uint8_t octet)
{
    struct pollfd port = {s_port, POLLOUT, 0};
    ssize_t written;
    int ready;

    do
        ready = poll(&port, 1, CFG_WRITE_TIMEOUT_MS(1));
    while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        report_failed_call(ready == 0 ? "write" : "poll", ready == 0 ? ETIMEDOUT : errno);
        return 0;
    }
    do
        written = write(s_port, &octet, 1);
    while (written < 0 && errno == EINTR);
    if (written != 1) {
        report_failed_call("write", written == 0 ? EIO : errno);
        return 0;
    }
    ++s_counters.bytes_tx;
    report("TX: 0x%02X", octet);
    return 1;
}

/* How long the next byte of the answer may take: the longest wait for a
 * byte, less when the answer's deadline comes sooner. */
static int answer_wait_ms(void)
{
    const unsigned long now = tick_ms();
    const unsigned long left = now < s_answer_deadline ? s_answer_deadline - now : 0;

    return left < CFG_READ_TIMEOUT_MS ? (int)left : CFG_READ_TIMEOUT_MS;
}

int qen_cfg_tl_octet_rx(uint8_t *octet)
{
    struct pollfd port = {s_port, POLLIN, 0};
    ssize_t got;
    int ready;

    do {
        const int wait = answer_wait_ms();

        /* Past the deadline even a byte at hand comes too late. */
        ready = wait > 0 ? poll(&port, 1, wait) : 0;
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        report("RX: none");
        return 0;
    }
    if (ready < 0) {
        report_failed_call("poll", errno);
        return 0;
    }
    do
        got = read(s_port, octet, 1);
    while (got < 0 && errno == EINTR);
    if (got != 1) {
        /* The other end is gone (end of file) or the port failed. */
        report_failed_call("read", got == 0 ? EIO : errno);
        return 0;
    }
    ++s_counters.bytes_rx;
    report("RX: 0x%02X", *octet);
    return 1;
}

static void sf_close_serial(void)
{
    if (s_port < 0)
        return;
    /* The port is ours alone only while we hold it. */
    ioctl(s_port, TIOCNXCL);
    close(s_port);
    s_port = -1;
}

/* Opens the port for reading and writing, ours alone, and sets it to 19200
 * baud, 8 data bits, no parity, 1 stop bit, raw bytes, no flow control,
 * DTR and RTS off. A port that is not there or is no terminal gives
 * vireo_setup_status_invalid_port. */
static vireo_setup_status_t sf_config_serial(const char *port)
{
    char path[PATH_MAX];
    struct termios settings;
    int lines = TIOCM_DTR | TIOCM_RTS;
    int error;

    if (!port || !*port) {
        report_failed_call("open", ENOENT);
        return vireo_setup_status_invalid_port;
    }
    /* A bare name is a device of /dev, as "COM3" is one of Windows. */
    if ((size_t)snprintf(path, sizeof(path), strchr(port, '/') ? "%s" : "/dev/%s", port)
        >= sizeof(path)) {
        report_failed_call("open", ENAMETOOLONG);
        return vireo_setup_status_invalid_port;
    }
    s_port = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s_port < 0) {
        error = errno;
        report_failed_call("open", error);
        return error == ENOENT || error == ENOTDIR ? vireo_setup_status_invalid_port
                                                   : vireo_setup_status_failure;
    }
    if (tcgetattr(s_port, &settings) != 0) {
        error = errno;
        report_failed_call("tcgetattr", error);
        return error == ENOTTY ? vireo_setup_status_invalid_port : vireo_setup_status_failure;
    }
    if (ioctl(s_port, TIOCEXCL) != 0) {
        report_failed_call("ioctl(TIOCEXCL)", errno);
        return vireo_setup_status_failure;
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    if (tcsetattr(s_port, TCSANOW, &settings) != 0) {
        report_failed_call("tcsetattr", errno);
        return vireo_setup_status_failure;
    }
    /* Pseudo-terminals have no modem lines. */
    if (ioctl(s_port, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
        report_failed_call("ioctl(TIOCMBIC)", errno);
        return vireo_setup_status_failure;
    }
    return vireo_setup_status_success;
}

/* Sends one command frame (its length byte plus one bytes) and waits for
 * the answer, sending it again, at most five times in all, while answers are
 * refused. */
static vireo_setup_status_t sf_send_cmd(const uint8_t *cmd)
{
    const uint16_t size = (uint16_t)(cmd[0] + 1u);
    const uint16_t cmd_crc = QUILLON_LE16(cmd[size - 2], cmd[size - 1]);
    uint8_t rsp[QEN_CFG_MAX_PACKET_SIZE];
    unsigned attempt;

    for (attempt = 0; attempt < CFG_MAX_TRANSMISSIONS; ++attempt) {
        uint16_t received;

        if (qen_cfg_tl_frame_tx(cmd, size) != size) {
            report("sf_send_cmd: failed to transmit frame");
            return vireo_setup_status_uart_tx_failure;
        }
        ++s_counters.frames_tx;
        cfg_log_frame(s_report, (const qen_cfg_cmd_hdr_t *)cmd, NULL);

        /* An answer shorter than its record reads no bytes of an earlier one. */
        memset(rsp, 0, sizeof(rsp));
        s_answer_deadline = tick_ms() + CFG_ANSWER_DEADLINE_MS;
        received = qen_cfg_tl_frame_rx(rsp, sizeof(rsp));
        if (received == 0) {
            report("sf_send_cmd: failed to receive frame");
            return vireo_setup_status_uart_rx_failure;
        }
        ++s_counters.frames_rx;

        if (received == QEN_CFG_TL_FRAME_TOO_LONG) {
            /* Longer than any answer: the rest of it, and whatever the line
             * sent meanwhile, is no answer to the next transmission. */
            tcflush(s_port, TCIFLUSH);
            report("sf_send_cmd: size mismatch, retransmission");
        } else if (received < sizeof(qen_cfg_rsp_t) || rsp[0] + 1u != received) {
            report("sf_send_cmd: size mismatch, retransmission");
        } else if (rsp[1] != cmd[1]) {
            report("sf_send_cmd: seqno mismatch, retransmission");
        } else if (QUILLON_LE16(rsp[3], rsp[4]) != cmd_crc) {
            report("sf_send_cmd: crc mismatch, retransmission");
        } else if (rsp[2] != QEN_CFG_STATUS_TRANSACTION_CONTINUE
                   && rsp[2] != QEN_CFG_STATUS_TRANSACTION_COMPLETE) {
            report("sf_send_cmd: status = 0x%02X, retransmission", rsp[2]);
        } else {
            cfg_log_frame(s_report, NULL, (const qen_cfg_rsp_t *)rsp);
            s_counters.retransmissions += attempt;
            return vireo_setup_status_success;
        }
    }
    report("sf_send_cmd: too many retransmissions, aborting");
    return vireo_setup_status_uart_retransmission_abort;
}

static void report_header(void)
{
    static const char dashes[] =
        "------------------------------------------------------------------------------";
    char generated[32] = "";
    struct tm utc;
    time_t now = time(NULL);

    if (gmtime_r(&now, &utc) && asctime_r(&utc, generated))
        generated[strcspn(generated, "\n")] = '\0';
    report("%s", dashes);
    report(" Vireo Setup Configuration Transmission report");
    report(" Generated: %s (UTC)", generated);
    report("%s", dashes);
}

vireo_setup_status_t vireo_setup_qenb9_cfg_send(FILE *stream, const char *port, uint16_t length,
                                                const uint8_t *data)
{
    FILE *log_file = NULL;
    vireo_setup_status_t status;
    unsigned long start;
    uint32_t offset = 0;

    if (!stream) {
        log_file = fopen(VIREO_CFG_LOG_FILE, "w");
        if (!log_file)
            return vireo_setup_status_failure;
        stream = log_file;
    }
    s_report = stream;
    report_header();

    status = sf_config_serial(port);
    if (status == vireo_setup_status_success) {
        memset(&s_counters, 0, sizeof(s_counters));
        start = tick_ms();

        while (offset < length) {
            const uint8_t *cmd = data + offset;
            const uint32_t left = length - offset;

            /* Only a whole frame inside the data goes out: length byte, room
             * for sequence number and CRC, at most one packet. */
            if (cmd[0] < QEN_CFG_MIN_CMD_LEN || cmd[0] + 1u > QEN_CFG_MAX_PACKET_SIZE
                || cmd[0] + 1u > left) {
                report("sf_send_cmd: invalid frame length %u at offset %lu (%lu bytes left)",
                       cmd[0], (unsigned long)offset, (unsigned long)left);
                status = vireo_setup_status_failure;
                break;
            }
            status = sf_send_cmd(cmd);
            if (status != vireo_setup_status_success)
                break;
            offset += cmd[0] + 1u;
        }

        if (offset != length) {
            if (status == vireo_setup_status_success)
                status = vireo_setup_status_failure;
            report("CFG FAILED");
        } else {
            report("CFG OK");
            report("Time elapsed: %lu ms", tick_ms() - start);
            report("Total bytes TX: %lu", s_counters.bytes_tx);
            report("Total bytes RX: %lu", s_counters.bytes_rx);
            report("Frames TX: %lu", s_counters.frames_tx);
            report("Frames RX: %lu", s_counters.frames_rx);
            report("Retransmissions: %lu", s_counters.retransmissions);
        }
    }

    sf_close_serial();
    s_report = NULL;
    if (log_file)
        fclose(log_file);
    return status;
}
