#include "datalimit.h"
#include "encryptedhexparser.h"
#include "hexmodel.h"
#include "intelhextext.h"

#include <QBuffer>
#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using intelhextext::intelHex;

// Pad files: what one may hold, and the library setting that names one in
// place of the compiled-in pad. The pad is process-wide, so the cases of the
// setting run in order in a process of their own: first with the named file
// missing, then reaching too far, then as it should be.
class tst_ScramblePadFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void padFileBounds_data();
    void padFileBounds();
    void missingPadFileLeavesFilesUntouched();
    void farPadFileIsRefused_data();
    void farPadFileIsRefused();
    void padFileReplacesBuiltInPad();

private:
    QString m_padFile;
    QTemporaryDir m_dir;
};

static void writeText(const QString &name, const QByteArray &text)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

static QByteArray readText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

static QString farPadError(const QString &fileName, uint highest)
{
    return QStringLiteral("The scramble pad file %1 reaches address 0x%2, beyond the 32768 bytes a pad holds")
        .arg(fileName)
        .arg(highest, 4, 16, QLatin1Char('0'));
}

// Reading a pad file by the reach of its highest address took up to 2 GB.
constexpr qint64 Headroom = 64 * 1024 * 1024;

void tst_ScramblePadFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_padFile = m_dir.filePath(QStringLiteral("site-pad.txt"));
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                       QStringLiteral("Corvo dll"));
    settings.setValue(QStringLiteral("Hex/ScramblePadFile"), m_padFile);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void tst_ScramblePadFile::padFileBounds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("pad");  // when the file is taken
    QTest::addColumn<uint>("reach");      // when it reaches too far: its highest address
    QTest::addColumn<QString>("error");   // else when it is not taken; %1 the file's name

    const QByteArray full(0x8000, char(0x5A));
    QTest::newRow("32 KB below a byte at 0x8000")
        << intelHex({{0, full}, {0x8000, "\x01"}}) << full << 0u << QString();
    QTest::newRow("the compiled-in pad's form, 16-byte records to 0x7fff")
        << intelHex({{0, full}}) << full.chopped(1) << 0u << QString();
    QTest::newRow("0xFF bytes far beyond count for nothing")
        << intelHex({{0, "\x01\x02\x03"}, {0x10000000, "\xFF\xFF"}}) << QByteArray("\x01\x02") << 0u
        << QString();
    QTest::newRow("a record across the bound whose bytes beyond are 0xFF")
        << intelHex({{0, "\x01"}, {0x7FF8, QByteArray(8, char(0x22)) + QByteArray(8, char(0xFF))}})
        << QByteArray("\x01") + QByteArray(0x7FF7, char(0xFF)) + QByteArray(7, char(0x22)) << 0u << QString();

    for (const uint address : {0x8001u, 0x10000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        QTest::addRow("a byte at 0x%x", address)
            << intelHex({{0, "\x01\x02"}, {address, "\x03"}}) << QByteArray() << address << QString();
    }
    QTest::newRow("a record across the bound")
        << intelHex({{0x7FF8, QByteArray(16, char(0x22))}}) << QByteArray() << 0x8007u << QString();
    QTest::newRow("a record wrapping round past the last address")
        << intelHex({{0xFFFFFFF8, QByteArray(16, char(0x22))}}) << QByteArray() << 0xFFFFFFFFu << QString();
    QTest::newRow("no data") << QByteArray(":00000001FF\n") << QByteArray() << 0u
                             << QStringLiteral("The scramble pad file %1 holds no pad");
    QTest::newRow("a bad line") << QByteArray(":0100000001FE\nnot hex\n") << QByteArray() << 0u
                                << QStringLiteral("The scramble pad file %1 could not be read");
}

void tst_ScramblePadFile::padFileBounds()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, pad);
    QFETCH(uint, reach);
    QFETCH(QString, error);
    const QString name = m_dir.filePath(QStringLiteral("bounds.hex"));
    writeText(name, file);

    QByteArray bytes;
    QString reason;
    bool taken = false;
    {
        const datalimit::Scope limit(Headroom);
        taken = EncryptedHexParser::readPad(name, bytes, reason);
    }
    if (reach != 0) {
        QCOMPARE(reason, farPadError(name, reach));
        QVERIFY(!taken);
    } else if (!error.isEmpty()) {
        QCOMPARE(reason, error.arg(name));
        QVERIFY(!taken);
    } else {
        QCOMPARE(reason, QString());
        QVERIFY(taken);
        QCOMPARE(bytes, pad);
    }
}

