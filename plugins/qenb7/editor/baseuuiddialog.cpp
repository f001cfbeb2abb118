/*
 * Runs the modal editor of the shared 128-bit base list. The constructor hooks the shared
 * BaseUUIDModel to a table, puts a masked line editor on the base column, blocks in exec() and
 * then saves the list. A right-click on a row opens an edit/delete menu. Deletion is refused with
 * an information box while a service, characteristic or descriptor template, or the profile's
 * attribute server, uses the base; otherwise the row goes through the model and the user templates
 * are rewritten.
 */
#include "baseuuiddialog.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "baseuuidmodel.h"
#include "baseuuids.h"
#include "characteristic.h"
#include "characteristics.h"
#include "editdeletemenu.h"
#include "informationdialog.h"
#include "lineeditdelegate.h"
#include "profiledescriptor.h"
#include "rewriteusertemplates.h"
#include "service.h"
#include "services.h"
#include "ui_baseuuiddialog.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Translates under the context "BaseUUIDDialog", so these free functions share the dialog class's
// translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("BaseUUIDDialog", text);
}

// The templates on the base, in the order the user is told: the service
// templates, then each characteristic template with its descriptors.
QStringList templatesUsing(const BaseUUID *base)
{
    QStringList uses;
    // The predefined services too: one on a deleted base would point to
    // nothing.
    for (const Service *service : Services::instance()->services()) {
        if (service->uuid().base == base)
            uses << tr("Service: ") + service->name();
    }
    for (const Characteristic *characteristic : Characteristics::instance()->characteristics()) {
        if (characteristic->uuid().base == base)
            uses << tr("Characteristic: ") + characteristic->name();
        // Descriptors are checked even when their characteristic is on another base, so a
        // descriptor alone can block the deletion.
        for (const ProfileDescriptor *descriptor : characteristic->profileDescriptors()) {
            if (descriptor->uuid().base == base) {
                uses << tr("Descriptor: ") + descriptor->name() + tr(" in characteristic: ")
                            + characteristic->name();
            }
        }
    }
    return uses;
}

} // namespace

BaseUUIDDialog::BaseUUIDDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(new Ui::baseUUIDDialog)
{
    m_form->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::FramelessWindowHint);

    m_model = BaseUUIDModel::instance();
    connect(m_model, &BaseUUIDModel::dataChanged, this, &BaseUUIDDialog::resizeColumns);
    // The new row reaches the table through the list's watcher, not through this dialog.
    connect(m_form->addNewButton, &QPushButton::pressed, m_model, &BaseUUIDModel::addNewRandom);
    connect(m_form->closeButton, &QPushButton::pressed, this, &QDialog::accept);

    QTableView *table = m_form->tableViewUUID;
    table->setModel(m_model);
    // Parented to the dialog, so it is deleted with it.
    auto *delegate = new LineEditDelegate(this);
    // Four hex digits, the letters xxxx where the 16-bit value goes, then
    // groups of 4, 4, 4 and 12 hex digits.
    delegate->inputMask = QStringLiteral("HHHH\\x\\x\\x\\x-HHHH-HHHH-HHHH-HHHHHHHHHHHH");
    // Only the base text in column 1 gets the mask; names in column 0 use the table's default
    // editor.
    table->setItemDelegateForColumn(1, delegate);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    resizeColumns();
    table->horizontalHeader()->setVisible(true);
    table->verticalHeader()->setVisible(true);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, &BaseUUIDDialog::customContextMenu);

    // The constructor returns only after the dialog closes, so creating the dialog is the whole
    // edit.
    exec();
    // However the dialog was closed.
    BaseUUIDs::instance()->save();
}

BaseUUIDDialog::~BaseUUIDDialog()
{
    delete m_form;
}

void BaseUUIDDialog::resizeColumns()
{
    m_form->tableViewUUID->resizeColumnToContents(0);
}

void BaseUUIDDialog::customContextMenu(const QPoint &pos)
{
    QTableView *table = m_form->tableViewUUID;
    const QModelIndex index = table->indexAt(pos);
    // Null for a click below the last row or outside the cells, which opens no menu.
    BaseUUID *base = m_model->baseUUIDAt(index);
    if (!base)
        return;

    EditDeleteMenu menu;
    // Only the answer 2 goes on to deletion; any other answer, including a dismissed menu, leaves
    // the base as it is.
    if (menu.exec(tr("Base UUID"), base->name, table->viewport()->mapToGlobal(pos), 2) != 2)
        return;

    const QStringList uses = templatesUsing(base);
    if (!uses.isEmpty()) {
        // Parented to the dialog and shown without blocking, so the table stays usable behind it.
        auto *information = new InformationDialog(this);
        information->setHeader(tr("Deleting Base UUID failed"));
        information->setDescription(tr("The attributes below uses the base, to be able delete this base please "
                                       "edit the attrtibutes to use another base."));
        information->setLongText(uses.join(QLatin1Char('\n')));
        information->show();
        return;
    }
    // Asked only when no template uses the base, so the longer template list wins when both apply.
    if (AttributeServer::instance()->isBaseUuidInUse(base)) {
        auto *information = new InformationDialog(this);
        information->setHeader(tr("Deleting Base UUID failed"));
        information->setDescription(tr("The base is in use by an attribute in the profile"));
        information->setLongText(QString());
        information->show();
        return;
    }
    deleteBase(index.row());
}

void BaseUUIDDialog::deleteBase(int row)
{
    // removeRows refuses row 0, and then the user templates are not rewritten.
    if (!m_model->removeRows(row, 1))
        return;
    rewriteUserTemplates();
}
