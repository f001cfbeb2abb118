// The wizard's pages as the page table makes them: titles, the rows of
// every form page, the builder pages and the pages of the upload tab's
// copies; and the pages without a configuration page behind the wizard.
#include "wizardfixture.h"

#include <configuploadedwizardpage.h>
#include <outputpaternswizardpage.h>

#include <QAccessible>
#include <QGroupBox>
#include <QTextDocument>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace wizardtest;

namespace {

// Help text, then the entry's row.
QStringList helped(const QString &row)
{
    // Each expected help entry takes three words, in this order: the blank spacer, the help text,
    // then the entry's own row. For example, helped(captioned("QComboBox", "txPower")) gives
    // {"blank", "help", "txPower_label = QComboBox:txPower"}.
    return {QStringLiteral("blank"), QStringLiteral("help"), row};
}

// A help text alone: its row holds the empty label named after the id.
QStringList helpOnly(const QString &id, bool colon)
{
    // With colon set, the caption part is written as two quote marks, so helpOnly("inputTimings",
    // true) ends in "\"\" = QLabel:inputTimings". Without it, helpOnly("linkLossText", false) ends
    // in "linkLossText_label = QLabel:linkLossText". Both come after the blank and help words.
    return helped((colon ? QStringLiteral("\"\"") : id + QStringLiteral("_label")) + QStringLiteral(" = QLabel:")
                  + id);
}

// The editor with the form's caption label beside it.
QString captioned(const QString &className, const QString &name)
{
    // captioned("SpinBox", "shortTime") gives "shortTime_label = SpinBox:shortTime": the caption
    // word comes first, then class and name joined by a colon.
    return name + QStringLiteral("_label = ") + className + QLatin1Char(':') + name;
}

// The editor with an empty written caption.
QString uncaptioned(const QString &className, const QString &name)
{
    // uncaptioned("QComboBox", "toMute") gives "\"\" = QComboBox:toMute", the same form as
    // captioned but with an empty caption.
    return QStringLiteral("\"\" = ") + className + QLatin1Char(':') + name;
}

// Gives one word per layout item, in layout order, from each item's widget. A null layout gives an
// empty list, so the comparison against a one-word expectation then fails.
QStringList spanWords(const QLayout *layout)
{
    QStringList words;
    for (int i = 0; layout && i < layout->count(); ++i)
        words << widgetWord(layout->itemAt(i)->widget());
    return words;
}

// The five words expected, in order, from both page 2's placeholder and page 32. The same list is
// reused so that the two pages are held to one order.
const QStringList uploadWidgets{"QLabel:uploadPageHeaderLabel", "ComportSelectorComboBox:comPortListing",
                                "QLabel:pushButton", "OptionsSelector:memoryType",
                                "QPushButton:uploadConfiguration"};

} // namespace

// Every slot except withoutConfigurationPage reads the one bench opened in initTestCase, so the
// pages are built once and are only inspected, not walked through.
class tst_WizardPageTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test pairs each foo_data with foo by name and runs foo once per row added there, fetching
    // the columns by their names.
    void titles_data();
    void titles();
    void formRows_data();
    void formRows();
    void helpTextsAsRichText_data();
    void helpTextsAsRichText();
    void groupBoxCopies_data();
    void groupBoxCopies();
    void builderPages();
    void uploadPages();
    void withoutConfigurationPage();

private:
    // Owned by the test object: it is allocated in initTestCase, deleted in cleanupTestCase, and
    // stays null before that.
    WizardBench *bench = nullptr;
};

void tst_WizardPageTable::initTestCase()
{
    // The pointer is set before open is checked, so it is set whether open succeeds or fails, and
    // cleanupTestCase can delete it either way.
    bench = new WizardBench;
    QVERIFY(bench->open());
}

void tst_WizardPageTable::cleanupTestCase()
{
    // The bench goes first and the connection manager is stopped after it. If allocation never
    // happened, deleting the null pointer does nothing.
    delete bench;
    stopConnectionManager();
}

