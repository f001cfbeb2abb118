// The QenB7 plug-in's dialogs lay out whole as they open: every control at
// least at its minimum size, every text whole, every tab and tool-box page
// and every page of the service wizard looked at. On an X server (the
// test's runs under Xvfb at 1366 x 768 and 1024 x 768, with a user's fonts)
// a dialog keeps the size Qt and its own code give it there and must fit
// the screen; see faultsOnTheScreen for the offscreen platform.
#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "layoutcheck.h"
#include "templatetestsupport.h"

#include "plotdialogtestsupport.h"

#include "addnewchartoprofiledialog.h"
#include "baseuuiddialog.h"
#include "characteristicinstancedialog.h"
#include "characteristicsdialog.h"
#include "codegenerationdialogreporter.h"
#include "codegenerator.h"
#include "currentplotdialog.h"
#include "export.h"
#include "informationdialog.h"
#include "presentationforamdialog.h"
#include "presentationformat.h"
#include "profiledescriptordialog.h"
#include "servicedialog.h"
#include "serviceinstantiationwizard.h"

#include <configurationcx.h>
#include <parametertable.h>

#include <QTemporaryDir>
#include <QWizard>
#include <QtTest>

using namespace editortest;
using G = QenB7Globals;

class tst_Qenb7DialogLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogsLayOutWhole_data();
    void dialogsLayOutWhole();

private:
    // The faults of the named dialog as it opens, each led by where.
    QStringList faultsOf(const QString &dialog);

    std::unique_ptr<profiletree::FactoryScope> m_scope;
    Service *m_sensor = nullptr;
    Characteristic *m_level = nullptr;
    ServiceInstance *m_placed = nullptr;
    CharacteristicInstance *m_placedLevel = nullptr;
    CharacteristicInstance *m_remoteLevel = nullptr;
};

namespace {

// The smaller laptop screen's area, a desktop panel taken off.
const QSize laptopScreen(1024, 728);

// A dialog as it opens on the screen the test runs on: whole, on every
// tab, and within the screen. The offscreen platform's 800 x 600 screen is
// nobody's (and caps a window opening there at two thirds of it): there the
// dialog gets the size it asks for as far as the smaller laptop screen
// allows, and its minimum size must fit that screen.
QStringList faultsOnTheScreen(QDialog *dialog)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QStringList faults = layoutFaultsOfEveryTab(dialog);
        faults << screenFitFaults(dialog);
        return faults;
    }
    dialog->resize(dialog->size().expandedTo(dialog->sizeHint()).boundedTo(laptopScreen));
    QStringList faults = layoutFaultsOfEveryTab(dialog);
    const QSize minimum = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
    if (minimum.width() > laptopScreen.width() || minimum.height() > laptopScreen.height()) {
        faults << QStringLiteral("its minimum size %1 x %2 is larger than a %3 x %4 screen")
                      .arg(minimum.width())
                      .arg(minimum.height())
                      .arg(laptopScreen.width())
                      .arg(laptopScreen.height());
    }
    return faults;
}

QStringList shownFaults(QDialog *dialog)
{
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return {QStringLiteral("not shown")};
    return faultsOnTheScreen(dialog);
}

// Runs a modal dialog's own loop and takes its faults from inside it; with
// a class name, a dialog of another class is a fault too.
QStringList modalFaults(const std::function<void()> &run, const char *expectedClass = nullptr)
{
    DialogCatcher catcher;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
        if (expectedClass && !dialog->inherits(expectedClass))
            faults << QStringLiteral("%1 opened, not a %2").arg(layoutcheck::describe(dialog), expectedClass);
        if (auto *wizard = qobject_cast<QWizard *>(dialog)) {
            for (;;) {
                layoutcheck::settle();
                for (const QString &fault : faultsOnTheScreen(wizard))
                    faults << wizard->currentPage()->title() + QStringLiteral(": ") + fault;
                if (wizard->nextId() == -1)
                    break;
                wizard->next();
            }
        } else {
            faults << faultsOnTheScreen(dialog);
        }

        dialog->reject();
    };
    run();
    if (catcher.dialogs.isEmpty())
        faults << QStringLiteral("no dialog opened");
    return faults;
}

} // namespace

void tst_Qenb7DialogLayout::init()
{
    m_scope = std::make_unique<profiletree::FactoryScope>();
    setRevision(G::QenB7_Dx);
    Characteristic *fixed = templatetest::libraryCharacteristic("Fixed", "2a00", true);
    m_level = templatetest::libraryCharacteristic("Level", "2a19");
    m_sensor = templatetest::libraryService("Sensor", "1a10");
    m_sensor->setMandatoryCharacteristics({m_level, fixed});
    m_placed = profiletree::addService("Battery", "180f", true);
    m_placedLevel = profiletree::addLocalCharacteristic(m_placed, "Level", 3);
    m_remoteLevel = profiletest::addCharacteristic(profiletree::addService("Remote Battery", "180f", false), "Level",
                                                   profiletest::uuid("2a19"), G::Read | G::Indicate);
}

