#include "dispatchernames.h"

#include "cnames.h"

#include <QAbstractItemModel>
#include <QRegularExpression>
#include <QSet>

const QString DispatcherNames::WithParameters = QStringLiteral("(uint8_t, uint8_t *)");
const QString DispatcherNames::WithoutParameters = QStringLiteral("(void)");
const QString DispatcherNames::NoSubscriber = QStringLiteral("NULL");

namespace {

const QString DefineSuffix = QStringLiteral("_IS_DEFINED");

// A name that a C compiler takes as it stands.
bool isCIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return identifier.match(name).hasMatch() && !CNames::isKeyword(name);
}

// The names the written header gives a meaning of its own, and those it
// leaves to the source that includes it.
bool isHeaderName(const QString &name)
{
    static const QSet<QString> reserved{
        // Defined by the header: its guard, the enumeration's type and last
        // enumerator, and its three macros.
        "DISPATCHER_CONFIG_H__", "handle_dispatch_msg_t", "NB_MAX_MSG", "NB_MAX_SUBSCRIBER_PER_MSG",
        "MESSAGE_TABLE_INITIALIZER", "dispatch_msg_macro",
        // Used by it: the parameter type of subscribers, the null pointer of
        // table rows and, in the dispatch macro, the dispatching function's
        // variables and the assertion with its error code.
        "uint8_t", "NULL", "cur_msg_handle", "loc_size", "p_loc_msg_data", "ASSERT",
        "ERROR_CODE_LIB_DISPATCHER_INVALID_HANDLE"};
    return reserved.contains(name);
}

void count(QHash<QString, int> &names, const QString &name, int change)
{
    const int left = names.value(name) + change;
    if (left > 0)
        names.insert(name, left);
    else
        names.remove(name);
}

} // namespace

DispatcherNames::DispatcherNames(const QAbstractItemModel *table, const QModelIndex &skip)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QModelIndex cell = table->index(row, column);
            if (cell != skip)
                add(column, cell.data().toString());
        }
    }
}

DispatcherNames::Fault DispatcherNames::check(int column, const QString &name) const
{
    if (column > 0 && name == NoSubscriber)
        return NoFault;
    if (!isCIdentifier(name))
        return NotIdentifier;
    if (isHeaderName(name))
        return Reserved;
    // Subscribers are functions with external linkage.
    if (CNames::isReserved(name) || (column > 0 && CNames::isLibraryFunction(name)))
        return ReservedByC;
    // Two enumerators, or an enumerator and a function, of one name; or a
    // name that the define of a handle turns into 1.
    if (handles.contains(name) || isDefineOfHandle(name))
        return Clash;
    if (column == 0) {
        const QString define = name + DefineSuffix;
        if (subscribers.contains(name) || handles.contains(define) || subscribers.contains(define))
            return Clash;
    }
    return NoFault;
}

DispatcherNames::Fault DispatcherNames::checkCell(int column, const QString &text) const
{
    if (column == 0 || text == NoSubscriber)
        return check(column, text);
    QString name = text;
    if (name.endsWith(WithParameters))
        name.chop(WithParameters.size());
    else if (name.endsWith(WithoutParameters))
        name.chop(WithoutParameters.size());
    // "NULL" with a suffix is neither no subscriber nor a function.
    if (name == NoSubscriber)
        return NotIdentifier;
    return check(column, name);
}

void DispatcherNames::add(int column, const QString &text)
{
    change(column, text, 1);
}

void DispatcherNames::remove(int column, const QString &text)
{
    change(column, text, -1);
}

void DispatcherNames::change(int column, const QString &text, int by)
{
    if (column == 0) {
        count(handles, text, by);
        return;
    }
    const QString name = subscriberName(text);
    if (name != NoSubscriber)
        count(subscribers, name, by);
}

QString DispatcherNames::freeHandleName(const QString &proposed, int row)
{
    if (check(0, proposed) == NoFault)
        return proposed;
    // Every number is tried once at most, however many rows are added.
    for (int number = qMax(row + 1, nextHandleNumber);; ++number) {
        const QString name = QStringLiteral("HANDLE_DEFAULT_%1").arg(number);
        if (check(0, name) == NoFault) {
            nextHandleNumber = number + 1;
            return name;
        }
    }
}

QString DispatcherNames::subscriberName(QString cell)
{
    cell.remove(WithParameters);
    cell.remove(WithoutParameters);
    return cell;
}

bool DispatcherNames::isDefineOfHandle(const QString &name) const
{
    return name.endsWith(DefineSuffix) && handles.contains(name.left(name.size() - DefineSuffix.size()));
}
