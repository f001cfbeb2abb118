// Verifying a chip end to end: read back on the board's thread, the copies
// kept in "test/", and the result of the comparison.

#include "modulebench.h"

#include "abstracthexfileparser.h"
#include "hexparserfactory.h"
#include "qenl3.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace modulebench;

using Setup = std::function<void(Bench &)>;
// Lets each data row carry a callable that alters the simulated chip between programming and
// verifying.
Q_DECLARE_METATYPE(Setup)

namespace {

// The image every test programs: one byte at address 0 and 40 bytes from 0x100.
constexpr uint RunStart = 0x100;
constexpr int RunLength = 40;
// 0x100 + 40 − 1 = 0x127, the last address the image uses; each copy read back must end there.
constexpr uint Highest = RunStart + RunLength - 1;

// Leaves a gap from 1 to 0xFF between the lone byte and the run, so the comparisons also cover
// unused space.
void putImage(HexModel *image)
{
    put(image, 0, bytes({0x42}));
    put(image, RunStart, QByteArray(RunLength, char(0x21)));
}

QStringList readoutFiles()
{
    // Only files, sorted by name, in "test/" under the current directory; init makes that a fresh
    // temporary directory, so each test starts with none.
    return QDir(QStringLiteral("test")).entryList(QDir::Files, QDir::Name);
}

// Reads an Intel HEX file into a new model.
std::unique_ptr<HexModel> load(const QString &path)
{
    // On any failure the model is dropped and nullptr returned, so callers check the pointer.
    std::unique_ptr<HexModel> image(new HexModel);
    QFile file(path);
    std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(file));
    if (!parser)
        return nullptr;
    parser->setModel(image.get());
    if (!parser->read(file, -1))
        return nullptr;
    return image;
}

// A chip whose name holds characters a file name cannot.
class OddlyNamedModule : public QenL3
{
public:
    using QenL3::QenL3;
    // The slash and backslash are what moduleNameIsMadeSafeForFileNames expects to become
    // underscores.
    QString moduleName() override { return QStringLiteral("QenL3 QFN48 OTP/Flash\\B"); }
};

} // namespace

class tst_QenModuleVerify : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void equalReadBackKeepsBothCopies();
    void results_data();
    void results();
    void moduleNameIsMadeSafeForFileNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void tst_QenModuleVerify::init()
{
    // The readout copies are written relative to the current directory, so each test switches into
    // its own temporary directory and creates "test/" there.
    m_previousDir = QDir::currentPath();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QVERIFY(QDir().mkdir(QStringLiteral("test")));
}

void tst_QenModuleVerify::cleanup()
{
    // The working directory is restored before m_dir is reset, because resetting removes the
    // temporary directory.
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

// Verifying an unchanged chip must succeed and report progress. It must put back the same model
// with its data, keep the information page, and leave two readout copies.
void tst_QenModuleVerify::equalReadBackKeepsBothCopies()
{
    Bench b;
    b.start();
    HexModel *image = b.module->getModel();
    putImage(image);
    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));

    QCOMPARE(b.verify(), code(QenM5Ctrl::OperationOK));
    // The first completion recorded must carry the verify operation's code.
    QCOMPARE(b.done.first().first, quint32(QenModule::OperationVerify));
    QVERIFY(!b.progress.isEmpty());
    // The image is back in place, untouched.
    QCOMPARE(b.module->getModel(), image);
    QCOMPARE(contentOf(image, RunStart, RunLength), QByteArray(RunLength, char(0x21)));
    // The information page read during the verify is kept.
    QCOMPARE(contentOf(b.module->getInfopageModel(), 0, 0x1A),
             toQByteArray(factoryInfopage()).left(0x1A));

    const QStringList files = readoutFiles();
    QCOMPARE(files.size(), 2);
    const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-(after|wanted)-QenL3 32pin 5x5mm - SMA\\.hex$"));
    QStringList tags;
    for (const QString &file : files) {
        const QRegularExpressionMatch match = name.match(file);
        QVERIFY2(match.hasMatch(), qPrintable(file));
        tags << match.captured(1);
        const std::unique_ptr<HexModel> copy = load(QStringLiteral("test/") + file);
        QVERIFY(copy);
        QCOMPARE(copy->getHighestAddress(), Highest);
        // The bytes from 0 through Highest, the gap included, must equal the image's.
        QCOMPARE(contentOf(copy.get(), 0, int(Highest) + 1), contentOf(image, 0, int(Highest) + 1));
    }
    // Sorted so the check does not depend on the order of timestamps in the file names.
    tags.sort();
    QCOMPARE(tags, QStringList({QStringLiteral("after"), QStringLiteral("wanted")}));
}

