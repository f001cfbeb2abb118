#pragma once

#include <QAbstractListModel>
#include <QList>

class Characteristic;
class QMimeData;

// An editable list of characteristic templates (the mandatory or optional
// characteristics of a service template) that takes characteristic
// templates dragged out of a library list. The same template may stand in
// the list more than once. The templates are not owned.
class DropableCharacteristicModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit DropableCharacteristicModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Null for a row outside the list.
    Characteristic *characteristicAt(const QModelIndex &index) const;
    void setCharacteristics(const QList<Characteristic *> &characteristics);
    QList<Characteristic *> characteristics() const { return m_characteristics; }
    void removeAt(int row);
    // Removes every row that holds it.
    void removeCharacteristic(Characteristic *characteristic);

    // Appends the template that the "X-KV/X-Characteristics" payload names,
    // also when it is listed already. False, with nothing appended, when
    // the payload names no template of the characteristic library.
    virtual bool dropCharacteristic(const QMimeData *data);
    virtual bool canDropCharacteristic(const QMimeData *data);

private:
    QList<Characteristic *> m_characteristics;
};
