// The QenB7 plug-in's dialogs lay out whole at the size they open with on a
// 1366 x 768 screen: every control at least at its minimum size, every text
// whole, every tab and tool-box page and every page of the service wizard
// looked at.
#include "dialogcatcher.h"
#include "editordialogsupport.h"
#include "layoutcheck.h"
#include "templatetestsupport.h"

#include "plotdialogtestsupport.h"

#include "addnewchartoprofiledialog.h"
#include "baseuuiddialog.h"
#include "characteristicinstancedialog.h"
#include "characteristicsdialog.h"
#include "codegenerationerrordialog.h"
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
};

namespace {

// The test platform's screen is 800 x 600: a dialog gets the size it asks
// for as far as a 1366 x 768 screen allows (its title bar and the desktop's
// panel take 40 pixels), then every tab of it is looked at.
QStringList faultsOnTheScreen(QDialog *dialog)
{
    const QSize asked = dialog->size().expandedTo(dialog->sizeHint());
    dialog->resize(asked.boundedTo(QSize(1366, 728)));
    return layoutFaultsOfEveryTab(dialog);
}

QStringList shownFaults(QDialog *dialog)
{
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return {QStringLiteral("not shown")};
    return faultsOnTheScreen(dialog);
}

// Runs a modal dialog's own loop and takes its faults from inside it.
QStringList modalFaults(const std::function<void()> &run)
{
    DialogCatcher catcher;
    QStringList faults;
    catcher.onDialog = [&](QDialog *dialog) {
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
}

void tst_Qenb7DialogLayout::cleanup()
{
    m_scope.reset();
}

void tst_Qenb7DialogLayout::dialogsLayOutWhole_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *dialog : {"service template", "placed service", "characteristic template",
                               "placed characteristic", "add characteristic", "profile descriptor",
                               "presentation format", "base UUIDs", "export", "information", "service wizard",
                               "generation errors", "current plot"})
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
    if (dialog == QLatin1String("add characteristic")) {
        AddNewCharToProfileDialog shown(nullptr, m_placed);
        return shownFaults(&shown);
    }
    if (dialog == QLatin1String("profile descriptor")) {
        ProfileDescriptorDialog shown(nullptr, true, true, false);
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
        shown->setHeader(QStringLiteral("Battery Service"));
        shown->setDescription(QStringLiteral("The battery level of the device."));
        shown->setLongText(QStringLiteral("A longer text about the service, as the templates carry it."));
        return shownFaults(shown);
    }
    if (dialog == QLatin1String("service wizard"))
        return modalFaults([this] { delete ServiceInstantiationWizard().instantiate(m_sensor, true); });
    if (dialog == QLatin1String("generation errors")) {
        CodeGenerationErrorDialog shown;
        shown.setText(QStringLiteral("Failed to set characteristic definition"));
        shown.setInformativeText(QStringLiteral("The setup library refused the profile."));
        shown.setDetailedText(QStringLiteral("vireo_setup returned 4"));
        return shownFaults(&shown);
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
