#include "profileview.h"

#include "attributeservermodel.h"
#include "itemadapter.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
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
    expandToDepth(3);
}

void ProfileView::disableMoreAutoResizing()
{
    m_autoResize = false;
    disconnect(header(), &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
}

void ProfileView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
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
    disconnect(sections, &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
    const int rest = (width() - pipeColumnWidth - airColumnWidth) / 2;
    sections->resizeSection(0, pipeColumnWidth);
    sections->resizeSection(1, rest);
    sections->resizeSection(2, airColumnWidth);
    sections->resizeSection(3, rest);
    QTreeView::resizeEvent(event);
    connect(sections, &QHeaderView::sectionResized, this, &ProfileView::disableMoreAutoResizing);
}

void ProfileView::showEvent(QShowEvent *event)
{
    QHeaderView *sections = header();
    for (int section = 0; section < 4 && section < sections->count(); ++section)
        sections->setSectionResizeMode(section, QHeaderView::Interactive);
    QTreeView::showEvent(event);
}

void ProfileView::dragMoveEvent(QDragMoveEvent *event)
{
    AttributeServerModel *profile = profileModel();
    if (profile && profile->canDropOnRoot(event->mimeData(), columnAt(event->pos().x())))
        event->accept();
    else
        event->ignore();
}

void ProfileView::dropEvent(QDropEvent *event)
{
    if (AttributeServerModel *profile = profileModel()) {
        profile->dropOnRoot(event->mimeData(), columnAt(event->pos().x()));
        event->acceptProposedAction();
    }
}
