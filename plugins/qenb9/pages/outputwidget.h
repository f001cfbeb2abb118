#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;

namespace Ui {
class OutputWidget;
}

// The editor of one output set: for output pins 1 to 3 and the PWM output,
// whether it takes part, whether it is inverted and which output pattern it
// plays. It works directly on the twelve dynamic properties of a data object
// (pin1enabled … outputpatternPWM), each behind an optional name prefix, so
// that one object can hold several sets ("medium", "long", "muteOutput").
class OutputWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showOnlyEnable READ showOnlyEnable WRITE setShowOnlyEnable)

public:
    explicit OutputWidget(QWidget *parent = nullptr);
    ~OutputWidget() override;

    // Binds the editor to the set behind prefix in dataObject (not owned)
    // and shows it.
    void setDataObject(QObject *dataObject, const QString &prefix);
    QObject *dataObject() const;
    QString propertyPrefix() const;

    // Shows only the enable column; the hidden controls still read and write
    // their properties.
    bool showOnlyEnable() const;
    void setShowOnlyEnable(bool onlyEnable);

signals:
    // The controls were written into the data object.
    void dataChanged();

public slots:
    // Shows the bound set; emits nothing and writes nothing.
    void reloadData();
    // Writes all twelve properties from the controls and emits dataChanged().
    // A pattern box without a current pattern keeps its property.
    void updateData();

private:
    struct Output
    {
        QCheckBox *enabled;
        QCheckBox *inverted;
        QComboBox *pattern;
        const char *enabledName;
        const char *invertedName;
        const char *patternName;
    };

    // The property name behind the prefix.
    QVariant stored(const char *name) const;
    void store(const char *name, const QVariant &value);
    void updateEnabledState();

    Ui::OutputWidget *ui;
    QList<Output> m_outputs;
    QPointer<QObject> m_dataObject;
    QString m_prefix;
    bool m_showOnlyEnable = false;
    bool m_reloading = false;
};
