#include "profileview.h"

#include <QHeaderView>

ProfileView::ProfileView(QWidget *parent)
    : QTreeView(parent)
{
    setAlternatingRowColors(true);
    header()->setSectionsMovable(false);
    setItemsExpandable(true);
}

void ProfileView::modelReset()
{
    expandToDepth(3);
}
