// Draws the pictures of the programming plug-in's help pages: the plug-in's
// own pages on an emulated QenM5 motherboard with a QenL3 module, rendered
// offscreen into PNG files. Run through scripts/help-screenshots.
//
//     program_helpshots OUTPUT_FOLDER
//
// Writes board.png, programming.png, more.png, qen_isp.png and
// nvdataedit.png into OUTPUT_FOLDER; exits 1 when a picture cannot be made.
#include "picturetaker.h"
#include "programfixture.h"

#include "boardwidget.h"
#include "hexedit.h"
#include "programmingwidget.h"

#include "usbemulator.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// The width of the shell's page area in a 1024 x 768 window; pages that
// ask for less get what they ask for.
constexpr int PageWidth = 760;

using picturetaker::err;

// The bytes of the example files.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + seed * 13) & 0xFF));
    return bytes;
}

// Lays the widget out at the width it asks for (at most the page width, or
// `width`) and its own height (or `height`) and saves it.
bool save(QWidget *widget, const QDir &folder, const QString &name, int height = 0, int width = 0)
{
    widget->adjustSize();
    const QSize hint = widget->sizeHint();
    widget->resize(width > 0 ? width : qMin(PageWidth, qMax(hint.width(), widget->minimumSizeHint().width())),
                   height > 0 ? height : qMax(200, hint.height()));
    widget->show();
    QCoreApplication::processEvents();
    return picturetaker::save(widget->grab().toImage(), folder, name);
}

void enterFile(ProgrammingWidget &page, const char *edit, const QString &fileName)
{
    auto *line = page.findChild<QLineEdit *>(QLatin1String(edit));
    line->setText(fileName);
    emit line->editingFinished();
}

std::unique_ptr<ProgrammingWidget> openPage(int boardId, quint8 target)
{
    auto page = std::make_unique<ProgrammingWidget>(boardId);
    page->setBoard(boardId);
    page->boardUpdate();
    page->setTarget(target);
    return page;
}

int takePictures(const QDir &output)
{
    if (!usbemu::isEmulator()) {
        err() << "The emulated USB bus is not loaded.\n";
        return 1;
    }
    // The files the pages show lie in the working folder, so their names
    // appear without a path.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    using programfixture::writeHexFile;
    if (!writeHexFile(QStringLiteral("firmware.hex"), {{0x0000, pattern(0x800, 1)}})
            || !writeHexFile(QStringLiteral("bootloader.hex"), {{0x3800, pattern(0x200, 2)}})
            || !writeHexFile(QStringLiteral("nvdata.hex"), {{0x4400, pattern(0x60, 3)}})) {
        err() << "Could not write the example files.\n";
        return 1;
    }

    programfixture::BoardBench bench;
    if (!bench.plugIn()) {
        err() << "The emulated motherboard was not found.\n";
        return 1;
    }
    bool written = true;
    {
        programfixture::ModalWatcher watcher;
        BoardWidget board;
        board.setBoard(bench.boardId);
        board.boardUpdate();
        written &= save(&board, output, QStringLiteral("board.png"), 110, 520);
    }
    {
        programfixture::ModalWatcher watcher;
        auto page = openPage(bench.boardId, QenM5Ctrl::FlashTargetModule);
        enterFile(*page, "flashFile1", QStringLiteral("firmware.hex"));
        enterFile(*page, "nvFile", QStringLiteral("nvdata.hex"));
        enterFile(*page, "flashFile2", QStringLiteral("bootloader.hex"));
        written &= save(page.get(), output, QStringLiteral("programming.png"));
        page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        written &= save(page.get(), output, QStringLiteral("more.png"));
    }
    {
        programfixture::ModalWatcher watcher;
        auto page = openPage(bench.boardId, QenM5Ctrl::FlashTargetISP);
        enterFile(*page, "flashFile1", QStringLiteral("firmware.hex"));
        written &= save(page.get(), output, QStringLiteral("qen_isp.png"));
    }
    {
        programfixture::ModalWatcher watcher;
        HexEdit editor;
        editor.setStartAddress(0x4400);
        editor.setSize(0x100);
        QFile file(QStringLiteral("nvdata.hex"));
        editor.load(file);
        // Wide enough for all sixteen columns of a row.
        written &= save(&editor, output, QStringLiteral("nvdataedit.png"), 330, 880);
    }
    bench.unplug();
    QDir::setCurrent(output.path());
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return picturetaker::run(argc, argv, [](const QDir &output) {
        const int result = takePictures(output);
        programfixture::stopManager();
        return result;
    });
}
