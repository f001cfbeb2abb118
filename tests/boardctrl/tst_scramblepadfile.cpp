#include "encryptedhexparser.h"
#include "hexmodel.h"

#include <QBuffer>
#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The library setting that names a pad file in place of the compiled-in pad.
// The pad is process-wide, so these cases run in order in a process of their
// own: first with the named file missing, then with it present.
class tst_ScramblePadFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void missingPadFileLeavesFilesUntouched();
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
}

void tst_ScramblePadFile::padFileReplacesBuiltInPad()
{
    // Pad bytes 11 22 33 44; the byte at the highest address is not taken.
    writeText(m_padFile, ":050000001122334455FC\n:00000001FF\n");
    EncryptedHexParser::initialize();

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
