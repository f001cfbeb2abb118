// The small editing widgets of the profile editor: the Edit/Delete menu with
// its question, the integer validator, the line edit that hides its frame,
// the masked line-edit delegate and the line edit that takes a dropped file.
#include "dialogcatcher.h"

#include "editdeletemenu.h"
#include "filenamelineedit.h"
#include "hidinglineedit.h"
#include "intvalidator.h"
#include "lineeditdelegate.h"

#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QtTest>

// Lets QMessageBox::StandardButton be a test data column.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Copied field by field into IntValidator; min and max bound signed input, unsignedMax unsigned
// input.
struct ValidatorBounds
{
    bool isUnsigned;
    qint64 min;
    qint64 max;
    quint64 unsignedMax;
};

// Builds the "FileNameW" payload: each 16-bit character as low byte then high byte; when
// terminated, two zero bytes follow, then extra bytes that must not reach the line edit. The
// caller owns the result.
QMimeData *windowsFileName(const QString &name, bool terminated)
{
    QByteArray bytes;
    for (const QChar c : name) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    // The explicit length 9 keeps the zero bytes, where the one-argument constructor would stop at
    // the first.
    if (terminated)
        bytes.append(QByteArray("\0\0garbage", 9));
    auto *data = new QMimeData;
    data->setData(QStringLiteral("FileNameW"), bytes);
    return data;
}

} // namespace

Q_DECLARE_METATYPE(ValidatorBounds)
Q_DECLARE_METATYPE(QValidator::State)

class tst_SmallEditingWidgets : public QObject
{
    Q_OBJECT

private slots:
    void editDeleteMenu_data();
    void editDeleteMenu();
    void editDeleteMenuShowDisabled();

    void intValidator_data();
    void intValidator();

    void hidingLineEdit();

    void lineEditDelegateEditsThroughItsMask();
    void lineEditDelegateDrawsSelectedLikeUnselected();

    void fileNameDrops_data();
    void fileNameDrops();
};

void tst_SmallEditingWidgets::editDeleteMenu_data()
{
    // enabledActions is a mask, 1 for Edit and 2 for Delete as the enabled column shows; entry is
    // what the catcher picks, empty meaning the menu closes unchosen; result is 1 for Edit, 2 for
    // a confirmed delete, else 0.
    QTest::addColumn<int>("enabledActions");
    QTest::addColumn<QString>("deleteText");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QString>("questionTitle");
    QTest::addColumn<QString>("questionText");
    QTest::addColumn<int>("result");

    const QString none;
    QTest::newRow("nothing enabled") << 0 << none << none << "Edit" << QMessageBox::Yes
                                     << QList<bool>({false, false}) << none << none << 0;
    QTest::newRow("closed unchosen") << 3 << none << none << "" << QMessageBox::Yes
                                     << QList<bool>({true, true}) << none << none << 0;
    QTest::newRow("edit") << 3 << none << none << "Edit" << QMessageBox::Yes << QList<bool>({true, true})
                          << none << none << 1;
    // Delete is disabled, so picking it gives 0 and no question.
    QTest::newRow("edit only") << 1 << none << none << "Delete" << QMessageBox::Yes
                               << QList<bool>({true, false}) << none << none << 0;
    // The text lower-cases the type name while the title keeps it, and without a suffix the text
    // ends with a space.
    QTest::newRow("delete confirmed") << 2 << none << none << "Delete" << QMessageBox::Yes
                                      << QList<bool>({false, true}) << "Really delete Service"
                                      << "Really delete service named Heart Rate " << 2;
    QTest::newRow("delete refused") << 3 << none << none << "Delete" << QMessageBox::No
                                    << QList<bool>({true, true}) << "Really delete Service"
                                    << "Really delete service named Heart Rate " << 0;
    // The delete text becomes both the entry label and the question's verb; the suffix ends the
    // question.
    QTest::newRow("remove from service")
        << 3 << "Remove" << "from this service?" << "Remove" << QMessageBox::Yes << QList<bool>({true, true})
        << "Really remove Service" << "Really remove service named Heart Rate from this service?" << 2;
}

