/*
 * Gives each phase kind its display name, its pair of current keys and its category. For the kinds
 * with computed lengths, it also gives the formula that turns parameter-table values into
 * microseconds. Lengths are worked out in double and truncated only at the end, except for SPI,
 * whose per-byte time is truncated first. Kinds that pass true to the base constructor have no
 * formula and keep the length stored through setDuration.
 */
#include "currentmodelentries.h"

#include "parametertable.h"
#include "truncation.h"


ControllerProcInRom::ControllerProcInRom()
    : CurrentModelEntryKind(QStringLiteral("Controller processing"), 15, 16, PhaseLinkLayer)
{
}

int ControllerProcInRom::duration() const
{
    // With no bytes, the length is the fixed key 41. Otherwise it is key 40 plus key 42 per byte;
    // for example 100 + 2.5 × 20 = 150 µs.
    return m_size == 0 ? truncatedToInt(parameter(41))
                       : truncatedToInt(parameter(40) + parameter(42) * m_size);
}

HostFinalProcOtp::HostFinalProcOtp()
    : CurrentModelEntryKind(QStringLiteral("Host final processing"), 17, 18, PhaseHost)
{
}

int HostFinalProcOtp::duration() const
{
    // The +1 is added before truncation, so key 46 = 30.6 gives 31.
    return truncatedToInt(parameter(46) + 1);
}

// true means a stored length: duration() returns what setDuration stored, or -1 until then.
HostProcessing::HostProcessing()
    : CurrentModelEntryKind(QStringLiteral("Host processing"), 17, 18, PhaseHost, true)
{
}

Idle::Idle()
    : CurrentModelEntryKind(QStringLiteral("Idle"), 19, 20, PhaseIdle, true)
{
}

LLAdvProcessing::LLAdvProcessing()
    : CurrentModelEntryKind(QStringLiteral("LL ADV processing"), 15, 16, PhaseRadio)
{
}

int LLAdvProcessing::duration() const
{
    return truncatedToInt(parameter(38));
}

LlAdvFinalProcessing::LlAdvFinalProcessing()
    : CurrentModelEntryKind(QStringLiteral("LL ADV final processing"), 15, 16, PhaseRadio)
{
}

int LlAdvFinalProcessing::duration() const
{
    return truncatedToInt(parameter(43));
}

LlFinalProcessing::LlFinalProcessing()
    : CurrentModelEntryKind(QStringLiteral("LL final processing"), 15, 16, PhaseLinkLayer)
{
}

int LlFinalProcessing::duration() const
{
    // An empty packet takes no final processing; otherwise the length is key 44 plus key 45 per
    // byte.
    return m_size == 0 ? 0 : truncatedToInt(parameter(44) + parameter(45) * m_size);
}

LlEncryptionProcessing::LlEncryptionProcessing()
    : CurrentModelEntryKind(QStringLiteral("LL encryption processing"), 15, 16, PhaseLinkLayer)
{
}

// Key 54 for an event direction with bytes while encryption (key 67 = 1) is
// on, else nothing; kept in the stored length too.
int LlEncryptionProcessing::duration() const
{
    // The comparison with 1.0 is exact, so a key 67 of 0 or 2 counts as off. Writing the stored
    // length means a clone made afterwards carries the last result.
    m_durationUs = (parameter(67) == 1.0 && m_size > 0) ? truncatedToInt(parameter(54)) : 0;
    return m_durationUs;
}

LLPreProcMcuRom::LLPreProcMcuRom()
    : CurrentModelEntryKind(QStringLiteral("LL pre-processing, pluss Crystal startup"), 17, 18,
                            PhaseLinkLayer)
{
}

int LLPreProcMcuRom::duration() const
{
    return truncatedToInt(parameter(30));
}

RampUpRf::RampUpRf()
    : CurrentModelEntryKind(QStringLiteral("Radio ramp-up"), 13, 14, PhaseRadio)
{
}

int RampUpRf::duration() const
{
    return truncatedToInt(parameter(33));
}

RxSettle::RxSettle()
    : CurrentModelEntryKind(QStringLiteral("Rx settle"), 1, 2, PhaseRadio)
{
}

int RxSettle::duration() const
{
    // Rx and Tx settle both take their length from key 34; only their current keys differ.
    return truncatedToInt(parameter(34));
}

