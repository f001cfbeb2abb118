/*
 * Lists the shared QenB9Data pattern model, showing column 1 only, and wires two buttons. Edit
 * opens a modal OutputPatternDialog for the first selected row. Add appends a pattern, then greys
 * itself out once the model holds 16 rows.
 */
#include "outputpaternswizardpage.h"
#include "ui_outputpaternswizardpage.h"

#include <outputpatterndialog.h>
#include <outputpatternmodel.h>
#include <qenb9data.h>

namespace {

// OutputPatternModel's limit.
constexpr int maximumPatterns = 16;

} // namespace

OutputPaternsWizardPage::OutputPaternsWizardPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OutputPaternsWizardPage)
{
    ui->setupUi(this);
    ui->outputPatternList->setModel(QenB9Data::instance()->outputPatternModel());
    ui->outputPatternList->setModelColumn(1);
    connect(ui->editOutputPattern, &QPushButton::clicked, this, &OutputPaternsWizardPage::editSelectedOutputPattern);
    connect(ui->addOutpuPattern, &QPushButton::clicked, this, &OutputPaternsWizardPage::addOutputPattern);
}

OutputPaternsWizardPage::~OutputPaternsWizardPage()
{
    delete ui;
}

void OutputPaternsWizardPage::editSelectedOutputPattern()
{
    const QModelIndexList selected = ui->outputPatternList->selectionModel()->selectedIndexes();
    // With nothing selected, the edit button does nothing.
    if (selected.isEmpty())
        return;
    auto *dialog = new OutputPatternDialog(selected.first().row(), this);
    // One dialog per edit, gone once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void OutputPaternsWizardPage::addOutputPattern()
{
    QenB9Data *data = QenB9Data::instance();
    data->addOutputPattern();
    // Checked after adding. At 15 rows, adding makes 16, and 16 < 16 is false, so the button is
    // disabled. No code here enables it again.
    ui->addOutpuPattern->setEnabled(data->outputPatternModel()->rowCount() < maximumPatterns);
}
