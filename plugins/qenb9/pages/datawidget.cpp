#include "datawidget.h"

#include "editingendwatcher.h"
#include "optionsselector.h"
#include "resetvalueswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

QVariant propertyOf(const QObject *dataObject, const QWidget *editor)
{
    return dataObject->property(editor->objectName().toLatin1().constData());
}

bool isEditor(const QWidget *widget)
{
    return qobject_cast<const QSpinBox *>(widget) || qobject_cast<const QDoubleSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QCheckBox *>(widget) || qobject_cast<const OptionsSelector *>(widget)
        || qobject_cast<const ResetValuesWidget *>(widget);
}

} // namespace

DataWidget::DataWidget(QWidget *parent)
    : QWidget(parent)
{
}

DataWidget::~DataWidget()
{
    // The editors outlive this part of the container: a focused line edit
    // that loses its focus while the widget goes must not store into it.
    for (QWidget *editor : editors())
        disconnect(editor, nullptr, this, nullptr);
    for (EditingEndWatcher *watcher : findChildren<EditingEndWatcher *>())
        disconnect(watcher, nullptr, this, nullptr);
}

void DataWidget::setDataObject(QObject *dataObject)
{
    m_dataObject = dataObject;
    for (QWidget *editor : editors())
        connectEditor(editor);
    reloadData();
}

QObject *DataWidget::dataObject() const
{
    return m_dataObject;
}

void DataWidget::reloadData()
{
    if (!m_dataObject)
        return;
    m_loading = true;
    for (QWidget *editor : editors())
        loadEditor(editor);
    m_loading = false;
}

int DataWidget::itemIndexForValue(const QObject *dataObject, const QComboBox *comboBox)
{
    if (!dataObject)
        return -1;
    const QVariant stored = propertyOf(dataObject, comboBox);
    if (!stored.isValid())
        return -1;
    for (int i = 0; i < comboBox->count(); ++i) {
        const QVariant item = comboBox->itemData(i, Qt::UserRole);
        QVariant value = stored;
        if (!item.isValid() || !value.convert(item.userType()))
            continue;
        if (value == item)
            return i;
    }
    return -1;
}

void DataWidget::storeData()
{
    if (!m_dataObject || m_loading)
        return;
    for (QWidget *editor : editors())
        storeEditor(editor);
}

QList<QWidget *> DataWidget::editors() const
{
    QList<QWidget *> found;
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (isEditor(child))
            found << child;
    }
    return found;
}

void DataWidget::connectEditor(QWidget *editor)
{
    // Unique connections: binding again must not store twice per change.
    const auto unique = Qt::UniqueConnection;
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor))
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &DataWidget::storeData, unique);
    else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(editor))
        connect(doubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &DataWidget::storeData, unique);
    else if (auto *comboBox = qobject_cast<QComboBox *>(editor))
        connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DataWidget::storeData,
                unique);
    else if (auto *lineEdit = qobject_cast<QLineEdit *>(editor)) {
        connect(lineEdit, &QLineEdit::editingFinished, this, &DataWidget::storeData, unique);
        // Before the editor takes the end of its editing: it then holds
        // either a completed text, which it reports as finished and so gets
        // stored, or the value held, unchanged. One connection per editor,
        // however often the container is bound.
        EditingEndWatcher *watcher = EditingEndWatcher::of(lineEdit);
        disconnect(watcher, &EditingEndWatcher::ending, this, nullptr);
        connect(watcher, &EditingEndWatcher::ending, this, [this, lineEdit] {
            if (m_dataObject && lineEdit->parent() == this && !EditingEndWatcher::completeText(lineEdit))
                loadEditor(lineEdit);
        });
    }
    else if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
        connect(checkBox, &QCheckBox::stateChanged, this, &DataWidget::storeData, unique);
    else if (auto *selector = qobject_cast<OptionsSelector *>(editor))
        connect(selector, &OptionsSelector::optionChanged, this, &DataWidget::storeData, unique);
    else if (auto *resetValues = qobject_cast<ResetValuesWidget *>(editor))
        connect(resetValues, &ResetValuesWidget::currentIndexChanged, this, &DataWidget::storeData, unique);
}

void DataWidget::loadEditor(QWidget *editor)
{
    const QVariant value = propertyOf(m_dataObject, editor);
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
        // A stored value outside the range widens it, so it shows unchanged.
        const int number = value.toInt();
        if (number > spinBox->maximum())
            spinBox->setMaximum(number);
        if (number < spinBox->minimum())
            spinBox->setMinimum(number);
        spinBox->setValue(number);
    } else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(editor)) {
        const double number = value.toDouble();
        if (number > doubleSpinBox->maximum())
            doubleSpinBox->setMaximum(number);
        if (number < doubleSpinBox->minimum())
            doubleSpinBox->setMinimum(number);
        doubleSpinBox->setValue(number);
    } else if (auto *comboBox = qobject_cast<QComboBox *>(editor)) {
        comboBox->setCurrentIndex(itemIndexForValue(m_dataObject, comboBox));
    } else if (auto *lineEdit = qobject_cast<QLineEdit *>(editor)) {
        lineEdit->setText(value.toString());
    } else if (auto *checkBox = qobject_cast<QCheckBox *>(editor)) {
        checkBox->setChecked(value.toBool());
    } else if (auto *selector = qobject_cast<OptionsSelector *>(editor)) {
        selector->setSelectedOption(value.toInt());
    } else if (auto *resetValues = qobject_cast<ResetValuesWidget *>(editor)) {
        resetValues->setCurrentIndex(value.toInt());
    }
}

void DataWidget::storeEditor(QWidget *editor)
{
    QVariant value;
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
        value = spinBox->value();
    } else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(editor)) {
        value = doubleSpinBox->value();
    } else if (auto *comboBox = qobject_cast<QComboBox *>(editor)) {
        // Invalid without a current item: see below.
        value = comboBox->currentData(Qt::UserRole);
    } else if (auto *lineEdit = qobject_cast<QLineEdit *>(editor)) {
        // An unfinished text (one the validator does not accept, even
        // completed) stays out of the data, also when another editor of the
        // container stores.
        if (!EditingEndWatcher::completeText(lineEdit))
            return;
        value = lineEdit->text();
    } else if (auto *checkBox = qobject_cast<QCheckBox *>(editor)) {
        value = checkBox->isChecked();
    } else if (auto *selector = qobject_cast<OptionsSelector *>(editor)) {
        const int option = selector->selectedOption();
        if (option < 0)
            return;
        qDebug() << "Selected option" << option;
        value = option;
    } else if (auto *resetValues = qobject_cast<ResetValuesWidget *>(editor)) {
        value = resetValues->currentIndex();
    }
    // An invalid value would remove the property from the data object, and
    // the setting would be missing from the saved file.
    if (!value.isValid())
        return;
    m_dataObject->setProperty(editor->objectName().toLatin1().constData(), value);
}
