/*
 * Draws three labelled pictures in code: the master dongle plugged into a PC, the board cabled to
 * a PC, and a mock download web page. Each drawing function builds one Drawing, which owns a white
 * image and a painter already painting on it. The helpers set the pen and brush they need, and
 * those that fill a shape set the brush back to none. done() ends the painter and hands back the
 * image. The order is: construct, draw, then call done() once.
 */
#include "wizarddrawings.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace wizarddrawings {

namespace {

// The shared palette: dark ink for outlines and text, blue for captions, green for the board, grey
// for plug metal and the PC case.
const QColor Ink(40, 40, 40);
const QColor Caption(0, 70, 150);
const QColor Board(24, 120, 60);
const QColor Metal(170, 170, 175);
const QColor Case(225, 228, 232);

// A white picture with smooth lines and text.
struct Drawing
{
    // The image must come before the painter. Members are built in order and destroyed in reverse,
    // so the painter is gone before the image it paints on.
    QImage image;
    QPainter painter;

    Drawing(int width, int height)
        : image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        // The image is filled before begin(), so painting starts on a plain white ground.
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
    }

    // Ends painting, so nothing may be drawn afterwards. The returned QImage shares its data with
    // the member.
    QImage done()
    {
        painter.end();
        return image;
    }

    // Keeps the painter's current font family and changes only its size and weight. The font stays
    // set for any later drawing.
    void setFont(int pointSize, bool bold = false)
    {
        QFont font = painter.font();
        font.setPointSize(pointSize);
        font.setBold(bold);
        painter.setFont(font);
    }

    // Text centred in a box.
    void text(const QRectF &box, const QString &words, const QColor &colour, int pointSize, bool bold = false)
    {
        setFont(pointSize, bold);
        painter.setPen(colour);
        // Centred text wraps inside the box, and any overflow is not clipped.
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, words);
    }

    // A caption with a line and an arrow head from the caption to a point.
    void callout(const QRectF &box, const QString &words, const QPointF &to)
    {
        text(box, words, Caption, 10, true);
        // The arrow starts at the top centre of the box when the target lies above it, otherwise
        // at the bottom centre. In the first masterDongle callout the box spans y 14 to 58 and the
        // target y is 110, so the arrow runs from (350, 58) to (309, 110).
        const QPointF from(box.center().x(), to.y() < box.top() ? box.top() : box.bottom());
        arrow(from, to, Caption);
    }

    void arrow(const QPointF &from, const QPointF &to, const QColor &colour)
    {
        painter.setPen(QPen(colour, 1.6));
        painter.drawLine(from, to);
        // The line points from the tip back towards the start. QLineF::angle counts degrees
        // anticlockwise with y pointing up, so the sine is negated for the image's downward y. The
        // head's two back corners lie 8 px from the tip, each π/7 to one side. For an arrow from
        // (0,0) to (100,0) the angle is 180°, which gives corners near (92.8, ±3.5).
        const QLineF line(to, from);
        const qreal angle = qDegreesToRadians(line.angle());
        const qreal size = 8;
        QPolygonF head;
        head << to
             << to + QPointF(qCos(angle + M_PI / 7) * size, -qSin(angle + M_PI / 7) * size)
             << to + QPointF(qCos(angle - M_PI / 7) * size, -qSin(angle - M_PI / 7) * size);
        painter.setBrush(colour);
        painter.drawPolygon(head);
        painter.setBrush(Qt::NoBrush);
    }

    // Filled rounded rectangle with a 1.5 px outline. The brush is left at none so later lines and
    // text are not filled.
    void box(const QRectF &rect, const QColor &fill, qreal radius, const QColor &outline = Ink)
    {
        painter.setPen(QPen(outline, 1.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
        painter.setBrush(Qt::NoBrush);
    }

    // The PC: a tower with the given USB port on its right side.
    void computer(const QRectF &rect, const QRectF &port)
    {
        // The case is drawn first and the port last, so the port sits on top. Two drive-slot lines
        // lie 20 and 34 px below the top, inset 16 px. A 12 px round power light sits 30 px above
        // the bottom, and "PC" is written below the slots.
        box(rect, Case, 8);
        painter.setPen(QPen(Ink, 1));
        for (int slot = 0; slot < 2; ++slot) {
            const qreal y = rect.top() + 20 + slot * 14;
            painter.drawLine(QPointF(rect.left() + 16, y), QPointF(rect.right() - 16, y));
        }
        box(QRectF(rect.left() + rect.width() / 2 - 6, rect.bottom() - 30, 12, 12), QColor(120, 200, 120), 6);
        text(QRectF(rect.left(), rect.top() + 40, rect.width(), 40), QStringLiteral("PC"), Ink, 16, true);
        box(port, QColor(60, 60, 60), 2);
    }

    // The metal shell of a USB-A plug, from `left` (the middle of its left
    // end) `length` to the right.
    void usbPlug(const QPointF &left, qreal length)
    {
        // The shell is 22 px tall, centred on left.y. The two 4 px holes sit 8 px in from the left
        // end and 5 px in from its top and bottom edges.
        const QRectF shell(left.x(), left.y() - 11, length, 22);
        box(shell, Metal, 2);
        painter.setBrush(QColor(90, 90, 95));
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(shell.left() + 8, shell.top() + 5, 6, 4));
        painter.drawRect(QRectF(shell.left() + 8, shell.bottom() - 9, 6, 4));
        painter.setBrush(Qt::NoBrush);
    }
};

} // namespace

