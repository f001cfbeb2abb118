// The presentation format editor: its format list, the exponent rule,
// loading and storing a record, the hidden local part, the input masks and
// the dialog around it.

#include "dialogcatcher.h"
#include "presentationformat.h"
#include "presentationformatwidget.h"
#include "presentationforamdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Same lookup by object name as elsewhere; the fatal message names the expected class from the
// meta-object as well as the name.
template<class T>
T *control(QWidget *widget, const char *name)
{
    T *found = widget->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// Builds a record through its setters, in the order format, exponent, unit, name space,
// description, as the tests pass them.
PresentationFormat record(int format, int exponent, const QString &unit, const QString &nameSpace,
                          const QString &description)
{
    PresentationFormat result;
    result.setFormat(format);
    result.setExponent(exponent);
    result.setUnit(unit);
    result.setNameSpace(nameSpace);
    result.setDescription(description);
    return result;
}

// Compares the five fields the widget edits; formatCode() is left out, and loadAndStore checks it
// on its own.
bool sameRecord(const PresentationFormat &a, const PresentationFormat &b)
{
    return a.format() == b.format() && a.exponent() == b.exponent() && a.unit() == b.unit()
           && a.nameSpace() == b.nameSpace() && a.description() == b.description();
}

} // namespace

class tst_PresentationFormatWidget : public QObject
{
    Q_OBJECT

private slots:
    void formatListCarriesDescriptions();
    void exponentFollowsFormat_data();
    void exponentFollowsFormat();
    void loadingFollowsFormatAlsoWhenUnchanged();
    void loadAndStore();
    void hiddenLocalPartIsStillStored();
    void masksLimitDigits_data();
    void masksLimitDigits();
    void dialogStoresOnlyOnOk_data();
    void dialogStoresOnlyOnOk();
};

void tst_PresentationFormatWidget::formatListCarriesDescriptions()
{
    PresentationFormatWidget widget;
    auto *formats = control<QComboBox>(&widget, "descriptorFormat");
    // 27 formats, rows 0 to 26; each row's tool tip carries the description, checked non-empty for
    // all of them below.
    QCOMPARE(formats->count(), 27);
    QCOMPARE(formats->itemText(0), QStringLiteral("boolean"));
    QCOMPARE(formats->itemText(5), QStringLiteral("uint16"));
    QCOMPARE(formats->itemData(5, Qt::ToolTipRole).toString(), QStringLiteral("unsigned 16-bit integer"));
    QCOMPARE(formats->itemText(24), QStringLiteral("utf8s"));
    QCOMPARE(formats->itemData(24, Qt::ToolTipRole).toString(), QStringLiteral("UTF-8 string"));
    QCOMPARE(formats->itemText(26), QStringLiteral("struct"));
    QCOMPARE(formats->itemData(26, Qt::ToolTipRole).toString(), QStringLiteral("Opaque structure"));
    for (int row = 0; row < formats->count(); ++row)
        QVERIFY2(!formats->itemData(row, Qt::ToolTipRole).toString().isEmpty(), qPrintable(formats->itemText(row)));

    // Fresh: boolean selected, exponent box still enabled, range +-127.
    auto *exponent = control<QSpinBox>(&widget, "descriptorExponent");
    QCOMPARE(widget.currentIndex(), 0);
    QVERIFY(exponent->isEnabled());
    QCOMPARE(exponent->minimum(), -127);
    QCOMPARE(exponent->maximum(), 127);
    // The three hex entries start from zero texts as wide as their masks: 4, 2 and 4 digits.
    QCOMPARE(control<QLineEdit>(&widget, "descriptorUnit")->text(), QStringLiteral("0000"));
    QCOMPARE(control<QLineEdit>(&widget, "descriptorNameSpace")->text(), QStringLiteral("00"));
    QCOMPARE(control<QLineEdit>(&widget, "descriptor")->text(), QStringLiteral("0000"));
}

// Integer formats enable the exponent; nibble, floating point, string and structure formats
// disable it.
void tst_PresentationFormatWidget::exponentFollowsFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("exponent");

    QTest::newRow("uint8") << "uint8" << true;
    QTest::newRow("sint32") << "sint32" << true;
    QTest::newRow("uint128") << "uint128" << true;
    QTest::newRow("sint128") << "sint128" << true;
    QTest::newRow("nibble") << "nibble" << false;
    QTest::newRow("float32") << "float32" << false;
    QTest::newRow("SFLOAT") << "SFLOAT" << false;
    QTest::newRow("utf8s") << "utf8s" << false;
    QTest::newRow("struct") << "struct" << false;
}

void tst_PresentationFormatWidget::exponentFollowsFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, exponent);

    PresentationFormatWidget widget;
    // The spy is made before the selection changes, so exactly one emission is counted, carrying
    // the new row.
    QSignalSpy changed(&widget, &PresentationFormatWidget::presentationFormatHasChanged);
    auto *formats = control<QComboBox>(&widget, "descriptorFormat");
    // findText gives the row of the format name, the same row currentIndex is expected to report.
    formats->setCurrentIndex(formats->findText(format));

    QCOMPARE(control<QSpinBox>(&widget, "descriptorExponent")->isEnabled(), exponent);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), formats->findText(format));
    QCOMPARE(widget.currentIndex(), formats->findText(format));
}

void tst_PresentationFormatWidget::loadingFollowsFormatAlsoWhenUnchanged()
{
    // Index 0 is already selected: loading changes no selection, yet the
    // rule runs and announces it.
    PresentationFormatWidget widget;
    QSignalSpy changed(&widget, &PresentationFormatWidget::presentationFormatHasChanged);
    PresentationFormat format;
    // A default-constructed record loads as row 0; unlike on a fresh widget, whose box is enabled,
    // the exponent is now disabled, so the rule runs on load even without a selection change.
    widget.loadPresentationFormat(&format);
    QVERIFY(!control<QSpinBox>(&widget, "descriptorExponent")->isEnabled());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), 0);
}

