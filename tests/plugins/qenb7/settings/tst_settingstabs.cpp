// The three settings tabs as the configuration page drives them: the chip
// revision reaching all by its signature, profiles loaded into the settings
// and filled into the controls without changing a byte of the profile, and
// a change of language.
#include "devicesetupwidget.h"
#include "hardwaresettingswidget.h"
#include "securitywidget.h"
#include "settingstestsupport.h"

#include "devicesettings.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace settingstest;

namespace {

// Stands in for the configuration page's revision signal.
class RevisionSource : public QObject
{
    Q_OBJECT

signals:
    void chipRevisionSelected(QenB7Globals::Device device);
};

// The tabs on the profile's settings, as the configuration page sets them
// up: the profile reads and writes the very objects the tabs edit, and the
// page's first revision (its device list at "QenB7 CX/C") reaches them.
struct Tabs
{
    Tabs()
        : gap(new DeviceSetupWidget)
        , security(new SecurityWidget)
        , hardware(new HardwareSettingsWidget)
    {
        AttributeServer::instance()->deviceSettings = DeviceSettings::instance();
        AttributeServer::instance()->hardwareSettings = HardwareSettings::instance();
        gap->setHardwareSettingsObject(HardwareSettings::instance());
        tell(QenB7Globals::QenB7_Cx);
    }

    ~Tabs()
    {
        hardware.reset();
        security.reset();
        // Destroys the GAP settings.
        gap.reset();
        delete AttributeServer::existingInstance();
    }

    void tell(QenB7Globals::Device device)
    {
        security->setWidgetsEnabled(device);
        hardware->setWidgetsEnabled(device);
        gap->setWidgetsEnabled(device);
    }

    // The configuration page's device list after a load: "QenB7 DX/D" for
    // revision D, else "QenB7 CX/C"; a changed choice tells the tabs.
    void showDevice()
    {
        const int index = AttributeServer::instance()->device() == QenB7Globals::QenB7_Dx ? 1 : 0;
        if (index != shownDevice) {
            shownDevice = index;
            tell(index == 1 ? QenB7Globals::QenB7_Dx : QenB7Globals::QenB7_Cx);
        }
    }

    bool load(const QString &path)
    {
        QString log;
        QTextStream stream(&log);
        if (AttributeServer::instance()->load(path, &stream))
            return true;
        qWarning("loading %s: %s", qPrintable(path), qPrintable(log));
        return false;
    }

    // The configuration page's steps after a load, in its order.
    void showAndSync()
    {
        showDevice();
        gap->syncGuiToObject();
        security->syncGuiToObject();
        hardware->syncGuiToObject();
    }

    std::unique_ptr<DeviceSetupWidget> gap;
    std::unique_ptr<SecurityWidget> security;
    std::unique_ptr<HardwareSettingsWidget> hardware;
    int shownDevice = 0;
};

// The selections of every list of the page, in child order.
QList<int> selections(QWidget *page)
{
    QList<int> indexes;
    for (const QComboBox *box : page->findChildren<QComboBox *>())
        indexes << box->currentIndex();
    return indexes;
}

// The built-in default profile, as the plug-in ships it.
QString defaultProfile()
{
    return qEnvironmentVariable("CORVO_QENB7_DEFAULT_PROFILE");
}

// The paths of the fixture profiles, the default profile first.
QStringList fixtures()
{
    QStringList paths{defaultProfile()};
    QDir folder(qEnvironmentVariable("CORVO_TEST_DATA") + QStringLiteral("/data"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        paths << file.filePath();
    return paths;
}

QByteArray rowName(const QString &path)
{
    return QFileInfo(path).completeBaseName().toUtf8();
}

} // namespace

class TestSettingsTabs : public QObject
{
    Q_OBJECT

private slots:
    void revisionReachesAllBySignature();
    void defaultProfile();
    void loadingChangesNothing_data();
    void loadingChangesNothing();
    void languageChange();
};

void TestSettingsTabs::revisionReachesAllBySignature()
{
    Tabs tabs;
    RevisionSource page;
    QVERIFY(QObject::connect(&page, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), tabs.gap.get(),
                             SLOT(setWidgetsEnabled(QenB7Globals::Device))));
    QVERIFY(QObject::connect(&page, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), tabs.security.get(),
                             SLOT(setWidgetsEnabled(QenB7Globals::Device))));
    QVERIFY(QObject::connect(&page, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), tabs.hardware.get(),
                             SLOT(setWidgetsEnabled(QenB7Globals::Device))));
    auto *bondTimeout = control<QSpinBox>(tabs.security.get(), "bondTimeoutSpinBox");
    auto *windowLimiting = control<QComboBox>(tabs.hardware.get(), "dynamicWindowLimitingComboBox");
    auto *serviceData = control<QCheckBox>(tabs.gap.get(), "advServiceDataGeneral");

    for (QenB7Globals::Device device : {QenB7Globals::QenB7_Cx, QenB7Globals::QenB7_Dx, QenB7Globals::QenB7_Bx}) {
        setProfileDevice(device);
        emit page.chipRevisionSelected(device);
        const bool revisionD = device == QenB7Globals::QenB7_Dx;
        QCOMPARE(bondTimeout->isEnabled(), revisionD);
        QCOMPARE(windowLimiting->isEnabled(), revisionD);
        QCOMPARE(serviceData->isEnabled(), revisionD);
    }
}

