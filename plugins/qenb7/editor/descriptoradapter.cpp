/*
 * Presents one descriptor row in the profile tree, under a characteristic instance. Pipe columns 0
 * and 2 come from a profile descriptor's own pipes; other columns follow the service instance's
 * column visibility and show a name chosen by kind. The row is a leaf, and numberPipes gives a
 * profile descriptor's pipes consecutive numbers from the tree's running counter.
 */
#include "descriptoradapter.h"

#include "characteristic.h"
#include "characteristicinstance.h"
#include "editdeletemenu.h"
#include "pipecolumns.h"
#include "presentationformat.h"
#include "profiledescriptor.h"
#include "serviceinstance.h"

DescriptorAdapter::DescriptorAdapter(ItemAdapter *parent, CharacteristicInstance *instance,
                                     ProfileDescriptor *descriptor, int kind, const QString &name)
    : ItemAdapter(parent)
    , m_instance(instance)
    , m_descriptor(descriptor)
    , m_kind(kind)
    , m_name(name)
{
}

bool DescriptorAdapter::isShownInColumn(int column) const
{
    const ServiceInstance *service = m_instance->serviceInstance();
    // A characteristic outside any service instance shows in no column.
    return service && service->isShownInColumn(column);
}

QString DescriptorAdapter::text(int column, int role, int width)
{
    // The pipe columns are answered before the visibility check, so a profile descriptor's pipes
    // show even in columns its service hides.
    if (m_descriptor && column == 2)
        return PipeColumns::directions(m_descriptor->pipes(), width);
    if (m_descriptor && column == 0) {
        // PipeNumbersRole asks for the pipe numbers instead of the type text of column 0.
        if (role == PipeNumbersRole)
            return PipeColumns::numbers(m_descriptor->pipes());
        return PipeColumns::types(m_descriptor->pipes(), width);
    }
    if (!isShownInColumn(column))
        return QString();
    switch (m_kind) {
    case PresentationFormatKind:
        // The tool tip of a format row describes the characteristic's presentation format type, so
        // this kind needs presentationFormat to be set.
        if (role == Qt::ToolTipRole)
            return QString::fromUtf8(m_instance->characteristic()->presentationFormat->type().description);
        return QObject::tr("Presentation Format");
    case UserDescriptionKind:
        return QObject::tr("User Description");
    default:
        return m_name;
    }
}

QPixmap DescriptorAdapter::icon(int column)
{
    return isShownInColumn(column) ? QPixmap(QStringLiteral(":icons/descriptor.png")) : QPixmap();
}

int DescriptorAdapter::childCount()
{
    return 0;
}

ItemAdapter *DescriptorAdapter::child(int)
{
    return nullptr;
}

int DescriptorAdapter::indexOf(ItemAdapter *)
{
    return 0;
}

// With next at 5 and three pipes, they are numbered from 5 and next becomes 8; rows without a
// descriptor leave the counter alone.
void DescriptorAdapter::numberPipes(int &next)
{
    if (!m_descriptor)
        return;
    m_descriptor->setFirstPipeNumber(next);
    next += m_descriptor->pipes().size();
}

void DescriptorAdapter::edit(QWidget *)
{
    // The profile descriptor dialog is not in this build yet.
}

int DescriptorAdapter::showContextMenu(const QPoint &globalPos)
{
    EditDeleteMenu menu;
    if (m_descriptor)
        return menu.exec(QObject::tr("Descriptor"), m_descriptor->name(), globalPos, 3);
    return menu.exec(QObject::tr("Descriptor"), QString(), globalPos, 0);
}
