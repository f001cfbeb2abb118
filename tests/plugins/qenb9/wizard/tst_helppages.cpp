// The qenb9 help pages: reached through the shared help loader by the
// addresses of the plug-in's help tree and of the pages' own links, and none
// of them shadowed by a page of another deliverable.
#include <pluginhelpers.h>
#include <qenb9helppages.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList sourcePages()
{
    return QDir(QENB9_HELP_SOURCES).entryList({"*.html"}, QDir::Files, QDir::Name);
}

} // namespace

class tst_HelpPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpAddresses_data();
    void helpAddresses();
    void linksReachPages();
    void noPageIsShadowed();
};

void tst_HelpPages::initTestCase()
{
    registerQenB9HelpPages();
    QVERIFY(QFile::exists(":/doc/index.html")); // the shell's
    QVERIFY(QFile::exists(":/doc/board.html")); // the programming plug-in's
    QVERIFY(QFile::exists(":/doc/frontend.html")); // the front-end test plug-in's
    QVERIFY(!sourcePages().isEmpty());
    QVERIFY(!sourcePages().contains("index.html"));
}

void tst_HelpPages::helpAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");

    // The plug-in's help tree.
    QTest::newRow("top") << "qenb9/doc/qenb9.html" << "QenB9 configuration";
    QTest::newRow("device") << "qenb9/doc/device.html" << "Device setup";
    QTest::newRow("inputs") << "qenb9/doc/inputs.html" << "Input";
    QTest::newRow("output patterns") << "qenb9/doc/outputPatterns.html" << "Output patterns";
    QTest::newRow("state machine") << "qenb9/doc/statemachine.html" << "State machine";
    QTest::newRow("profiles on slave") << "qenb9/doc/profilesSlave.html" << "Profiles on slave";
    QTest::newRow("profiles on master") << "qenb9/doc/profilesMaster.html" << "Profiles on master";
    QTest::newRow("upload") << "qenb9/doc/uploadconfiguration.html" << "Upload configuration";
    QTest::newRow("current") << "qenb9/doc/current_consumption_B9.html" << "Current consumption";
    QTest::newRow("production tool") << "qenb9/doc/prodTool.html"
                                     << "Command line tool for configuration in production";
    // The page's help per tab names its pages without ".html".
    QTest::newRow("tab help") << "qenb9/doc/current_consumption_B9" << "Current consumption";
}

void tst_HelpPages::helpAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, title);

    const QVariant page = loadHelpResource("qenb9", QUrl(address));
    QVERIFY(page.isValid());
    const QString html = QString::fromUtf8(page.toByteArray());
    QVERIFY(html.contains(QString("<title>%1</title>").arg(title)));
    QVERIFY(html.contains("href=\"general/css/quillon.css\""));
}

void tst_HelpPages::linksReachPages()
{
    const QRegularExpression link("href=\"(qenb9/[^\"]+)\"");
    int links = 0;
    for (const QString &name : sourcePages()) {
        const QString html = QString::fromUtf8(bytesOf(":/doc/" + name));
        for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
            const QString address = it.next().captured(1);
            QVERIFY2(loadHelpResource("qenb9", QUrl(address)).isValid(), qPrintable(name + ": " + address));
        }
    }
    QVERIFY(links > 0);
}

void tst_HelpPages::noPageIsShadowed()
{
    // What the process reads under each of our names is our page.
    for (const QString &name : sourcePages())
        QVERIFY2(bytesOf(":/doc/" + name) == bytesOf(QString(QENB9_HELP_SOURCES) + "/" + name), qPrintable(name));
    QCOMPARE(bytesOf(":/doc/quillon.css"), bytesOf(SHELL_STYLE_SHEET));
}

QTEST_MAIN(tst_HelpPages)
#include "tst_helppages.moc"
