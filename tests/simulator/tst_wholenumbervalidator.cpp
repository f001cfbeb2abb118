// The validator of the current pages' whole-number fields: what it lets a
// field hold is the number the page stores, to the last digit.
#include <wholenumbervalidator.h>

#include <QLineEdit>
#include <QtTest>

#include <limits>

class tst_WholeNumberValidator : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void typedAsAUserDoes_data();
    void typedAsAUserDoes();
};

void tst_WholeNumberValidator::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const int acceptable = QValidator::Acceptable;
    const int invalid = QValidator::Invalid;
    QTest::newRow("number") << "220" << acceptable;
    QTest::newRow("zero") << "0" << acceptable;
    QTest::newRow("leading zeros") << "007" << acceptable;
    // The largest int, the top that texts() gives the validator; one more digit's worth, at 147,
    // is Invalid.
    QTest::newRow("top") << "2147483647" << acceptable;
    // An empty text is Intermediate, not Invalid, so a user can clear the field and type a new
    // number.
    QTest::newRow("empty, on the way") << "" << int(QValidator::Intermediate);
    QTest::newRow("past the top") << "2147483648" << invalid;
    QTest::newRow("far past the top") << "99999999999999999999999" << invalid;
    QTest::newRow("group separator") << "1,000" << invalid;
    QTest::newRow("plus sign") << "+5" << invalid;
    QTest::newRow("minus sign") << "-1" << invalid;
    QTest::newRow("blank") << " 5" << invalid;
    QTest::newRow("exponent") << "1e3" << invalid;
    // A digit outside ASCII 0 to 9 is refused even though it is a digit.
    QTest::newRow("other digits") << QString::fromUtf8("\u0665") << invalid;
}

void tst_WholeNumberValidator::texts()
{
    QFETCH(QString, text);

    // Plain ints, so that the column matches the int cast of the validator's state in texts().
    WholeNumberValidator validator(std::numeric_limits<int>::max(), nullptr);
    // The cursor sits after the last character, where typing leaves it.
    int position = text.size();
    QTEST(int(validator.validate(text, position)), "state");
}

// A field with the validator holds the number its text reads as.
void tst_WholeNumberValidator::typedAsAUserDoes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    QTest::newRow("number") << "1000" << "1000";
    // QLineEdit drops each keystroke whose text the validator calls Invalid, so the comma never
    // enters the field.
    QTest::newRow("with a separator") << "1,000" << "1000";
    // The tenth digit would pass the top, so it is dropped and the nine typed before it stay.
    QTest::newRow("one digit past the top") << "3000000000" << "300000000";
    QTest::newRow("signs") << "-+5" << "5";
}

void tst_WholeNumberValidator::typedAsAUserDoes()
{
    QFETCH(QString, typed);

    QLineEdit field;
    // Parented to the field, which deletes it.
    field.setValidator(new WholeNumberValidator(std::numeric_limits<int>::max(), &field));
    // One key press per character, so the validator judges every text on the way and not only the
    // final one.
    QTest::keyClicks(&field, typed);
    QTEST(field.text(), "held");
    bool ok = false;
    // The held text must read back through toInt as the very same digits, so what the field shows
    // is the number stored.
    QCOMPARE(QString::number(field.text().toInt(&ok, 10)), field.text());
    QVERIFY(ok);
}

QTEST_MAIN(tst_WholeNumberValidator)
#include "tst_wholenumbervalidator.moc"
