// The QenB7 plug-in's dialogs lay out whole as they open: every control at
// least at its minimum size, every text whole, every tab and tool-box page
// and every page of the service wizard looked at. On an X server (the
// test's runs under Xvfb at 1366 x 768 and 1024 x 768, with a user's fonts)
// a dialog keeps the size Qt and its own code give it there and must fit
// the screen; see faultsOnTheScreen for the offscreen platform. Each
// button of each dialog's button box ends the dialog when clicked (or a
// message says why not): the dialog opens once for each.
#include "buttonboxcheck.h"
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

// The buttons the last check clicked, by their texts.
QStringList clickedButtons;

QStringList buttonTexts(const ButtonBoxCheck &buttons)
{
    QStringList texts;
    for (const QString &clicked : buttons.clicked)
        texts << clicked.section(QStringLiteral(": "), -1);
    return texts;
}

// A modeless dialog as it is shown, made anew for each of its buttons.
QStringList shownFaults(const std::function<QDialog *()> &make)
{
    ButtonBoxCheck buttons;
    QStringList faults;
    buttons.checkShown(make, [&faults](QDialog *dialog) { faults << faultsOnTheScreen(dialog); });
    clickedButtons = buttonTexts(buttons);
    return faults << buttons.faults;
}

// Runs a modal dialog's own loop and takes its faults from inside it; with
// a class name, a dialog of another class is a fault too. The loop runs
// again for each button of the dialog's button box.
QStringList modalFaults(const std::function<void()> &run, const char *expectedClass = nullptr)
{
    ButtonBoxCheck buttons;
    QStringList faults;
    do {
        DialogCatcher catcher;
        catcher.onDialog = [&](QDialog *dialog) {
            if (buttons.firstRun()) {
                if (expectedClass && !dialog->inherits(expectedClass))
                    faults << QStringLiteral("%1 opened, not a %2").arg(layoutcheck::describe(dialog), expectedClass);
                if (auto *wizard = qobject_cast<QWizard *>(dialog)) {
                    const QString fault = DialogCatcher::walkPages(wizard, [&faults, wizard](QWizardPage *page) {
                        layoutcheck::settle();
                        for (const QString &fault : faultsOnTheScreen(wizard))
                            faults << page->title() + QStringLiteral(": ") + fault;
                    });
                    if (!fault.isEmpty())
                        faults << fault;
                } else {
                    faults << faultsOnTheScreen(dialog);
                }
            }
            if (!buttons.take(dialog))
                dialog->reject();
        };
        run();
        if (buttons.firstRun() && catcher.dialogs.isEmpty())
            faults << QStringLiteral("no dialog opened");
    } while (buttons.nextRun());
    clickedButtons = buttonTexts(buttons);
    return faults << buttons.faults;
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
    // The buttons of its button boxes, each clicked on an opening of its own.
    QTest::addColumn<QStringList>("buttons");
    const QStringList okCancel{"OK", "Cancel"};
    const QStringList none;
    const struct
    {
        const char *dialog;
        QStringList buttons;
    } rows[] = {{"service template", okCancel},
                {"placed service", okCancel},
                {"characteristic template", okCancel},
                {"placed characteristic", okCancel},
                {"placed remote characteristic", okCancel},
                {"add characteristic", none},
                {"profile descriptor", okCancel},
                {"remote profile descriptor", okCancel},
                {"presentation format", okCancel},
                {"base UUIDs", none},
                {"export", okCancel},
                {"information", {"OK"}},
                {"service wizard", none},
                {"remote service wizard", none},
                {"characteristic wizard", none},
                {"include wizard", none},
                {"generation errors", {"Close"}},
                {"generation errors, long name", {"Close"}},
                {"current plot", none}};
    for (const auto &row : rows)
        QTest::newRow(row.dialog) << row.dialog << row.buttons;
}

void tst_Qenb7DialogLayout::dialogsLayOutWhole()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, buttons);
    clickedButtons.clear();
    const QStringList faults = faultsOf(dialog);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QCOMPARE(clickedButtons, buttons);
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
    if (dialog == QLatin1String("add characteristic"))
        return shownFaults([this] { return new AddNewCharToProfileDialog(nullptr, m_placed); });
    if (dialog == QLatin1String("profile descriptor"))
        return shownFaults([] { return new ProfileDescriptorDialog(nullptr, true, true, false); });
    if (dialog == QLatin1String("remote profile descriptor"))
        return shownFaults([] { return new ProfileDescriptorDialog(nullptr, true, false, false); });
    if (dialog == QLatin1String("presentation format")) {
        PresentationFormat format;
        return shownFaults([&format] { return new PresentationForamDialog(nullptr, &format); });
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
        return shownFaults([&folder] { return new Export(nullptr, folder.path()); });
    }
    if (dialog == QLatin1String("information")) {
        QWidget parent;
        return shownFaults([&parent] {
            auto *shown = new InformationDialog(&parent);
            // What the base UUID editor says when a base it is asked to delete is in use.
            shown->setHeader(QStringLiteral("Deleting Base UUID failed"));
            shown->setDescription(QStringLiteral("The attributes below uses the base, to be able delete this base "
                                                 "please edit the attrtibutes to use another base."));
            shown->setLongText(QStringLiteral("Service: Sensor\nCharacteristic: Level\n"
                                              "Descriptor: Valid Range in characteristic: Level"));
            return shown;
        });
    }
    if (dialog == QLatin1String("service wizard"))
        return modalFaults([this] { delete ServiceInstantiationWizard().instantiate(m_sensor, true); });
    if (dialog == QLatin1String("remote service wizard"))
        return modalFaults([this] { delete ServiceInstantiationWizard().instantiate(m_sensor, false); });
    if (dialog == QLatin1String("characteristic wizard"))
        return modalFaults([this] { ServiceInstantiationWizard().addCharacteristic(m_placed, m_level); });
    if (dialog == QLatin1String("include wizard"))
        return modalFaults([this] { ServiceInstantiationWizard().editIncludedServices(m_placed); });
    if (dialog.startsWith(QLatin1String("generation errors"))) {
        if (dialog.endsWith(QLatin1String("long name"))) {
            // A service name of 277 characters with no blank and one "-":
            // the report names it, one word wider than any screen.
            m_placed->service()->setName(QStringLiteral("EnvironmentalSensing").repeated(13)
                                         + QStringLiteral("-CalibrationData1"));
        } else {
            // The generator's own report of a characteristic name that no C
            // name can carry: one long line.
            profiletree::addLocalCharacteristic(m_placed, QStringLiteral("Bad-Name!"), 1);
        }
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
        const QStringList faults = shownFaults([] {
            auto *shown = new CurrentPlotDialog;
            plotdialog::choose(*shown, 1);
            return shown;
        });
        delete ParameterTable::instance();
        return faults;
    }
    return {QStringLiteral("no such dialog")};
}

QTEST_MAIN(tst_Qenb7DialogLayout)
#include "tst_qenb7dialoglayout.moc"
