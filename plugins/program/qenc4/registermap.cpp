/*
 * Holds the process-wide list of FICR and UICR register fields and fills them from the chip.
 * readAll() collects the distinct addresses of all fields and has the current reader page read
 * them in one call. It then gives each field its word, and value() decodes a field by name from
 * that last read. Pages set themselves as reader and withdraw with forgetReader, so the map is not
 * left holding a page that is gone.
 */
#include "registermap.h"

#include "qenc4probeaccess.h"
#include "registerfield.h"

#include <QDebug>
#include <QMap>

RegisterMap *RegisterMap::instance()
{
    // Never deleted: the map lives until the process ends.
    static RegisterMap *map = new RegisterMap;
    return map;
}

RegisterMap::RegisterMap()
{
    // Fields at the same address share one word: FWID takes bits 16 to 31 and HWID bits 0 to 15 of
    // 0x1000005C, and PALL and PR0 both come from 0x10001004.
    m_fields = {
        new RegisterField(QStringLiteral("FICR.DEVICEID0"), 0x10000060, 0, 32),
        new RegisterField(QStringLiteral("FICR.PPFC"), 0x1000002C, 0, 32),
        new RegisterField(QStringLiteral("FICR.CONFIFID.FWID"), 0x1000005C, 16, 16),
        new RegisterField(QStringLiteral("FICR.CONFIFID.HWID"), 0x1000005C, 0, 16),
        new RegisterField(QStringLiteral("FICR.CLENR0"), 0x10000028, 0, 32),
        new RegisterField(QStringLiteral("FICR.CODEPAGESIZE"), 0x10000010, 0, 32),
        new RegisterField(QStringLiteral("FICR.CODESIZE"), 0x10000014, 0, 32),
        new RegisterField(QStringLiteral("UICR.CLENR0"), 0x10001000, 0, 32),
        new RegisterField(QStringLiteral("UICR.FWID"), 0x10001010, 0, 16),
        new RegisterField(QStringLiteral("UICR.RBPCONF.PALL"), 0x10001004, 8, 8),
        new RegisterField(QStringLiteral("UICR.RBPCONF.PR0"), 0x10001004, 0, 8),
    };
}

RegisterMap::~RegisterMap()
{
    // The map owns its fields.
    qDeleteAll(m_fields);
}

void RegisterMap::setReader(QenC4ProbeAccess *page)
{
    m_reader = page;
}

void RegisterMap::forgetReader(QenC4ProbeAccess *page)
{
    // Only the current reader is dropped, so an older page that goes later does not clear its
    // successor.
    if (m_reader == page)
        m_reader = nullptr;
}

static void traceField(const RegisterField *field, uint shown)
{
    qDebug().noquote() << "Reading " << '"' + field->name() + '"'
                       << "\t address: 0x" + QString::number(field->address(), 16)
                       << " value:0x" + QString::number(shown, 16);
}

void RegisterMap::readAll()
{
    // Keyed by address, so each word is requested once however many fields share it; every word
    // starts at 0.
    QMap<uint, uint> words;
    for (const RegisterField *field : qAsConst(m_fields))
        words.insert(field->address(), 0);
    // Without a reader (or a probe) every word stays 0.
    if (m_reader)
        m_reader->readAddresses(words);
    for (RegisterField *field : qAsConst(m_fields)) {
        // A word the reader did not fill stays 0, and so does every field decoded from it.
        const uint raw = words.value(field->address(), 0);
        field->setRawValue(raw);
        // This trace shows the raw word, not the field's decoded value.
        traceField(field, raw);
    }
}

uint RegisterMap::value(const QString &name) const
{
    for (const RegisterField *field : m_fields) {
        // The match ignores case and the first field in list order wins. An unknown name returns
        // 0, which a caller cannot tell from a real zero.
        if (field->name().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const uint result = field->value();
        // Here the trace shows the decoded value, already shifted and masked.
        traceField(field, result);
        qDebug().noquote() << "found name: " << '"' + field->name() + '"' << ". value: "
                           << result;
        return result;
    }
    return 0;
}