QImage masterDongle()
{
    Drawing d(480, 240);
    // The tower spans x 30 to 190, so the port at 186 to 196 sticks out 6 px from its right side.
    // The plug starts at 192 inside the port and its 42 px end at 234, the dongle body's left
    // edge. Port, plug and body share the centre y 132.
    const QRectF port(186, 118, 10, 28);
    d.computer(QRectF(30, 40, 160, 170), port);

    // The dongle, plugged in.
    d.usbPlug(QPointF(192, 132), 42);
    const QRectF body(234, 112, 150, 40);
    d.box(body, QColor(0, 60, 150), 10);
    // The label box is cut 24 px short on the right to leave room for the yellow light at
    // body.right() − 22.
    d.text(body.adjusted(0, 0, -24, 0), QStringLiteral("QenX1"), Qt::white, 12, true);
    d.box(QRectF(body.right() - 22, body.center().y() - 5, 10, 10), QColor(250, 190, 40), 5);

    d.callout(QRectF(230, 14, 240, 44), QStringLiteral("QenX1 USB dongle (the master)"),
              QPointF(body.center().x(), body.top() - 2));
    // The box top 190 is below the target y 148, so this arrow leaves from the top of its caption.
    d.callout(QRectF(210, 190, 180, 40), QStringLiteral("USB port of the PC"), QPointF(port.right() + 2, port.bottom() + 2));
    return d.done();
}

QImage boardOnUsb()
{
    Drawing d(560, 300);
    const QRectF board(24, 70, 290, 180);
    // The board is outlined in dark green. Its four 10 px white mounting holes sit 14 px in from
    // each corner.
    d.box(board, Board, 10, QColor(10, 70, 30));
    // Mounting holes.
    for (const QPointF &corner : {board.topLeft() + QPointF(14, 14), board.topRight() + QPointF(-14, 14),
                                  board.bottomLeft() + QPointF(14, -14), board.bottomRight() + QPointF(-14, -14)})
        d.box(QRectF(corner - QPointF(5, 5), QSizeF(10, 10)), Qt::white, 5, QColor(10, 70, 30));

    // The chip.
    const QRectF chip(130, 105, 70, 70);
    d.box(chip, QColor(30, 30, 35), 4);
    d.text(chip, QStringLiteral("QenB9"), Qt::white, 10, true);

    // Buttons, LED and buzzer, with their names.
    const auto button = [&d](const QPointF &centre, const QString &name) {
        d.box(QRectF(centre - QPointF(15, 15), QSizeF(30, 30)), QColor(200, 200, 200), 4);
        d.box(QRectF(centre - QPointF(9, 9), QSizeF(18, 18)), QColor(60, 60, 60), 9);
        // The names are written in white below each part because they sit on the green board.
        d.text(QRectF(centre.x() - 30, centre.y() + 16, 60, 20), name, Qt::white, 9, true);
    };
    button(QPointF(70, 120), QStringLiteral("IN1"));
    button(QPointF(70, 190), QStringLiteral("IN2"));
    d.box(QRectF(232, 108, 16, 16), QColor(255, 170, 0), 8);
    d.text(QRectF(210, 126, 60, 20), QStringLiteral("OUT3"), Qt::white, 9, true);
    d.box(QRectF(220, 170, 40, 40), QColor(20, 20, 20), 20);
    d.box(QRectF(236, 186, 8, 8), QColor(90, 90, 90), 4);
    d.text(QRectF(205, 212, 70, 20), QStringLiteral("Buzzer"), Qt::white, 9, true);

    // The USB connector on the board's edge and the cable to the PC.
    const QRectF connector(board.right() - 6, 146, 20, 28);
    d.box(connector, Metal, 2);
    const QRectF port(470, 196, 10, 28);
    QPainterPath cable(QPointF(connector.right(), connector.center().y()));
    // The cable runs from the connector's middle (328, 160) to the plug's left end (440, 210).
    cable.cubicTo(QPointF(400, 160), QPointF(380, 250), QPointF(port.left() - 30, port.center().y()));
    d.painter.setPen(QPen(QColor(50, 50, 50), 6, Qt::SolidLine, Qt::RoundCap));
    d.painter.drawPath(cable);
    d.usbPlug(QPointF(port.left() - 30, port.center().y()), 36);
    // The tower is drawn after the plug, so its case covers the plug's last 10 px and the port,
    // shifted 2 px left, is painted over both.
    d.computer(QRectF(466, 110, 80, 150), port.translated(-2, 0));

    d.callout(QRectF(40, 8, 260, 40), QStringLiteral("QenW6 module with the QenB9"),
              QPointF(board.center().x(), board.top() - 2));
    // The target y 212 is above the box top 250, so the arrow leaves the caption's top centre at
    // (385, 250).
    d.callout(QRectF(310, 250, 150, 40), QStringLiteral("USB cable"), QPointF(392, 212));
    return d.done();
}