void tst_Qenb7DialogLayout::cleanup()
{
    m_scope.reset();
}

void tst_Qenb7DialogLayout::dialogsLayOutWhole_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *dialog : {"service template", "placed service", "characteristic template",
                               "placed characteristic", "placed remote characteristic", "add characteristic",
                               "profile descriptor", "remote profile descriptor", "presentation format",
                               "base UUIDs", "export", "information", "service wizard", "remote service wizard",
                               "characteristic wizard", "include wizard", "generation errors", "current plot"})
        QTest::newRow(dialog) << dialog;
}

void tst_Qenb7DialogLayout::dialogsLayOutWhole()
{
    QFETCH(QString, dialog);
    const QStringList faults = faultsOf(dialog);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
}

QStringList tst_Qenb7DialogLayout::faultsOf(const QString &dialog)
{
    if (dialog == QLatin1String("service template"))
        return modalFaults([this] { ServiceDialog(nullptr).editService(m_sensor); });
    if (dialog == QLatin1String("placed service"))
        return modalFaults([this] { ServiceDialog(nullptr).editServiceInstance(m_placed); });
    if (dialog == QLatin1String("characteristic template"))
        return modalFaults([this] { CharacteristicsDialog(nullptr).editCharacteristic(m_level); });
    if (dialog == QLatin1String("placed characteristic"))
        return modalFaults([this] { CharacteristicInstanceDialog(nullptr).editCharacteristicInstance(m_placedLevel); });
    if (dialog == QLatin1String("placed remote characteristic"))
        return modalFaults([this] { CharacteristicInstanceDialog(nullptr).editCharacteristicInstance(m_remoteLevel); });
    if (dialog == QLatin1String("add characteristic")) {
        AddNewCharToProfileDialog shown(nullptr, m_placed);
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("profile descriptor")) {
        ProfileDescriptorDialog shown(nullptr, true, true, false);
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("remote profile descriptor")) {
        ProfileDescriptorDialog shown(nullptr, true, false, false);
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("presentation format")) {
        PresentationFormat format;
        PresentationForamDialog shown(nullptr, &format);
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("base UUIDs")) {
        // The editor runs itself as it is made.
        return modalFaults([] {
            QWidget page;
            BaseUUIDDialog editor(&page);
        });
    }
    if (dialog == QLatin1String("export")) {
        QTemporaryDir folder;
        Export shown(nullptr, folder.path());
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("information")) {
        QWidget parent;
        auto *shown = new InformationDialog(&parent);
        // What the base UUID editor says when a base it is asked to delete is in use.
        shown->setHeader(QStringLiteral("Deleting Base UUID failed"));
        shown->setDescription(QStringLiteral("The attributes below uses the base, to be able delete this base please "
                                             "edit the attrtibutes to use another base."));
        shown->setLongText(QStringLiteral("Service: Sensor\nCharacteristic: Level\n"
                                          "Descriptor: Valid Range in characteristic: Level"));
        return shownFaults(shown);
    }
    if (dialog == QLatin1String("service wizard"))
        return modalFaults([this] { delete ServiceInstantiationWizard().instantiate(m_sensor, true); });
    if (dialog == QLatin1String("remote service wizard"))
        return modalFaults([this] { delete ServiceInstantiationWizard().instantiate(m_sensor, false); });
    if (dialog == QLatin1String("characteristic wizard"))
        return modalFaults([this] { ServiceInstantiationWizard().addCharacteristic(m_placed, m_level); });
    if (dialog == QLatin1String("include wizard"))
        return modalFaults([this] { ServiceInstantiationWizard().editIncludedServices(m_placed); });
    if (dialog == QLatin1String("generation errors")) {
        // The generator's own report of a characteristic name that no C
        // name can carry: one long line.
        profiletree::addLocalCharacteristic(m_placed, QStringLiteral("Bad-Name!"), 1);
        CodeGenerationDialogReporter reporter;
        CodeGenerationReporter::install(&reporter);
        QTemporaryDir folder;
        QStringList faults = modalFaults([&folder] {
            AttributeServer *profile = AttributeServer::instance();
            CodeGenerator(profile->usedVendorBases())
                .generate(folder.path(), profile, DeviceSettings::instance(), HardwareSettings::instance(), false, 0);
        }, "CodeGenerationErrorDialog");
        CodeGenerationReporter::install(nullptr);
        return faults;
    }
    if (dialog == QLatin1String("current plot")) {
        // The plots of an empty connection event, on the chip's parameters.
        ConfigurationCx parameters;
        ParameterTable::instance()->setConfiguration(&parameters);
        CurrentPlotDialog shown;
        plotdialog::choose(shown, 1);
        const QStringList faults = shownFaults(&shown);
        delete ParameterTable::instance();
        return faults;
    }
    return {QStringLiteral("no such dialog")};
}

QTEST_MAIN(tst_Qenb7DialogLayout)
#include "tst_qenb7dialoglayout.moc"
