#include "localnamemodel.h"

#include "qenb7globals.h"

#include <QCoreApplication>

LocalNameModel::LocalNameModel(QObject *parent)
    : QStandardItemModel(parent)
{
    // The texts of the GAP form's lists, in the form's translation context:
    // one translation serves both, and the form renames these very rows on
    // a language change.
    for (const char *text : {QT_TRANSLATE_NOOP("DeviceSetupWidget", "Do not advertise"),
                             QT_TRANSLATE_NOOP("DeviceSetupWidget", "Use shortened"),
                             QT_TRANSLATE_NOOP("DeviceSetupWidget", "Use complete")})
        appendRow(new QStandardItem(QCoreApplication::translate("DeviceSetupWidget", text)));
}

void LocalNameModel::setShortNameAllowed(bool allowed)
{
    shortNameAllowed = allowed;
}

QVariant LocalNameModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ToolTipRole && index.row() == UseShortened && !shortNameAllowed)
        return QenB7Globals::shortLengthDisabledText;
    return QStandardItemModel::data(index, role);
}

Qt::ItemFlags LocalNameModel::flags(const QModelIndex &index) const
{
    if (index.row() == UseShortened && !shortNameAllowed)
        return Qt::NoItemFlags;
    return QStandardItemModel::flags(index);
}
