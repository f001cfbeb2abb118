/*
 * Builds the value entry as a line edit and a label in a row without margins, then swaps its
 * validator, length limit, label and tool tip each time setValueFormat is called. Two local
 * validators cover what Qt's own lack: integer bounds up to 64 bits and a byte budget for UTF-8
 * text. Each text change, and each new rule, runs checkIfInputIsValid, which emits
 * validDefaultValue and paints the entry's base white or in the warning colour.
 */
#include "defaultvaluelineedit.h"

#include "presentationformat.h"
#include "qenb7globals.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

#include <limits>

namespace {

// Without a length limit of their own, numbers may be as long as a line
// edit takes.
constexpr int numberMaxLength = 32767;

// Bluetooth codes of the two string formats.
constexpr int utf8sCode = 25;
constexpr int utf16sCode = 26;

// Decimal integers within 64-bit bounds, and the empty text; a keystroke
// that takes the value past a bound is refused. A lone "-" is intermediate
// while negative values are allowed.
class IntRangeValidator : public QValidator
{
public:
    // min and max bound signed input; unsignedMax bounds unsigned input, where a minus sign is
    // refused.
    IntRangeValidator(bool isUnsigned, qint64 min, qint64 max, quint64 unsignedMax, QObject *parent)
        : QValidator(parent)
        , m_isUnsigned(isUnsigned)
        , m_min(min)
        , m_max(max)
        , m_unsignedMax(unsignedMax)
    {
    }

    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Acceptable;
        if (!m_isUnsigned && input == QLatin1String("-"))
            return Intermediate;
        // A leading minus is skipped only while negatives are allowed; for unsigned input it fails
        // the digit check below.
        const int digitsFrom = !m_isUnsigned && input.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (input.size() == digitsFrom)
            return Invalid;
        // Only ASCII digits pass, so a plus sign, spaces or digits of other scripts are refused
        // before conversion.
        for (int i = digitsFrom; i < input.size(); ++i) {
            if (input.at(i) < QLatin1Char('0') || input.at(i) > QLatin1Char('9'))
                return Invalid;
        }
        bool ok = false;
        if (m_isUnsigned) {
            // toULongLong fails on overflow, so text past the 64-bit maximum is refused even when
            // the bound is the full range; for 8 bits, 255 passes and 256 is refused.
            const quint64 value = input.toULongLong(&ok, 10);
            return ok && value <= m_unsignedMax ? Acceptable : Invalid;
        }
        // For 8 bits signed, -128 and 127 pass, while -129 and 128 are refused.
        const qint64 value = input.toLongLong(&ok, 10);
        return ok && value >= m_min && value <= m_max ? Acceptable : Invalid;
    }

private:
    bool m_isUnsigned;
    qint64 m_min;
    qint64 m_max;
    quint64 m_unsignedMax;
};

// A string whose UTF-8 form fits into the attribute: a character outside
// ASCII takes more than one of its bytes.
class Utf8LengthValidator : public QValidator
{
public:
    Utf8LengthValidator(int maxBytes, QObject *parent)
        : QValidator(parent)
        , m_maxBytes(maxBytes)
    {
    }

