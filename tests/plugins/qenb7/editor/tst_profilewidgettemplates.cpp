// The configuration page's service templates (new, edit, delete through
// the page's list) and a first session as a new user has it: a template
// dragged onto "Local", a characteristic edited from the tree, the
// unsaved-changes question, saving and reopening.

#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "modeltestsupport.h"
#include "templatetestsupport.h"

#include "attributeservermodel.h"
#include "profileview.h"
#include "profilewidget.h"
#include "servicedialog.h"
#include "uuidlineedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWizard>
#include <QtTest>

using namespace editortest;
using profiletest::uuid;
using G = QenB7Globals;

namespace {

QString serviceFile(const QString &uuidValue)
{
    return userTemplateFile("services", uuidValue);
}

QListView *templateList(ProfileWidget *page)
{
    return child<QListView>(page, "services");
}

QStringList templateNames(ProfileWidget *page)
{
    QStringList names;
    QAbstractItemModel *model = templateList(page)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

int rowOf(ProfileWidget *page, const QString &name)
{
    return templateNames(page).indexOf(name);
}

void requestTemplateMenu(ProfileWidget *page, const QString &name)
{
    QListView *list = templateList(page);
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(rowOf(page, name), 0)).center());
}

} // namespace

class tst_ProfileWidgetTemplates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newService_data();
    void newService();
    void editService_data();
    void editService();
    void contextMenu_data();
    void contextMenu();
    void firstSession();

private:
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    QTemporaryDir m_folder;
};

void tst_ProfileWidgetTemplates::init()
{
    modeltest::removeDataFolder();
    delete BaseUUIDs::instance();
    ProfileWidget::xmlFile.clear();
    ProfileWidget::startFolder = m_folder.path();
    BaseWidget::lastFolder.clear();
    m_scope = std::make_unique<profiletree::FactoryScope>();
    // A predefined and a user template in the library the page takes over.
    templatetest::libraryService("Fixed", "1a60", true);
    templatetest::libraryService("Mine", "1a50");
    QVERIFY(Services::instance()->saveAll());
}

void tst_ProfileWidgetTemplates::cleanup()
{
    m_scope.reset();
}

void tst_ProfileWidgetTemplates::newService_data()
{
    QTest::addColumn<QString>("uuidText");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("added");

    QTest::newRow("accepted") << "1a52" << "OK" << true;
    QTest::newRow("cancelled") << "1a52" << "Cancel" << false;
    // Ok is disabled without a UUID; an accept that comes past it is
    // asked again, and the second run is cancelled.
    QTest::newRow("no UUID, then cancelled") << "" << "accept" << false;
}

// "Add new service" as the user clicks it: a new template is a user
// template written to its file once the dialog is accepted with a UUID;
// otherwise nothing stays. Ok and Cancel close the dialog.
void tst_ProfileWidgetTemplates::newService()
{
    QFETCH(QString, uuidText);
    QFETCH(QString, action);
    QFETCH(bool, added);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const int before = Services::instance()->services().size();
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);
    DialogCatcher catcher;
    QStringList titles;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        titles << dialog->windowTitle();
        if (titles.size() > 1) {
            faults << DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
            return;
        }
        typeOver(child<QLineEdit>(dialog, "name"), "Made");
        typeOver(uuidField(dialog), uuidText);
        if (action == "accept")
            dialog->accept();
        else
            faults << DialogCatcher::clickButton(dialog, action == "OK" ? QDialogButtonBox::Ok
                                                                         : QDialogButtonBox::Cancel);
    };
    auto *add = child<QToolButton>(&page, "addService");
    QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, add->rect().center());

    QCOMPARE(titles.first(), "New Service");
    QCOMPARE(titles.size(), uuidText.isEmpty() ? 2 : 1);
    QCOMPARE(faults, QStringList{QString()});
    QCOMPARE(Services::instance()->services().size(), before + (added ? 1 : 0));
    QCOMPARE(QFile::exists(serviceFile("1a52")), added);
    QCOMPARE(templateNames(&page).contains("Made"), added);
    if (added)
        QVERIFY(!Services::instance()->serviceByUuid(uuid("1a52"))->isPredefined());
    // The profile is told in every case.
    QCOMPARE(changes.count(), 1);
}

void tst_ProfileWidgetTemplates::editService_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << true;
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << false;
}