// QCOMPARE matches the strings exactly, character for character, so each expected title and
// subtitle must be the stored text as it stands.
void tst_WizardPageTable::titles_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subTitle");

    // Pages of their own classes carry their own titles, or none.
    QTest::newRow("0") << 0 << "" << "";
    QTest::newRow("1") << 1 << "Default configuration" << "This page will upload the defaultconfiguration to QenB9";
    QTest::newRow("2") << 2 << "" << "";
    QTest::newRow("3") << 3 << "" << "";
    QTest::newRow("4") << 4 << "Default configuration" << "This page will upload the defaultconfiguration to QenB9";
    QTest::newRow("5") << 5 << "" << "";
    QTest::newRow("6") << 6 << "" << "";
    QTest::newRow("7") << 7 << "Direct Test Mode (DTM)" << "How to initiate DTM.";
    // The table's texts, as stored.
    QTest::newRow("8") << 8 << "General settings" << "Set up the information that identifies the device.";
    QTest::newRow("9") << 9 << "PPCP" << "Set up prefered periferal connection parameters";
    QTest::newRow("10") << 10 << "Reset values"
                        << "Set up if the input and output pins are supposed to be active high or low.";
    QTest::newRow("11") << 11 << "Misc" << "Set up misc settings";
    QTest::newRow("12") << 12 << "Tx power" << "Set up Tx power";
    QTest::newRow("13") << 13 << "Output patterns help" << "Explanation of output patterns.";
    QTest::newRow("14") << 14 << "Output patterns" << "Set up the outputpatterns";
    QTest::newRow("15") << 15 << "Input timings" << "Set up the input timing configuratio?n.";
    QTest::newRow("16") << 16 << "Input settings pin 1" << "Set up polarity and feedback on pin 1";
    QTest::newRow("17") << 17 << "Input settings pin 2" << "Set up polarity and feedback on pin 2";
    QTest::newRow("18") << 18 << "Sleep" << "Set up sleep mode";
    QTest::newRow("19") << 19 << "Bonding" << "Bonding set up and correspondin?g output pattern";
    QTest::newRow("20") << 20 << "Connecting" << "Connecting set up and correspondin?g output pattern";
    QTest::newRow("21") << 21 << "Connected" << "Select the output pattern to indicate Connected state for the user.";
    QTest::newRow("22") << 22 << "Mute"
                        << "Sets up which input pin enables mute, and which output pins should be muted.";
    QTest::newRow("23") << 23 << "Immediate Alert (slave)" << "Set up outputs for Immediate alert.";
    QTest::newRow("24") << 24 << "Link loss" << "Set up output for link loss";
    QTest::newRow("25") << 25 << "Battery level" << "Map voltages to battery percentage";
    QTest::newRow("26") << 26 << "Battery output" << "Select output for low battery levels";
    QTest::newRow("27") << 27 << "Immediate alert (master)"
                        << "Select an input to activate Immediate alert on master device";
    // id - 27 numbers the four alert pages from 1, so row "30" expects the title "Alert
    // notification 3". All four share one subtitle.
    for (int id = 28; id <= 31; ++id)
        QTest::addRow("%d", id) << id << QString("Alert notification %1").arg(id - 27)
                                << "Set up output when alert notification is received";
    // The two upload pages carry a title but an empty subtitle.
    QTest::newRow("32") << 32 << "Upload configuration to QenB9" << "";
    QTest::newRow("33") << 33 << "Production tool" << "";
}

void tst_WizardPageTable::titles()
{
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(QString, subTitle);

    // page() gives null for an id the wizard lacks, and QVERIFY then ends the row before anything
    // is dereferenced.
    const QWizardPage *page = bench->wizard->page(id);
    QVERIFY(page);
    QCOMPARE(page->title(), title);
    QCOMPARE(page->subTitle(), subTitle);
}

