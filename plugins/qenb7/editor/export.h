#pragma once

#include "uuidvireo.h"

#include <QDialog>
#include <QSet>

class Characteristic;
class CheckableCharacteristics;
class CheckableServices;

namespace Ui {
class Dialog;
}

// Asks which of the user's own service and characteristic templates to
// export, and into which folder. It writes nothing: the caller reads the
// folder and the two checked sets after an accepted run.
class Export : public QDialog
{
    Q_OBJECT

public:
    Export(QWidget *parent, const QString &folder);
    ~Export() override;

    // The folder text, trimmed.
    QString folder() const;
    QSet<UUIDVireo> checkedServices() const;
    // Templates of the characteristic library.
    QSet<Characteristic *> checkedCharacteristics() const;

public slots:
    void setFolder();
    // Ok is enabled exactly while the trimmed folder text names an existing
    // folder.
    void checkDirExists();

private:
    CheckableCharacteristics *m_characteristics;
    CheckableServices *m_services;
    Ui::Dialog *m_form;
};
