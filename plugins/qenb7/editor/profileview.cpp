/*
 * Draws the profile tree. Each row's pipe numbers are painted into the branch area. The four
 * header sections are fitted to the view on every resize until the user drags one of them. Drags
 * over the tree are accepted or refused by asking the AttributeServerModel about the column under
 * the cursor, and drops always go to the model's root.
 */
#include "profileview.h"

#include "attributeservermodel.h"
#include "itemadapter.h"
#include "pipe.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

ProfileView::ProfileView(QWidget *parent)
    : QTreeView(parent)
{
    setAlternatingRowColors(true);
    header()->setSectionsMovable(false);
    setItemsExpandable(true);
}

AttributeServerModel *ProfileView::profileModel() const
{
    return qobject_cast<AttributeServerModel *>(model());
}

void ProfileView::modelReset()
{
    // Opens every row down to depth 3, so after a reset the nested rows are visible without any
    // clicks.
    expandToDepth(3);
}

void ProfileView::disableMoreAutoResizing()
{
    m_autoResize = false;
    // Nothing turns the automatic layout back on, because resizeEvent returns early and never
    // reconnects once m_autoResize is false.
    disconnect(header(), &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
}

void ProfileView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The base branch painting is replaced entirely, so no expand indicators are drawn, and only
    // rows whose model returns a PipeNumbersRole value get any text.
    const QVariant numbers = model()->data(index, ItemAdapter::PipeNumbersRole);
    if (numbers.isValid())
        painter->drawText(QRectF(rect), numbers.toString(), QTextOption());
}

void ProfileView::resizeEvent(QResizeEvent *event)
{
    if (!m_autoResize) {
        QTreeView::resizeEvent(event);
        return;
    }
    QHeaderView *sections = header();
    // Disconnected while the sections are set here; otherwise these resizes made by the code would
    // fire disableMoreAutoResizing and end the automatic layout at once.
    disconnect(sections, &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
    const int pipeWidth = pipeSectionWidth();
    const int airWidth = airSectionWidth();
    // For example, a view 1000 pixels wide with sections of 125 and 150 leaves 725, so sections 1
    // and 3 get 362 each; integer division drops the odd pixel.
    const int rest = (width() - pipeWidth - airWidth) / 2;
    sections->resizeSection(0, pipeWidth);
    sections->resizeSection(1, rest);
    sections->resizeSection(2, airWidth);
    sections->resizeSection(3, rest);
    QTreeView::resizeEvent(event);
    // Reconnected only after the base handler has run, so section resizes it causes are not taken
    // for the user's.
    connect(sections, &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
}

int ProfileView::pipeSectionWidth() const
{
    // The model keeps the room of "(mmm)" for the pipe number in front of a
    // type name (AttributeServerModel::textWidth).
    QStringList lines;
    for (const QString &name : Pipe::typeDisplayNames())
        lines << QStringLiteral("(mmm)") + name;
    // The fixed width is a floor: a longer type name can only widen the section.
    return qMax(int(pipeColumnWidth), widestText(lines));
}

int ProfileView::airSectionWidth() const
{
    // Measured as Pipe::directionText budgets it: its pattern, placeholder
    // included, and the whole name.
    QStringList lines;
    // The literal "%2 " is measured as written, not filled in.
    for (const QString &name : Pipe::propertyNames())
        lines << QStringLiteral("%2 ") + Pipe::arrowRight + name;
    return qMax(int(airColumnWidth), widestText(lines));
}

int ProfileView::widestText(const QStringList &lines) const
{
    // The model measures in the application's font.
    const QFontMetrics metrics(QApplication::font());
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The item's text margins on both sides.
    return widest + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

void ProfileView::showEvent(QShowEvent *event)
{
    QHeaderView *sections = header();
    // Also bounded by count(), since the header may have fewer than four sections when no model,
    // or a model with fewer columns, is set.
    for (int section = 0; section < 4 && section < sections->count(); ++section)
        sections->setSectionResizeMode(section, QHeaderView::Interactive);
    QTreeView::showEvent(event);
}

void ProfileView::dragMoveEvent(QDragMoveEvent *event)
{
    AttributeServerModel *profile = profileModel();
    // The column under the cursor's x position lets the model accept a drop on one column and
    // refuse it on another.
    if (profile && profile->canDropOnRoot(event->mimeData(), columnAt(event->pos().x())))
        event->accept();
    else
        event->ignore();
}

void ProfileView::dropEvent(QDropEvent *event)
{
    // Without a model the event is neither accepted nor ignored here; with one, every drop is
    // accepted after dropOnRoot, whatever it did.
    if (AttributeServerModel *profile = profileModel()) {
        profile->dropOnRoot(event->mimeData(), columnAt(event->pos().x()));
        event->acceptProposedAction();
    }
}
