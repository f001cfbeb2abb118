#include "vendorlibrary.h"

#include <QtTest>

#include <dlfcn.h>
#include <unistd.h>

// Runs without an application object, so the board library's own folder is
// the private one. The test's environment puts "." first on the loader path
// (see CMakeLists.txt).
class tst_VendorLibrary : public QObject
{
    Q_OBJECT

private slots:
    void privateFolderIsLibraryFolder();
    void refusesNamesWithFolders_data();
    void refusesNamesWithFolders();
    void neverLoadsFromWorkingFolder();
    void workingFolderCodeNeverRuns();
    void missingLibrary();
};

void tst_VendorLibrary::privateFolderIsLibraryFolder()
{
    QVERIFY(!QCoreApplication::instance());
    const QString expected = QString::fromLocal8Bit(qgetenv("CORVO_LIBRARY_DIR"));
    QVERIFY(!expected.isEmpty());
    const QStringList folders = VendorLibrary::privateFolders();
    QCOMPARE(folders.size(), 1);
    QCOMPARE(QFileInfo(folders.first()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
}

void tst_VendorLibrary::refusesNamesWithFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("relative") << QStringLiteral("./libftd2xx.so");
    QTest::newRow("parent") << QStringLiteral("../libftd2xx.so");
    QTest::newRow("absolute") << QString::fromLocal8Bit(qgetenv("CORVO_FTD2XX_STAND_IN_FILE"));
    QTest::newRow("empty") << QString();
}

void tst_VendorLibrary::refusesNamesWithFolders()
{
    QFETCH(QString, name);
    QVERIFY(!VendorLibrary::load(name));
}

void tst_VendorLibrary::neverLoadsFromWorkingFolder()
{
    const QString standIn = QString::fromLocal8Bit(qgetenv("CORVO_FTD2XX_STAND_IN_FILE"));
    QVERIFY(QFileInfo::exists(standIn));
    QVERIFY(qgetenv("LD_LIBRARY_PATH").startsWith(".:"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(standIn, folder.filePath(QStringLiteral("libftd2xx.so"))));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    // The system loader itself would take the working folder's copy ...
    void *direct = dlopen("libftd2xx.so", RTLD_NOW | RTLD_LOCAL);
    QVERIFY(direct);
    dlclose(direct);
    // ... the board library does not.
    void *handle = VendorLibrary::load(QStringLiteral("libftd2xx.so"));
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(!handle);
}

void tst_VendorLibrary::workingFolderCodeNeverRuns()
{
    // The marker library records in the environment where its code ran.
    const QString marker = QString::fromLocal8Bit(qgetenv("CORVO_MARKER_FILE"));
    QVERIFY(QFileInfo::exists(marker));
    QVERIFY(qgetenv("CORVO_MARKER_LOADED_FROM").isEmpty());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString markerName = QFileInfo(marker).fileName();
    QVERIFY(QFile::copy(marker, folder.filePath(QStringLiteral("libcorvocwdonly.so"))));
    QVERIFY(QFile::copy(marker, folder.filePath(markerName)));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    // Only the working folder holds it: refused before any of its code ran.
    void *onlyHere = VendorLibrary::load(QStringLiteral("libcorvocwdonly.so"));
    const QByteArray ranFrom = qgetenv("CORVO_MARKER_LOADED_FROM");
    // Also in the folder that the loader's path names after ".": that copy
    // is taken, the working folder's is passed over.
    void *elsewhere = VendorLibrary::load(markerName);
    QVERIFY(QDir::setCurrent(previous));

    QVERIFY(!onlyHere);
    QVERIFY2(ranFrom.isEmpty(), ranFrom.constData());
    QVERIFY(elsewhere);
    QCOMPARE(QFileInfo(VendorLibrary::loadedPath(elsewhere)).canonicalFilePath(),
             QFileInfo(marker).canonicalFilePath());
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(qgetenv("CORVO_MARKER_LOADED_FROM"))).canonicalFilePath(),
             QFileInfo(marker).canonicalFilePath());
}

void tst_VendorLibrary::missingLibrary()
{
    QVERIFY(!VendorLibrary::load(QStringLiteral("libcorvo-no-such-library.so")));
    QVERIFY(VendorLibrary::loadedPath(nullptr).isEmpty());
    QVERIFY(!VendorLibrary::resolve(nullptr, "FT_Open"));
}

// Run with an empty loader path (see CMakeLists.txt): the working folder is
// not on it, so a file there hides nothing from the system loader.
class tst_VendorLibraryNoSearchPath : public QObject
{
    Q_OBJECT

private slots:
    void systemLibraryIsFound();
};

void tst_VendorLibraryNoSearchPath::systemLibraryIsFound()
{
    QVERIFY(qgetenv("LD_LIBRARY_PATH").isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile decoy(folder.filePath(QStringLiteral("libc.so.6")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    void *handle = VendorLibrary::load(QStringLiteral("libc.so.6"));
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(handle);
    QVERIFY(QFileInfo(VendorLibrary::loadedPath(handle)).isAbsolute());
    QVERIFY(!VendorLibrary::loadedPath(handle).startsWith(folder.path()));
}

int main(int argc, char **argv)
{
    if (qgetenv("CORVO_VENDOR_SEARCH_PATH") == "none") {
        tst_VendorLibraryNoSearchPath test;
        return QTest::qExec(&test, argc, argv);
    }
    tst_VendorLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vendorlibrary.moc"
