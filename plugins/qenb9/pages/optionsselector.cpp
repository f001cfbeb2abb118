/*
 * Keeps its radio buttons in a map keyed by option id, so selectedOption() and the change report
 * speak in ids while the layout keeps insertion order. Buttons sharing this widget as parent are
 * mutually exclusive through Qt's auto-exclusivity. changeOfOption() turns their toggles into one
 * optionChanged() per new selection by remembering the last id reported.
 */
#include "optionsselector.h"

#include <QRadioButton>
#include <QVBoxLayout>

OptionsSelector::OptionsSelector(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout)
{
    setLayout(m_layout);
}

void OptionsSelector::addOption(const QString &text, int id)
{
    if (m_options.contains(id))
        return;
    auto *button = new QRadioButton(text);
    m_options.insert(id, button);
    connect(button, &QRadioButton::toggled, this, &OptionsSelector::changeOfOption);
    m_layout->addWidget(button);
}

int OptionsSelector::selectedOption() const
{
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return -1;
}

QMap<int, QRadioButton *> OptionsSelector::options() const
{
    return m_options;
}

QSize OptionsSelector::sizeHint() const
{
    QSize hint(0, 0);
    for (const QRadioButton *button : m_options) {
        const QSize buttonHint = button->sizeHint();
        hint.setWidth(qMax(hint.width(), buttonHint.width()));
        // Layout spacing and margins are not added: buttons of 80×20 and 120×20 give 120×40.
        hint.setHeight(hint.height() + buttonHint.height());
    }
    return hint;
}

void OptionsSelector::setSelectedOption(int id)
{
    if (QRadioButton *button = m_options.value(id))
        button->setChecked(true);
}

void OptionsSelector::changeOfOption(bool checked)
{
    // Only the button that loses its check reports: by then the new one is
    // checked, and each change is reported once.
    if (checked)
        return;
    const int id = selectedOption();
    if (id == m_lastReportedId)
        return;
    m_lastReportedId = id;
    emit optionChanged(id);
}
