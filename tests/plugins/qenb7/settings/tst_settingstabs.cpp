// The two tabs as the configuration page drives them: the chip revision
// reaching both by its signature, profiles loaded into the settings and
// filled into the controls without changing a byte of the profile, and a
// change of language.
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

// Both tabs on the profile's settings, as the configuration page sets them
// up: the profile reads and writes the very objects the tabs edit.
struct Tabs
{
    Tabs()
        : security(new SecurityWidget)
        , hardware(new HardwareSettingsWidget)
    {
        AttributeServer::instance()->deviceSettings = DeviceSettings::instance();
        AttributeServer::instance()->hardwareSettings = HardwareSettings::instance();
    }

    ~Tabs()
    {
        hardware.reset();
        security.reset();
        delete DeviceSettings::existingInstance();
        delete AttributeServer::existingInstance();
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

    // Fills both tabs in the configuration page's order.
    void sync()
    {
        security->syncGuiToObject();
        hardware->syncGuiToObject();
    }

    std::unique_ptr<SecurityWidget> security;
    std::unique_ptr<HardwareSettingsWidget> hardware;
};

// The profile document as the profile writer puts it into a file.
QByteArray profileDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AttributeServer::instance()->writeToXML(&buffer);
    return buffer.data();
}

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
    void revisionReachesBothBySignature();
    void defaultProfile();
    void loadingChangesNothing_data();
    void loadingChangesNothing();
    void languageChange();
};

void TestSettingsTabs::revisionReachesBothBySignature()
{
    Tabs tabs;
    RevisionSource page;
    QVERIFY(QObject::connect(&page, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), tabs.security.get(),
                             SLOT(setWidgetsEnabled(QenB7Globals::Device))));
    QVERIFY(QObject::connect(&page, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), tabs.hardware.get(),
                             SLOT(setWidgetsEnabled(QenB7Globals::Device))));
    auto *bondTimeout = control<QSpinBox>(tabs.security.get(), "bondTimeoutSpinBox");
    auto *windowLimiting = control<QComboBox>(tabs.hardware.get(), "dynamicWindowLimitingComboBox");

    for (QenB7Globals::Device device : {QenB7Globals::QenB7_Cx, QenB7Globals::QenB7_Dx, QenB7Globals::QenB7_Bx}) {
        setProfileDevice(device);
        emit page.chipRevisionSelected(device);
        const bool revisionD = device == QenB7Globals::QenB7_Dx;
        QCOMPARE(bondTimeout->isEnabled(), revisionD);
        QCOMPARE(windowLimiting->isEnabled(), revisionD);
    }
}

void TestSettingsTabs::defaultProfile()
{
    // Both tabs filled from the default profile write it back byte for
    // byte, and the hardware tab shows the profile's RC oscillator.
    Tabs tabs;
    QVERIFY(tabs.load(::defaultProfile()));
    tabs.sync();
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
    tabs.sync();
    QVERIFY(tabs.load(fixture));
    const QByteArray loaded = profileDocument();

    tabs.security->syncGuiToObject();
    QCOMPARE(profileDocument(), loaded);
    tabs.hardware->syncGuiToObject();
    QCOMPARE(profileDocument(), loaded);

    // The controls show what was loaded: filled again, nothing moves.
    const QList<int> securityShown = selections(tabs.security.get());
    const QList<int> hardwareShown = selections(tabs.hardware.get());
    tabs.sync();
    QCOMPARE(profileDocument(), loaded);
    QCOMPARE(selections(tabs.security.get()), securityShown);
    QCOMPARE(selections(tabs.hardware.get()), hardwareShown);
}

void TestSettingsTabs::languageChange()
{
    for (const QString &fixture : fixtures()) {
        Tabs tabs;
        QVERIFY(tabs.load(fixture));
        tabs.sync();
        const QByteArray loaded = profileDocument();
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
        QCOMPARE(profileDocument(), loaded);

        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(source->currentText(), englishSource);
        QCOMPARE(selections(tabs.hardware.get()), hardwareShown);
        QCOMPARE(profileDocument(), loaded);
    }
}

QTEST_MAIN(TestSettingsTabs)
#include "tst_settingstabs.moc"
