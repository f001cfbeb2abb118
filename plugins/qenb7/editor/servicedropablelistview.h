#pragma once

#include <QListView>

// A list view that feeds drops of characteristic templates into the
// DropableCharacteristicModel it shows; a drop always appends at the end.
// The dialog that holds the view turns drop acceptance on.
class ServiceDropableListView : public QListView
{
    Q_OBJECT

public:
    explicit ServiceDropableListView(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether the model takes the drag.
    bool accepts(QDropEvent *event) const;
};
