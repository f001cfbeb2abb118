#pragma once

#include <QDialog>

class CharacteristicsModel;
class QModelIndex;
class ServiceInstance;

namespace Ui {
class addNewCharToProfileDialog;
}

// Adds one characteristic template of the library to a placed service: a
// double click on a template runs the wizard page of that characteristic,
// and the dialog closes accepted when the wizard added an instance,
// rejected when it was cancelled.
class AddNewCharToProfileDialog : public QDialog
{
    Q_OBJECT

public:
    // instance: the placed service that receives the characteristic; not
    // owned.
    AddNewCharToProfileDialog(QWidget *parent, ServiceInstance *instance);
    ~AddNewCharToProfileDialog() override;

private slots:
    void addCharacteristic(const QModelIndex &index);

private:
    Ui::addNewCharToProfileDialog *m_form;
    CharacteristicsModel *m_templates;
    ServiceInstance *m_instance;
};
