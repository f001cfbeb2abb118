// Help texts cut by id from the help pages of the process.
#include <qenb9wizard.h>
#include <testhelppages.h>

#include <QFile>
#include <QTest>

namespace {

QString pageText(const QString &page)
{
    QFile file(":/doc/" + page);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_HelpSnippet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wizardKeys_data();
    void wizardKeys();
    void textIsTrimmedAndKeepsMarkup();
    void idInAnyCase();
    void elementForm_data();
    void elementForm();
    void everyCallReadsThePagesAgain();
    void unreadablePage();
};

void tst_HelpSnippet::initTestCase()
{
    // The shell's and the other plug-ins' pages are there too.
    QVERIFY(QFile::exists(":/doc/index.html"));
    QVERIFY(QFile::exists(":/doc/board.html"));
    QVERIFY(QFile::exists(":/doc/frontend.html"));
    // A known id has to give text from the plug-in's pages alone, before any test pages are added;
    // otherwise the later rows would fail for a missing page rather than for the behaviour they
    // check.
    QVERIFY(!QenB9Wizard::helpSnippet("localName").isEmpty());
}

void tst_HelpSnippet::wizardKeys_data()
{
    // Every key of the wizard's page table, every container and data widget
    // it expands, the names its builders copy, and the input editor's ids,
    // with the help page that holds its text; no page for the keys that must
    // have none, since a text adds a row to the wizard's page.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("page");

    // Each pair is a page and the keys whose text must be found on it; the row name is the key, so
    // a failing row names the key and the message names the page.
    const QList<QPair<QString, QStringList>> withText{
        {"device.html",
         {"localName", "deviceApperance", "deviceManufacturerName", "deviceModelNumber", "deviceSoftwareRevision",
          "connectedConnectionIntervalMax", "connectedConnectionIntervalMin", "connectedSlaveLatency",
          "connectedConnectionTimeout", "resetLevels", "voltageLogLow", "toMute", "muteOutputPattern",
          "securityRequest", "txPower"}},
        {"inputs.html", {"inputTimings", "polarityHelpText", "feedBackHelpText"}},
        {"stateMachineWizard.html",
         {"toSleepInput", "toBondingInput", "toConnectingInput", "bondingOutputSelection",
          "connectingOutputSelection", "connectedOutputSelection", "bondingFastAdvertisement",
          "connectingFastAdvertisement", "connectingSlowAdvertisement", "connectingFastAdvertisementTimeout"}},
        {"profilesSlave.html", {"immediateAlertLocal", "linkLossText", "batteryVoltageText", "batteryOutputsTexts"}},
        {"profilesMaster.html", {"remoteImmdeiateAlertText", "alertNotificationText"}},
    };
    for (const auto &page : withText) {
        for (const QString &key : page.second)
            QTest::newRow(qPrintable(key)) << key << page.first;
    }

    // These rows get an empty page column, which makes wizardKeys require an empty result for
    // them.
    const QStringList withoutText{
        // containers and the data widgets inside them
        "groupBoxIdentification", "groupBoxPpcp", "groupBoxResetLevels", "groupBoxMisc", "groupBoxTxPower",
        "batteryConfig", "deviceInfo", "connectedParameters", "miscSettings", "txPowerSettings",
        // form-page entries
        "ppcpWarningLabel", "resetPin1", "resetPin2", "resetPin3", "resetPWM", "highDriveWarningLabel",
        "timingGraph", "shortTime", "mediumTime", "input1", "input2", "alertLevelOffLocalGroupBox",
        "alertLevelMildLocalGroupBox", "alertLevelHighLocalGroupBox", "linkLossMildLocalGroupBox",
        "linkLossHighLocalGroupBox", "bateryVoltages", "battery80Percent", "battery60Percent", "battery40Percent",
        "battery20Percent", "bateryOutputs", "batteryBelow40GroupBox", "batteryBelow20GroupBox",
        "immediateAlertOff", "immediateAlertMild", "immediateAlertHigh", "alterNotification0",
        "alterNotification1", "alterNotification2", "alterNotification3",
        // copied by the builders of the upload pages
        "uploadPageHeaderLabel", "uploadConfiguration", "comPortListing", "pushButton", "memoryType",
        "uploadPageProductionHeaderLabel", "storeConfiguration", "getSourceCodeProductionHeaderLabel",
        "copyProductionTool", "demonstrateProductionHeaderLabel", "uploadProdutionTool", "spaceForAir1",
        "spaceForAir2"};
    for (const QString &key : withoutText)
        QTest::newRow(qPrintable(key)) << key << QString();
}

void tst_HelpSnippet::wizardKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, page);

    const QString text = QenB9Wizard::helpSnippet(key);
    // An empty page column means the key must have no text at all, compared against an empty
    // QString.
    if (page.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    QVERIFY(!text.isEmpty());
    const QString html = pageText(page);
    // The id must stand on a span or div in exactly this form, with double quotes and no other
    // attribute; elementForm shows that an extra attribute stops the element from being found.
    QVERIFY2(html.contains(QString("<span id=\"%1\">").arg(key)) || html.contains(QString("<div id=\"%1\">").arg(key)),
             qPrintable(page));
    // The snippet must appear character for character in the page as stored, so it comes back with
    // its markup, not as rendered text.
    QVERIFY(html.contains(text));
}

