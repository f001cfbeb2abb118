#pragma once

#include <qenb9globals.h>

#include <QPointer>
#include <QWidget>

namespace Ui {
class InputPatterns;
}

// The editor of one input pin: its active polarity and the outputs played
// while the key is held for a medium and for a long press. It works directly
// on the pin's input-pattern object: "pinNumber" (shown, never written),
// "polarity", and the output sets behind the prefixes "medium" and "long".
class InputPatterns : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QenB9Globals::Polarity polarity READ polarity WRITE setPolarity)

public:
    explicit InputPatterns(QWidget *parent = nullptr);
    ~InputPatterns() override;

    // Binds the editor to an input-pattern object (not owned) and shows it.
    void setDataObject(QObject *dataObject);
    QObject *dataObject() const;

    // The bound object's "polarity"; ActiveVss, and nothing written, while
    // unbound.
    QenB9Globals::Polarity polarity() const;
    void setPolarity(QenB9Globals::Polarity polarity);

    // Shows the help texts "polarityHelpText" and "feedBackHelpText" of the
    // help pages above their controls; a text the pages lack stays hidden.
    void showHelpTexts();

signals:
    // The editor wrote into the data object (also relayed from either
    // output editor).
    void dataChanged();

public slots:
    // Shows the bound object; writes nothing and emits nothing.
    void reloadData();

private slots:
    // The user picked a polarity: writes it and both output sets.
    void updateData();

private:
    Ui::InputPatterns *ui;
    QPointer<QObject> m_dataObject;
    bool m_reloading = false;
};
