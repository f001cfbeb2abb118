#pragma once

#include <QDialog>

namespace Ui {
class InformationDialog;
}

// A message of three parts (a header line, a one-line description and a
// longer text that may list many items) shown beside its parent without
// blocking it. It deletes itself when closed.
class InformationDialog : public QDialog
{
public:
    explicit InformationDialog(QWidget *parent);
    ~InformationDialog() override;

    void setHeader(const QString &text);
    void setDescription(const QString &text);
    // One item per line.
    void setLongText(const QString &text);

private:
    Ui::InformationDialog *m_form;
};