// Inline markup such as <b> is kept; comparing with trimmed() proves no white space or line break
// is left at either end.
void tst_HelpSnippet::textIsTrimmedAndKeepsMarkup()
{
    const QString text = QenB9Wizard::helpSnippet("resetLevels");
    QVERIFY(text.startsWith("The level each output takes"));
    QCOMPARE(text, text.trimmed());
    QVERIFY(text.contains("<b>Vss</b>"));
    QVERIFY(QenB9Wizard::helpSnippet("inputTimings").contains("<b>t1</b>"));
}

// The id matches in any letter case, while an unknown id gives an empty string rather than the
// failure text seen in unreadablePage.
void tst_HelpSnippet::idInAnyCase()
{
    QCOMPARE(QenB9Wizard::helpSnippet("LOCALNAME"), QenB9Wizard::helpSnippet("localName"));
    QCOMPARE(QenB9Wizard::helpSnippet("nosuchid"), QString());
}

void tst_HelpSnippet::elementForm_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");

    // Each expected text is what the pages of QENB9_TEST_HELP_TESTHELP give for the id; an empty
    // text means the id is not matched.
    QTest::newRow("another attribute besides id") << "withClass" << QString();
    QTest::newRow("div, white space trimmed") << "divHelp" << "A help text in a <b>div</b>.";
    QTest::newRow("tag names in capitals") << "upperCaseTag" << "Tag names in any case.";
    // The text ends at the first closing tag, even when that tag closes a nested span, so the
    // outer span's remaining text is lost.
    QTest::newRow("nested span cuts the text") << "nestedHelp" << "Outer text <span>inner";
    // Pages are searched in name order, and the first page holding the id wins.
    QTest::newRow("first page in name order") << "twiceHelp" << "From the first page.";
    // a_testhelp.html comes before the plug-in's inputs.html.
    QTest::newRow("earlier page wins") << "polarityHelpText" << "Polarity, as the test pages tell it.";
}

void tst_HelpSnippet::elementForm()
{
    QFETCH(QString, id);
    QFETCH(QString, text);

    // The test pages are registered for this row only and are unregistered when the object goes
    // out of scope at the end of the function.
    TestHelpPages pages(QENB9_TEST_HELP_TESTHELP, TestHelpPages::BesidePluginPages);
    QVERIFY(pages.isRegistered());
    QCOMPARE(QenB9Wizard::helpSnippet(id), text);
}

void tst_HelpSnippet::everyCallReadsThePagesAgain()
{
    const QString polarity = QenB9Wizard::helpSnippet("polarityHelpText");
    // Without the test pages, an id that only they hold gives no text.
    QCOMPARE(QenB9Wizard::helpSnippet("twiceHelp"), QString());
    {
        TestHelpPages pages(QENB9_TEST_HELP_TESTHELP, TestHelpPages::BesidePluginPages);
        QCOMPARE(QenB9Wizard::helpSnippet("twiceHelp"), QString("From the first page."));
    }
    // Once the pages are unregistered the id is gone again, so results are not cached between
    // calls.
    QCOMPARE(QenB9Wizard::helpSnippet("twiceHelp"), QString());
    // The plug-in's own polarity text returns after the test page that overrode it has left.
    QCOMPARE(QenB9Wizard::helpSnippet("polarityHelpText"), polarity);
}

void tst_HelpSnippet::unreadablePage()
{
    // The first file's compressed bytes are overwritten, so the page is still listed but cannot be
    // decompressed.
    TestHelpPages pages(QENB9_TEST_HELP_UNREADABLE, TestHelpPages::BesidePluginPages, TestHelpPages::spoilFirstFile);
    QVERIFY(pages.isRegistered());
    // Qt notes each failed opening of the page.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, "QResource: error decompressing zlib content (-3)");
    // The three expected warnings match the open below and the two lookups that reach the spoiled
    // page; the localName lookup finds its id on an earlier page.
    QVERIFY(QFile::exists(":/doc/zz_unreadable.html"));
    QVERIFY(!QFile(":/doc/zz_unreadable.html").open(QIODevice::ReadOnly));

    // The search stops at the page it cannot read: ids of pages before it
    // are still found, anything else is the failure text.
    QVERIFY(QenB9Wizard::helpSnippet("localName").startsWith("The name of the device"));
    QCOMPARE(QenB9Wizard::helpSnippet("unreadableHelp"), QString("Could not read file"));
    // shortTime has no text on any page, yet it gives the failure text rather than an empty
    // string, because the search hits the spoiled page before it runs out of pages.
    QCOMPARE(QenB9Wizard::helpSnippet("shortTime"), QString("Could not read file"));
}

QTEST_MAIN(tst_HelpSnippet)
#include "tst_helpsnippet.moc"