void tst_SmallEditingWidgets::editDeleteMenu()
{
    QFETCH(int, enabledActions);
    QFETCH(QString, deleteText);
    QFETCH(QString, suffix);
    QFETCH(QString, entry);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, questionTitle);
    QFETCH(QString, questionText);
    QFETCH(int, result);

    DialogCatcher catcher;
    catcher.menuEntry = entry;
    catcher.answer = answer;
    EditDeleteMenu menu;
    if (!deleteText.isEmpty())
        menu.setDeleteText(deleteText);
    if (!suffix.isEmpty())
        menu.setQuestionSuffix(suffix);

    // Takes type name, object name, position and mask, and returns the result code.
    QCOMPARE(menu.exec(QStringLiteral("Service"), QStringLiteral("Heart Rate"), QPoint(40, 40), enabledActions),
             result);
    QCOMPARE(catcher.menus.size(), 1);
    // The second entry reads Delete unless a delete text was set.
    QCOMPARE(catcher.menus.first().entries,
             QStringList({QStringLiteral("Edit"), deleteText.isEmpty() ? QStringLiteral("Delete") : deleteText}));
    QCOMPARE(catcher.menus.first().enabled, enabled);
    if (questionTitle.isEmpty()) {
        QVERIFY(catcher.boxes.isEmpty());
        return;
    }
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, questionTitle);
    QCOMPARE(catcher.boxes.first().text, questionText);
    QCOMPARE(catcher.boxes.first().buttons.size(), 2);
}

void tst_SmallEditingWidgets::editDeleteMenuShowDisabled()
{
    DialogCatcher catcher;
    catcher.menuEntry = QStringLiteral("Edit");
    EditDeleteMenu menu;
    // Both entries show disabled and nothing is asked, although the catcher picks Edit.
    menu.showDisabled(QPoint(10, 10));
    QCOMPARE(catcher.menus.size(), 1);
    QCOMPARE(catcher.menus.first().enabled, QList<bool>({false, false}));
    QVERIFY(catcher.boxes.isEmpty());

    // A name with place markers of its own is shown as it is.
    catcher.menuEntry = QStringLiteral("Delete");
    catcher.answer = QMessageBox::No;
    EditDeleteMenu second;
    // The name goes in as given, so its "%1" and "%4" stay unreplaced.
    QCOMPARE(second.exec(QStringLiteral("Characteristic"), QStringLiteral("Level %1 %4"), QPoint(10, 10), 3), 0);
    QCOMPARE(catcher.boxes.last().text, QStringLiteral("Really delete characteristic named Level %1 %4 "));
}

void tst_SmallEditingWidgets::intValidator_data()
{
    QTest::addColumn<ValidatorBounds>("bounds");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");

    // setupId accepts 0 to 4294967295; min and max are unused when unsigned.
    const ValidatorBounds setupId{true, 0, 0, 4294967295u};
    const ValidatorBounds int8{false, -128, 127, 0};
    // Empty text is Acceptable for both kinds.
    QTest::newRow("unsigned: empty") << setupId << "" << QValidator::Acceptable;
    QTest::newRow("unsigned: zero") << setupId << "0" << QValidator::Acceptable;
    QTest::newRow("unsigned: maximum") << setupId << "4294967295" << QValidator::Acceptable;
    QTest::newRow("unsigned: one past") << setupId << "4294967296" << QValidator::Invalid;
    // A lone minus is Invalid when unsigned but Intermediate when signed, since a digit may
    // follow.
    QTest::newRow("unsigned: minus alone") << setupId << "-" << QValidator::Invalid;
    QTest::newRow("unsigned: negative") << setupId << "-1" << QValidator::Invalid;
    // Only plain decimal digits pass: plus sign, trailing blank, letters and hexadecimal prefix
    // are all refused.
    QTest::newRow("unsigned: plus sign") << setupId << "+5" << QValidator::Invalid;
    QTest::newRow("unsigned: blank") << setupId << "5 " << QValidator::Invalid;
    QTest::newRow("unsigned: letters") << setupId << "abc" << QValidator::Invalid;
    QTest::newRow("unsigned: hexadecimal") << setupId << "0x10" << QValidator::Invalid;
    // One past the 64-bit maximum is refused rather than wrapped.
    QTest::newRow("unsigned: past 64 bits") << ValidatorBounds{true, 0, 0, ~quint64(0)}
                                            << "18446744073709551616" << QValidator::Invalid;
    QTest::newRow("unsigned: 64-bit maximum") << ValidatorBounds{true, 0, 0, ~quint64(0)}
                                              << "18446744073709551615" << QValidator::Acceptable;
    QTest::newRow("signed: minus alone") << int8 << "-" << QValidator::Intermediate;
    QTest::newRow("signed: minimum") << int8 << "-128" << QValidator::Acceptable;
    QTest::newRow("signed: below") << int8 << "-129" << QValidator::Invalid;
    QTest::newRow("signed: maximum") << int8 << "127" << QValidator::Acceptable;
    QTest::newRow("signed: above") << int8 << "128" << QValidator::Invalid;
    QTest::newRow("signed: letter after digits") << int8 << "12a" << QValidator::Invalid;
    QTest::newRow("signed: empty") << int8 << "" << QValidator::Acceptable;
    QTest::newRow("signed: two minus signs") << int8 << "--1" << QValidator::Invalid;
}