void tst_QenModuleVerify::results_data()
{
    QTest::addColumn<Setup>("setup");
    // expected is either the first differing address or an error code; files is the number of
    // readout copies expected.
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<int>("files");

    // A difference inside the run is reported by its address, 0x110.
    QTest::newRow("a byte in the middle")
        << Setup([](Bench &b) { b.chip().loadFlash(RunStart + 0x10, {0x20}); })
        << quint32(RunStart + 0x10) << 2;
    QTest::newRow("the last byte")
        << Setup([](Bench &b) { b.chip().loadFlash(Highest, {0x20}); })
        << quint32(Highest) << 2;
    // A difference at address 0 is reported by its own code rather than by the address.
    QTest::newRow("-11: the byte at address 0")
        << Setup([](Bench &b) { b.chip().loadFlash(0, {0x40}); })
        << code(QenM5Ctrl::FailedAtAddressZero) << 2;
    // Extra data past the image, or the last byte erased to 0xFF, changes where the read-back
    // ends, so both are reported as a size difference.
    QTest::newRow("-6: a byte beyond the image")
        << Setup([](Bench &b) { b.chip().loadFlash(0x2000, {0x01}); })
        << code(QenM5Ctrl::DifferentModelSize) << 2;
    QTest::newRow("-6: the last byte erased")
        << Setup([](Bench &b) { b.chip().loadFlash(Highest, {0xFF}); })
        << code(QenM5Ctrl::DifferentModelSize) << 2;
    // Blocked read-back is reported as such only when the information page's byte at 0x23 is also
    // 0; otherwise it shows as a size difference.
    QTest::newRow("-6: read-back blocked, page allows it")
        << Setup([](Bench &b) { b.chip().setReadbackBlocked(true); })
        << code(QenM5Ctrl::DifferentModelSize) << 2;
    QTest::newRow("-7: read-back blocked by the page")
        << Setup([](Bench &b) {
               b.chip().setReadbackBlocked(true);
               b.chip().loadInfopage(0x23, {0x00});
           })
        << code(QenM5Ctrl::ReadbackBlocked) << 2;
    // A stuck busy state ends with no contact and no copies written.
    QTest::newRow("-3: the chip does not answer")
        << Setup([](Bench &b) { b.chip().setBusyStuck(true); })
        << code(QenM5Ctrl::CouldNotContactBoard) << 0;
}

void tst_QenModuleVerify::results()
{
    QFETCH(Setup, setup);
    QFETCH(quint32, expected);
    QFETCH(int, files);

    Bench b;
    b.start();
    putImage(b.module->getModel());
    QCOMPARE(b.program(), code(QenM5Ctrl::OperationOK));
    // The chip is altered only after a clean program, so only the read-back differs from the
    // image.
    setup(b);

    QCOMPARE(b.verify(), expected);
    QCOMPARE(readoutFiles().size(), files);
    // Board access must be closed again whatever the outcome, errors included.
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleVerify::moduleNameIsMadeSafeForFileNames()
{
    Bench b;
    b.start();
    // Run directly on this thread: the board thread is idle.
    OddlyNamedModule module(b.bench.board.get(), QenM5Ctrl::FlashTargetModule, QenL3Id);
    putImage(module.getModel());
    QCOMPARE(module.program(), code(QenM5Ctrl::OperationOK));

    QCOMPARE(module.verify(), code(QenM5Ctrl::OperationOK));

    const QStringList files = readoutFiles();
    QCOMPARE(files.size(), 2);
    // Both '/' and '\' in the module name become '_'.
    for (const QString &file : files)
        QVERIFY2(file.endsWith(QStringLiteral("-QenL3 QFN48 OTP_Flash_B.hex")), qPrintable(file));
    // The slash must not have created a subdirectory under "test/".
    QCOMPARE(QDir(QStringLiteral("test")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(tst_QenModuleVerify)
#include "tst_qenmoduleverify.moc"
