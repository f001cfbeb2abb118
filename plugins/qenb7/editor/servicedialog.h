#pragma once

#include <QDialog>

class Characteristic;
class CharacteristicsModel;
class DropableCharacteristicModel;
class QListView;
class QModelIndex;
class Service;
class ServiceInstance;

namespace Ui {
class ServiceDialog;
}

// The modal editor of one service. Template mode edits a service template
// of the library: name, UUID and the ordered mandatory and optional
// characteristic templates, dragged from the library list, where
// characteristic templates can also be made, edited and deleted (written to
// the library at once). Instance mode edits a placed service: name and UUID,
// plus the add-characteristic dialog and the type and include wizard, whose
// results apply at once. The edited service changes only when the dialog
// is accepted.
class ServiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ServiceDialog(QWidget *parent);
    ~ServiceDialog() override;

    // Name, UUID, Ok, Cancel and the add button; the lists stay free. A
    // read-only dialog stores nothing, however it is closed.
    void setReadOnly(bool readOnly);
    // 1 when the service was stored, else the dialog's result (0 for a
    // read-only dialog).
    int editService(Service *service);
    int editServiceInstance(ServiceInstance *instance);

    void loadService(Service *service);
    void storeService(Service *service);

private slots:
    void addNewCharacteristics();
    void editCharacteristics(const QModelIndex &index);
    void showServiceContextMenuMandatory(const QPoint &position);
    void showServiceContextMenuOptional(const QPoint &position);
    void showServiceContextMenuAvailable(const QPoint &position);
    void addNewIncludedCharacteristic();
    void editIncludedServices();

private:
    int runAcceptLoop();
    // Runs the characteristic template dialog on a library template and
    // writes it back when accepted.
    void editLibraryCharacteristic(Characteristic *characteristic);
    void removeFromServiceLists(Characteristic *characteristic);

    Ui::ServiceDialog *m_form;
    DropableCharacteristicModel *m_mandatory;
    DropableCharacteristicModel *m_optional;
    CharacteristicsModel *m_available;
    Service *m_editedService = nullptr;
    ServiceInstance *m_editedInstance = nullptr;
    bool m_readOnly = false;
};
