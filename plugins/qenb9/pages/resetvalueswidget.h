#pragma once

#include <QWidget>

namespace Ui {
class ResetValuesWidget;
}

// The level an output pin takes at reset: Vss or Vcc, optionally with high
// drive strength, reported as a QenB9Globals::ResetPolarity value (ResetVss
// 0, ResetVcc 1, ResetVssWithHighDrive 2, ResetVccWithHighDrive 3).
class ResetValuesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ResetValuesWidget(QWidget *parent = nullptr);
    ~ResetValuesWidget() override;

    // The level's value, plus 2 while high drive is checked and its box has
    // not been hidden with setHighDriveVisible (being off screen does not
    // count).
    int currentIndex() const;
    // Shows or hides the high-drive choice; while hidden it does not count.
    void setHighDriveVisible(bool visible);
    // Whether the high-drive choice is offered (not hidden with
    // setHighDriveVisible).
    bool highDriveVisible() const;

signals:
    // Each change of the value; an intermediate value may come first when
    // both controls change.
    void currentIndexChanged(int value);

public slots:
    // Shows value (the level first, then high drive); an unchanged value
    // changes nothing.
    void setCurrentIndex(int value);

private slots:
    void valueChanged();

private:
    Ui::ResetValuesWidget *ui;
    int m_value = 0;
    bool m_highDriveVisible = true;
};
