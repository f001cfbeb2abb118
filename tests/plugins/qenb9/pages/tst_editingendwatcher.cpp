// The end of a line edit's editing, reported whatever the text, and ended on
// the line edit's behalf by an editor that stands in for it.
#include "editingendwatcher.h"
#include "hexdigitsvalidator.h"
#include "lineedittyping.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a line edit that takes four hexadecimal digits (fewer are
// completed with leading zeros) and a second one to move the focus to; what
// the watcher and the line edit report, in order, with the text at the time.
struct Bench
{
    Bench()
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        edit->setValidator(new HexDigitsValidator(4, edit));
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        watcher = EditingEndWatcher::of(edit);
        const auto report = [this](const char *what) {
            return [this, what] { reports << QString::fromLatin1(what) + QLatin1Char(' ') + edit->text(); };
        };
        QObject::connect(watcher, &EditingEndWatcher::ending, &window, report("ending"));
        QObject::connect(watcher, &EditingEndWatcher::ended, &window, report("ended"));
        QObject::connect(edit, &QLineEdit::editingFinished, &window, report("finished"));
    }

    QStringList reports;
    QWidget window;
    QLineEdit *edit = nullptr;
    QLineEdit *next = nullptr;
    EditingEndWatcher *watcher = nullptr;
};

} // namespace

class tst_EditingEndWatcher : public QObject
{
    Q_OBJECT

private slots:
    void reportsEveryEnd_data();
    void reportsEveryEnd();
    void standsInForTheLineEdit_data();
    void standsInForTheLineEdit();
    void lineEditGoingAwayReportsNothing();
};

void tst_EditingEndWatcher::reportsEveryEnd_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focusOut"); // else Return
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("acceptable, Return") << "12ab" << false
                                        << QStringList{"ending 12ab", "ended 12ab", "finished 12ab"};
    // The line edit completes the text after the watcher has reported.
    QTest::newRow("completed, focus out") << "12" << true << QStringList{"ending 12", "ended 12", "finished 0012"};
    // QLineEdit itself says nothing of these ends.
    QTest::newRow("refused, Return") << "" << false << QStringList{"ending ", "ended "};
    QTest::newRow("refused, focus out") << "" << true << QStringList{"ending ", "ended "};
}

void tst_EditingEndWatcher::reportsEveryEnd()
{
    QFETCH(QString, typed);
    QFETCH(bool, focusOut);
    QFETCH(QStringList, reports);

    Bench bench;
    QVERIFY(focusInItsWindow(bench.edit));
    QVERIFY(retype(bench.edit, typed, focusOut ? bench.next : nullptr));
    QCOMPARE(bench.reports, reports);
    // One watcher per line edit, however often it is asked for.
    QCOMPARE(EditingEndWatcher::of(bench.edit), bench.watcher);
    QCOMPARE(bench.edit->findChildren<EditingEndWatcher *>().size(), 1);
}

void tst_EditingEndWatcher::standsInForTheLineEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holder"); // puts FFFF back when the text is refused
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("acceptable") << "12ab" << false << QStringList{"ending 12ab", "finished 12ab", "ended 12ab"};
    QTest::newRow("completed") << "12" << false << QStringList{"ending 12", "finished 0012", "ended 0012"};
    QTest::newRow("refused") << "" << false << QStringList{"ending ", "ended "};
    QTest::newRow("refused, held value back") << "" << true << QStringList{"ending ", "finished FFFF", "ended FFFF"};
}

void tst_EditingEndWatcher::standsInForTheLineEdit()
{
    QFETCH(QString, text);
    QFETCH(bool, holder);
    QFETCH(QStringList, reports);

    Bench bench;
    bench.edit->setText(text);
    if (holder) {
        QObject::connect(bench.watcher, &EditingEndWatcher::ending, bench.edit, [&bench] {
            if (!bench.edit->hasAcceptableInput())
                bench.edit->setText(QStringLiteral("FFFF"));
        });
    }
    bench.watcher->endEditing();
    QCOMPARE(bench.reports, reports);
}

void tst_EditingEndWatcher::lineEditGoingAwayReportsNothing()
{
    // Whoever listens would otherwise work on a line edit half gone.
    Bench bench;
    QVERIFY(focusInItsWindow(bench.edit));
    QTest::keyClicks(bench.edit, "1");
    delete bench.edit;
    QVERIFY(bench.reports.isEmpty());
}

QTEST_MAIN(tst_EditingEndWatcher)
#include "tst_editingendwatcher.moc"
