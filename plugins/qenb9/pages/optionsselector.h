#pragma once

#include <QMap>
#include <QWidget>

class QRadioButton;
class QVBoxLayout;

// A column of mutually exclusive radio buttons, each standing for an option
// id chosen by the caller; it reports ids, never positions or texts. Buttons
// appear in the order they are added, whatever their ids.
class OptionsSelector : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsSelector(QWidget *parent = nullptr);

    // Adds a button with text for id; an id that is already there keeps its
    // button and text.
    void addOption(const QString &text, int id);
    // The lowest id whose button is checked; -1 when none is.
    int selectedOption() const;
    QMap<int, QRadioButton *> options() const;

    // As wide as the widest button, as high as all buttons together.
    QSize sizeHint() const override;

signals:
    // Every change of selection once a button is checked; the very first
    // selection, made while none was checked, is not reported.
    void optionChanged(int id);

public slots:
    // Checks the button of id; an unknown id is ignored.
    void setSelectedOption(int id);

private slots:
    void changeOfOption(bool checked);

private:
    QMap<int, QRadioButton *> m_options;
    QVBoxLayout *m_layout;
    int m_lastReportedId = -1;
};
