#include "outputpatterndialog.h"

#include "outputpattern.h"

#include <outputpatternmodel.h>
#include <qenb9data.h>

#include <QVBoxLayout>

OutputPatternDialog::OutputPatternDialog(int patternRow, QWidget *parent)
    : QDialog(parent)
{
    auto *editor = new OutputPattern;
    auto *layout = new QVBoxLayout;
    layout->addWidget(editor);
    setLayout(layout);
    editor->showPattern(QenB9Data::instance()->outputPatternModel()->index(patternRow, 0));
}
