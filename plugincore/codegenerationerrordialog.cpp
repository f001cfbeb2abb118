#include "codegenerationerrordialog.h"

#include "ui_codegenerationerrordialog.h"

#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace {

const QChar zeroWidthSpace(0x200B);

// A word of the text that is wider than a line may break between any two
// of its characters (a zero-width space between them); other words wrap
// at their blanks as they are. Rich text is left as it is.
QString withBreakableWords(const QString &text, const QFont &font, int lineWidth)
{
    if (Qt::mightBeRichText(text))
        return text;
    const QFontMetrics metrics(font);
    QString result;
    result.reserve(text.size());
    int start = 0;
    while (start < text.size()) {
        int end = start;
        const bool blank = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == blank)
            ++end;
        const QString run = text.mid(start, end - start);
        if (blank || metrics.horizontalAdvance(run) <= lineWidth) {
            result += run;
        } else {
            // Between characters as the user sees them, never inside one.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            int from = 0;
            for (int to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
                if (from > 0)
                    result += zeroWidthSpace;
                result += run.mid(from, to - from);
                from = to;
            }
        }
        start = end;
    }
    return result;
}

} // namespace

CodeGenerationErrorDialog::CodeGenerationErrorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CodeGenerationErrorDialog)
{
    ui->setupUi(this);
    const QMargins margins = layout()->contentsMargins();
    m_lineWidth = width() - margins.left() - margins.right();
}

CodeGenerationErrorDialog::~CodeGenerationErrorDialog()
{
    delete ui;
}

void CodeGenerationErrorDialog::setVisible(bool visible)
{
    // The form's height may be too small for the wrapped texts: the dialog
    // opens as tall as they need at its width, as far as the screen's
    // available height (less a title bar) allows. Placing it on the screen
    // is left to the dialog.
    if (visible && !isVisible() && layout() && layout()->hasHeightForWidth()) {
        ensurePolished();
        layout()->activate();
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height()) {
            const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
            const int available = screen()->availableGeometry().height() - titleBar;
            resize(width(), qMax(height(), qMin(needed, available)));
        }
    }
    QDialog::setVisible(visible);
}

void CodeGenerationErrorDialog::setText(const QString &text)
{
    ui->text->setText(withBreakableWords(text, ui->text->font(), m_lineWidth));
}

void CodeGenerationErrorDialog::setInformativeText(const QString &text)
{
    ui->informative->setText(withBreakableWords(text, ui->informative->font(), m_lineWidth));
}

void CodeGenerationErrorDialog::setDetailedText(const QString &text)
{
    ui->log->setPlainText(text);
}