void tst_SmallEditingWidgets::intValidator()
{
    QFETCH(ValidatorBounds, bounds);
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);

    IntValidator validator;
    validator.isUnsigned = bounds.isUnsigned;
    validator.min = bounds.min;
    validator.max = bounds.max;
    validator.unsignedMax = bounds.unsignedMax;
    // The cursor starts at the end and validate must leave it there.
    int pos = input.size();
    QCOMPARE(validator.validate(input, pos), state);
    QCOMPARE(pos, input.size());

    // Typed into a line edit, refused text never arrives.
    QLineEdit edit;
    edit.setValidator(&validator);
    // QLineEdit drops any keystroke that makes the text Invalid, so "-129" stops at "-12" and
    // differs from the input, while Acceptable and Intermediate text arrives whole.
    QTest::keyClicks(&edit, input);
    QCOMPARE(edit.text() == input, state != QValidator::Invalid);
}

void tst_SmallEditingWidgets::hidingLineEdit()
{
    QWidget window;
    // A second edit to take the focus away.
    auto *other = new QLineEdit(&window);
    auto *edit = new HidingLineEdit(&window);
    // Moved so the two edits do not overlap.
    edit->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Base alpha tells hidden (0, transparent) from shown (255).
    const auto baseAlpha = [edit] { return edit->palette().brush(QPalette::Active, QPalette::Base).color().alpha(); };

    QCOMPARE(edit->text(), QStringLiteral("0"));
    QVERIFY(!edit->hasFrame());
    QCOMPARE(baseAlpha(), 0);
    QVERIFY(edit->autoFillBackground());

    // The mouse over it shows it; leaving without focus hides it again.
    QEvent enter(QEvent::Enter);
    // Enter and Leave go straight to the edit without moving the real mouse.
    QApplication::sendEvent(edit, &enter);
    QVERIFY(edit->hasFrame());
    QCOMPARE(baseAlpha(), 255);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(edit, &leave);
    QVERIFY(!edit->hasFrame());

    // With focus it stays shown when the mouse leaves; the cleared text
    // reads "0" once focus goes.
    edit->setFocus();
    // Focus changes pass through the event loop, so QTRY_ polls until they land.
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(edit->hasFrame());
    // Cleared while focused, the text stays empty until focus leaves.
    edit->clear();
    QApplication::sendEvent(edit, &leave);
    QVERIFY(edit->hasFrame());
    QCOMPARE(edit->text(), QString());
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QVERIFY(!edit->hasFrame());
    QCOMPARE(edit->text(), QStringLiteral("0"));

    // A text the user typed stays when focus goes.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Text set while focused is kept when focus goes.
    edit->setText(QStringLiteral("42"));
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("42"));
}

