#pragma once

#include <QWidget>

class PresentationFormat;

namespace Ui {
class PresentationFormatWidget;
}

// Edits the data of a characteristic's Presentation Format descriptor:
// format, exponent and unit (the local part), name space and description.
// The exponent is offered only for the integer formats that allow one.
class PresentationFormatWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PresentationFormatWidget(QWidget *parent = nullptr);
    ~PresentationFormatWidget() override;

    // The selected row of the format list: an index into
    // presentationFormatTypes.
    int currentIndex() const;
    void setCurrentIndex(int row);

    void loadPresentationFormat(PresentationFormat *format);
    void storePresentationFormat(PresentationFormat *format) const;

    // Hides format, exponent and unit (characteristics of a remote
    // service); their values are still stored.
    void hideLocalPart();

signals:
    void presentationFormatHasChanged(int row);

public slots:
    void setNewFormat(int row);

private:
    Ui::PresentationFormatWidget *m_form;
};