    State validate(QString &input, int &) const override
    {
        // Counts bytes, not characters: with a 4-byte limit "abcd" passes, but "abcé" is 5 bytes
        // and is refused.
        return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

} // namespace

DefaultValueLineEdit::DefaultValueLineEdit(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_entry(new QLineEdit(this))
{
    m_label->setObjectName(QStringLiteral("label"));
    m_entry->setObjectName(QStringLiteral("entry"));
    // Given this widget as parent, the layout becomes the widget's layout and places both
    // children.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_entry);
    layout->addWidget(m_label);

    // Connected first, so validity is announced before textChanged reaches other listeners,
    // because Qt calls slots in connection order.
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

void DefaultValueLineEdit::setValueFormat(int formatRow, bool usePresentationFormat, int maxLength)
{
    // The plural "s" appears only for lengths above one, as in "1 byte" and "2 bytes".
    const QString plural = maxLength > 1 ? QStringLiteral("s") : QString();
    const bool rowKnown = formatRow >= 0 && formatRow < presentationFormatTypeCount;
    // An unknown row, such as -1 for none, reads the entry just past the known types, so
    // presentationFormatTypes must hold an extra entry at presentationFormatTypeCount.
    const PresentationFormatType &type = presentationFormatTypes[rowKnown ? formatRow : presentationFormatTypeCount];
    // Kinds handled below: 0 unsigned, 1 signed, 2 float, 3 string; anything else, and every value
    // without a presentation format (forced to 4), takes hexadecimal bytes.
    const int kind = usePresentationFormat ? type.kind : 4;

    if (kind == 0) {
        // Shifting a 64-bit value by 64 is undefined, so 64 bits or more take the type's maximum;
        // 16 bits gives 65535.
        const quint64 upper = type.bits >= 64 ? std::numeric_limits<quint64>::max()
                                              : (quint64(1) << type.bits) - 1;
        auto *validator = new IntRangeValidator(true, 0, 0, upper, this);
        // One bit gives the bound 1, so only 0 and 1 pass.
        if (type.bits == 1) {
            setRule(validator, numberMaxLength, tr("Boolean"), tr("Enter a boolean. false = 0, true=1"));
        } else {
            setRule(validator, numberMaxLength, QStringLiteral("Integer"),
                    tr("Enter a ingteger. Range: 0 to %1").arg(upper));
        }
    } else if (kind == 1) {
        // For 16 bits the range is -32768 to 32767.
        const qint64 lower = type.bits >= 64 ? std::numeric_limits<qint64>::min() : -(qint64(1) << (type.bits - 1));
        const qint64 upper = type.bits >= 64 ? std::numeric_limits<qint64>::max() : (qint64(1) << (type.bits - 1)) - 1;
        setRule(new IntRangeValidator(false, lower, upper, 0, this), numberMaxLength, QStringLiteral("Integer"),
                tr("Enter a ingteger. Range: %1 to %2").arg(lower).arg(upper));
    } else if (kind == 2) {
        // Profile files and the generator take one number format, whatever
        // the user's locale: a point before the fraction, no group
        // separators.
        auto *validator = new QDoubleValidator(this);
        QLocale numbers = QLocale::c();
        numbers.setNumberOptions(QLocale::RejectGroupSeparator);
        validator->setLocale(numbers);
        setRule(validator, numberMaxLength, QStringLiteral("Float"),
                tr("Enter a floating point number. Float%1").arg(type.bits));
    } else if (kind == 3 && type.code == utf8sCode) {
        // The validator bounds the UTF-8 bytes; the length limit in characters can never be the
        // tighter bound, since each character takes at least one byte.
        setRule(new Utf8LengthValidator(maxLength, this), maxLength, QStringLiteral("String"),
                tr("Enter a string, UTF8, maximum %1 byte%2").arg(maxLength).arg(plural));
    } else if (kind == 3 && type.code == utf16sCode) {
        // UTF-16 takes two bytes per character, so a 20-byte attribute allows 10 characters; with
        // no validator, any text within that length is acceptable.
        setRule(nullptr, maxLength / 2, QStringLiteral("String"),
                tr("Enter a string, UTF16, maximum %1 byte%2").arg(maxLength).arg(plural));
    } else {
        // Two hex digits per byte, so 4 bytes allow 8 digits; the empty text also matches.
        setRule(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Fa-f0-9]{0,}")), this),
                2 * maxLength, QStringLiteral("Hex"),
                tr("Enter a hexadecimal value. Without 0x first. Maximum %1 byte%2").arg(maxLength).arg(plural));
    }
    // Re-judges the text already entered, since a new rule can make it invalid without any
    // keystroke.
    checkIfInputIsValid();
}

void DefaultValueLineEdit::setRule(QValidator *validator, int maxLength, const QString &label,
                                   const QString &toolTip)
{
    // The line edit gets the new validator before the old one is deleted, so it never holds a
    // freed one; a null validator removes the check.
    m_entry->setValidator(validator);
    delete m_validator;
    m_validator = validator;
    // A negative length would leave the line edit's own limit in place.
    m_entry->setMaxLength(qMax(0, maxLength));
    m_label->setText(label);
    m_entry->setToolTip(toolTip);
}

void DefaultValueLineEdit::checkIfInputIsValid()
{
    // setText passes the validator by, so the text is judged here, against the validator and the
    // length limit.
    const bool valid = m_entry->hasAcceptableInput();
    QPalette palette = m_entry->palette();
    emit validDefaultValue(valid);
    // Only the active colour group is recoloured.
    palette.setBrush(QPalette::Active, QPalette::Base,
                     QBrush(valid ? QColor(255, 255, 255) : QenB7Globals::warningColor));
    m_entry->setPalette(palette);
}