void tst_ScramblePadFile::missingPadFileLeavesFilesUntouched()
{
    const QString name = m_dir.filePath(QStringLiteral("image.ehex"));
    writeText(name, "previous content");

    HexModel model;
    model.setData(model.index(0x10, 1), QVariant::fromValue(uchar(1)));
    model.clean();
    EncryptedHexParser parser;
    parser.setModel(&model);
    QFile file(name);
    QVERIFY(!parser.write(file));
    QVERIFY(!file.isOpen());
    QCOMPARE(readText(name), QByteArray("previous content"));

    QVERIFY(!parser.read(file, -1));
    QVERIFY(!file.isOpen());
    QVERIFY(!parser.isValidParse());
    QVERIFY(!model.isEncrypted());
    QCOMPARE(model.getNextFreeColumn(), uchar(1)); // no column named after the file
    QCOMPARE(parser.padError(), QStringLiteral("The scramble pad file %1 could not be read").arg(m_padFile));
}

void tst_ScramblePadFile::farPadFileIsRefused_data()
{
    QTest::addColumn<uint>("address");
    QTest::newRow("256 MB") << 0x10000000u;
    QTest::newRow("2 GB less a byte") << 0x7FFFFFFFu;
    QTest::newRow("2 GB") << 0x80000000u;
}

void tst_ScramblePadFile::farPadFileIsRefused()
{
    // The settings' pad file has bytes at 0 and at a far address: it is
    // refused, and the pad stays empty, as for a missing file.
    QFETCH(uint, address);
    writeText(m_padFile, intelHex({{0, "\x11\x22"}, {address, "\x33"}}));
    const QString name = m_dir.filePath(QStringLiteral("image.ehex"));
    writeText(name, "previous content");

    HexModel model;
    QFile file(name);
    const datalimit::Scope limit(Headroom);
    EncryptedHexParser::initialize();
    EncryptedHexParser parser;
    QCOMPARE(parser.padError(), farPadError(m_padFile, address));
    parser.setModel(&model);
    QVERIFY(!parser.read(file, -1));
    QVERIFY(!model.isEncrypted());
    QCOMPARE(readText(name), QByteArray("previous content"));
}

void tst_ScramblePadFile::padFileReplacesBuiltInPad()
{
    // Pad bytes 11 22 33 44; the byte at the highest address is not taken.
    writeText(m_padFile, ":050000001122334455FC\n:00000001FF\n");
    EncryptedHexParser::initialize();
    QCOMPARE(EncryptedHexParser().padError(), QString());

    HexModel model;
    model.setData(model.index(0x100, 1), QVariant::fromValue(uchar(1)));
    model.setData(model.index(0x101, 1), QVariant::fromValue(uchar(2)));
    model.clean();

    auto written = [&model] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EncryptedHexParser parser;
        parser.setModel(&model);
        return parser.write(buffer) ? bytes : QByteArray("write failed");
    };
    // Record 02 01 00 01 02 combined with 11 22 33 44 11.
    const QByteArray expected = QByteArray::fromHex("00000005" "13233345" "13");
    QCOMPARE(written(), expected);

    // Loaded once: a changed file does not change the pad of this process.
    writeText(m_padFile, ":050000009999999999FE\n:00000001FF\n");
    EncryptedHexParser::initialize();
    QCOMPARE(written(), expected);

    // setPad appends: positions 4 and on now come from the second file.
    EncryptedHexParser::setPad(m_padFile);
    QCOMPARE(written(), QByteArray::fromHex("00000005" "13233345" "9B"));

    QByteArray file = written();
    QBuffer buffer(&file);
    HexModel back;
    EncryptedHexParser reader;
    reader.setModel(&back);
    reader.setColumnInModel(1);
    QVERIFY(reader.read(buffer, -1));
    QCOMPARE(back.getContent(back.index(0x101, 0)), uchar(2));
}

QTEST_GUILESS_MAIN(tst_ScramblePadFile)
#include "tst_scramblepadfile.moc"
