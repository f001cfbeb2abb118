#include "baseuuidmodel.h"

#include "baseuuid.h"
#include "baseuuids.h"
#include "modelnotifier.h"
#include "qenb7globals.h"
#include "rewriteusertemplates.h"

#include <sys/random.h>

namespace {

BaseUUIDModel *sharedModel = nullptr;

// The list itself is asked at each call: the configuration page deletes it
// on its way out, while the shared model lives on.
QList<BaseUUID *> &bases()
{
    return BaseUUIDs::instance()->list();
}

// An edited base text names the stored base: equal regardless of case, the
// stored text taken as it is or with 0000 in the place of the 16-bit value
// (characters 4 to 7), as the editor shows it.
bool sameBase(const QString &edited, const QString &stored)
{
    QString storedZeroed = stored;
    if (storedZeroed.size() >= 8)
        storedZeroed.replace(4, 4, QStringLiteral("0000"));
    return edited.compare(stored, Qt::CaseInsensitive) == 0
           || edited.compare(storedZeroed, Qt::CaseInsensitive) == 0;
}

} // namespace

// Turns the list's changes into the model's row notices.
class BaseUUIDModel::ListWatcher : public BaseUUIDs::Watcher
{
public:
    explicit ListWatcher(BaseUUIDModel *model)
        : m_model(model)
    {
    }

    void aboutToAppend(int row) override { m_model->beginInsertRows(QModelIndex(), row, row); }
    void appended() override { m_model->endInsertRows(); }
    void aboutToRemove(int row) override { m_model->beginRemoveRows(QModelIndex(), row, row); }
    void removed() override { m_model->endRemoveRows(); }

private:
    BaseUUIDModel *m_model;
};

BaseUUIDModel::BaseUUIDModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_watcher(std::make_unique<ListWatcher>(this))
{
    if (!sharedModel)
        sharedModel = this;
    BaseUUIDs::addWatcher(m_watcher.get());
}

BaseUUIDModel::~BaseUUIDModel()
{
    BaseUUIDs::removeWatcher(m_watcher.get());
    if (sharedModel == this)
        sharedModel = nullptr;
}

BaseUUIDModel *BaseUUIDModel::instance()
{
    if (!sharedModel)
        new BaseUUIDModel;
    return sharedModel;
}

int BaseUUIDModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : bases().size();
}

int BaseUUIDModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool BaseUUIDModel::isValidIndex(const QModelIndex &index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.model() && index.row() < rowCount();
}

BaseUUID *BaseUUIDModel::baseUUIDAt(const QModelIndex &index) const
{
    return isValidIndex(index) ? bases().at(index.row()) : nullptr;
}

QVariant BaseUUIDModel::data(const QModelIndex &index, int role) const
{
    if (!isValidIndex(index))
        return QVariant();
    const BaseUUID *entry = bases().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return entry->name;
        if (index.column() == 1)
            return entry->templateText();
        return QVariant();
    case Qt::BackgroundRole:
        if ((index.column() == 0 && entry->name.isEmpty()) || (index.column() == 1 && !entry->isValid()))
            return QenB7Globals::warningColor;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant BaseUUIDModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section < rowCount() ? QString::number(section) : QStringLiteral("...");
    if (section == 0)
        return tr("Name");
    if (section == 1)
        return tr("128 bit base UUID");
    return QVariant();
}

Qt::ItemFlags BaseUUIDModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool BaseUUIDModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.row() < 0 || index.row() > rowCount())
        return false;
    if (index.column() != 0 && index.column() != 1)
        return false;
    if (index.row() == rowCount())
        insertRows(index.row(), 1);
    BaseUUID *entry = bases().at(index.row());
    if (index.column() == 0) {
        if (entry->name == value.toString())
            return true;
        entry->name = value.toString();
    } else {
        BaseUUID edited;
        edited.setBase(value.toString());
        // The editor shows the base in upper case with xxxx for the 16-bit
        // value: committed unchanged, the entry keeps its own text.
        if (sameBase(edited.base, entry->base))
            return true;
        // The templates of two bases with the same digits would go into
        // files of the same names (letter case aside, one file where the
        // file system ignores it): one template would take the other's file.
        if (const BaseUUID *other = BaseUUIDs::instance()->findByBase(edited.base, entry)) {
            ModelNotifier::show(ModelNotifier::Warning, tr("Base UUID"),
                                tr("The base \"%1\" has these digits already. Each base needs digits of its own, "
                                   "as the files of its templates are named after them.")
                                    .arg(other->name));
            return false;
        }
        entry->base = edited.base;
    }
    // The user templates on the base hold its name and text, and their
    // file names its text: they follow at once.
    rewriteUserTemplates();
    emit dataChanged(index, index);
    return true;
}

bool BaseUUIDModel::insertRows(int, int, const QModelIndex &)
{
    // Through the list, which tells this model and every other.
    BaseUUIDs::instance()->append(new BaseUUID);
    return true;
}

bool BaseUUIDModel::removeRows(int row, int, const QModelIndex &)
{
    if (row < 1)
        return false;
    if (row < rowCount())
        BaseUUIDs::instance()->removeAt(row);
    beginResetModel();
    endResetModel();
    return true;
}

QString BaseUUIDModel::randomHexText()
{
    unsigned char bytes[16] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

void BaseUUIDModel::addNewRandom()
{
    QString text = randomHexText();
    if (text.isEmpty())
        return;
    insertRows(rowCount(), 1);
    BaseUUID *entry = bases().last();
    entry->name = tr("Custom base %1").arg(BaseUUIDs::instance()->indexOf(*entry));
    text.replace(4, 4, QStringLiteral("0000"));
    entry->setBase(text);
}
