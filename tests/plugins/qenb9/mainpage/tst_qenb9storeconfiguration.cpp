// "Store configuration to file": the binary configuration for the
// production tool, exactly the generated command stream for the memory
// chosen, through the OTP question and the file dialog.
#include "mainpagefixture.h"

#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace mainpage;

namespace {

// The first message box when OTP is chosen; Cancel on it ends the saving.
const QString otpQuestion = QStringLiteral(
    "Uploading to OTP: You have now chosen to save the configuration to a file with the OTP option "
    "enabled.\n\nThis will result in a device that you can not modify after you have used the production "
    "tool to upload configuration to it, so you should be completly sure that this is what you want to do.");

} // namespace

class tst_QenB9StoreConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void storedBytes_data();
    void storedBytes();
    void otpNotConfirmed();
    void dialogStartsAtTheLastFile();
    void unwritablePathWarns();
    void failedGenerationLeavesTheFile();

private:
    std::unique_ptr<QenB9Widget> page;
    // A fresh folder per test, made in init.
    std::unique_ptr<QTemporaryDir> folder;
};

void tst_QenB9StoreConfiguration::init()
{
    // Replacing the pointer removes the previous test's folder.
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    page = newPage();
}

void tst_QenB9StoreConfiguration::cleanup()
{
    page.reset();
}

void tst_QenB9StoreConfiguration::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_QenB9StoreConfiguration::storedBytes_data()
{
    // memory is the option index of memoryType, 0 for RAM and 1 for OTP, as the row names show.
    QTest::addColumn<int>("memory");
    QTest::addColumn<bool>("existingFile");
    QTest::newRow("RAM") << 0 << false;
    QTest::newRow("OTP") << 1 << false;
    QTest::newRow("RAM over a longer file") << 0 << true;
}

void tst_QenB9StoreConfiguration::storedBytes()
{
    QFETCH(int, memory);
    QFETCH(bool, existingFile);
    const QString file = folder->filePath(QStringLiteral("tag.cfg"));
    if (existingFile)
        QVERIFY(writeFile(file, QByteArray(20000, 'x')));
    child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(memory);
    const QByteArray expected = generatedConfiguration();
    QVERIFY(!expected.isEmpty());
    // The third byte from the end is 2 for OTP and 1 for RAM, so the rows store different streams.
    QCOMPARE(expected.at(expected.size() - 3), char(memory == 1 ? 2 : 1));

    DialogCatcher catcher;
    // Ok confirms the OTP question; RAM asks none.
    catcher.answer = QMessageBox::Ok;
    catcher.fileName = file;
    click(page.get(), "storeConfiguration");

    QCOMPARE(readFile(file), expected);
    QCOMPARE(catcher.fileDialogs, 1);
    // With OTP the question comes before the file dialog; otherwise the file dialog, titled
    // "Configuration storage", is first.
    QCOMPARE(catcher.dialogs.first().title, memory == 1 ? QStringLiteral("Uploading to OTP")
                                                        : QStringLiteral("Configuration storage"));
    // No message follows a stored file; the file dialog itself asks before
    // it replaces one.
    QStringList boxes = boxTexts(catcher);
    if (existingFile)
        QVERIFY(boxes.takeLast().contains(QLatin1String("already exists")));
    QCOMPARE(boxes, memory == 1 ? QStringList(otpQuestion) : QStringList());
}

void tst_QenB9StoreConfiguration::otpNotConfirmed()
{
    child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(1);
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    catcher.fileName = folder->filePath(QStringLiteral("never.cfg"));
    click(page.get(), "storeConfiguration");
    QCOMPARE(boxTexts(catcher),
             QStringList({otpQuestion, QStringLiteral("Saving canceled: Saving of configuration canceled by user.")}));
    // Cancel ends the saving before any file dialog opens.
    QCOMPARE(catcher.fileDialogs, 0);
    QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("never.cfg"))));
}

void tst_QenB9StoreConfiguration::dialogStartsAtTheLastFile()
{
    // A subfolder, so the second dialog's folder cannot be mistaken for the test's folder.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("first")));
    const QString first = folder->filePath(QStringLiteral("first/one.cfg"));
    DialogCatcher catcher;
    catcher.fileName = first;
    click(page.get(), "storeConfiguration");
    QVERIFY(QFile::exists(first));
    // With no name given, the second click only shows where the dialog opens.
    catcher.fileName.clear();
    click(page.get(), "storeConfiguration");
    QCOMPARE(catcher.fileDialogs, 2);
    // It opens in the folder of the last stored file.
    QCOMPARE(catcher.dialogs.at(1).folder, QFileInfo(first).absolutePath());
}

void tst_QenB9StoreConfiguration::unwritablePathWarns()
{
    // A first file puts the dialog into the test's folder.
    const QString first = folder->filePath(QStringLiteral("first.cfg"));
    // "no folder" does not exist, so the file cannot be opened for writing.
    const QString unwritable = folder->filePath(QStringLiteral("no folder/tag.cfg"));
    DialogCatcher catcher;
    catcher.fileName = first;
    click(page.get(), "storeConfiguration");
    QVERIFY(catcher.boxes.isEmpty());
    catcher.fileName = unwritable;
    click(page.get(), "storeConfiguration");
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Configuration storage"));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Warning);
    // The text begins with the path in native separators and goes on with the reason.
    QVERIFY(catcher.boxes.first().text.startsWith(
        QStringLiteral("The configuration could not be written to %1:\n").arg(QDir::toNativeSeparators(unwritable))));
    // Neither the folder nor a file was made: only first.cfg is there.
    QCOMPARE(QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList("first.cfg"));
}

void tst_QenB9StoreConfiguration::failedGenerationLeavesTheFile()
{
    const QString file = folder->filePath(QStringLiteral("old.cfg"));
    QVERIFY(writeFile(file, "old configuration"));
    // These values make generation fail, as the "Generation failed" dialog below shows.
    child<QDoubleSpinBox>(page.get(), "connectingSlowAdvertisement")->setValue(100);
    child<QDoubleSpinBox>(page.get(), "connectingFastAdvertisement")->setValue(200);
    DialogCatcher catcher;
    catcher.fileName = file;
    // Yes to the file dialog's question about replacing the file.
    catcher.answer = QMessageBox::Yes;
    click(page.get(), "storeConfiguration");
    // Three dialogs in order: the file dialog, its replace question, then the generation failure.
    QCOMPARE(catcher.dialogs.size(), 3);
    QVERIFY(catcher.dialogs.at(1).text.contains(QLatin1String("already exists")));
    QCOMPARE(catcher.dialogs.at(2).title, QStringLiteral("Generation failed"));
    // The chosen file is untouched, so it is not opened for writing before generation succeeds.
    QCOMPARE(readFile(file), QByteArray("old configuration"));
}

QTEST_MAIN(tst_QenB9StoreConfiguration)
#include "tst_qenb9storeconfiguration.moc"