void tst_WizardPageTable::formRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("rows");

    // Five line edits, each with help and caption, give 15 words for page 8.
    QStringList rows;
    for (const char *name : {"localName", "deviceApperance", "deviceManufacturerName", "deviceModelNumber",
                             "deviceSoftwareRevision"})
        rows << helped(captioned("QLineEdit", name));
    QTest::newRow("8 general settings") << 8 << rows;

    // rows is reassigned, not appended to. Page 9 gets four helped entries (12 words) plus the
    // warning label with no help, 13 words in all.
    rows = helped(captioned("DoubleSpinBox", "connectedConnectionIntervalMax"))
           + helped(captioned("DoubleSpinBox", "connectedConnectionIntervalMin"))
           + helped(captioned("SpinBox", "connectedSlaveLatency"))
           + helped(captioned("SpinBox", "connectedConnectionTimeout"))
           // A name ending in "Label" is an entry of its own.
           + QStringList{captioned("QLabel", "ppcpWarningLabel")};
    QTest::newRow("9 ppcp") << 9 << rows;

    // The data widget's own help text; the widget itself is not copied.
    rows = helped("\"\" = -");
    // Page 10's four reset widgets come with captions but no help rows. Only voltageLogLow, at the
    // end, is preceded by help.
    for (const char *name : {"resetPin1", "resetPin2", "resetPin3", "resetPWM"})
        rows << captioned("ResetValuesWidget", name);
    rows << captioned("QLabel", "highDriveWarningLabel") << helped(captioned("QLabel", "voltageLogLow"));
    QTest::newRow("10 reset values") << 10 << rows;

    // A single helped entry gives exactly three words for each of pages 11 and 12.
    QTest::newRow("11 misc") << 11 << helped(captioned("QComboBox", "securityRequest"));
    QTest::newRow("12 tx power") << 12 << helped(captioned("QComboBox", "txPower"));

    // "shortTime" has no help text: no help row.
    QTest::newRow("15 input timings")
        << 15
        << helpOnly("inputTimings", true) + QStringList{uncaptioned("QLabel", "timingGraph"),
                                                        captioned("SpinBox", "shortTime"),
                                                        captioned("SpinBox", "mediumTime")};
    // From page 18 on, the editors' rows carry empty written captions.
    QTest::newRow("18 sleep") << 18 << helped(uncaptioned("QComboBox", "toSleepInput"));
    QTest::newRow("19 bonding") << 19
                                << helped(uncaptioned("QComboBox", "toBondingInput"))
                                       + helped(uncaptioned("OutputWidget", "bondingOutputSelection"))
                                       + helped(uncaptioned("DoubleSpinBox", "bondingFastAdvertisement"));
    QTest::newRow("20 connecting") << 20
                                   << helped(uncaptioned("QComboBox", "toConnectingInput"))
                                          + helped(uncaptioned("OutputWidget", "connectingOutputSelection"))
                                          + helped(uncaptioned("DoubleSpinBox", "connectingFastAdvertisement"))
                                          + helped(uncaptioned("SpinBox", "connectingFastAdvertisementTimeout"))
                                          + helped(uncaptioned("DoubleSpinBox", "connectingSlowAdvertisement"));
    QTest::newRow("21 connected") << 21 << helped(uncaptioned("OutputWidget", "connectedOutputSelection"));
    QTest::newRow("22 mute") << 22
                             << helped(uncaptioned("QComboBox", "toMute"))
                                    + helped(uncaptioned("OutputWidget", "muteOutputPattern"));
    QTest::newRow("23 immediate alert")
        << 23
        << helpOnly("immediateAlertLocal", false)
               + QStringList{uncaptioned("QGroupBox", "alertLevelOffLocalGroupBox"),
                             uncaptioned("QGroupBox", "alertLevelMildLocalGroupBox"),
                             uncaptioned("QGroupBox", "alertLevelHighLocalGroupBox")};
    QTest::newRow("24 link loss") << 24
                                  << helpOnly("linkLossText", false)
                                         + QStringList{uncaptioned("QGroupBox", "linkLossMildLocalGroupBox"),
                                                       uncaptioned("QGroupBox", "linkLossHighLocalGroupBox")};
    // The form has no "bateryVoltages": two empty labels.
    QTest::newRow("25 battery level")
        << 25
        << helpOnly("batteryVoltageText", false)
               + QStringList{captioned("QLabel", "bateryVoltages"), captioned("DoubleSpinBox", "battery80Percent"),
                             captioned("DoubleSpinBox", "battery60Percent"),
                             captioned("DoubleSpinBox", "battery40Percent"),
                             captioned("DoubleSpinBox", "battery20Percent")};
    // Page 26 gives ten words: six from helpOnly and the QLabel's row, then two group boxes.
    QTest::newRow("26 battery output") << 26
                                       << helpOnly("batteryOutputsTexts", false)
                                              + QStringList{captioned("QLabel", "bateryOutputs"),
                                                            uncaptioned("QGroupBox", "batteryBelow40GroupBox"),
                                                            uncaptioned("QGroupBox", "batteryBelow20GroupBox")};
    // Page 27's captions are expected as quoted texts instead of a label word named after the
    // editor.
    QTest::newRow("27 remote alert") << 27
                                     << helpOnly("remoteImmdeiateAlertText", false)
                                            + QStringList{"\"Alert level off\" = QComboBox:immediateAlertOff",
                                                          "\"Alert level mild\" = QComboBox:immediateAlertMild",
                                                          "\"Alert level high\" = QComboBox:immediateAlertHigh"};
    // Each of pages 28 to 31 expects one AlertNotification, numbered from 0: page 31 expects
    // alterNotification3.
    for (int id = 28; id <= 31; ++id) {
        QTest::addRow("%d alert notification", id)
            << id
            << helpOnly("alertNotificationText", false)
                   + QStringList{uncaptioned("AlertNotification", QString("alterNotification%1").arg(id - 28))};
    }
}