void TestSettingsTabs::defaultProfile()
{
    // The tabs filled from the default profile write it back byte for
    // byte, and the hardware tab shows the profile's RC oscillator.
    Tabs tabs;
    QVERIFY(tabs.load(::defaultProfile()));
    tabs.showAndSync();
    QFile file(::defaultProfile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(profileDocument(), file.readAll());
    QCOMPARE(control<QComboBox>(tabs.hardware.get(), "sleepClockSource")->currentText(),
             QStringLiteral("Internal RC oscillator"));
    auto *accuracy = control<QComboBox>(tabs.hardware.get(), "sleepClocAccuracy");
    QCOMPARE(accuracy->currentText(), QStringLiteral("150 - 250 PPM"));
    QVERIFY(!accuracy->isEnabled());
}

void TestSettingsTabs::loadingChangesNothing_data()
{
    // Every fixture loaded over every other one: the rules act on changed
    // selections only, so what the controls showed before matters.
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("fixture");
    const QStringList names = fixtures();
    QVERIFY(names.size() > 5);
    for (const QString &previous : names) {
        for (const QString &fixture : names)
            QTest::addRow("%s over %s", rowName(fixture).constData(), rowName(previous).constData())
                << previous << fixture;
    }
}

void TestSettingsTabs::loadingChangesNothing()
{
    QFETCH(QString, previous);
    QFETCH(QString, fixture);

    Tabs tabs;
    QVERIFY(tabs.load(previous));
    tabs.showAndSync();
    QVERIFY(tabs.load(fixture));
    // The revision comes first; its rules may clear what the revision does
    // not offer (a C fixture holds window limiting).
    tabs.showDevice();
    const QByteArray loaded = profileDocument();

    // Each tab in the configuration page's order.
    tabs.gap->syncGuiToObject();
    QCOMPARE(profileDocument(), loaded);
    tabs.security->syncGuiToObject();
    QCOMPARE(profileDocument(), loaded);
    tabs.hardware->syncGuiToObject();
    QCOMPARE(profileDocument(), loaded);

    // The controls show what was loaded: filled again, nothing moves.
    const QList<int> gapShown = selections(tabs.gap.get());
    const QList<int> securityShown = selections(tabs.security.get());
    const QList<int> hardwareShown = selections(tabs.hardware.get());
    tabs.showAndSync();
    QCOMPARE(profileDocument(), loaded);
    QCOMPARE(selections(tabs.gap.get()), gapShown);
    QCOMPARE(selections(tabs.security.get()), securityShown);
    QCOMPARE(selections(tabs.hardware.get()), hardwareShown);
}

void TestSettingsTabs::languageChange()
{
    for (const QString &fixture : fixtures()) {
        Tabs tabs;
        QVERIFY(tabs.load(fixture));
        tabs.showAndSync();
        const QByteArray loaded = profileDocument();
        const QList<int> gapShown = selections(tabs.gap.get());
        const QList<int> securityShown = selections(tabs.security.get());
        const QList<int> hardwareShown = selections(tabs.hardware.get());
        auto *source = control<QComboBox>(tabs.hardware.get(), "sleepClockSource");
        auto *levels = control<QComboBox>(tabs.security.get(), "deviceSecurity");
        const QString englishSource = source->currentText();
        const QString englishLevel = levels->currentText();

        MarkingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The hardware tab speaks the new language, the security tab keeps
        // its texts; neither changes a selection or the profile.
        QCOMPARE(source->currentText(), MarkingTranslator::marked(englishSource));
        QCOMPARE(control<QLabel>(tabs.hardware.get(), "label_2")->text(),
                 MarkingTranslator::marked(QStringLiteral("32 kHz clock source:")));
        QCOMPARE(levels->currentText(), englishLevel);
        QCOMPARE(selections(tabs.hardware.get()), hardwareShown);
        QCOMPARE(selections(tabs.security.get()), securityShown);
        QCOMPARE(selections(tabs.gap.get()), gapShown);
        QCOMPARE(profileDocument(), loaded);
        // The GAP tab's lists are renamed in place, its own tool tips too.
        auto *localName = control<QComboBox>(tabs.gap.get(), "advLocalNameGeneral");
        QCOMPARE(localName->itemText(2), MarkingTranslator::marked(QStringLiteral("Use complete")));
        QCOMPARE(control<QLabel>(tabs.gap.get(), "label_5")->text(),
                 MarkingTranslator::marked(QStringLiteral("Bluetooth Device Name:")));
        const bool revisionD = AttributeServer::instance()->device() == QenB7Globals::QenB7_Dx;
        QCOMPARE(control<QCheckBox>(tabs.gap.get(), "writableDeviceName")->toolTip(),
                 revisionD ? MarkingTranslator::marked("If you select this, the master can write you device name")
                           : QenB7Globals::revisionDOnlyText);

        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(source->currentText(), englishSource);
        QCOMPARE(selections(tabs.hardware.get()), hardwareShown);
        QCOMPARE(selections(tabs.gap.get()), gapShown);
        QCOMPARE(localName->itemText(2), QStringLiteral("Use complete"));
        QCOMPARE(profileDocument(), loaded);
    }
}

QTEST_MAIN(TestSettingsTabs)
#include "tst_settingstabs.moc"
