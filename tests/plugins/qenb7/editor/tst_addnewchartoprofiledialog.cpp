// The add-characteristic dialog of a placed service: a double click runs
// the characteristic's wizard page, Finish adds one instance with its own
// copy, a cancelled wizard rejects; reached from the service dialog, what
// it adds stays even when that dialog is cancelled.

#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "templatetestsupport.h"

#include "addnewchartoprofiledialog.h"
#include "servicedialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QWizard>
#include <QtTest>

using namespace editortest;
using G = QenB7Globals;

class tst_AddNewCharToProfileDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void doubleClickAdds_data();
    void doubleClickAdds();
    void noTemplateDoesNothing();
    void keptWhenTheServiceDialogIsCancelled();

private:
    // A double click on the row of the dialog's list, with the dialog
    // running; returns the dialog's result.
    int runWithDoubleClick(int row, bool finish);

    std::unique_ptr<profiletree::FactoryScope> m_scope;
    ServiceInstance *m_placed = nullptr;
    QStringList m_wizardTitles;
    QList<bool> m_finalPages;
    // What the clicks on the dialogs' buttons did not do.
    QStringList m_faults;
};

void tst_AddNewCharToProfileDialog::init()
{
    m_scope = std::make_unique<profiletree::FactoryScope>();
    templatetest::libraryCharacteristic("Fixed", "2a00", true);
    templatetest::libraryCharacteristic("Level", "2a19");
    setRevision(G::QenB7_Dx);
    m_placed = profiletree::addService("Battery", "180f", true);
    m_wizardTitles.clear();
    m_finalPages.clear();
    m_faults.clear();
}

void tst_AddNewCharToProfileDialog::cleanup()
{
    m_scope.reset();
}

int tst_AddNewCharToProfileDialog::runWithDoubleClick(int row, bool finish)
{
    DialogCatcher catcher;
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *wizard = qobject_cast<QWizard *>(dialog)) {
            m_wizardTitles << wizard->windowTitle();
            m_finalPages << wizard->currentPage()->isFinalPage();
            child<QCheckBox>(wizard->currentPage(), "write")->setChecked(true);
            if (finish) {
                if (!DialogCatcher::finishWizard(wizard))
                    m_faults << "Finish left the wizard open";
            } else {
                m_faults << DialogCatcher::endWith(wizard, wizard->button(QWizard::CancelButton));
            }
            return;
        }
        runInside(dialog, [dialog, row] {
            auto *list = child<QListView>(dialog, "available");
            emit list->doubleClicked(list->model()->index(row, 0));
        });
    };
    AddNewCharToProfileDialog dialog(nullptr, m_placed);
    return dialog.exec();
}

void tst_AddNewCharToProfileDialog::doubleClickAdds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("predefined") << 0 << "Fixed";
    QTest::newRow("user") << 1 << "Level";
}

// Each addition is a separate instance with its own copy of the template.
void tst_AddNewCharToProfileDialog::doubleClickAdds()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    Characteristic *libraryTemplate = Characteristics::instance()->characteristics().at(row);

    QCOMPARE(runWithDoubleClick(row, true), int(QDialog::Accepted));
    QCOMPARE(runWithDoubleClick(row, true), int(QDialog::Accepted));
    QCOMPARE(m_wizardTitles, (QStringList{"Battery", "Battery"}));
    QCOMPARE(m_finalPages, (QList<bool>{true, true}));
    const QList<CharacteristicInstance *> added = m_placed->characteristicInstances();
    QCOMPARE(added.size(), 2);
    QVERIFY(added.at(0)->characteristic() != added.at(1)->characteristic());
    for (CharacteristicInstance *instance : added) {
        QCOMPARE(instance->characteristic()->name(), name);
        QVERIFY(instance->characteristic() != libraryTemplate);
        QCOMPARE(instance->properties, int(G::Write));
        QCOMPARE(instance->serviceInstance(), m_placed);
    }

    // A cancelled wizard closes the dialog as rejected and adds nothing.
    QCOMPARE(runWithDoubleClick(row, false), int(QDialog::Rejected));
    QCOMPARE(m_placed->characteristicInstances().size(), 2);
    QCOMPARE(m_faults, QStringList{QString()});
}

void tst_AddNewCharToProfileDialog::noTemplateDoesNothing()
{
    DialogCatcher catcher;
    bool stillOpen = false;
    catcher.onDialog = [&](QDialog *dialog) {
        runInside(dialog, [&, dialog] {
            auto *list = child<QListView>(dialog, "available");
            emit list->doubleClicked(QModelIndex());
            stillOpen = dialog->isVisible();
            // The dialog has no buttons: the user leaves it with Escape.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    AddNewCharToProfileDialog dialog(nullptr, m_placed);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(stillOpen);
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY(m_placed->characteristicInstances().isEmpty());
}

// The service dialog's two buttons apply at once: a characteristic added
// and a type changed stay when the service dialog is then cancelled.
void tst_AddNewCharToProfileDialog::keptWhenTheServiceDialogIsCancelled()
{
    DialogCatcher catcher;
    QStringList seen;
    catcher.onDialog = [&](QDialog *dialog) {
        seen << dialog->metaObject()->className();
        if (auto *wizard = qobject_cast<QWizard *>(dialog)) {
            if (auto *secondary = wizard->currentPage()->findChild<QRadioButton *>("secondaryRadioButton"))
                secondary->setChecked(true);
            if (!DialogCatcher::finishWizard(wizard))
                m_faults << "Finish left the wizard open";
        } else if (qobject_cast<AddNewCharToProfileDialog *>(dialog)) {
            runInside(dialog, [dialog] {
                auto *list = child<QListView>(dialog, "available");
                emit list->doubleClicked(list->model()->index(1, 0));
            });
        } else {
            runInside(dialog, [this, dialog] {
                child<QLineEdit>(dialog, "name")->setText("Renamed");
                for (const char *button : {"addCharProfile", "editIncludedService"})
                    m_faults << DialogCatcher::clickOn(child<QPushButton>(dialog, button));
                m_faults << DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
            });
        }
    };
    ServiceDialog dialog(nullptr);
    QCOMPARE(dialog.editServiceInstance(m_placed), 0);
    QCOMPARE(seen, (QStringList{"ServiceDialog", "AddNewCharToProfileDialog", "ServiceInstantiationWizard",
                                "ServiceInstantiationWizard"}));
    QCOMPARE(m_placed->characteristicInstances().size(), 1);
    QVERIFY(!m_placed->isPrimary());
    QCOMPARE(m_placed->service()->name(), "Battery");
    QCOMPARE(m_faults, (QStringList{QString(), QString(), QString()}));
}

QTEST_MAIN(tst_AddNewCharToProfileDialog)
#include "tst_addnewchartoprofiledialog.moc"
