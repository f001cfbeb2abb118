#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// Interim value entry for the GAP page's custom AD types, until the profile
// editor's own DefaultValueLineEdit (the same interface, with every rule of
// the presentation formats) is in the tree; the settings library then drops
// this one. It knows the one rule the GAP page asks for: hexadecimal bytes
// up to a maximum length.
class DefaultValueLineEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit DefaultValueLineEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool hasAcceptableInput() const;
    // Hexadecimal digits, at most maxLength bytes; the format row and the
    // presentation-format choice are not looked at here.
    void setValueFormat(int format, bool usePresentationFormat, int maxLength);

public slots:
    void checkIfInputIsValid();

signals:
    void validDefaultValue(bool valid);
    void textChanged(const QString &text);

private:
    QLabel *m_label = nullptr;
    QLineEdit *m_entry = nullptr;
};
