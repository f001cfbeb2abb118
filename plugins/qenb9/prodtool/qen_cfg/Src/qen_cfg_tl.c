#include "qen_cfg_tl.h"

/* One byte of a frame's body, ESC-coded where it would read as END or ESC. */
static int octet_tx_escaped(uint8_t octet)
{
    switch (octet) {
    case QEN_CFG_TL_SLIP_END:
        return qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_ESC)
            && qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_ESC_END);
    case QEN_CFG_TL_SLIP_ESC:
        return qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_ESC)
            && qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_ESC_ESC);
    default:
        return qen_cfg_tl_octet_tx(octet);
    }
}

uint16_t qen_cfg_tl_frame_tx(const uint8_t *bytes, uint16_t length)
{
    uint16_t i;

    if (!qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_END))
        return 0;
    for (i = 0; i < length; ++i) {
        if (!octet_tx_escaped(bytes[i]))
            return 0;
    }
    if (!qen_cfg_tl_octet_tx(QEN_CFG_TL_SLIP_END))
        return 0;
    return length;
}

/* One byte more of the frame, counted against the line's limit; 0 when the
 * byte could not be read. */
static int octet_rx_counted(uint8_t *octet, uint32_t *count)
{
    ++*count;
    return qen_cfg_tl_octet_rx(octet);
}

uint16_t qen_cfg_tl_frame_rx(uint8_t *buffer, uint16_t size)
{
    const uint32_t limit = QEN_CFG_TL_FRAME_RX_LIMIT((uint32_t)size);
    uint32_t count = 0;
    uint16_t kept = 0;
    uint8_t octet;

    for (;;) {
        if (count >= limit)
            return QEN_CFG_TL_FRAME_TOO_LONG;
        if (!octet_rx_counted(&octet, &count))
            return 0;
        if (octet == QEN_CFG_TL_SLIP_END) {
            /* Leading END bytes and empty frames carry nothing. */
            if (kept > 0)
                return kept;
            continue;
        }
        if (octet == QEN_CFG_TL_SLIP_ESC) {
            if (count >= limit)
                return QEN_CFG_TL_FRAME_TOO_LONG;
            if (!octet_rx_counted(&octet, &count))
                return 0;
            if (octet == QEN_CFG_TL_SLIP_ESC_END)
                octet = QEN_CFG_TL_SLIP_END;
            else if (octet == QEN_CFG_TL_SLIP_ESC_ESC)
                octet = QEN_CFG_TL_SLIP_ESC;
        }
        if (kept < size)
            buffer[kept++] = octet;
    }
}