RxTimeBaseNoPkt::RxTimeBaseNoPkt()
    : CurrentModelEntryKind(QStringLiteral("Rx, no data received"), 1, 2, PhaseRadio)
{
}

int RxTimeBaseNoPkt::duration() const
{
    return truncatedToInt(parameter(37));
}

RxTimeBasePayload::RxTimeBasePayload()
    : CurrentModelEntryKind(QStringLiteral("Rx, radio receiving"), 1, 2, PhaseRadio)
{
}

int RxTimeBasePayload::duration() const
{
    // Example: key 35 = 80 and key 52 = 8 with 27 bytes give 80 + 216 = 296 µs.
    return truncatedToInt(parameter(35) + parameter(52) * m_size);
}

SpiClockData::SpiClockData()
    : CurrentModelEntryKind(QStringLiteral("SPI transmission"), 27, 28, PhaseHost)
{
}

int SpiClockData::duration() const
{
    // The per-byte time is truncated before the multiplication: key 53 = 8.7 with 10 bytes gives
    // 80 µs, not 87.
    return truncatedToInt(double(truncatedToInt(parameter(53))) * m_size);
}

Standby::Standby()
    : CurrentModelEntryKind(QStringLiteral("Standby"), 25, 26, PhaseLinkLayer, true)
{
}

Tifs::Tifs()
    : CurrentModelEntryKind(QStringLiteral("T_IFS, time between frames"), 13, 14, PhaseRadio)
{
}

int Tifs::duration() const
{
    return truncatedToInt(parameter(39));
}

TxSettle::TxSettle()
    : CurrentModelEntryKind(QStringLiteral("Tx settle"), 3, 4, PhaseRadio)
{
}

int TxSettle::duration() const
{
    return truncatedToInt(parameter(34));
}

TxTimeBasePayload::TxTimeBasePayload()
    : CurrentModelEntryKind(QStringLiteral("Tx, radio transmitting"), 3, 4, PhaseRadio)
{
}

int TxTimeBasePayload::duration() const
{
    return truncatedToInt(parameter(35) + parameter(52) * m_size);
}

TxTimeBasePayloadAdv::TxTimeBasePayloadAdv()
    : CurrentModelEntryKind(QStringLiteral("Tx, radio transmitting"), 3, 4, PhaseRadio)
{
}

int TxTimeBasePayloadAdv::duration() const
{
    // The byte count comes from key 50, not from setSize, so the size stored on this phase has no
    // effect on its length.
    return truncatedToInt(parameter(36) + parameter(52) * parameter(50));
}

WindowWidening::WindowWidening()
    : CurrentModelEntryKind(QStringLiteral("Window widening"), 1, 2, PhaseRadio)
{
}

// The receive window widens by the drift of both sleep clocks since the
// last event the chip listened to, limited by key 60 when that is set (>= 0)
// and smaller. With no elapsed time: the drift over the longest sleep slave
// latency allows, (key 57 + 1) intervals, without the limit.
int WindowWidening::duration() const
{
    const double accuracySum = parameter(58) + parameter(59);
    if (m_elapsedUs != 0) {
        const double limit = parameter(60);
        const double ppm = (limit >= 0 && limit < accuracySum) ? limit : accuracySum;
        // Example: accuracies of 50 and 20 ppm over 1000000 µs give 70 µs; with key 60 = 40 the
        // limit applies and the result is 40 µs.
        return truncatedToInt(ppm * m_elapsedUs / 1000000.0);
    }
    // Key 56 is in seconds, so ppm times seconds gives µs: key 57 = 3, key 56 = 1.0 and 70 ppm
    // give 4 × 1 × 70 = 280 µs.
    return truncatedToInt((parameter(57) + 1) * parameter(56) * (parameter(59) + parameter(58)));
}

int WindowWidening::elapsedUs() const
{
    return m_elapsedUs;
}

void WindowWidening::setElapsedUs(int us)
{
    m_elapsedUs = us;
}

Sleep::Sleep()
    : CurrentModelEntryKind(QStringLiteral("Sleep"), 21, 22, PhaseSleep, true)
{
}

// One current key serves both modes, so this phase draws the same current with DC/DC on or off.
Bug20Ms::Bug20Ms()
    : CurrentModelEntryKind(QStringLiteral("Calibrating rc oscilator"), 143, 143, PhaseLinkLayer)
{
}

int Bug20Ms::duration() const
{
    // A constant, independent of the parameter table and of the size.
    return 20000;
}
