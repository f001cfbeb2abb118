#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;

// A container that binds its direct child editors to the dynamic properties
// of one data object: each editor edits the property named like the editor's
// object name. Recognised editors, the first match deciding: QSpinBox,
// QDoubleSpinBox, QComboBox (the current item's user-role data), QLineEdit,
// QCheckBox, OptionsSelector and ResetValuesWidget; any other child (labels,
// nested containers) is left alone.
//
// Loading shows the stored values (a spin box widens its range to show a
// value outside it); any change of an editor stores every editor of the
// container. A store never writes a value an editor does not hold: a combo
// box without a current item, a selector without a selected option and a
// line edit whose text its validator does not accept keep their properties.
//
// A line edit shows what is held once its editing ends (focus leaves it, or
// Return): a text its validator does not accept is completed by the
// validator's fixup where that makes it acceptable, and stored; otherwise the
// held value comes back into the editor.
class DataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DataWidget(QWidget *parent = nullptr);
    ~DataWidget() override;

    // Binds the container to dataObject (not owned) and loads every editor.
    void setDataObject(QObject *dataObject);
    QObject *dataObject() const;
    // Loads every editor from the bound object; nothing is stored meanwhile.
    void reloadData();

    // The index of the first item of comboBox whose user-role data equals
    // the property of dataObject named like the combo box; -1 when none does
    // (also for a missing property).
    static int itemIndexForValue(const QObject *dataObject, const QComboBox *comboBox);

private slots:
    void storeData();

private:
    QList<QWidget *> editors() const;
    void connectEditor(QWidget *editor);
    void loadEditor(QWidget *editor);
    void storeEditor(QWidget *editor);

    QPointer<QObject> m_dataObject;
    bool m_loading = false;
};
