#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QValidator;

// The entry of a value the chip stores in an attribute (the initial value of
// a characteristic, the default value of a descriptor, a custom advertising
// field): a line edit with a short label beside it naming the kind of value.
// Its input rule follows the presentation format chosen for the value, or
// plain hexadecimal bytes without one, bounded by the attribute's maximum
// length in bytes. Every change re-colours the entry and announces whether
// the text is acceptable.
class DefaultValueLineEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit DefaultValueLineEdit(QWidget *parent = nullptr);

    QString text() const;
    // Passes the validator by; the check then judges the text.
    void setText(const QString &text);
    bool hasAcceptableInput() const;

    // Installs the input rule: the presentation format row formatRow (an
    // index into presentationFormatTypes) when usePresentationFormat is
    // set, else hexadecimal bytes; maxLength is the attribute's size in
    // bytes. Then checks the current text against it.
    void setValueFormat(int formatRow, bool usePresentationFormat, int maxLength);

    // The label naming the kind of value; forms that have a caption of
    // their own hide it.
    QLabel *label() const { return m_label; }

signals:
    void validDefaultValue(bool valid);
    void textChanged(const QString &text);

public slots:
    void checkIfInputIsValid();

private:
    void setRule(QValidator *validator, int maxLength, const QString &label, const QString &toolTip);

    QLabel *m_label;
    QLineEdit *m_entry;
    QValidator *m_validator = nullptr;
};
