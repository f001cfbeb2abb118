// The programming page's NV data editor as "Edit NV data..." opens it, with
// the size and place it opens with: every control at least at its minimum
// size, every text whole, the sixteen bytes of a row in view without
// scrolling sideways, the box that refuses a typed value whole too, and, on
// an X server's screen of 1366 x 768 or 1024 x 768, the window, its minimum
// size and every button on the screen. Each button of a dialog's button box
// ends the dialog when clicked, or a message says why not.
#include "programfixture.h"
#include "programpage.h"

#include "buttonboxcheck.h"

#include "hexedit.h"
#include "layoutcheck.h"
#include "programmingwidget.h"

#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

using programfixture::BoardBench;

class tst_ProgramDialogLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nvDataEditorLaysOutWhole();

private:
    BoardBench bench;
    QTemporaryDir dir;
};

namespace {

QStringList faultsOf(QDialog *dialog)
{
    layoutcheck::settle();
    QStringList faults = layoutFaultsOfEveryTab(dialog);
    if (layoutcheck::onUsersScreen())
        faults << screenFitFaults(dialog);
    for (QString &fault : faults)
        fault.prepend(QStringLiteral("\"%1\": ").arg(dialog->windowTitle()));
    return faults;
}

} // namespace

void tst_ProgramDialogLayout::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(dir.isValid());
    QVERIFY(bench.plugIn());
}

void tst_ProgramDialogLayout::cleanupTestCase()
{
    bench.unplug();
    programfixture::stopManager();
}

void tst_ProgramDialogLayout::nvDataEditorLaysOutWhole()
{
    // The page of the QenL3 in the module socket, at the main window's size,
    // with an NV data file of its region.
    const QString nvFile = dir.filePath(QStringLiteral("nvdata.hex"));
    QVERIFY(programfixture::writeHexFile(nvFile, {{0x4400, QByteArray("\x01\x02\x03", 3)}}));
    const std::unique_ptr<ProgrammingWidget> page = programfixture::openPage(bench.boardId, 0);
    page->resize(QSize(1024, 768).boundedTo(page->screen()->availableGeometry().size()));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    programfixture::enterFile(*page, "nvFile", nvFile);

    DialogCatcher catcher;
    QStringList faults;
    int hiddenColumns = -1;
    ButtonBoxCheck buttons;
    catcher.onDialog = [&](QDialog *dialog) {
        faults << faultsOf(dialog);
        if (auto *editor = qobject_cast<HexEdit *>(dialog)) {
            // The editor is left through its own window, with no button
            // box to check.
            if (!ButtonBoxCheck::endingButtons(editor).isEmpty())
                faults << QStringLiteral("HexEdit has a button box: click its buttons as the other dialogs'");
            auto *table = editor->findChild<QTableWidget *>();
            hiddenColumns = table->horizontalScrollBar()->maximum();
            // A typed value that is no byte is refused with a box; the
            // editor is closed once the box is.
            QTimer::singleShot(0, table, [table] { table->item(0, 0)->setText(QStringLiteral("g1")); });
            return;
        }
        if (!buttons.take(dialog))
            dialog->reject();
        if (auto *editor = qobject_cast<HexEdit *>(dialog->parentWidget()))
            QMetaObject::invokeMethod(editor, &QDialog::reject, Qt::QueuedConnection);
    };
    auto *edit = page->findChild<QPushButton *>(QStringLiteral("editNVdata"));
    QVERIFY(edit);
    edit->click();

    QCOMPARE(catcher.dialogs.size(), 2);
    QCOMPARE(catcher.dialogs.at(0).title, QStringLiteral("HexEditor [*]"));
    QCOMPARE(catcher.dialogs.at(1).title, QStringLiteral("Illeagal value"));
    QVERIFY2(hiddenColumns == 0, qPrintable(QStringLiteral("%1 pixels of the byte columns out of view")
                                                .arg(hiddenColumns)));
    // A dialog of ours with a button box would need the editor opened again
    // for each of its buttons; there is none.
    QVERIFY2(!buttons.nextRun(), qPrintable(buttons.clicked.join(QStringLiteral(", "))));
    faults << buttons.faults;
    QVERIFY2(faults.isEmpty(), faultReport(faults));
}

QTEST_MAIN(tst_ProgramDialogLayout)
#include "tst_programdialoglayout.moc"
