/*
 * Maps one CharacteristicInstance onto a row of the profile tree, with one child DescriptorAdapter
 * per descriptor row below it. text and icon choose what each column shows. numberPipes gives the
 * instance a run of pipe numbers. createChildAdapters builds the descriptor rows when the adapter
 * is made and again whenever it is called as a slot, reusing adapters that still match.
 * removeChild deletes both the row and the ProfileDescriptor behind it.
 */
#include "characteristicadapter.h"

#include "characteristic.h"
#include "characteristicinstance.h"
#include "descriptoradapter.h"
#include "characteristicinstancedialog.h"
#include "editdeletemenu.h"
#include "pipecolumns.h"
#include "profiledescriptor.h"
#include "serviceinstance.h"

CharacteristicAdapter::CharacteristicAdapter(ItemAdapter *parent, CharacteristicInstance *instance)
    : ItemAdapter(parent)
    , m_instance(instance)
{
    createChildAdapters();
}

// The service check comes first, so a column the service shows gets the name even when it is
// column 0 or 2. Otherwise column 2 shows pipe directions and column 0 shows pipe types, or pipe
// numbers for PipeNumbersRole. Every other column is empty.
QString CharacteristicAdapter::text(int column, int role, int width)
{
    const ServiceInstance *service = m_instance->serviceInstance();
    if (service && service->isShownInColumn(column))
        return m_instance->characteristic()->name();
    if (column == 2)
        return PipeColumns::directions(m_instance->pipes(), width);
    if (column != 0)
        return QString();
    if (role == PipeNumbersRole)
        return PipeColumns::numbers(m_instance->pipes());
    return PipeColumns::types(m_instance->pipes(), width);
}

QPixmap CharacteristicAdapter::icon(int column)
{
    const ServiceInstance *service = m_instance->serviceInstance();
    return service && service->isShownInColumn(column) ? QPixmap(QStringLiteral(":icons/characteristic.png"))
                                                       : QPixmap();
}

int CharacteristicAdapter::childCount()
{
    return m_children.size();
}

ItemAdapter *CharacteristicAdapter::child(int row)
{
    return m_children.value(row);
}

int CharacteristicAdapter::indexOf(ItemAdapter *child)
{
    // dynamic_cast turns any other kind of adapter into null. rowFor never stores null in
    // m_children, so such an adapter gives -1, which removeChild treats as not a child.
    return m_children.indexOf(dynamic_cast<DescriptorAdapter *>(child));
}

void CharacteristicAdapter::removeChild(ItemAdapter *child)
{
    const int row = indexOf(child);
    if (row < 0)
        return;
    DescriptorAdapter *removed = m_children.takeAt(row);
    if (ProfileDescriptor *descriptor = removed->profileDescriptor()) {
        m_instance->characteristic()->removeProfileDescriptor(descriptor);
        // The characteristic owned it; now nothing does.
        delete descriptor;
    }
    delete removed;
}

// The instance's pipes take consecutive numbers from next, and next moves past them. For example,
// next = 5 with three pipes gives first pipe 5 and leaves next at 8 for the following adapter.
void CharacteristicAdapter::numberPipes(int &next)
{
    m_instance->setFirstPipeNumber(next);
    next += m_instance->pipes().size();
}

void CharacteristicAdapter::edit(QWidget *parent)
{
    CharacteristicInstanceDialog dialog(parent);
    dialog.editCharacteristicInstance(m_instance);
}

int CharacteristicAdapter::showContextMenu(const QPoint &globalPos)
{
    EditDeleteMenu menu;
    return menu.exec(tr("Characteristic"), m_instance->characteristic()->name(), globalPos, 3);
}

void CharacteristicAdapter::createChildAdapters()
{
    // Every renumbering of the pipes comes here. Rows that stand for the
    // same thing as before are kept, so a rebuild that changes nothing
    // makes no new objects; rows that go stay children until this adapter
    // is deleted, so indexes a view still holds stay valid until its next
    // model reset.
    QList<DescriptorAdapter *> previous;
    for (QObject *object : children()) {
        if (auto *row = dynamic_cast<DescriptorAdapter *>(object))
            previous.append(row);
    }
    // A row is reused only when its kind, descriptor pointer and name all match. A match is taken
    // out of previous, so two equal rows never share one adapter.
    const auto rowFor = [&](ProfileDescriptor *descriptor, int kind, const QString &name) {
        for (int i = 0; i < previous.size(); ++i) {
            DescriptorAdapter *row = previous.at(i);
            if (row->kind() == kind && row->profileDescriptor() == descriptor && row->name() == name)
                return previous.takeAt(i);
        }
        return new DescriptorAdapter(this, m_instance, descriptor, kind, name);
    };

    m_children.clear();
    const Characteristic *characteristic = m_instance->characteristic();
    // The row order is fixed: presentation format first, user description second, then the profile
    // descriptors in the characteristic's own order.
    if (characteristic->usePresentationFormat())
        m_children.append(rowFor(nullptr, DescriptorAdapter::PresentationFormatKind, QString()));
    if (characteristic->hasUserDescription())
        m_children.append(rowFor(nullptr, DescriptorAdapter::UserDescriptionKind, QString()));
    for (ProfileDescriptor *descriptor : characteristic->profileDescriptors())
        m_children.append(rowFor(descriptor, DescriptorAdapter::ProfileDescriptorKind, descriptor->name()));
}
