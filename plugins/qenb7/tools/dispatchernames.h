#pragma once

#include <QHash>
#include <QString>

class QAbstractItemModel;
class QModelIndex;

// The names a dispatcher table puts into the header it is written as: every
// handle names an enumerator and the define <handle>_IS_DEFINED, every
// subscriber a function. A name keeps that header one a C compiler takes
// when it is a C identifier, none of the names the header itself defines or
// uses nor one that C reserves (see CNames), and stands for one thing only
// beside the names of the table (a subscriber may serve several handles: it
// is declared once per use, with the same prototype).
class DispatcherNames
{
public:
    enum Fault { NoFault, NotIdentifier, Reserved, ReservedByC, Clash };

    // No names yet.
    DispatcherNames() = default;
    // The names of every cell of the table but the one at skip.
    DispatcherNames(const QAbstractItemModel *table, const QModelIndex &skip);

    // A handle (column 0) or a subscriber's function name (columns 1 to 3;
    // "NULL" stands for none) beside the names held.
    Fault check(int column, const QString &name) const;
    // A cell's text as the user types it: a subscriber's name may end in a
    // parameter suffix.
    Fault checkCell(int column, const QString &text) const;
    // Takes in or gives up the name of a cell's text.
    void add(int column, const QString &text);
    void remove(int column, const QString &text);
    // The handle name for a row added at row: proposed when it is free,
    // else the first free HANDLE_DEFAULT_<n> above row and above every
    // number given before.
    QString freeHandleName(const QString &proposed, int row);

    // The function name of a subscriber cell: the text without its
    // parameter suffixes.
    static QString subscriberName(QString cell);

    // A subscriber cell holds NoSubscriber, or a function name that the
    // parameter suffix of the page's choice follows.
    static const QString WithParameters;
    static const QString WithoutParameters;
    static const QString NoSubscriber;

private:
    void change(int column, const QString &text, int by);
    bool isDefineOfHandle(const QString &name) const;

    QHash<QString, int> handles;
    QHash<QString, int> subscribers;
    int nextHandleNumber = 0;
};
