#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class BaseUUID;
class QListView;
class SerializableObject;

namespace Ui {
class UuidLineEdit;
}

// The entry of a 16-bit UUID on a 128-bit base: the four-digit field framed
// by a live preview of the whole UUID, and a "Base" button that drops down
// the list of bases. Input that is empty, malformed or already used by
// another template stays as typed; the field turns the warning colour, its
// tool tip says why, and validUUID(false) lets the owner keep its Ok button
// disabled.
class UUIDLineEdit : public QWidget
{
    Q_OBJECT

public:
    explicit UUIDLineEdit(QWidget *parent = nullptr);
    ~UUIDLineEdit() override;

    QString text() const;
    // Any text, past the validator; it is checked like typed text.
    void setText(const QString &text);
    bool isValid() const { return m_valid; }
    BaseUUID *baseUUID() const { return m_selectedBase; }
    // An entry of BaseUUIDs::list (the Bluetooth base for any other).
    void setBaseUUID(BaseUUID *base);
    // Off for the descriptors of the profile; checks the text again.
    void setCheckUniqueness(bool check);
    // The template being edited, which the uniqueness check passes over.
    void setEditedObject(SerializableObject *object);

signals:
    void validUUID(bool valid);
    void textChanged(const QString &text);

public slots:
    void checkUUID(const QString &text);

private slots:
    void updateBasePreview(int index);
    void showComboBox(bool show);
    void baseComoBoxResult(const QModelIndex &index);
    void changedFocus(QWidget *old, QWidget *now);

private:
    Ui::UuidLineEdit *m_form;
    bool m_checkUniqueness = true;
    SerializableObject *m_editedObject = nullptr;
    QPointer<QListView> m_popup;
    bool m_valid = false;
    BaseUUID *m_selectedBase;
};
