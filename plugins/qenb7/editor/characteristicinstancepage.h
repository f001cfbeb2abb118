#pragma once

#include <QWizardPage>

class Characteristic;
class CharacteristicInstance;
class CharacteristicWidget;
class QAbstractButton;
class QCheckBox;
class Service;
class ServiceInstance;

// One characteristic of a service being placed or extended: the
// characteristic editor in instance mode, the property boxes preset from
// the service template's requirements, and for an optional characteristic
// the box that includes it. In the wizard the page shows a private copy of
// a library template and owns it until an instance takes it over; in the
// characteristic instance dialog it shows the instance's own
// characteristic, which it does not own.
class CharacteristicInstancePage : public QWizardPage
{
    Q_OBJECT

public:
    // libraryTemplate: the template of the characteristic library the
    // characteristic was copied from; the service's requirements are kept
    // per library template. Null when the page edits a placed instance.
    CharacteristicInstancePage(Characteristic *characteristic, Service *service, bool mandatory, bool local,
                               Characteristic *libraryTemplate = nullptr, bool ownsCharacteristic = false);
    ~CharacteristicInstancePage() override;

    void initializePage() override;

    // A mandatory characteristic is always included.
    bool isIncluded() const;
    // Presets the property boxes from the service template's requirements.
    void applyRequirements();
    // A new instance of the page's characteristic, which it takes over.
    CharacteristicInstance *createInstance(ServiceInstance *serviceInstance);
    void updateInstance(CharacteristicInstance *instance);
    void loadInstance(CharacteristicInstance *instance);

    CharacteristicWidget *characteristicWidget() const { return m_widget; }

private:
    void setPropertyChecks(int flags, bool deriveRead);
    // A QenB7Globals::PropertyRequirement.
    int requirementFor(int property) const;
    void applyRequirement(QAbstractButton *button, int property);
    QCheckBox *acknowledgementBox() const;

    Characteristic *m_characteristic;
    Service *m_service;
    Characteristic *m_libraryTemplate;
    bool m_mandatory;
    bool m_local;
    bool m_ownsCharacteristic;
    QCheckBox *m_include;
    CharacteristicWidget *m_widget;
};
