#include "alertnotification.h"
#include "ui_alertnotification.h"

#include <alertlevelmodel.h>

AlertNotification::AlertNotification(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::AlertNotification)
{
    ui->setupUi(this);
    // The list stands on the editor's own background. A transparent
    // background colour in a style sheet would do the same, but Qt's Fusion
    // style then draws every check box black, checked or not.
    ui->listViewAlertNotification->viewport()->setAutoFillBackground(false);
    ui->listViewAlertNotification->setModel(new AlertLevelModel(this));
    // Every category whole: the list has no scroll bars to reach the rest.
    QListView *list = ui->listViewAlertNotification;
    const int frame = 2 * list->frameWidth();
    list->setMinimumSize(list->sizeHintForColumn(0) + frame,
                         list->model()->rowCount() * list->sizeHintForRow(0) + frame);
}

AlertNotification::~AlertNotification()
{
    delete ui;
}

void AlertNotification::setDataObject(QObject *notification)
{
    m_dataObject = notification;
    // A new list for each binding, which the view shows from scratch; the
    // list and selection it showed before go.
    QListView *view = ui->listViewAlertNotification;
    QAbstractItemModel *previous = view->model();
    QItemSelectionModel *previousSelection = view->selectionModel();
    auto *categories = new AlertLevelModel(this);
    categories->setDataObject(notification);
    view->setModel(categories);
    delete previousSelection;
    delete previous;
    ui->outputSelection->setDataObject(notification, QString());

    bool isNumber = false;
    const int number = ui->number->text().toInt(&isNumber);
    if (isNumber && notification)
        notification->setProperty("notificationIndex", number);
}

QObject *AlertNotification::dataObject() const
{
    return m_dataObject;
}

int AlertNotification::notificationNumber() const
{
    return ui->number->text().toInt();
}

void AlertNotification::setNotificationNumber(int number)
{
    ui->number->setText(QString::number(number));
}

void AlertNotification::setLabelWidgetVisible(bool visible)
{
    ui->labelWidget->setVisible(visible);
}
