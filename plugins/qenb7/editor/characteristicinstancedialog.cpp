/*
 * Runs a CharacteristicInstancePage inside a modal dialog. The page is loaded from the instance
 * before exec, and written back to the instance only after Ok.
 */
#include "characteristicinstancedialog.h"

#include "characteristicinstance.h"
#include "characteristicinstancepage.h"
#include "serviceinstance.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <memory>

CharacteristicInstanceDialog::CharacteristicInstanceDialog(QWidget *parent)
    : QDialog(parent)
{
}

bool CharacteristicInstanceDialog::editCharacteristicInstance(CharacteristicInstance *instance)
{
    auto *layout = new QVBoxLayout(this);
    ServiceInstance *service = instance->serviceInstance();
    // The page lives for this edit only; the characteristic stays the
    // instance's.
    auto page = std::make_unique<CharacteristicInstancePage>(instance->characteristic(),
                                                             service ? service->service() : nullptr, true,
                                                             instance->local);
    setWindowTitle(page->title());
    page->loadInstance(instance);
    layout->addWidget(page.get());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // On Cancel or close nothing is written back. The page is destroyed when the function returns,
    // and since it was created without ownership it leaves the instance's characteristic alone.
    if (exec() != QDialog::Accepted)
        return false;
    page->updateInstance(instance);
    return true;
}
