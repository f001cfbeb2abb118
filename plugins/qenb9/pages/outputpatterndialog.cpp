#include "outputpatterndialog.h"

#include "contentscrollarea.h"
#include "outputpattern.h"
#include "screenroom.h"

#include <outputpatternmodel.h>
#include <qenb9data.h>

#include <QVBoxLayout>

OutputPatternDialog::OutputPatternDialog(int patternRow, QWidget *parent)
    : QDialog(parent)
{
    auto *editor = new OutputPattern;
    auto *layout = new QVBoxLayout;
    scrollArea = new ContentScrollArea(editor);
    layout->addWidget(scrollArea);
    setLayout(layout);
    editor->showPattern(QenB9Data::instance()->outputPatternModel()->index(patternRow, 0));
}

void OutputPatternDialog::showEvent(QShowEvent *event)
{
    // The size it was given, else the one it asks for, within the screen;
    // the dialog then centres itself over its parent, on the screen.
    const QSize wanted = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
    resize(scrollArea->boundedWithScrollBars(wanted, ScreenRoom::of(this)));
    QDialog::showEvent(event);
}
