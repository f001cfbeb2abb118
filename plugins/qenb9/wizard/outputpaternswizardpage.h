#pragma once

#include <QWidget>

namespace Ui {
class OutputPaternsWizardPage;
}

// The list of the configuration's output patterns on the wizard's pattern
// page, with buttons to edit the selected pattern (in the pattern dialog)
// and to add one. A view on the configuration's pattern model; it keeps no
// data of its own.
class OutputPaternsWizardPage : public QWidget
{
    Q_OBJECT

public:
    explicit OutputPaternsWizardPage(QWidget *parent = nullptr);
    ~OutputPaternsWizardPage() override;

private slots:
    void addOutputPattern();
    void editSelectedOutputPattern();

private:
    Ui::OutputPaternsWizardPage *ui;
};
