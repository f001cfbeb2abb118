// The template export dialog: its Ok rule on the folder text, the folder
// chooser, and what it lists and hands back.

#include "dialogcatcher.h"
#include "export.h"
#include "templatetestsupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace templatetest;

namespace {

// Goes through the button box found by its object name, so the tests read the enabled state of the
// very Ok button the dialog toggles.
QPushButton *okButton(Export *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

QLineEdit *saveTo(Export *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("saveTo"));
}

// Returns the model behind the list view with the given object name; tests read rows from it and
// set check states on it as a click would.
QAbstractItemModel *listModel(Export *dialog, const char *list)
{
    return dialog->findChild<QListView *>(QLatin1String(list))->model();
}

// Reads the column-0 display text of each row in order; a model without rows gives an empty list.
QStringList names(QAbstractItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

} // namespace

class tst_ExportDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void okWhileTheFolderExists_data();
    void okWhileTheFolderExists();
    void openedFolder_data();
    void openedFolder();
    void browseFillsTheFolder();
    void listsUserTemplatesOnly();

private:
    // One temporary directory for the whole test object, so every slot and data row sees the same
    // existing folder, and the "file" written by okWhileTheFolderExists stays in it.
    QTemporaryDir folder;
};

// Fills the template library before each slot and data row; the entries registered with true are
// the ones listsUserTemplatesOnly expects to be left out of the lists.
void tst_ExportDialog::init()
{
    libraryService("Heart Rate", "180d", true);
    libraryService("Custom", "fff0");
    libraryService("Custom 2", "fff2");
    libraryCharacteristic("Battery Level", "2a19", true);
    libraryCharacteristic("Own", "fff1");
}

void tst_ExportDialog::cleanup()
{
    profiletest::resetModel();
}

// "%1" stands for the temporary folder, whose path is known only when the test runs; "a file"
// names an existing path that is not a folder, so a path that merely exists does not enable Ok.
void tst_ExportDialog::okWhileTheFolderExists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("existing") << "%1" << true;
    QTest::newRow("blanks around") << "  %1 \t" << true;
    QTest::newRow("missing") << "%1/missing" << false;
    QTest::newRow("a file") << "%1/file" << false;
    // An empty text is the working folder.
    QTest::newRow("emptied") << "" << true;
    QTest::newRow("blank") << "   " << true;
}

void tst_ExportDialog::okWhileTheFolderExists()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);

    // Creates the file for the "a file" row; each row writes it again with the same content.
    QVERIFY(modeltest::writeFile(folder.filePath("file"), "x"));
    // The opening folder "unused" is expected not to exist, so Ok starts disabled and only the
    // row's text decides the final state.
    Export dialog(nullptr, "unused");
    QVERIFY(!okButton(&dialog)->isEnabled());
    // Only texts with the placeholder get the path; the empty and blank rows go through unchanged.
    const QString folderText = text.contains("%1") ? text.arg(folder.path()) : text;
    saveTo(&dialog)->setText(folderText);
    QCOMPARE(okButton(&dialog)->isEnabled(), ok);
    // folder() hands back the trimmed text: "  <path> \t" gives "<path>", and "   " gives an empty
    // string.
    QCOMPARE(dialog.folder(), folderText.trimmed());
}

void tst_ExportDialog::openedFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("ok");

    QTest::newRow("last folder exists") << "%1" << true;
    QTest::newRow("last folder is gone") << "%1/gone" << false;
    // An empty text on an empty entry changes nothing, so no check runs.
    QTest::newRow("no last folder") << "" << false;
}

void tst_ExportDialog::openedFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, ok);

    // this-> is needed because the fetched string shadows the member folder.
    Export dialog(nullptr, folder.contains("%1") ? folder.arg(this->folder.path()) : folder);
    QCOMPARE(okButton(&dialog)->isEnabled(), ok);
}

void tst_ExportDialog::browseFillsTheFolder()
{
    Export dialog(nullptr, QString());
    // The catcher answers the file dialog with fileName and counts the dialogs it saw in
    // fileDialogs.
    DialogCatcher catcher;
    catcher.fileName = folder.path();
    dialog.findChild<QPushButton *>(QStringLiteral("browse"))->click();
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(dialog.folder(), folder.path());
    QVERIFY(okButton(&dialog)->isEnabled());

    // Cancelled: the text empties, which names the working folder.
    catcher.fileName.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("browse"))->click();
    QCOMPARE(catcher.fileDialogs, 2);
    QCOMPARE(dialog.folder(), QString());
    QVERIFY(okButton(&dialog)->isEnabled());
}

void tst_ExportDialog::listsUserTemplatesOnly()
{
    // Rows follow the registration order in init, so row 1 of services is "Custom 2".
    Export dialog(nullptr, folder.path());
    QAbstractItemModel *services = listModel(&dialog, "services");
    QAbstractItemModel *characteristics = listModel(&dialog, "characteristics");
    QCOMPARE(names(services), (QStringList{"Custom", "Custom 2"}));
    QCOMPARE(names(characteristics), QStringList{"Own"});
    QVERIFY(services->flags(services->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(characteristics->flags(characteristics->index(0, 0)) & Qt::ItemIsUserCheckable);

    // Nothing checked: two empty sets.
    QVERIFY(dialog.checkedServices().isEmpty());
    QVERIFY(dialog.checkedCharacteristics().isEmpty());

    services->setData(services->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    characteristics->setData(characteristics->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(dialog.checkedServices(), QSet<UUIDVireo>{UUIDVireo("fff2")});
    // "Own" is the only listed characteristic, so it is expected to be the first user
    // characteristic.
    QCOMPARE(dialog.checkedCharacteristics(), QSet<Characteristic *>{Characteristics::instance()->userCharacteristics().first()});
}

QTEST_MAIN(tst_ExportDialog)
#include "tst_exportdialog.moc"