void tst_WizardPageTable::formRows()
{
    QFETCH(int, id);
    QFETCH(QStringList, rows);

    // A page without a form layout stops the row here, before rowWords or the per-row loop would
    // read it.
    QFormLayout *form = formOf(bench->wizard->page(id));
    QVERIFY(form);
    QCOMPARE(rowWords(form), rows);

    // Help texts and captions in the caption font, help texts as the help
    // pages hold them.
    for (int row = 0; row < form->rowCount(); ++row) {
        // Only captions that are QLabels are checked for the 10-point font. Rows whose label role
        // holds something else are passed over.
        const auto *caption = qobject_cast<QLabel *>(widgetAt(form, row, QFormLayout::LabelRole));
        if (caption)
            QCOMPARE(caption->font().pointSize(), 10);
        const auto *help = qobject_cast<QLabel *>(widgetAt(form, row, QFormLayout::SpanningRole));
        // A help text is a spanning QLabel with no object name and non-empty text. Named spanning
        // labels such as ppcpWarningLabel count as entries and are skipped here.
        if (help && help->objectName().isEmpty() && !help->text().isEmpty()) {
            QCOMPARE(help->font().pointSize(), 10);
            QVERIFY(help->wordWrap());
            // (A data widget's own text has no copy below it.)
            if (const QWidget *entry = widgetAt(form, row + 1, QFormLayout::FieldRole))
                QCOMPARE(help->text(), QenB9Wizard::helpSnippet(entry->objectName()));
        }
    }
}

// An empty "shown" value runs only the general checks. Pages 23 and 24 also expect the given
// phrase in their help text.
void tst_WizardPageTable::helpTextsAsRichText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown"); // a part of what the page shows

    // Markup after the first line of the help page's source.
    QTest::newRow("23 immediate alert") << 23 << "Choose the outputs for each level: off, mild and high.";
    QTest::newRow("24 link loss") << 24 << "Choose the outputs for a mild and a high alert; at level off";
    for (int id : {8, 9, 10, 11, 12, 15, 18, 19, 20, 21, 22, 25, 26, 27, 28})
        QTest::addRow("%d", id) << id << QString();
}

