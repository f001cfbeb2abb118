#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class AlertNotification;
}

// The editor of one alert notification: the alert categories that trigger it
// (a checkable list over the "flags" bit mask of the notification object) and
// the outputs it drives (an OutputWidget over the object's output set
// without prefix). Both write into the object at once; the editor itself
// reports nothing.
class AlertNotification : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int NotificationNumber READ notificationNumber WRITE setNotificationNumber)

public:
    explicit AlertNotification(QWidget *parent = nullptr);
    ~AlertNotification() override;

    // Binds the editor to a notification object (not owned). When the editor
    // has a number, it becomes the object's "notificationIndex".
    void setDataObject(QObject *notification);
    QObject *dataObject() const;

    // The number shown in the title line; 0 while it shows none.
    int notificationNumber() const;
    void setNotificationNumber(int number);

    // Shows or hides the title line.
    void setLabelWidgetVisible(bool visible);

private:
    Ui::AlertNotification *ui;
    QPointer<QObject> m_dataObject;
};
