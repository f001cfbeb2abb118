/*
 * Describes the Marlin OTP chip: its information page and three banks as read sections, its memory
 * ranges translated to image addresses through MarlinHexModel, and a MarlinHexModel filter placed
 * over the image for the span of each access.
 */
#include "qend8.h"

#include "marlinhexmodel.h"

QenD8::QenD8(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId, QObject *parent)
    : QenModule(board, target, moduleId, parent)
{
    using C = QenM5Ctrl;
    // This section exists only if extended read-out was on before construction, because
    // newReadSection() drops ReadOnlyInDebug sections otherwise.
    newReadSection(tr("Complete infopage"), 0x000, 0x200,
                   QFlags<C::ReadCondition>(C::ReadInfopage) | C::ReadOnlyInDebug);
    newReadSection(tr("OTP - Main"), 0x0000, 0x2000, C::ReadMainBlock);
    newReadSection(tr("OTP - Bank 2"), 0x2000, 0x6000, C::ReadMainBlock);
    newReadSection(tr("OTP - Bank 3"), 0x6000, 0x7800, C::ReadMainBlock);
}

bool QenD8::hasModuleId(uchar id)
{
    return id == 2;
}

QString QenD8::moduleName()
{
    return QStringLiteral("Marlin");
}

QList<QPair<quint64, quint64>> QenD8::memoryRanges()
{
    QList<QPair<quint64, quint64>> ranges;
    for (const auto &rows : QenModule::memoryRanges()) {
        // Section ends are exclusive, so the last byte (second - 1) is mapped and 1 is added back;
        // a bank {0x2000, 0x6000} maps 0x2000 and 0x5FFF.
        const qint64 first = MarlinHexModel::toChildAddress(qint64(rows.first));
        const qint64 last = MarlinHexModel::toChildAddress(qint64(rows.second) - 1);
        // A range whose start maps below zero, or whose end maps before its start, is left out.
        if (first >= 0 && last >= first)
            ranges.append({quint64(first), quint64(last) + 1});
    }
    return ranges;
}

void QenD8::setUpAccess(SetUpOperation operation, int target)
{
    QenModule::setUpAccess(operation, target);
    // The base set-up runs first; addModelFilter() then makes the filter `model`, with the image
    // as its child.
    addModelFilter(new MarlinHexModel());
}

void QenD8::tearDownAccess(SetUpOperation operation)
{
    QenModule::tearDownAccess(operation);
    // removeModelFilter() returns early when `model` has no child, so a tear-down without a filter
    // leaves the image in place.
    removeModelFilter();
}
