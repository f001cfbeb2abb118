#pragma once

#include <QTreeView>

class AttributeServerModel;

// The profile tree of the configuration page: the pipe numbers of a row in
// the branch area, the four columns laid out to the view's width until the
// user resizes one, and service templates dropped on the "Local" or
// "Remote" column. Its model must be an AttributeServerModel.
class ProfileView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProfileView(QWidget *parent = nullptr);

    // Sections 0 and 2 keep these widths while the layout is automatic, or
    // more where the longest pipe type name or direction text needs it in
    // the application's font; sections 1 and 3 share the rest.
    static const int pipeColumnWidth = 125;
    static const int airColumnWidth = 150;
    int pipeSectionWidth() const;
    int airSectionWidth() const;

public slots:
    // Every row is shown expanded after each reset.
    void modelReset();
    // The user resized a column: the layout stays as the user left it.
    void disableMoreAutoResizing();

protected:
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    AttributeServerModel *profileModel() const;
    // The widest of the lines in the application's font, with the margins
    // of an item's text.
    int widestText(const QStringList &lines) const;

    bool m_autoResize = true;
};
