/*
 * A hex entry field with a "Hex" label to its right. Each edit recolours the field, reports
 * whether it is valid, and then passes the text on. setValueFormat swaps in a validator that
 * accepts only hex digits and caps the length at two characters per byte, then checks the current
 * text again.
 */
#include "defaultvaluelineedit.h"

#include "qenb7globals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

DefaultValueLineEdit::DefaultValueLineEdit(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_entry(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_entry);
    layout->addWidget(m_label);
    // Slots run in the order they were connected, so anyone listening to textChanged sees the
    // field already recoloured and validDefaultValue already sent.
    connect(m_entry, &QLineEdit::textChanged, this, &DefaultValueLineEdit::checkIfInputIsValid);
    connect(m_entry, &QLineEdit::textChanged, this, &DefaultValueLineEdit::textChanged);
}

QString DefaultValueLineEdit::text() const
{
    return m_entry->text();
}

void DefaultValueLineEdit::setText(const QString &text)
{
    m_entry->setText(text);
}

bool DefaultValueLineEdit::hasAcceptableInput() const
{
    return m_entry->hasAcceptableInput();
}

void DefaultValueLineEdit::setValueFormat(int format, bool usePresentationFormat, int maxLength)
{
    Q_UNUSED(format)
    Q_UNUSED(usePresentationFormat)
    delete m_entry->validator();
    // The validator must match the whole text, and zero or more digits are allowed, so an empty
    // entry or an odd digit count is acceptable.
    m_entry->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Fa-f0-9]{0,}")), m_entry));
    // Two hex digits per byte: a maxLength of 4 allows 8 characters.
    m_entry->setMaxLength(2 * maxLength);
    m_label->setText(QStringLiteral("Hex"));
    m_entry->setToolTip(tr("Enter a hexadecimal value. Without 0x first. Maximum %1 byte%2")
                            .arg(maxLength)
                            .arg(maxLength > 1 ? QStringLiteral("s") : QString()));
    // Swapping the validator does not change the text, so no textChanged fires; this rechecks the
    // current text against the new rule.
    checkIfInputIsValid();
}

void DefaultValueLineEdit::checkIfInputIsValid()
{
    QPalette palette = m_entry->palette();
    const bool valid = m_entry->hasAcceptableInput();
    // Only the Active colour group changes, and a valid entry is painted white.
    palette.setBrush(QPalette::Active, QPalette::Base, QBrush(valid ? QColor(Qt::white) : QenB7Globals::warningColor));
    m_entry->setPalette(palette);
    emit validDefaultValue(valid);
}
