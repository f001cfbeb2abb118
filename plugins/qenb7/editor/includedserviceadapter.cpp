/*
 * Shows one include relation between two service instances as a leaf row of the profile tree. Its
 * parent is the including instance's adapter, found by dynamic_cast, so that adapter owns the row
 * as a QObject child. The text comes from the included service and the column test for the icon
 * from the including one. The row has no children and no edit dialog.
 */
#include "includedserviceadapter.h"

#include "editdeletemenu.h"
#include "service.h"
#include "serviceinstance.h"

IncludedServiceAdapter::IncludedServiceAdapter(ServiceInstance *including, ServiceInstance *included)
    : ItemAdapter(dynamic_cast<ItemAdapter *>(including->adapter()))
    , m_including(including)
    , m_included(included)
{
}

bool IncludedServiceAdapter::isLocal() const
{
    return m_including->isLocal();
}

QString IncludedServiceAdapter::text(int column, int, int)
{
    if (!m_included->isShownInColumn(column) || !m_included->service())
        return QString();
    return m_included->service()->name();
}

QPixmap IncludedServiceAdapter::icon(int column)
{
    return m_including->isShownInColumn(column) ? QPixmap(QStringLiteral(":icons/service_with_indent.png"))
                                                : QPixmap();
}

int IncludedServiceAdapter::childCount()
{
    return 0;
}

ItemAdapter *IncludedServiceAdapter::child(int)
{
    return nullptr;
}

int IncludedServiceAdapter::indexOf(ItemAdapter *)
{
    return 0;
}

void IncludedServiceAdapter::edit(QWidget *)
{
}

int IncludedServiceAdapter::showContextMenu(const QPoint &globalPos)
{
    // The question names the service the row shows; only the include goes.
    EditDeleteMenu menu;
    const QString name = m_included->service() ? m_included->service()->name() : QString();
    // Passing 2 enables only the delete entry, and the menu's result goes to the caller unchanged.
    return menu.exec(QObject::tr("Service"), name, globalPos, 2);
}
