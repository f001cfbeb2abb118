#pragma once

#include <QObject>

class QLineEdit;

// The end of a line edit's editing as QLineEdit itself takes it: Return or
// Enter, or the focus going anywhere but to the editor's own context menu.
// QLineEdit reports an end (editingFinished) only for a text its validator
// accepts once fixed up; the watcher reports every end, before the line edit
// takes it, so that whoever holds the line edit's value can put it back.
//
// One watcher per line edit, its child, made on first request.
class EditingEndWatcher : public QObject
{
    Q_OBJECT

public:
    static EditingEndWatcher *of(QLineEdit *lineEdit);

    // Ends the editing as Return would, for an editor that stands in for the
    // line edit (a copy of it in another window): ending(), then the line
    // edit's editingFinished() when its text is acceptable (completed by the
    // validator's fixup where that makes it so), then ended().
    void endEditing();

    // True when the line edit holds a text its validator accepts, after the
    // validator's fixup has completed the text where that makes it
    // acceptable (as QLineEdit completes it when its editing ends).
    static bool completeText(QLineEdit *lineEdit);

signals:
    // The editing ends, whatever the text: the text may be completed, or the
    // value held put back, here.
    void ending();
    // Right after ending(): the line edit shows the text it keeps.
    void ended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EditingEndWatcher(QLineEdit *lineEdit);

    QLineEdit *m_lineEdit;
};