void tst_PresentationFormatWidget::loadAndStore()
{
    PresentationFormatWidget widget;
    // Row 13 is sint16, as dialogStoresOnlyOnOk finds by name; it is an integer format, so the
    // exponent box is enabled and keeps -3.
    PresentationFormat loaded = record(13, -3, "2700", "01", "010a");
    widget.loadPresentationFormat(&loaded);
    QCOMPARE(widget.currentIndex(), 13);
    QCOMPARE(control<QSpinBox>(&widget, "descriptorExponent")->value(), -3);
    QVERIFY(control<QSpinBox>(&widget, "descriptorExponent")->isEnabled());

    PresentationFormat stored;
    widget.storePresentationFormat(&stored);
    // Storing right after loading gives back every edited field unchanged.
    QVERIFY(sameRecord(stored, loaded));

    // utf16s is row 25 (Bluetooth code 26).
    auto *formats = control<QComboBox>(&widget, "descriptorFormat");
    formats->setCurrentIndex(formats->findText("utf16s"));
    // Stores into the same record again; only the format row changed.
    widget.storePresentationFormat(&stored);
    QCOMPARE(stored.format(), 25);
    QCOMPARE(int(stored.formatCode()), 26);
}

void tst_PresentationFormatWidget::hiddenLocalPartIsStillStored()
{
    PresentationFormatWidget widget;
    // Showing the widget is needed for isVisible to tell hidden parts from shown ones; in a widget
    // never shown every part reports invisible.
    widget.show();
    PresentationFormat loaded = record(6, 2, "27ad", "01", "0003");
    widget.loadPresentationFormat(&loaded);
    // The local part, which holds the format combo box, is hidden after loading, so the loaded
    // format, exponent and unit must still reach the store.
    widget.hideLocalPart();

    QVERIFY(!control<QWidget>(&widget, "local")->isVisible());
    QVERIFY(!control<QComboBox>(&widget, "descriptorFormat")->isVisible());
    QVERIFY(control<QLineEdit>(&widget, "descriptorNameSpace")->isVisible());
    QVERIFY(control<QLineEdit>(&widget, "descriptor")->isVisible());

    // Only the description is edited while the local part is hidden.
    control<QLineEdit>(&widget, "descriptor")->setText("0004");
    PresentationFormat stored;
    widget.storePresentationFormat(&stored);
    QCOMPARE(stored.format(), 6);
    QCOMPARE(stored.exponent(), 2);
    QCOMPARE(stored.unit(), QStringLiteral("27ad"));
    QCOMPARE(stored.description(), QStringLiteral("0004"));
}

void tst_PresentationFormatWidget::masksLimitDigits_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // The unit mask takes 4 hex digits and drops other characters: "1x2g3" keeps "123", and
    // "12abc" stops after 4 digits.
    QTest::newRow("unit, 4 digits") << "descriptorUnit" << "12abc" << "12ab";
    QTest::newRow("unit, hexadecimal only") << "descriptorUnit" << "1x2g3" << "123";
    QTest::newRow("name space, 2 digits") << "descriptorNameSpace" << "0a1" << "0a";
    QTest::newRow("description, 4 digits") << "descriptor" << "fffff" << "ffff";
}

void tst_PresentationFormatWidget::masksLimitDigits()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    PresentationFormatWidget widget;
    // qPrintable's buffer lives until the end of this statement, long enough for the lookup.
    auto *edit = control<QLineEdit>(&widget, qPrintable(entry));
    // Clearing and moving the cursor to the start lets the typed keys fill the mask from its first
    // place.
    edit->clear();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), text);
}

void tst_PresentationFormatWidget::dialogStoresOnlyOnOk_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    // Button and result travel as int and are cast back where they are used.
    QTest::newRow("Ok") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

void tst_PresentationFormatWidget::dialogStoresOnlyOnOk()
{
    QFETCH(int, button);
    QFETCH(int, result);

    const PresentationFormat before = record(3, 1, "2701", "01", "0000");
    PresentationFormat edited = before;
    // The dialog works on edited through the pointer and shows its format on opening, row 3 here.
    PresentationForamDialog dialog(nullptr, &edited);
    QSignalSpy changed(&dialog, &PresentationForamDialog::formatIndexHaschanged);
    auto *formats = control<QComboBox>(&dialog, "descriptorFormat");
    QCOMPARE(formats->currentIndex(), 3);

    DialogCatcher catcher;
    QString fault;
    // Runs once the catcher sees the dialog shown by editPresentationFormat: it picks sint16, then
    // presses the row's button, keeping any failure text.
    catcher.onDialog = [&](QDialog *shown) {
        formats->setCurrentIndex(formats->findText("sint16"));
        fault = DialogCatcher::clickButton(shown, QDialogButtonBox::StandardButton(button));
    };
    QCOMPARE(dialog.editPresentationFormat(), result);
    QCOMPARE(fault, QString());

    // The index signal fires once in both rows, since it follows the selection and not the button.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), 13);
    if (result == QDialog::Accepted) {
        // Ok stores the new row 13 and keeps the fields that were not touched, such as the unit.
        QCOMPARE(edited.format(), 13);
        QCOMPARE(edited.unit(), QStringLiteral("2701"));
    } else {
        // Cancel leaves every field of the record as it was.
        QVERIFY(sameRecord(edited, before));
    }
}

QTEST_MAIN(tst_PresentationFormatWidget)
#include "tst_presentationformatwidget.moc"