void tst_SmallEditingWidgets::lineEditDelegateEditsThroughItsMask()
{
    QStandardItemModel model(1, 1);
    // The raw value has no separator; the mask adds it.
    model.setData(model.index(0, 0), QStringLiteral("12345678"), Qt::EditRole);
    LineEditDelegate delegate;
    // H is a hexadecimal digit in a QLineEdit input mask, so editor text reads four digits, a
    // dash, four digits.
    delegate.inputMask = QStringLiteral("HHHH-HHHH");
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(3, 4, 120, 20);

    // The editor is a QLineEdit parented to the given widget; the scoped pointer deletes it at the
    // end.
    QScopedPointer<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, 0)));
    auto *line = qobject_cast<QLineEdit *>(editor.data());
    QVERIFY(line);
    QCOMPARE(line->parentWidget(), &parent);
    QCOMPARE(line->inputMask(), QStringLiteral("HHHH-HHHH"));
    delegate.setEditorData(line, model.index(0, 0));
    QCOMPARE(line->text(), QStringLiteral("1234-5678"));
    QVERIFY(!line->hasSelectedText());
    delegate.updateEditorGeometry(line, option, model.index(0, 0));
    // The editor takes exactly the option's rectangle.
    QCOMPARE(line->geometry(), option.rect);

    line->setText(QStringLiteral("abcd0123"));
    // The stored text keeps the mask's dash, so "abcd0123" is written as "abcd-0123".
    delegate.setModelData(line, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(QStringLiteral("abcd-0123")));
}

void tst_SmallEditingWidgets::lineEditDelegateDrawsSelectedLikeUnselected()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("6E400000"), Qt::DisplayRole);
    LineEditDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    // With no widget in the option, painting uses the application style.
    option.widget = nullptr;
    // Paints onto a fresh white image, so two images differ only if the state changes the
    // painting.
    const auto draw = [&](QStyle::State state) {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem cell(option);
        cell.state = state;
        delegate.paint(&painter, cell, model.index(0, 0));
        return image;
    };
    const QImage plain = draw(QStyle::State_Enabled);
    // Selected, focused, hovered and active give the same pixels as a plain enabled cell.
    QCOMPARE(draw(QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus
                  | QStyle::State_MouseOver | QStyle::State_Active),
             plain);

    // The base delegate draws a selected cell differently.
    QStyledItemDelegate stock;
    // The base delegate's selected cell differs, so the state does change painting and the
    // equality above is not empty.
    QImage selected(120, 20, QImage::Format_ARGB32);
    selected.fill(Qt::white);
    {
        // The painter ends at the closing brace, before the image is compared.
        QPainter painter(&selected);
        QStyleOptionViewItem cell(option);
        cell.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active;
        stock.paint(&painter, cell, model.index(0, 0));
    }
    QVERIFY(selected != plain);
}

void tst_SmallEditingWidgets::fileNameDrops_data()
{
    // Each row allocates its QMimeData and the test function takes ownership.
    QTest::addColumn<QMimeData *>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");

    // Only the name before the terminator is taken.
    QTest::newRow("desktop file name") << windowsFileName(QStringLiteral("C:\\work\\dispatcher_config.h"), true)
                                       << true << "C:\\work\\dispatcher_config.h";
    QTest::newRow("desktop name without terminator") << windowsFileName(QStringLiteral("D:\\a.h"), false)
                                                     << true << "D:\\a.h";
    // A name without the .h extension is accepted too.
    QTest::newRow("not ending in .h") << windowsFileName(QStringLiteral("profile.xml"), true) << true
                                      << "profile.xml";
    auto *urls = new QMimeData;
    // Of two local file URLs only the first is used.
    urls->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/me/dispatcher_config.h")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/other.h"))});
    QTest::newRow("local file url") << urls << true << "/home/me/dispatcher_config.h";
    auto *remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("https://example.com/a.h"))});
    // A non-local URL is refused at drag enter, so no drop is sent.
    QTest::newRow("remote url") << remote << false << "";
    auto *text = new QMimeData;
    text->setText(QStringLiteral("/home/me/a.h"));
    // Plain text is refused, even when it holds a path.
    QTest::newRow("plain text") << text << false << "";
}

void tst_SmallEditingWidgets::fileNameDrops()
{
    QFETCH(QMimeData *, data);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    // Deletes the row's data when the test ends, after both events used it.
    QScopedPointer<QMimeData> owner(data);

    FileNameLineEdit edit;
    QVERIFY(edit.acceptDrops());
    edit.setText(QStringLiteral("before"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Drag enter starts refused, so acceptance can only come from the edit's own handling.
    enter.setAccepted(false);
    QApplication::sendEvent(&edit, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (!accepted)
        return;
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    QVERIFY(drop.isAccepted());
    // The drop replaces "before" entirely.
    QCOMPARE(edit.text(), text);
}

QTEST_MAIN(tst_SmallEditingWidgets)
#include "tst_smalleditingwidgets.moc"
