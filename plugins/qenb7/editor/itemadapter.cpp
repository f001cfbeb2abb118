/*
 * Gives the operations that are not pure virtual neutral defaults: no child removal, no pipes, no
 * icon, no data change, and empty check and edit data. Each row type therefore overrides only what
 * it supports.
 */
#include "itemadapter.h"

#include "editdeletemenu.h"


ItemAdapter::ItemAdapter(ItemAdapter *parent)
    : QObject(parent)
    , m_parentAdapter(parent)
{
}

void ItemAdapter::removeChild(ItemAdapter *)
{
}

void ItemAdapter::numberPipes(int &)
{
}

QPixmap ItemAdapter::icon(int)
{
    return QPixmap();
}

int ItemAdapter::showContextMenu(const QPoint &globalPos)
{
    EditDeleteMenu menu;
    menu.showDisabled(globalPos);
    return 0;
}

Qt::ItemFlags ItemAdapter::flags(int)
{
    return Qt::ItemIsDropEnabled;
}

bool ItemAdapter::setData(int, const QVariant &, int)
{
    return false;
}

QVariant ItemAdapter::checkState(int, int)
{
    return QVariant();
}

QVariant ItemAdapter::editData(int, int)
{
    return QVariant();
}
