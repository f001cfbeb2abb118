#pragma once

#include <QDialog>

class PresentationFormat;
class PresentationFormatWidget;

// A modal dialog around the presentation format editor for one record.
class PresentationForamDialog : public QDialog
{
    Q_OBJECT

public:
    // Loads the record at once; the record is not owned.
    PresentationForamDialog(QWidget *parent, PresentationFormat *format);

    // Runs the dialog; Ok stores into the record, Cancel leaves it. The
    // dialog's result.
    int editPresentationFormat();

signals:
    void formatIndexHaschanged(int row);

private:
    PresentationFormatWidget *m_widget;
    PresentationFormat *m_format;
};