void tst_WizardPageTable::helpTextsAsRichText()
{
    QFETCH(int, id);
    QFETCH(QString, shown);

    QFormLayout *form = formOf(bench->wizard->page(id));
    QVERIFY(form);
    QStringList texts;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto *help = qobject_cast<QLabel *>(widgetAt(form, row, QFormLayout::SpanningRole));
        // This uses the same filter as formRows, so only unnamed, non-empty spanning labels are
        // checked as help.
        if (!help || !help->objectName().isEmpty() || help->text().isEmpty())
            continue;
        // What the label shows and reads out: the text without its markup,
        // the line breaks of the help page's source flowing as blanks.
        QTextDocument document;
        // QTextDocument parses the label's HTML, and its plain text is the reference: the
        // accessible name must equal it, with the markup stripped.
        document.setHtml(help->text());
        const QString text = QAccessible::queryAccessibleInterface(help)->text(QAccessible::Name);
        QCOMPARE(text, document.toPlainText());
        // A newline would mean a line break of the source survived instead of flowing as a blank.
        QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
        // Wide enough, it takes one line.
        QVERIFY2(help->heightForWidth(4000) < 2 * QFontMetrics(help->font()).lineSpacing(), qPrintable(text));
        texts << text;
    }
    // Every listed page must yield at least one help label, so a page that loses all its help
    // texts fails here instead of passing with nothing checked.
    QVERIFY(!texts.isEmpty());
    // The texts are joined with blanks so that a phrase can span labels. The failure message joins
    // them with '|' to show where each label ends.
    if (!shown.isEmpty())
        QVERIFY2(texts.join(QLatin1Char(' ')).contains(shown), qPrintable(texts.join(QLatin1Char('|'))));
}

void tst_WizardPageTable::groupBoxCopies_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("content");

    // Seven boxes on pages 23, 24 and 26, each expected to hold exactly one OutputWidget.
    QTest::newRow("alert off") << 23 << "alertLevelOffLocalGroupBox" << "OutputWidget:alertOff";
    QTest::newRow("alert mild") << 23 << "alertLevelMildLocalGroupBox" << "OutputWidget:alertMild";
    QTest::newRow("alert high") << 23 << "alertLevelHighLocalGroupBox" << "OutputWidget:alertHigh";
    QTest::newRow("link loss mild") << 24 << "linkLossMildLocalGroupBox" << "OutputWidget:linkLossMild";
    QTest::newRow("link loss high") << 24 << "linkLossHighLocalGroupBox" << "OutputWidget:linkLossHigh";
    QTest::newRow("battery 40") << 26 << "batteryBelow40GroupBox" << "OutputWidget:batteryLevel40";
    QTest::newRow("battery 20") << 26 << "batteryBelow20GroupBox" << "OutputWidget:batteryLevel20";
}

void tst_WizardPageTable::groupBoxCopies()
{
    QFETCH(int, id);
    QFETCH(QString, box);
    QFETCH(QString, content);

    // The copy is looked up by name on the wizard page, and the source by the same name under the
    // bench's page. toLatin1 supplies the const char * that copyOn takes.
    const auto *copy = copyOn<QGroupBox>(bench->wizard, id, box.toLatin1().constData());
    const auto *source = bench->page->findChild<QGroupBox *>(box);
    QVERIFY(copy && source);
    QCOMPARE(copy->title(), source->title());
    QCOMPARE(copy->font(), source->font());
    // The copy must be laid out vertically, with its single item's widget matching the expected
    // word.
    QVERIFY(qobject_cast<QVBoxLayout *>(copy->layout()));
    QCOMPARE(spanWords(copy->layout()), QStringList{content});
}

