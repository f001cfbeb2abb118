// Which chip module the factory makes for a (connector, module id) pair, and
// what each chip class answers without talking to a board.

#include "infopagetables.h"
#include "qenb2.h"
#include "qenb7.h"
#include "qenc4.h"
#include "qend8.h"
#include "qenextensionotpmodule.h"
#include "qenl3.h"
#include "qenl3otp.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"
#include "qens1.h"
#include "qens2.h"
#include "qens3.h"
#include "qenu3otp.h"
#include "qenu3p.h"
#include "qenw6.h"

#include <QtTest>

#include <memory>

namespace {

using T = QenM5Ctrl::FlashTarget;
// Short names for the four connectors used in the rows. The data columns hold ints, so each test
// converts them back with T(target).
constexpr T Socket = QenM5Ctrl::FlashTargetModule;
constexpr T Extension = QenM5Ctrl::FlashTargetExtension;
constexpr T ISP = QenM5Ctrl::FlashTargetISP;
constexpr T Dongle = QenM5Ctrl::FlashTargetDongle;

// The most derived chip class of a module. QenS3 shares the meta-object of
// QenModule, so classes are told apart by dynamic_cast.
QString classOf(QenModule *module)
{
    // The two shared default instances are matched by pointer first. Ids and connectors the
    // factory does not recognise yield one of them, and the rows name them "default" and
    // "extension default".
    if (module == QenModuleFactory::QenModuleInstance)
        return QStringLiteral("default");
    if (module == QenModuleFactory::QenExtensionModuleInstance)
        return QStringLiteral("extension default");
    // The first cast that succeeds decides the name. If one listed class derives from another, the
    // derived class must be tested earlier for its own name to be reported.
    if (dynamic_cast<QenL3OTP *>(module))
        return QStringLiteral("QenL3OTP");
    if (dynamic_cast<QenU3OTP *>(module))
        return QStringLiteral("QenU3OTP");
    if (dynamic_cast<QenExtensionOTPModule *>(module))
        return QStringLiteral("QenExtensionOTPModule");
    if (dynamic_cast<QenL3 *>(module))
        return QStringLiteral("QenL3");
    if (dynamic_cast<QenU3p *>(module))
        return QStringLiteral("QenU3p");
    if (dynamic_cast<QenB7 *>(module))
        return QStringLiteral("QenB7");
    if (dynamic_cast<QenB2 *>(module))
        return QStringLiteral("QenB2");
    if (dynamic_cast<QenD8 *>(module))
        return QStringLiteral("QenD8");
    if (dynamic_cast<QenW6 *>(module))
        return QStringLiteral("QenW6");
    if (dynamic_cast<QenS1 *>(module))
        return QStringLiteral("QenS1");
    if (dynamic_cast<QenS2 *>(module))
        return QStringLiteral("QenS2");
    if (dynamic_cast<QenS3 *>(module))
        return QStringLiteral("QenS3");
    if (dynamic_cast<QenC4 *>(module))
        return QStringLiteral("QenC4");
    // A module of none of the listed classes reports its meta-object's class name.
    return QString::fromLatin1(module->metaObject()->className());
}

// Deletes what the factory made, never the shared stand-ins.
struct Made
{
    // The guard owns the module unless it is one of the two shared instances. Deleting a shared
    // instance would leave the factory handing out a dangling pointer in later tests.
    QenModule *module;
    explicit Made(QenModule *m) : module(m) {}
    ~Made()
    {
        if (module != QenModuleFactory::QenModuleInstance
                && module != QenModuleFactory::QenExtensionModuleInstance)
            delete module;
    }
    // Lets a row call module methods as made->... ; classOf and null checks use .module directly.
    QenModule *operator->() const { return module; }
};

struct SectionRow
{
    QString name;
    uint start;
    uint end;
    bool infopage;
    bool nvFlag;
};

// Builds one "name start-end" entry per section, in list order, with lowercase hex addresses and
// no 0x. " I" is appended when infopage is set and " NV" when the NV flag is set, and entries are
// joined by "; ". For example, a section from 0 to 0x100 with infopage set gives "Infopage 0-100
// I". An empty list gives an empty string, which is what the QenW6 and QenC4 rows expect.
QString describe(const QList<QObject *> &sections)
{
    QStringList out;
    for (const QObject *s : sections) {
        // Properties are read by name, so a section missing one yields 0, false or an empty name.
        out << QStringLiteral("%1 %2-%3%4%5")
                   .arg(s->property("section_name").toString())
                   .arg(s->property("start_address").toUInt(), 0, 16)
                   .arg(s->property("end_address").toUInt(), 0, 16)
                   .arg(s->property("infopage").toBool() ? QStringLiteral(" I") : QString())
                   .arg(s->property("read_nv_data_only_when_flag_is_set").toBool() ? QStringLiteral(" NV") : QString());
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// Each slot with a _data partner runs once per row of that table.
class tst_QenModuleFactory : public QObject
{
    Q_OBJECT

private slots:
    void newModule_data();
    void newModule();
    void chipProperties_data();
    void chipProperties();
    void infopageLayout_data();
    void infopageLayout();
    void readSections_data();
    void readSections();
    void debugSectionsNeedExtendedReadout();
    void sharedDefaults();
    void qenS1IdentifierIsDrawnPerObject();
    void runningNumberInTheSettings_data();
    void runningNumberInTheSettings();
};

void tst_QenModuleFactory::newModule_data()
{
    // target and id are passed to the factory. canonicalId is what getModuleID reports and can
    // differ from the id given. packageType is the page's default Packagetype value. rfTest is the
    // RF test file name, empty when there is none.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("chipClass");
    QTest::addColumn<int>("canonicalId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("packageType"); // Packagetype default; 0: no page
    QTest::addColumn<QString>("rfTest");
    QTest::addColumn<bool>("canProgram");

    const QString l3rf = QStringLiteral("qenl3_rf_test.hex");
    const QString l3brf = QStringLiteral("qenl3b_rf_test.hex");
    const QString unknown = QStringLiteral("UNKNOWN MODULE");

    // QenL3 in the module socket and on the ISP connector.
    QTest::newRow("socket 6") << int(Socket) << 6 << "QenL3" << 7 << "QenL3 48pin 7x7mm - PCB" << 0x23 << l3rf << true;
    // Several ids share one canonical id and name: socket 6 and socket 8 both report 7.
    QTest::newRow("socket 8") << int(Socket) << 8 << "QenL3" << 7 << "QenL3 48pin 7x7mm - PCB" << 0x23 << l3rf << true;
    // The same name comes with a different RF test file here than for id 8, so the file follows
    // the id, not the name.
    QTest::newRow("socket 56") << int(Socket) << 56 << "QenL3" << 55 << "QenL3 48pin 7x7mm - PCB" << 0x23 << l3brf << true;
    QTest::newRow("socket 12") << int(Socket) << 12 << "QenL3" << 13 << "QenL3 48pin 7x7mm - SMA" << 0x23 << l3rf << true;
    QTest::newRow("socket 64") << int(Socket) << 64 << "QenL3" << 63 << "QenL3 48pin 7x7mm - SMA" << 0x23 << l3brf << true;
    QTest::newRow("socket 17") << int(Socket) << 17 << "QenL3" << 18 << "QenL3 32pin 5x5mm - PCB" << 0x26 << l3rf << true;
    QTest::newRow("socket 71") << int(Socket) << 71 << "QenL3" << 70 << "QenL3 32pin 5x5mm - PCB" << 0x26 << l3brf << true;
    QTest::newRow("socket 24") << int(Socket) << 24 << "QenL3" << 25 << "QenL3 32pin 5x5mm - SMA" << 0x26 << l3rf << true;
    QTest::newRow("socket 26") << int(Socket) << 26 << "QenL3" << 25 << "QenL3 32pin 5x5mm - SMA" << 0x26 << l3rf << true;
    QTest::newRow("socket 77") << int(Socket) << 77 << "QenL3" << 78 << "QenL3 32pin 5x5mm - SMA" << 0x26 << l3brf << true;
    QTest::newRow("socket 30") << int(Socket) << 30 << "QenL3" << 29 << "QenL3 24pin 4x4mm - PCB" << 0x21 << l3rf << true;
    QTest::newRow("socket 84") << int(Socket) << 84 << "QenL3" << 85 << "QenL3 24pin 4x4mm - PCB" << 0x21 << l3brf << true;
    QTest::newRow("socket 34") << int(Socket) << 34 << "QenL3" << 34 << "QenL3 24pin 4x4mm - SMA" << 0x21 << l3rf << true;
    QTest::newRow("socket 95") << int(Socket) << 95 << "QenL3" << 94 << "QenL3 24pin 4x4mm - SMA" << 0x21 << l3brf << true;
    // On the ISP connector, id 24 gives the same module as in the socket.
    QTest::newRow("ISP 24") << int(ISP) << 24 << "QenL3" << 25 << "QenL3 32pin 5x5mm - SMA" << 0x26 << l3rf << true;

    // The same ids on the extension board are OTP parts.
    QTest::newRow("extension 34") << int(Extension) << 34 << "QenL3OTP" << 33 << "QenL3 QFN48 OTP/Flash" << 0x23 << "" << true;
    // In the socket, id 34 gives QenL3; on the extension board, ids 34 and 35 give QenL3OTP with
    // canonical id 33 and no RF test file.
    QTest::newRow("extension 35") << int(Extension) << 35 << "QenL3OTP" << 33 << "QenL3 QFN48 OTP/Flash" << 0x23 << "" << true;
    QTest::newRow("extension 37") << int(Extension) << 37 << "QenL3OTP" << 38 << "QenL3 QFN32 OTP/Flash" << 0x26 << "" << true;
    QTest::newRow("extension 48") << int(Extension) << 48 << "QenL3OTP" << 47 << "QenL3 QFN24 OTP/Flash" << 0x21 << "" << true;
    // On the extension board, id 42 is a QenU3OTP with canonical id 41 and package default 0xFF.
    QTest::newRow("extension 42") << int(Extension) << 42 << "QenU3OTP" << 41 << "QenU3+ QFN32 OTP/Flash" << 0xFF << "" << true;

    // QenU3+.
    QTest::newRow("socket 36") << int(Socket) << 36 << "QenU3p" << 37 << "QenU3+ - PCB" << 0xFF << "qenu3p_rf_test.hex" << true;
    QTest::newRow("socket 40") << int(Socket) << 40 << "QenU3p" << 41 << "QenU3+ - SMA" << 0xFF << "qenu3p_rf_test.hex" << true;
    // On the dongle, id 40 is accepted, but 36 (a socket QenU3p id) and 24 (a socket QenL3 id) get
    // the default module.
    QTest::newRow("dongle 40") << int(Dongle) << 40 << "QenU3p" << 41 << "QenU3+ - SMA" << 0xFF << "qenu3p_rf_test.hex" << true;
    QTest::newRow("dongle 36") << int(Dongle) << 36 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("dongle 24") << int(Dongle) << 24 << "default" << 0 << unknown << 0 << "" << true;

    // The Bluetooth chips.
    QTest::newRow("socket 1") << int(Socket) << 1 << "QenB7" << 1 << "QenB" << 0x66 << "" << true;
    QTest::newRow("socket 147") << int(Socket) << 147 << "QenB7" << 146 << "QenB - PCB" << 0x66 << "" << true;
    QTest::newRow("socket 153") << int(Socket) << 153 << "QenB7" << 154 << "QenB - SMA" << 0x66 << "" << true;
    QTest::newRow("socket 135") << int(Socket) << 135 << "QenB7" << 136 << "QenM6 - QenB Socket Module" << 0x66 << "" << true;
    // Socket 246 and ISP 124 both map to QenB2 with canonical id 125.
    QTest::newRow("socket 246") << int(Socket) << 246 << "QenB2" << 125 << "QenB2" << 0x26 << "" << true;
    QTest::newRow("ISP 124") << int(ISP) << 124 << "QenB2" << 125 << "QenB2" << 0x26 << "" << true;

    // Classes that recognise ids by rule.
    QTest::newRow("socket 2") << int(Socket) << 2 << "QenD8" << 2 << "Marlin" << 0 << "" << true;
    // QenW6 keeps the id it was given as its canonical id, and it cannot program.
    QTest::newRow("socket 175") << int(Socket) << 175 << "QenW6" << 175 << unknown << 0 << "" << false;
    QTest::newRow("ISP 177") << int(ISP) << 177 << "QenW6" << 177 << unknown << 0 << "" << false;
    // Id 3 is recognised only on ISP; on the extension board and in the socket it gives a default.
    QTest::newRow("ISP 3") << int(ISP) << 3 << "QenS2" << 3 << "QenS1" << 0 << "" << true;
    // The extension default cannot program while the plain default can; sharedDefaults checks the
    // same.
    QTest::newRow("extension 3") << int(Extension) << 3 << "extension default" << 0 << unknown << 0 << "" << false;
    QTest::newRow("socket 3") << int(Socket) << 3 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("socket 200") << int(Socket) << 200 << "QenS1" << 199 << "QenS1 QFN28" << 0x72 << "" << true;
    QTest::newRow("socket 205") << int(Socket) << 205 << "QenS1" << 206 << "QenS1 QFN24" << 0x72 << "" << true;
    // Id 200 is recognised in the socket but not on ISP.
    QTest::newRow("ISP 200") << int(ISP) << 200 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("ISP 4") << int(ISP) << 4 << "QenS1" << 4 << "QenS1 QFN24" << 0x72 << "" << true;
    QTest::newRow("ISP 5") << int(ISP) << 5 << "QenS1" << 5 << "QenS1 QFN28" << 0x72 << "" << true;
    // Extension ids 70, 79 and 93 map to canonical ids 5, 4 and 6, the same packages as ISP 5 and
    // ISP 4.
    QTest::newRow("extension 70") << int(Extension) << 70 << "QenS1" << 5 << "QenS1 QFN28" << 0x72 << "" << true;
    QTest::newRow("extension 79") << int(Extension) << 79 << "QenS1" << 4 << "QenS1 QFN24" << 0x72 << "" << true;
    QTest::newRow("extension 93") << int(Extension) << 93 << "QenS1" << 6 << "QenS1 QFN32" << 0x72 << "" << true;
    // Socket 192, ISP 191 and extension 64 all give QenS3 with canonical id 63, while extension
    // 192 gives the extension default.
    QTest::newRow("socket 192") << int(Socket) << 192 << "QenS3" << 63 << "QenS3" << 0 << "" << true;
    QTest::newRow("ISP 191") << int(ISP) << 191 << "QenS3" << 63 << "QenS3" << 0 << "" << true;
    QTest::newRow("extension 64") << int(Extension) << 64 << "QenS3" << 63 << "QenS3" << 0 << "" << true;
    QTest::newRow("extension 192") << int(Extension) << 192 << "extension default" << 0 << unknown << 0 << "" << false;
    QTest::newRow("socket 184") << int(Socket) << 184 << "QenC4" << 184 << "QenX4/X5" << 0 << "" << false;
    // Ids 183 and 184 both give QenC4 reporting 184.
    QTest::newRow("socket 183") << int(Socket) << 183 << "QenC4" << 184 << "QenX4/X5" << 0 << "" << false;
    QTest::newRow("socket 224") << int(Socket) << 224 << "QenC4" << 224 << "QenC4A" << 0 << "" << false;
    QTest::newRow("socket 227") << int(Socket) << 227 << "QenC4" << 227 << "QenC4B" << 0 << "" << false;

    // Unknown ids and connectors.
    QTest::newRow("socket 226") << int(Socket) << 226 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("socket 0") << int(Socket) << 0 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("ISP 255") << int(ISP) << 255 << "default" << 0 << unknown << 0 << "" << true;
    QTest::newRow("extension 0") << int(Extension) << 0 << "extension default" << 0 << unknown << 0 << "" << false;
    // A connector outside the four named ones gives the plain default, even for an id the socket
    // knows.
    QTest::newRow("unknown connector") << int(QenM5Ctrl::FlashTargetUnknown) << 24 << "default" << 0 << unknown << 0 << "" << true;
}

void tst_QenModuleFactory::newModule()
{
    QFETCH(int, target);
    QFETCH(int, id);
    QFETCH(QString, chipClass);
    QFETCH(int, canonicalId);
    QFETCH(QString, name);
    QFETCH(int, packageType);
    QFETCH(QString, rfTest);
    QFETCH(bool, canProgram);

    // The id goes through uchar, so it must lie in 0..255; no parent is passed.
    Made made(QenModuleFactory::newModule(nullptr, T(target), uchar(id)));
    QVERIFY(made.module);
    QCOMPARE(classOf(made.module), chipClass);
    QCOMPARE(int(made->getModuleID()), canonicalId);
    QCOMPARE(made->moduleName(), name);
    // getInfopage is called through for every row, the defaults included, so each module must
    // return a page object.
    QCOMPARE(int(made->getInfopage()->getDefaultValue(QenM5Ctrl::Packagetype)), packageType);
    QCOMPARE(made->rftestName(), rfTest);
    QCOMPARE(made->canProgram(), canProgram);
    QCOMPARE(made->parent(), nullptr);
    // Both default names contain "default"; they report FlashTargetUnknown whatever connector was
    // asked for.
    if (chipClass.contains(QLatin1String("default"))) {
        QCOMPARE(int(made->getTarget()), int(QenM5Ctrl::FlashTargetUnknown));
    } else {
        QCOMPARE(int(made->getTarget()), target);
    }
}

void tst_QenModuleFactory::chipProperties_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("flashSize");
    QTest::addColumn<int>("nvBase");
    QTest::addColumn<int>("nvSize");
    QTest::addColumn<double>("programmingVtgMin");
    // external module, OTP, power cycle, Vireo, accessory, controller, 16 kB option
    QTest::addColumn<QString>("answers");

    QTest::newRow("QenL3") << int(Socket) << 24 << 0x4000 << 0x4400 << 1024 << 1.9 << "-------";
    QTest::newRow("QenL3OTP") << int(Extension) << 38 << 0x4000 << 0x4400 << 1024 << 1.9 << "-OP----";
    QTest::newRow("QenU3OTP") << int(Extension) << 41 << 0x8000 << 0x7C00 << 1024 << 3.0 << "-OP---6";
    QTest::newRow("QenU3p PCB") << int(Socket) << 37 << 0x8000 << 0 << 0 << 3.0 << "-------";
    // PCB and SMA QenU3p differ only in the external-module answer, while id 37 on ISP answers the
    // 16 kB option instead.
    QTest::newRow("QenU3p SMA") << int(Socket) << 40 << 0x8000 << 0 << 0 << 3.0 << "E------";
    QTest::newRow("QenU3p on ISP") << int(ISP) << 37 << 0x8000 << 0 << 0 << 3.0 << "------6";
    QTest::newRow("QenU3p dongle") << int(Dongle) << 42 << 0x8000 << 0 << 0 << 3.0 << "E------";
    QTest::newRow("QenB7") << int(Socket) << 146 << 0xFFFF << 0 << 0 << 1.9 << "---V-C-";
    QTest::newRow("QenB2") << int(Socket) << 125 << 0x4000 << 0x4400 << 1024 << 1.9 << "---VA--";
    QTest::newRow("QenD8") << int(Socket) << 2 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("QenW6") << int(Socket) << 176 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("QenS1") << int(Socket) << 199 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("QenS2") << int(ISP) << 3 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("QenS3") << int(Socket) << 193 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("QenC4") << int(Socket) << 228 << 0 << 0 << 0 << 1.9 << "-------";
    QTest::newRow("extension default") << int(Extension) << 0 << 0 << 0 << 0 << 1.9 << "-OP----";
    QTest::newRow("default") << int(Socket) << 0 << 0 << 0 << 0 << 1.9 << "-------";
}

void tst_QenModuleFactory::chipProperties()
{
    QFETCH(int, target);
    QFETCH(int, id);
    QFETCH(int, flashSize);
    QFETCH(int, nvBase);
    QFETCH(int, nvSize);
    QFETCH(double, programmingVtgMin);
    QFETCH(QString, answers);

    Made m(QenModuleFactory::newModule(nullptr, T(target), uchar(id)));
    QCOMPARE(m->getFlashSize(), flashSize);
    QCOMPARE(m->getNVBaseAddress(), nvBase);
    QCOMPARE(m->getNVSize(), nvSize);
    // The VTG range is fixed across all rows; only the programming minimum varies (3.0 for the U3
    // chips).
    QCOMPARE(m->getVTGMin(), 1.9);
    QCOMPARE(m->getVTGMax(), 3.6);
    QCOMPARE(m->getProgrammingVTGMin(), programmingVtgMin);
    // Builds the flag string in the same order as the answers column.
    QString got;
    got += m->hasExternalModule() ? 'E' : '-';
    got += m->hasOTPCapabilities() ? 'O' : '-';
    got += m->hasPowerCycleNeed() ? 'P' : '-';
    got += m->isVireo() ? 'V' : '-';
    got += m->isVireoAccessory() ? 'A' : '-';
    got += m->isVireoController() ? 'C' : '-';
    got += m->has16kBAlternativeMemeoryOption() ? '6' : '-';
    QCOMPARE(got, answers);
    // Only the QenB7 reads special settings; without a board it cannot.
    QCOMPARE(m->readSpecialSettings(0), classOf(m.module) == QLatin1String("QenB7")
                                             ? int(QenM5Ctrl::CouldNotContactBoard) : -1);
}

void tst_QenModuleFactory::infopageLayout_data()
{
    // chip names the layout table that InfopageTables::loadChip fills; the ids are not always
    // canonical, for example 17 reports 18.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("chip"); // the layout table; empty: no page

    QTest::newRow("QenL3 18") << int(Socket) << 17 << "QenL3";
    QTest::newRow("QenL3 34") << int(Socket) << 34 << "QenL3";
    QTest::newRow("QenL3 55") << int(Socket) << 54 << "QenL3";
    QTest::newRow("QenL3OTP 33") << int(Extension) << 33 << "QenL3OTP";
    QTest::newRow("QenL3OTP 38") << int(Extension) << 39 << "QenL3OTP";
    QTest::newRow("QenL3OTP 47") << int(Extension) << 46 << "QenL3OTP";
    QTest::newRow("QenU3OTP") << int(Extension) << 40 << "QenU3OTP";
    QTest::newRow("QenU3p") << int(Socket) << 38 << "QenU3p";
    QTest::newRow("QenB7") << int(Socket) << 155 << "QenB7";
    QTest::newRow("QenB2") << int(Socket) << 126 << "QenB2";
    QTest::newRow("QenS1 QFN24") << int(Socket) << 207 << "QenS1";
    QTest::newRow("QenS1 QFN28") << int(ISP) << 5 << "QenS1";
    QTest::newRow("QenS1 QFN32") << int(Extension) << 95 << "QenS1";
    QTest::newRow("QenD8") << int(Socket) << 2 << "";
    QTest::newRow("QenW6") << int(Socket) << 175 << "";
    QTest::newRow("QenS2") << int(ISP) << 3 << "";
    QTest::newRow("QenS3") << int(Socket) << 191 << "";
    QTest::newRow("QenC4") << int(Socket) << 223 << "";
}

void tst_QenModuleFactory::infopageLayout()
{
    QFETCH(int, target);
    QFETCH(int, id);
    QFETCH(QString, chip);

    Made m(QenModuleFactory::newModule(nullptr, T(target), uchar(id)));
    Infopage *page = m->getInfopage();
    Infopage expected;
    // The table is loaded with the id the module reports, so both pages use the same canonical id.
    InfopageTables::loadChip(expected, chip, m->getModuleID());

    // Walks every InfopageValue from Identifier to InfopageFinished, relying on their numbers
    // being consecutive. The key name goes into each failure message, empty for a value without a
    // key.
    for (int v = QenM5Ctrl::Identifier; v <= QenM5Ctrl::InfopageFinished; ++v) {
        const auto value = QenM5Ctrl::InfopageValue(v);
        const QByteArray what = QenM5Ctrl::valueToText(QStringLiteral("InfopageValue"), v, QString()).toLatin1();
        QVERIFY2(page->getAddress(value) == expected.getAddress(value), what);
        QVERIFY2(page->getDefaultValue(value) == expected.getDefaultValue(value), what);
        QVERIFY2(page->getModifiable(value) == expected.getModifiable(value), what);
    }
    QCOMPARE(page->getIdentifierSize(), expected.getIdentifierSize());
    if (chip == QLatin1String("QenS1")) {
        // Random identifier bytes, 0 to 254, and the rest of the page as laid out.
        const QByteArray bytes = page->getByteArray();
        // For QenS1 only the first four bytes are compared with the table;
        // qenS1IdentifierIsDrawnPerObject reads the identifier at bytes 4 to 7.
        QCOMPARE(bytes.left(4), expected.getByteArray().left(4));
        // Each of the four identifier bytes read through getValue must be below 0xFF.
        for (int i = 0; i < 4; ++i)
            QVERIFY(uchar(page->getValue(QenM5Ctrl::Identifier, uchar(i))) != 0xFF);
    } else {
        // Placeholder identifier bytes 0, 1, 2...
        QCOMPARE(page->getByteArray(), expected.getByteArray());
    }
    // A freshly made page must not count as changed, even though its defaults were filled in.
    QVERIFY(!page->isChanged());
}

void tst_QenModuleFactory::readSections_data()
{
    // The sections column is the text that describe() produces for the module's section list.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("sections");
    QTest::addColumn<uint>("total");

    QTest::newRow("QenL3") << int(Socket) << 24
        << "Infopage 0-100 I; User Data 100-200 I; Program 0-4000; NV Data 4400-4800 NV" << 0x4600u;
    QTest::newRow("QenL3OTP") << int(Extension) << 33
        << "Infopage 0-100 I; User Data 100-200 I; Program 0-4000; NV Data 4400-4800 NV" << 0x4600u;
    QTest::newRow("QenU3OTP") << int(Extension) << 41
        << "Infopage 0-100 I; User Data 100-200 I; Program 0-7c00; Main Block User data 7c00-8000" << 0x8200u;
    QTest::newRow("QenU3p") << int(Socket) << 37
        << "Infopage 0-100 I; User Data 100-200 I; Program 0-8000" << 0x8200u;
    QTest::newRow("QenB7") << int(Socket) << 1 << "User Data 100-200 I; Program 0-10000" << 0x10100u;
    QTest::newRow("QenB2") << int(Socket) << 125
        << "User Data 100-200 I; Program 0-4000; NV Data 4400-4800 NV" << 0x4500u;
    QTest::newRow("QenD8") << int(Socket) << 2
        << "OTP - Main 0-2000; OTP - Bank 2 2000-6000; OTP - Bank 3 6000-7800" << 0x7800u;
    QTest::newRow("QenS1") << int(Socket) << 199 << "Infopage 0-8 I; Program 0-43f4" << 0x43FCu;
    QTest::newRow("QenS2") << int(ISP) << 3 << "Program 0-3fff" << 0x3FFFu;
    QTest::newRow("QenS3") << int(Extension) << 62 << "Program 0-43f6" << 0x43F6u;
    // QenW6 and QenC4 have no sections, so describe gives an empty string.
    QTest::newRow("QenW6") << int(Socket) << 175 << "" << 0u;
    QTest::newRow("QenC4") << int(Socket) << 185 << "" << 0u;
}

void tst_QenModuleFactory::readSections()
{
    QFETCH(int, target);
    QFETCH(int, id);
    QFETCH(QString, sections);

    // The extended-readout setting is static and changes which sections a new module gets, so it
    // must be off here.
    QVERIFY(!QenModule::isExtendedReadoutEnabled());
    Made m(QenModuleFactory::newModule(nullptr, T(target), uchar(id)));
    QCOMPARE(describe(m->getMemorySectionList()), sections);
    // A null parent means Qt's parent-child deletion does not free the sections.
    for (const QObject *section : m->getMemorySectionList())
        QCOMPARE(section->parent(), nullptr);
}

void tst_QenModuleFactory::debugSectionsNeedExtendedReadout()
{
    // Sections are made with the module: the setting counts when it is made.
    QenModule::setExtendedReadoutEnabled(true);
    // Modules made while the setting is on get extra sections: "Infopage 2" for the two U3 chips
    // and "Complete infopage" for QenB7 and QenD8.
    Made u3p(QenModuleFactory::newModule(nullptr, Socket, 37));
    Made u3otp(QenModuleFactory::newModule(nullptr, Extension, 41));
    Made b7(QenModuleFactory::newModule(nullptr, Socket, 146));
    Made d8(QenModuleFactory::newModule(nullptr, Socket, 2));
    // Reset before any QCOMPARE, since a failed comparison returns early and would leave the
    // setting on for later tests.
    QenModule::setExtendedReadoutEnabled(false);
    // Made after the reset, so it shows that the normal list comes back.
    Made laterU3p(QenModuleFactory::newModule(nullptr, Socket, 37));

    QCOMPARE(describe(u3p->getMemorySectionList()),
             QStringLiteral("Infopage 0-100 I; User Data 100-200 I; Infopage 2 200-400 I; Program 0-8000"));
    QCOMPARE(describe(u3otp->getMemorySectionList()),
             QStringLiteral("Infopage 0-100 I; User Data 100-200 I; Infopage 2 200-400 I; "
                            "Program 0-7c00; Main Block User data 7c00-8000"));
    QCOMPARE(describe(b7->getMemorySectionList()),
             QStringLiteral("Complete infopage 0-200 I; User Data 100-200 I; Program 0-10000"));
    QCOMPARE(describe(d8->getMemorySectionList()),
             QStringLiteral("Complete infopage 0-200 I; OTP - Main 0-2000; OTP - Bank 2 2000-6000; "
                            "OTP - Bank 3 6000-7800"));
    QCOMPARE(describe(laterU3p->getMemorySectionList()),
             QStringLiteral("Infopage 0-100 I; User Data 100-200 I; Program 0-8000"));
}

// Both shared instances exist before any call and are distinct. For the unrecognised id 226, the
// factory returns one or the other by pointer, depending on the connector.
void tst_QenModuleFactory::sharedDefaults()
{
    QenModule *plain = QenModuleFactory::QenModuleInstance;
    QenModule *extension = QenModuleFactory::QenExtensionModuleInstance;
    QVERIFY(plain);
    QVERIFY(extension);
    QVERIFY(plain != extension);
    QCOMPARE(QenModuleFactory::newModule(nullptr, Socket, 226), plain);
    QCOMPARE(QenModuleFactory::newModule(nullptr, Extension, 226), extension);
    QCOMPARE(plain->moduleName(), QStringLiteral("UNKNOWN MODULE"));
    QCOMPARE(extension->moduleName(), QStringLiteral("UNKNOWN MODULE"));
    QVERIFY(plain->canProgram());
    QVERIFY(!extension->canProgram());
    QCOMPARE(int(plain->getModuleID()), 0);
    QCOMPARE(plain->getInfopage()->getByteArray(), QByteArray());
    QVERIFY(plain->getMemorySectionList().isEmpty());
    // Without a board they run nothing and say so.
    QCOMPARE(plain->read(), quint32(qint32(QenM5Ctrl::CouldNotContactBoard)));
    QCOMPARE(extension->program(), quint32(qint32(QenM5Ctrl::CouldNotContactBoard)));
}

void tst_QenModuleFactory::qenS1IdentifierIsDrawnPerObject()
{
    // Four random bytes per object; a handful of objects made apart in time
    // cannot all share one identifier.
    QSet<QByteArray> seen;
    // Passes if at least two of the five identifiers differ; five identical draws fail.
    for (int i = 0; i < 5; ++i) {
        Made m(QenModuleFactory::newModule(nullptr, Socket, 199));
        // mid(4, 4) takes the four identifier bytes from each new page.
        seen.insert(m->getInfopage()->getByteArray().mid(4, 4));
        QTest::qWait(3);
    }
    QVERIFY(seen.size() > 1);
}

// stored is what the settings hold before loading; saved is what saveSettings writes back.
void tst_QenModuleFactory::runningNumberInTheSettings_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no key
    QTest::addColumn<uint>("saved");

    QTest::newRow("first start") << QVariant() << 74u;
    QTest::newRow("kept") << QVariant(12u) << 12u;
    // The number is one byte.
    QTest::newRow("too large") << QVariant(300u) << 44u;
}

void tst_QenModuleFactory::runningNumberInTheSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(uint, saved);

    // A temporary INI file keeps the test away from real settings and is removed with the
    // directory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("shell.ini")), QSettings::IniFormat);
    if (stored.isValid())
        settings.setValue(QStringLiteral("Module/RunningNumber"), stored);

    QenModule::loadSettings(&settings);
    // Clearing between load and save leaves only what saveSettings writes; the next check shows it
    // writes only the Module group.
    settings.clear();
    QenModule::saveSettings(&settings);

    QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("Module")});
    QCOMPARE(settings.value(QStringLiteral("Module/RunningNumber")).toUInt(), saved);
}

QTEST_GUILESS_MAIN(tst_QenModuleFactory)
#include "tst_qenmodulefactory.moc"
