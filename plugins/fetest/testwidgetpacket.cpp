// The RX sensitivity page's packet: the address and content editors, the
// bit pattern the signal generator must send, and the texts that every
// RX sensitivity page of the process shares.
#include "testwidget.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Groups of two required hex digits separated by single blanks.
QString hexPairsMask(int byteCount)
{
    // Builds a QLineEdit input mask of byteCount groups of two required hex digits: byteCount * 3
    // 'a's become "HH " per group and trimmed() drops the trailing blank, so 2 bytes give
    // "aaaaaa", then "HH HH ", then "HH HH".
    return QString(byteCount * 3, QLatin1Char('a')).replace(QLatin1String("aaa"), QLatin1String("HH ")).trimmed();
}

// Two lower-case hex digits per byte, no separators; a byte 0x0A gives "0a".
QString defaultForm(const uchar *bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += TestWidget::tr("%1").arg(uint(bytes[i]), 2, 16, QLatin1Char('0'));
    return text;
}

// Takes the text by value, so the caller's string keeps its blanks.
QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

const uchar TestWidget::defaultAddress[5] = {0xE3, 0xB2, 0xAA, 0xE5, 0x53};
const uchar TestWidget::defaultContent[32] = {
    0xAA, 0x1B, 0x2C, 0x10, 0x81, 0x01, 0x11, 0x1A, 0xFE, 0xEE, 0xCD, 0x12, 0x13, 0xA9, 0x92, 0x13,
    0x14, 0x17, 0x7D, 0x12, 0xDF, 0xFD, 0xAA, 0xAF, 0x27, 0x65, 0x41, 0x43, 0x3A, 0x2D, 0xC1, 0x55};

QString TestWidget::addressText;
QString TestWidget::contentText;
bool TestWidget::packetTextsExist = false;

// Setting packetTextsExist keeps createPacketEdit from overwriting texts that a later edit stored.
void TestWidget::resetPacketTexts()
{
    addressText = defaultForm(defaultAddress, int(sizeof defaultAddress));
    contentText = defaultForm(defaultContent, int(sizeof defaultContent));
    packetTextsExist = true;
}

// toInt fails on an empty string or a character that is no hex digit, so those give "0000"; "b"
// gives 11, which prints as "1011".
QString TestWidget::nibbleToBits(const QString &hexDigit)
{
    bool ok = false;
    int value = hexDigit.toInt(&ok, 16);
    if (!ok || value < 0 || value > 15)
        value = 0;
    return QStringLiteral("%1").arg(value, 4, 2, QLatin1Char('0'));
}

// The last preamble bit is the opposite of the first address bit, so the alternation runs on into
// the address.
QString TestWidget::preambleText(bool firstBitSet)
{
    return firstBitSet ? tr("10101010") : tr("01010101");
}

QLineEdit *TestWidget::createAddressEdit()
{
    return createPacketEdit(QStringLiteral("addressEdit"), int(sizeof defaultAddress), &addressText);
}

QLineEdit *TestWidget::createContentEdit()
{
    return createPacketEdit(QStringLiteral("contentEdit"), int(sizeof defaultContent), &contentText);
}

// The text is read through the pointer when the editor is made, so a new page shows the latest
// shared text, upper-cased.
QLineEdit *TestWidget::createPacketEdit(const QString &objectName, int byteCount, const QString *text)
{
    if (!packetTextsExist)
        resetPacketTexts();
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setInputMask(hexPairsMask(byteCount));
    edit->setText(text->toUpper());
    connect(edit, &QLineEdit::editingFinished, this, &TestWidget::dataChanged);
    return edit;
}

void TestWidget::dataChanged()
{
    // Guards against calls before the page has built all three widgets, and on pages of other test
    // types.
    if (testType != TypeRxSensitivity || !addressEdit || !contentEdit || !expectedPacket)
        return;

    // The generator sends the address's last byte first.
    const QString address = withoutBlanks(addressEdit->text());
    QString addressBits;
    // Byte k is digits 2k and 2k+1; prepending puts the last byte first, each after a blank. A
    // lone trailing digit is skipped. For "12AB" the result is " 10101011 00010010".
    for (int k = 0; 2 * k + 1 < address.size(); ++k) {
        addressBits.prepend(nibbleToBits(address.mid(2 * k, 1)) + nibbleToBits(address.mid(2 * k + 1, 1)));
        addressBits.prepend(QLatin1Char(' '));
    }
    // The preamble alternates into the first address bit; without an
    // address it starts with a one.
    const bool firstBitSet = addressBits.isEmpty() || addressBits.at(1) == QLatin1Char('1');
    QString packet = tr("Preamble: %1\r\n").arg(preambleText(firstBitSet));
    packet += tr("Address (A4-A0):") + addressBits;
    packet += tr("\r\nData (D0-D31):\r\n");

    const QString content = withoutBlanks(contentEdit->text());
    // Content bytes keep their order; a line break follows every eighth byte (k = 7, 15, 23, 31),
    // so 32 bytes fill four lines.
    for (int k = 0; 2 * k + 1 < content.size(); ++k) {
        packet += nibbleToBits(content.mid(2 * k, 1)) + nibbleToBits(content.mid(2 * k + 1, 1));
        packet += QLatin1Char(' ');
        if ((k & 7) == 7)
            packet += tr("\r\n");
    }
    expectedPacket->setText(packet);

    // The editors' texts keep their mask blanks; the next packet editor of the process starts from
    // them.
    addressText = addressEdit->text();
    contentText = contentEdit->text();
    packetTextsExist = true;
}