void tst_WizardPageTable::builderPages()
{
    QenB9Wizard *wizard = bench->wizard;

    const auto *browser = wizard->page(13)->findChild<QTextBrowser *>();
    QVERIFY(browser);
    QCOMPARE(browser->source(), QUrl("qrc:/doc/outputPatternsWizard.html"));
    // findChild returns the first matching descendant, so the pixmap check treats the first QLabel
    // under page 13 as the picture.
    QCOMPARE(browser->minimumHeight(), 250);
    QVERIFY(browser->toPlainText().contains("output pattern"));
    const auto *picture = wizard->page(13)->findChild<QLabel *>();
    QVERIFY(picture);
    QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());

    // The pattern page's content holds one vertical layout whose only item is the
    // OutputPaternsWizardPage, with no form rows around it.
    const QLayout *patterns = contentOf(wizard->page(14))->layout();
    QVERIFY(qobject_cast<const QVBoxLayout *>(patterns));
    QCOMPARE(patterns->count(), 1);
    QVERIFY(qobject_cast<OutputPaternsWizardPage *>(patterns->itemAt(0)->widget()));

    // Pages 16 and 17 each have a single form row, holding their InputPatterns widget and no help.
    QCOMPARE(rowWords(formOf(wizard->page(16))), QStringList{"InputPatterns:input1"});
    QCOMPARE(rowWords(formOf(wizard->page(17))), QStringList{"InputPatterns:input2"});
}

void tst_WizardPageTable::uploadPages()
{
    QenB9Wizard *wizard = bench->wizard;

    // Page 2: in the page's own placeholder, three of them at their size.
    auto *uploaded = qobject_cast<ConfigUploadedWizardPage *>(wizard->page(2));
    QVERIFY(uploaded);
    const QWidget *placeholder = uploaded->findChild<QWidget *>("configUploaded");
    QVERIFY(placeholder);
    QCOMPARE(rowWords(formOf(placeholder)), uploadWidgets);
    // On page 2 these three copies use Maximum both ways, so they stay at their size hint inside
    // the placeholder instead of stretching.
    for (const char *name : {"uploadConfiguration", "comPortListing", "pushButton"}) {
        const auto *copy = placeholder->findChild<QWidget *>(name);
        QCOMPARE(copy->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(copy->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    }

    // Page 32: the same five, as plain rows.
    QCOMPARE(rowWords(formOf(wizard->page(32))), uploadWidgets);
    // On page 32 the same button's horizontal policy is Minimum, unlike page 2's Maximum.
    QCOMPARE(copyOn<QWidget>(wizard, 32, "uploadConfiguration")->sizePolicy().horizontalPolicy(),
             QSizePolicy::Minimum);

    // Page 33, with the two empty labels as spacing.
    QCOMPARE(rowWords(formOf(wizard->page(33))),
             (QStringList{"OptionsSelector:memoryType", "QLabel:uploadPageProductionHeaderLabel",
                          "QPushButton:storeConfiguration", "QLabel:spaceForAir1",
                          "QLabel:getSourceCodeProductionHeaderLabel", "QPushButton:copyProductionTool",
                          "QLabel:spaceForAir2", "QLabel:demonstrateProductionHeaderLabel",
                          "QPushButton:uploadProdutionTool"}));
    // The spacing labels must be empty and word-wrapped; only spaceForAir1 is checked.
    QVERIFY(copyOn<QLabel>(wizard, 33, "spaceForAir1")->text().isEmpty());
    QVERIFY(copyOn<QLabel>(wizard, 33, "spaceForAir1")->wordWrap());
}

void tst_WizardPageTable::withoutConfigurationPage()
{
    // The parent is a plain widget, so pages 8 to 12 get their titles but no rows, having nothing
    // to copy.
    QWidget other;
    // The wizard is declared after its parent, so it is destroyed first. In the reverse order the
    // parent would delete it as a child before its own stack destruction.
    QenB9Wizard wizard(&other);
    for (int id = 8; id <= 12; ++id) {
        QFormLayout *form = formOf(wizard.page(id));
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 0);
        QVERIFY(!wizard.page(id)->title().isEmpty());
    }
    // Page 25 keeps its two entries of its own.
    QCOMPARE(rowWords(formOf(wizard.page(25))),
             helpOnly("batteryVoltageText", false) + QStringList{captioned("QLabel", "bateryVoltages")});
    // Ids 0 to 33 still exist without a configuration page, the same 34 as with one.
    QCOMPARE(wizard.pageIds().size(), 34);
}

// QTEST_MAIN builds the application object and runs each private slot in declaration order.
QTEST_MAIN(tst_WizardPageTable)
#include "tst_wizardpagetable.moc"