// A double click in the list edits a user template: Ok stores it and
// rewrites its file under its new UUID, Cancel leaves template and file as
// they were; either closes the dialog. A predefined template opens
// read-only: its buttons are disabled, Escape leaves it.
void tst_ProfileWidgetTemplates::editService()
{
    QFETCH(int, button);
    QFETCH(bool, stored);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QByteArray file = modeltest::readFile(serviceFile("1a50"));
    QVERIFY(!file.isEmpty());
    DialogCatcher catcher;
    QStringList seen;
    catcher.onDialog = [&](QDialog *dialog) {
        seen << dialog->windowTitle()
             << QString::number(child<QDialogButtonBox>(dialog, "buttonBox")->isEnabled());
        if (child<QLineEdit>(dialog, "name")->isEnabled()) {
            typeOver(child<QLineEdit>(dialog, "name"), "Mine 2");
            typeOver(uuidField(dialog), "1a51");
            seen << DialogCatcher::clickButton(dialog, QDialogButtonBox::StandardButton(button));
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    };
    QListView *list = templateList(&page);
    const auto doubleClick = [list](int row) {
        // The first click of a double click, then the second.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    doubleClick(rowOf(&page, "Mine"));
    QCOMPARE(seen, (QStringList{"Edit Service", "1", QString()}));
    QCOMPARE(QFile::exists(serviceFile("1a50")), !stored);
    QCOMPARE(QFile::exists(serviceFile("1a51")), stored);
    QCOMPARE(templateNames(&page).contains("Mine 2"), stored);
    QCOMPARE(templateNames(&page).contains("Mine"), !stored);
    if (!stored)
        QCOMPARE(modeltest::readFile(serviceFile("1a50")), file);

    seen.clear();
    doubleClick(rowOf(&page, "Fixed"));
    QCOMPARE(seen, (QStringList{"Edit Service", "0"}));
}

void tst_ProfileWidgetTemplates::contextMenu_data()
{
    QTest::addColumn<bool>("predefined");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<bool>("removed");

    QTest::newRow("user template") << false << QList<bool>{true, true} << true;
    QTest::newRow("predefined template") << true << QList<bool>{false, false} << false;
}

// Delete removes a user template, its file and its row; a predefined
// template's menu offers nothing.
void tst_ProfileWidgetTemplates::contextMenu()
{
    QFETCH(bool, predefined);
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, removed);

    ProfileWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QString name = predefined ? "Fixed" : "Mine";
    const int before = templateNames(&page).size();
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    catcher.answer = QMessageBox::Yes;
    requestTemplateMenu(&page, name);

    QCOMPARE(catcher.menus.size(), 1);
    QCOMPARE(catcher.menus.first().enabled, enabled);
    QCOMPARE(templateNames(&page).contains(name), !removed);
    QCOMPARE(templateNames(&page).size(), before - (removed ? 1 : 0));
    if (!predefined)
        QCOMPARE(QFile::exists(serviceFile("1a50")), !removed);
    if (removed)
        QCOMPARE(catcher.boxes.first().text, "Really delete service named Mine ");
}

// A template dragged from the list onto "Local" runs the wizard and shows in
// the tree with its pipes numbered; a characteristic edited from the tree
// makes the page ask before it is left; the saved file reads back to the
// same bytes.
void tst_ProfileWidgetTemplates::firstSession()
{
    Characteristic *level = templatetest::libraryCharacteristic("Level", "2a77");
    Service *sensor = templatetest::libraryService("Sensor", "1a58");
    sensor->setMandatoryCharacteristics({level});
    ProfileWidget page;
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *view = child<ProfileView>(&page, "profile");
    auto *tree = qobject_cast<AttributeServerModel *>(view->model());
    const int servicesBefore = AttributeServer::instance()->serviceCount();
    QCOMPARE(page.maybeSave(), 1);

    DialogCatcher catcher;
    QStringList shown;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        shown << dialog->metaObject()->className();
        if (auto *wizard = qobject_cast<QWizard *>(dialog)) {
            child<QCheckBox>(wizard->currentPage(), "notify")->setChecked(true);
            if (!DialogCatcher::finishWizard(wizard))
                faults << "Finish left the wizard open";
        } else {
            typeOver(child<QLineEdit>(dialog, "name"), "Battery Level");
            child<QCheckBox>(dialog, "indicate")->setChecked(true);
            faults << DialogCatcher::clickButton(dialog, QDialogButtonBox::Ok);
        }
    };
    QListView *list = templateList(&page);
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(rowOf(&page, "Sensor"), 0)}));
    const int x = view->header()->sectionViewportPosition(1) + view->header()->sectionSize(1) / 2;
    QDragEnterEvent enter(QPoint(x, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPoint(x, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);

    QCOMPARE(AttributeServer::instance()->serviceCount(), servicesBefore + 1);
    ServiceInstance *placed = AttributeServer::instance()->findLocalService(uuid("1a58"));
    QVERIFY(placed);
    CharacteristicInstance *instance = placed->characteristicInstances().value(0);
    QVERIFY(instance);
    const QModelIndex row = profiletree::indexOfAdapter(tree, profiletree::adapterOf(instance));
    QVERIFY(row.isValid());
    QCOMPARE(row.siblingAtColumn(1).data().toString(), "Level");
    QVERIFY(!row.data(ItemAdapter::PipeNumbersRole).toString().isEmpty());
    QVERIFY(instance->pipes().first().number() >= 1);

    // A double click on the characteristic's row edits it.
    const QRect rect = view->visualRect(row.siblingAtColumn(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(instance->characteristic()->name(), "Battery Level");
    QCOMPARE(instance->properties, int(G::Notify | G::Indicate));

    QCOMPARE(shown, (QStringList{"ServiceInstantiationWizard", "CharacteristicInstanceDialog"}));
    QCOMPARE(faults, QStringList{QString()});

    // Saved through the question, under a name chosen then.
    const QString file = m_folder.filePath("session.xml");
    catcher.onDialog = nullptr;
    catcher.answer = QMessageBox::Save;
    catcher.fileName = file;
    QCOMPARE(page.maybeSave(), 0);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().text, "The QenB7 Configuration may have unsaved changes.");
    const QByteArray saved = editortest::readFile(file);
    QVERIFY(saved.contains("Battery Level"));

    QVERIFY(page.loadProfile(0, file));
    QCOMPARE(writtenProfile(), saved);
    QCOMPARE(page.maybeSave(), 1);
}

QTEST_MAIN(tst_ProfileWidgetTemplates)
#include "tst_profilewidgettemplates.moc"
