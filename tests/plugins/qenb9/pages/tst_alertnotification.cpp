// The editor of one alert notification: its alert categories and outputs.
#include "alertnotification.h"
#include "outputwidget.h"

#include <qenb9data.h>

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// Where the style draws the check box of a row, in the viewport.
QRect checkBoxRect(QListView *view, int row)
{
    // Asks the view's own style where it draws the check indicator inside the row's visual rect,
    // in viewport coordinates, so clicks land on the box whatever the style.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(view->model()->index(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

void clickCheckBox(QListView *view, int row)
{
    // A click at the indicator's centre toggles the check. The click goes to the viewport because
    // the rectangle is in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxRect(view, row).center());
}

} // namespace

class tst_AlertNotification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberAndBinding_data();
    void numberAndBinding();
    void categoriesEditTheFlags();
    void checkStatesCanBeToldApart();
    void unboundEditorWritesNothing();
    void outputsWithoutPrefix();
    void rebindingLeavesNothingBehind();
};

void tst_AlertNotification::initTestCase()
{
    // The shared QenB9Data must load before any editor is built.
    QVERIFY(QenB9Data::instance()->load());
}

void tst_AlertNotification::numberAndBinding_data()
{
    // As the main form makes its editors (number first, then binding) and as
    // the wizard copies one (binding first, then number, title hidden).
    QTest::addColumn<bool>("numberFirst");
    QTest::addColumn<QVariant>("index");          // notificationIndex before binding
    QTest::addColumn<QVariant>("indexAfter");
    QTest::addColumn<bool>("titleShown");

    // Binding after the number is set replaces the loaded "0", or no value at all, with the
    // editor's number 2.
    QTest::newRow("main form's editor") << true << QVariant("0") << QVariant(2) << true;
    QTest::newRow("main form's editor, no index yet") << true << QVariant() << QVariant(2) << true;
    // Binding first and numbering afterwards leaves the object's index as it was, whether 2 or the
    // loaded text "2".
    QTest::newRow("wizard's copy") << false << QVariant(2) << QVariant(2) << false;
    QTest::newRow("wizard's copy, loaded index") << false << QVariant("2") << QVariant("2") << false;
}

void tst_AlertNotification::numberAndBinding()
{
    QFETCH(bool, numberFirst);
    QFETCH(QVariant, index);
    QFETCH(QVariant, indexAfter);
    QFETCH(bool, titleShown);

    QObject notification;
    notification.setProperty("notificationIndex", index);
    AlertNotification editor;
    // A new editor's number is 0.
    QCOMPARE(editor.property("NotificationNumber").toInt(), 0);
    if (numberFirst) {
        editor.setProperty("NotificationNumber", 2);
        editor.setDataObject(&notification);
    } else {
        editor.setDataObject(&notification);
        editor.setNotificationNumber(2);
        editor.setLabelWidgetVisible(false);
    }
    QCOMPARE(editor.dataObject(), &notification);
    QCOMPARE(editor.notificationNumber(), 2);
    // The title is split over two labels, the alertLabel text followed by the number label.
    QCOMPARE(editor.findChild<QLabel *>("alertLabel")->text() + editor.findChild<QLabel *>("number")->text(),
             QString("Alert notification 2"));
    QCOMPARE(editor.findChild<QWidget *>("labelWidget")->isHidden(), !titleShown);
    QCOMPARE(notification.property("notificationIndex"), indexAfter);
}

