/*
 * Stacks the format widget above an Ok/Cancel box and forwards the widget's format change signal
 * as formatIndexHaschanged. The constructor loads the record into the widget, and only
 * editPresentationFormat writes it back, after an accepted run.
 */
#include "presentationforamdialog.h"

#include "presentationformatwidget.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

PresentationForamDialog::PresentationForamDialog(QWidget *parent, PresentationFormat *format)
    : QDialog(parent)
    , m_widget(new PresentationFormatWidget(this))
    , m_format(format)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_widget);
    // Loading happens before the connect, so the change signal from this first load is not
    // forwarded.
    m_widget->loadPresentationFormat(format);
    connect(m_widget, &PresentationFormatWidget::presentationFormatHasChanged, this,
            &PresentationForamDialog::formatIndexHaschanged);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int PresentationForamDialog::editPresentationFormat()
{
    const int result = exec();
    if (result == QDialog::Accepted)
        m_widget->storePresentationFormat(m_format);
    return result;
}
