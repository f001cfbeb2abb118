/*
 * Tests LogView against a log file in a fresh temporary folder. Constructing a view appends an
 * empty line and a 30-character time stamp. Each status, error or higher-level message is appended
 * as "<LEVEL>: text" and listed as plain text. Debug and negative levels go to neither the file
 * nor the list. init runs before each test so that m_fileName names a new file, and fileLines
 * reads that file back for comparison.
 */
#include "logview.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_LogView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startStampsTheFile();
    void messagesByLevel_data();
    void messagesByLevel();
    void twoStartsKeepEarlierContent();
    void multiLineMessageUnchanged();
    void unwritableFileStillLists();

private:
    QStringList fileLines() const;
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_fileName;
};

// Resetting the pointer deletes the previous test's folder and its log, so no test sees another's
// lines.
void tst_LogView::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_fileName = m_dir->filePath(QStringLiteral("log.txt"));
}

QStringList tst_LogView::fileLines() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A file ending in a newline leaves an empty last entry after the split, and an unreadable
    // file gives an empty list.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

void tst_LogView::startStampsTheFile()
{
    LogView view(m_fileName);
    const QStringList lines = fileLines();
    // An empty line, the stamp, and the empty rest after the last line end.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QString());
    const QString stamp = lines.at(1);
    // Thirty characters: 5 '=' signs, 19 for a date and time such as 2024-01-31T12:00:00, then 6
    // '=' signs.
    QCOMPARE(stamp.size(), 30);
    QVERIFY2(QRegularExpression(QStringLiteral("^={5}\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d={6}$"))
                 .match(stamp).hasMatch(), qPrintable(stamp));
    QCOMPARE(view.count(), 0);
}

void tst_LogView::messagesByLevel_data()
{
    QTest::addColumn<int>("level");
    // An empty fileLine marks the rows whose message must be dropped.
    QTest::addColumn<QString>("fileLine");   // empty: nothing written and nothing listed

    QTest::newRow("debug") << int(CorvoStudio::LogDebug) << QString();
    QTest::newRow("negative") << -1 << QString();
    QTest::newRow("status") << int(CorvoStudio::LogStatus) << QStringLiteral("STATUS: Board 3 is updated");
    QTest::newRow("error") << int(CorvoStudio::LogError) << QStringLiteral("ERROR: Board 3 is updated");
    // Level 3 has no name, so its line starts with an empty prefix before ": ".
    QTest::newRow("above error") << 3 << QStringLiteral(": Board 3 is updated");
}

void tst_LogView::messagesByLevel()
{
    QFETCH(int, level);
    QFETCH(QString, fileLine);

    LogView view(m_fileName);
    view.message(CorvoStudio::LogStatus, QStringLiteral("first"));
    view.message(CorvoStudio::LogLevel(level), QStringLiteral("Board 3 is updated"));

    const QStringList lines = fileLines();
    if (fileLine.isEmpty()) {
        // mid(2) skips the empty line and the stamp, and the dropped message leaves "first"
        // current at row 0.
        QCOMPARE(lines.mid(2), QStringList({QStringLiteral("STATUS: first"), QString()}));
        QCOMPARE(view.count(), 1);
        QCOMPARE(view.currentRow(), 0);
    } else {
        QCOMPARE(lines.mid(2), QStringList({QStringLiteral("STATUS: first"), fileLine, QString()}));
        QCOMPARE(view.count(), 2);
        // The list shows the text alone; the newest line is the current one.
        QCOMPARE(view.item(1)->text(), QStringLiteral("Board 3 is updated"));
        QCOMPARE(view.currentRow(), 1);
    }
}

void tst_LogView::twoStartsKeepEarlierContent()
{
    {
        LogView first(m_fileName);
        first.message(CorvoStudio::LogError, QStringLiteral("from the first run"));
    }
    {
        LogView second(m_fileName);
        second.message(CorvoStudio::LogStatus, QStringLiteral("from the second run"));
    }
    const QStringList lines = fileLines();
    // Each run adds an empty line, a stamp and one message, so 2 × 3 = 6 lines plus the empty rest
    // makes 7. A second view appends to the file rather than truncating it.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QString());
    QVERIFY(lines.at(1).startsWith(QStringLiteral("=====")));
    QCOMPARE(lines.at(2), QStringLiteral("ERROR: from the first run"));
    QCOMPARE(lines.at(3), QString());
    QVERIFY(lines.at(4).startsWith(QStringLiteral("=====")));
    QCOMPARE(lines.at(5), QStringLiteral("STATUS: from the second run"));
}

void tst_LogView::multiLineMessageUnchanged()
{
    LogView view(m_fileName);
    const QString text = QStringLiteral("line one\nline two");
    view.message(CorvoStudio::LogStatus, text);
    // Only the first line of the text gets the prefix, and the list item keeps the newline.
    QCOMPARE(fileLines().mid(2, 2), QStringList({QStringLiteral("STATUS: line one"), QStringLiteral("line two")}));
    QCOMPARE(view.item(0)->text(), text);
}

void tst_LogView::unwritableFileStillLists()
{
    // A folder in place of the file: it cannot be opened for writing.
    QVERIFY(QDir().mkpath(m_fileName));
    LogView view(m_fileName);
    view.message(CorvoStudio::LogError, QStringLiteral("still shown"));
    QCOMPARE(view.count(), 1);
    QCOMPARE(view.item(0)->text(), QStringLiteral("still shown"));
}

QTEST_MAIN(tst_LogView)
#include "tst_logview.moc"