void tst_AlertNotification::categoriesEditTheFlags()
{
    QObject notification;
    // The flags are given as text, as a loaded file gives them, and row 3 must still come up
    // checked.
    notification.setProperty("flags", "8");
    AlertNotification editor;
    editor.setDataObject(&notification);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *list = editor.findChild<QListView *>("listViewAlertNotification");
    // Ten rows, one per AlertNotificationBit key in declaration order. Row n stands for bit 1 <<
    // n, so row 3 is Call (8) and row 5 is SMS/MMS (32).
    QCOMPARE(list->model()->rowCount(), 10);
    QCOMPARE(list->model()->index(5, 0).data().toString(), QString("SMS/MMS"));
    QCOMPARE(list->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    clickCheckBox(list, 5); // SMS/MMS
    // Checking SMS/MMS adds bit 32: 8 | 32 = 40.
    QCOMPARE(notification.property("flags").toInt(), 40);
    clickCheckBox(list, 3); // Call
    // Unchecking Call clears bit 8: 40 - 8 = 32.
    QCOMPARE(notification.property("flags").toInt(), 32);

    // A new binding shows the new object's categories.
    QObject other;
    other.setProperty("flags", 512);
    editor.setDataObject(&other);
    QCOMPARE(list->model()->index(9, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(list->model()->index(5, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    clickCheckBox(list, 0);
    // Row 0 sets bit 1 on the newly bound object, giving 512 | 1 = 513, while the first object
    // keeps its 32.
    QCOMPARE(other.property("flags").toInt(), 513);
    QCOMPARE(notification.property("flags").toInt(), 32);
}

void tst_AlertNotification::checkStatesCanBeToldApart()
{
    QObject notification;
    notification.setProperty("flags", 8); // Call
    AlertNotification editor;
    editor.setDataObject(&notification);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *list = editor.findChild<QListView *>("listViewAlertNotification");
    // Compares the pixels drawn for the indicators: checked row 3 must differ from unchecked row
    // 4, and the two unchecked rows 4 and 6 must look alike.
    const QImage shot = editor.grab().toImage();
    const auto drawn = [&](int row) {
        const QRect box = checkBoxRect(list, row);
        return shot.copy(QRect(list->viewport()->mapTo(&editor, box.topLeft()), box.size()));
    };
    QVERIFY(drawn(3) != drawn(4));
    QCOMPARE(drawn(4), drawn(6));
    // The list has no background of its own: it shows the editor's.
    const QPoint besideTheRows = list->viewport()->mapTo(
        &editor, QPoint(list->viewport()->width() - 2, list->visualRect(list->model()->index(4, 0)).center().y()));
    // A point at the viewport's right edge, level with row 4, must match the editor's corner
    // pixel.
    QCOMPARE(QColor(shot.pixel(besideTheRows)), QColor(shot.pixel(1, 1)));
}

void tst_AlertNotification::unboundEditorWritesNothing()
{
    AlertNotification editor;
    editor.setNotificationNumber(1);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *list = editor.findChild<QListView *>("listViewAlertNotification");
    QCOMPARE(list->model()->rowCount(), 10);
    clickCheckBox(list, 2);
    // With no data object the model refuses a check-state write, so neither the click nor setData
    // checks row 2.
    QVERIFY(!list->model()->setData(list->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(list->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    auto *outputs = editor.findChild<OutputWidget *>("outputSelection");
    QCOMPARE(outputs->dataObject(), nullptr);
}

void tst_AlertNotification::outputsWithoutPrefix()
{
    QObject notification;
    // The stored value is the text "true", yet the pwmEnabled box must show checked.
    notification.setProperty("pwmenabled", "true");
    AlertNotification editor;
    editor.setDataObject(&notification);
    auto *outputs = editor.findChild<OutputWidget *>("outputSelection");
    QCOMPARE(outputs->dataObject(), &notification);
    QCOMPARE(outputs->propertyPrefix(), QString());
    QVERIFY(outputs->findChild<QCheckBox *>("pwmEnabled")->isChecked());

    outputs->findChild<QCheckBox *>("pin1Enabled")->click();
    // Property names are lower case and carry no prefix: the pin1Enabled box writes pin1enabled,
    // and the pwm value still reads as true.
    QCOMPARE(notification.property("pin1enabled"), QVariant(true));
    QCOMPARE(notification.property("pwmenabled"), QVariant(true));
}

void tst_AlertNotification::rebindingLeavesNothingBehind()
{
    // The page binds its editors again after every New and Open.
    QObject first;
    first.setProperty("flags", 8);
    QObject second;
    second.setProperty("flags", 1);
    AlertNotification editor;
    editor.setDataObject(&first);
    auto *list = editor.findChild<QListView *>("listViewAlertNotification");
    // Child count after the first binding; rebinding must not add children.
    const int objects = editor.findChildren<QObject *>().size();

    // i runs from 0 to 19, and the last pass, odd, binds first with flags 8.
    for (int i = 0; i < 20; ++i)
        editor.setDataObject(i % 2 ? &first : &second);

    QCOMPARE(editor.findChildren<QObject *>().size(), objects);
    // After all the rebinding, the view's selection model must still belong to the model it shows.
    QCOMPARE(list->selectionModel()->model(), list->model());
    // From first's flags 8: Call on row 3 is checked and SimpleAlert on row 0 is not.
    QCOMPARE(list->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// QTEST_MAIN, because these tests show widgets and click them.
QTEST_MAIN(tst_AlertNotification)
#include "tst_alertnotification.moc"
