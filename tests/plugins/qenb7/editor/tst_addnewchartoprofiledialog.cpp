// The add-characteristic dialog of a placed service: a double click on a
// characteristic runs its wizard page, Finish adds one instance with its
// own copy, a cancelled wizard rejects, a double click beside the entries
// does nothing; reached from the service dialog, what it adds stays even
// when that dialog is cancelled.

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

namespace {

// Double-clicks a characteristic in the dialog's list as a user does: an
// empty text when that ended the dialog, else what went wrong (a dialog
// left open is then left with Escape, as it has no buttons).
QString addByDoubleClick(QDialog *dialog, int row)
{
    QString fault = doubleClickRow(child<QListView>(dialog, "available"), row);
    if (fault.isEmpty() && dialog->isVisible())
        fault = QStringLiteral("a double click on row %1 left the dialog \"%2\" open").arg(row).arg(dialog->windowTitle());
    if (dialog->isVisible()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
    return fault;
}

} // namespace

class tst_AddNewCharToProfileDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void doubleClickAdds_data();
    void doubleClickAdds();
    void doubleClickBesideTheEntries();
    void keptWhenTheServiceDialogIsCancelled();

private:
    // A double click on the row of the dialog's list, with the dialog
    // running; returns the dialog's result. A dialog the double click left
    // open is a fault.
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
        runInside(dialog, [this, dialog, row] { m_faults << addByDoubleClick(dialog, row); });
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
    m_faults.removeAll(QString());
    QCOMPARE(m_faults, QStringList());
}

void tst_AddNewCharToProfileDialog::doubleClickBesideTheEntries()
{
    DialogCatcher catcher;
    QString besideEntries;
    bool stillOpen = false;
    catcher.onDialog = [&](QDialog *dialog) {
        runInside(dialog, [&, dialog] {
            auto *list = child<QListView>(dialog, "available");
            // Below the last entry.
            const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
            const QPoint empty(last.center().x(), last.bottom() + last.height());
            if (list->indexAt(empty).isValid() || !list->viewport()->rect().contains(empty))
                besideEntries = QStringLiteral("no empty space below the entries");
            doubleClick(list->viewport(), empty);
            stillOpen = dialog->isVisible();
            // The dialog has no buttons: the user leaves it with Escape.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    AddNewCharToProfileDialog dialog(nullptr, m_placed);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(besideEntries, QString());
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
            runInside(dialog, [this, dialog] { m_faults << addByDoubleClick(dialog, 1); });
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
    m_faults.removeAll(QString());
    QCOMPARE(m_faults, QStringList());
}

QTEST_MAIN(tst_AddNewCharToProfileDialog)
#include "tst_addnewchartoprofiledialog.moc"