QImage downloadPage()
{
    Drawing d(520, 320);
    const QRectF window(12, 12, 496, 296);
    d.box(window, QColor(245, 246, 248), 8);
    // Title bar with its buttons and the address field.
    d.painter.setPen(Qt::NoPen);
    d.painter.setBrush(QColor(214, 218, 224));
    // The title bar is drawn with no outline, 40 px tall and inset 1 px, inside the window's
    // rounded frame.
    d.painter.drawRoundedRect(QRectF(window.left() + 1, window.top() + 1, window.width() - 2, 40), 8, 8);
    for (int i = 0; i < 3; ++i)
        d.box(QRectF(window.left() + 14 + i * 18, window.top() + 14, 12, 12),
              QList<QColor>{QColor(230, 80, 70), QColor(240, 190, 50), QColor(90, 190, 80)}.at(i), 6,
              QColor(120, 120, 120));
    d.box(QRectF(window.left() + 80, window.top() + 9, 400, 22), Qt::white, 11, QColor(170, 170, 170));
    d.setFont(9);
    d.painter.setPen(QColor(90, 90, 90));
    d.painter.drawText(QRectF(window.left() + 96, window.top() + 9, 380, 22), Qt::AlignVCenter,
                       QStringLiteral("Quillon Semiconductor: downloads"));

    // The page: its heading, the application and its download button.
    d.painter.setBrush(QColor(0, 60, 150));
    d.painter.setPen(Qt::NoPen);
    d.painter.drawRect(QRectF(window.left() + 1, window.top() + 42, window.width() - 2, 44));
    d.text(QRectF(window.left() + 20, window.top() + 42, 300, 44), QStringLiteral("Software downloads"), Qt::white,
           14, true);
    d.box(QRectF(40, 120, 56, 56), QColor(0, 60, 150), 10);
    d.text(QRectF(40, 120, 56, 56), QStringLiteral("Q"), Qt::white, 24, true);
    d.text(QRectF(110, 116, 260, 26), QStringLiteral("QenB9 Proximity Demo"), Ink, 13, true);
    d.setFont(9);
    d.painter.setPen(QColor(90, 90, 90));
    d.painter.drawText(QRectF(110, 142, 240, 40), Qt::TextWordWrap,
                       QStringLiteral("The master application for the PC, used with the QenX1 dongle"));
    const QRectF download(370, 128, 110, 36);
    d.box(download, QColor(20, 140, 60), 6, QColor(10, 90, 40));
    d.text(download, QStringLiteral("Download"), Qt::white, 11, true);
    // Three grey bars stand in for lines of text, 24 px apart and 300, 240 and 180 px wide. Their
    // outline is the same grey, so no border shows.
    for (int row = 0; row < 3; ++row)
        d.box(QRectF(40, 200 + row * 24, 300 - row * 60, 10), QColor(225, 227, 231), 5, QColor(225, 227, 231));

    // The button's bottom plus 2 is y 166, above the box top 230, so the arrow runs up from (415,
    // 230) to (425, 166).
    d.callout(QRectF(330, 230, 170, 50), QStringLiteral("Download, then install it"),
              QPointF(download.center().x(), download.bottom() + 2));
    return d.done();
}

} // namespace wizarddrawings
