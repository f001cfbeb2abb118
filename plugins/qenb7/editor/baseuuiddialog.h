#pragma once

#include <QDialog>

class BaseUUIDModel;

namespace Ui {
class baseUUIDDialog;
}

// The editor of the 128-bit base UUIDs: add bases of random digits, rename
// them, edit their digits, delete bases that no template and nothing in the
// profile uses. Constructing it runs the whole edit modally; when it closes
// the list is written to baseUUIDs.xml. Changes act on the shared list at
// once; there is no cancel.
class BaseUUIDDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BaseUUIDDialog(QWidget *parent);
    ~BaseUUIDDialog() override;

private slots:
    // The table's context menu: delete the base under pos, or say why not.
    void customContextMenu(const QPoint &pos);
    void resizeColumns();

private:
    void deleteBase(int row);

    Ui::baseUUIDDialog *m_form;
    BaseUUIDModel *m_model;
};
