#pragma once

#include <QModelIndex>
#include <QWidget>

class OutputPatternDelegate;
class OutputPatternModel;
class QDataWidgetMapper;

namespace Ui {
class OutputPattern;
}

// The editor of one output pattern, field by field, with its waveform below.
// It edits a row of the configuration's output-pattern model directly: each
// field shows the model's value, limits, step, unit and editability for it,
// and a change is written at once (name and PWM frequency when their editing
// finishes), after which every field and the waveform follow the row again.
class OutputPattern : public QWidget
{
    Q_OBJECT

public:
    // Shows the first pattern, if there is one.
    explicit OutputPattern(QWidget *parent = nullptr);
    ~OutputPattern() override;

    // Shows the pattern of index's row (any column). An index that is no row
    // of the pattern model leaves the editor showing no pattern: every field
    // empty and disabled, no waveform, nothing written.
    void showPattern(const QModelIndex &index);

signals:
    // Moves the fields to the row of index; emitted by showPattern.
    void rowChanged(const QModelIndex &index);

private slots:
    // Writes the field that sent the signal.
    void valueChanged();

private:
    QList<QWidget *> fields() const;
    void mapFields();
    void showNoPattern();

    Ui::OutputPattern *ui;
    OutputPatternModel *m_model;
    QDataWidgetMapper *m_mapper;
    OutputPatternDelegate *m_delegate;
    bool m_mapped = false;
};
