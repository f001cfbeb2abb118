/*
 * Implements the two-handle slider on QSlider by keeping its own lower and upper values and asking
 * the style for a handle rectangle at any value, for hit tests and drawing. A press sets
 * m_pressed, and each move turns the pointer back into a value through valueAtPixel. moveHandle
 * clamps that value against the other handle and emits the signal; keys send m_keyHandle through
 * the same moveHandle. sliderChange pulls both values into a changed range, and paintEvent draws
 * the groove, the span and the two handles.
 */
#include "spanslider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

SpanSlider::SpanSlider(QWidget *parent)
    : SpanSlider(Qt::Horizontal, parent)
{
}

// Starts spanning the whole range, 0 to 99 under QSlider's default range.
SpanSlider::SpanSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
    , m_lower(minimum())
    , m_upper(maximum())
{
}

int SpanSlider::lowerValue() const
{
    return m_lower;
}

int SpanSlider::upperValue() const
{
    return m_upper;
}

SpanSlider::HandleMovementMode SpanSlider::handleMovementMode() const
{
    return m_mode;
}

void SpanSlider::setHandleMovementMode(HandleMovementMode mode)
{
    m_mode = mode;
}

void SpanSlider::setLowerValue(int value)
{
    // Example: with range 0 to 100 and values 10 and 20, setLowerValue(50) leaves both at 50.
    m_lower = qBound(minimum(), value, maximum());
    m_upper = qMax(m_upper, m_lower);
    update();
}

void SpanSlider::setUpperValue(int value)
{
    m_upper = qBound(minimum(), value, maximum());
    // The lower value follows down when the new upper one is below it.
    m_lower = qMin(m_lower, m_upper);
    update();
}

int SpanSlider::valueOf(Handle handle) const
{
    // NoHandle and EitherHandle read the lower value; EitherHandle is set only when both values
    // are equal.
    return handle == UpperHandle ? m_upper : m_lower;
}

QRect SpanSlider::handleRect(int value) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style places the handle by sliderPosition, so this gives the rectangle for any value,
    // not for the base's unused one.
    option.sliderPosition = value;
    option.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int SpanSlider::pick(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

// The value whose handle has its leading edge at pixel, as QSlider maps a
// drag: the handle's travel is the groove less the handle's own length.
int SpanSlider::valueAtPixel(int pixel) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int travelStart, travelEnd;
    if (orientation() == Qt::Horizontal) {
        travelStart = groove.x();
        travelEnd = groove.right() - handle.width() + 1;
    } else {
        travelStart = groove.y();
        travelEnd = groove.bottom() - handle.height() + 1;
    }
    // Example: groove from x 0 to 199, handle 20 wide, range 0 to 100: travel is 180 pixels, so an
    // edge at pixel 90 gives 50; upsideDown reverses the mapping.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - travelStart,
                                           travelEnd - travelStart, option.upsideDown);
}

void SpanSlider::moveHandle(Handle handle, int value)
{
    if (handle == LowerHandle) {
        const int bounded = qBound(minimum(), value, m_upper);
        // When the clamped value is where the handle already stands there is no repaint and no
        // signal, so a drag pressed against the other handle or the end emits nothing more.
        if (bounded == m_lower)
            return;
        m_lower = bounded;
        update();
        emit lowerPositionChanged(m_lower);
    } else if (handle == UpperHandle) {
        const int bounded = qBound(m_lower, value, maximum());
        if (bounded == m_upper)
            return;
        m_upper = bounded;
        update();
        emit upperPositionChanged(m_upper);
    }
}

void SpanSlider::mousePressEvent(QMouseEvent *event)
{
    // With one value there is nothing to drag; ignoring the press passes it on to the parent.
    if (event->button() != Qt::LeftButton || minimum() == maximum()) {
        event->ignore();
        return;
    }
    const QRect lower = handleRect(m_lower);
    const QRect upper = handleRect(m_upper);
    const bool onLower = lower.contains(event->pos());
    const bool onUpper = upper.contains(event->pos());
    // The base handler is not called, so a click on the groove moves no handle.
    if (!onLower && !onUpper) {
        event->ignore();
        return;
    }

    if (onLower && onUpper) {
        if (m_lower == m_upper) {
            m_pressed = EitherHandle;
        } else {
            // Overlapping handles: the one whose centre is nearer.
            const int toLower = qAbs(pick(event->pos()) - pick(lower.center()));
            const int toUpper = qAbs(pick(event->pos()) - pick(upper.center()));
            m_pressed = toLower <= toUpper ? LowerHandle : UpperHandle;
        }
    } else {
        m_pressed = onLower ? LowerHandle : UpperHandle;
    }
    // This offset is subtracted from each move's pointer position, so the handle keeps its place
    // under the pointer instead of jumping to put its edge there.
    m_clickOffset = pick(event->pos()) - pick((onLower ? lower : upper).topLeft());
    // EitherHandle leaves the key handle as it was until the first move picks one.
    if (m_pressed != EitherHandle)
        m_keyHandle = m_pressed;
    event->accept();
    update();
}

void SpanSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed == NoHandle) {
        event->ignore();
        return;
    }
    event->accept();
    // The pointer less the offset is where the handle's leading edge belongs.
    const int value = valueAtPixel(pick(event->pos()) - m_clickOffset);
    if (m_pressed == EitherHandle) {
        // Both handles stand on one value; toward smaller values only the
        // lower handle can go, toward larger ones only the upper.
        if (value == m_lower)
            return;
        m_pressed = value < m_lower ? LowerHandle : UpperHandle;
        m_keyHandle = m_pressed;
    }
    moveHandle(m_pressed, value);
}

void SpanSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (m_pressed == NoHandle || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = NoHandle;
    update();
}

void SpanSlider::keyPressEvent(QKeyEvent *event)
{
    // Left and right follow the screen (a right-to-left layout swaps them);
    // inverted controls swap every direction, as with QSlider.
    const bool swapped = orientation() == Qt::Horizontal && isRightToLeft();
    qint64 delta = 0;
    bool toEnd = false;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = swapped ? singleStep() : -singleStep();
        break;
    case Qt::Key_Right:
        delta = swapped ? -singleStep() : singleStep();
        break;
    case Qt::Key_Up:
        delta = singleStep();
        break;
    case Qt::Key_Down:
        delta = -singleStep();
        break;
    case Qt::Key_PageUp:
        delta = pageStep();
        break;
    case Qt::Key_PageDown:
        delta = -pageStep();
        break;
    case Qt::Key_Home:
        toEnd = true;
        delta = -1;
        break;
    case Qt::Key_End:
        toEnd = true;
        delta = 1;
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    if (invertedControls())
        delta = -delta;
    // Home and End carry only a direction, so that inverted controls swap them too: with
    // invertedControls, Home goes to the maximum.
    if (toEnd) {
        moveHandle(m_keyHandle, delta < 0 ? minimum() : maximum());
        return;
    }
    // 64 bits: a step from near the end of the int range must not wrap.
    const qint64 target = valueOf(m_keyHandle) + delta;
    // moveHandle also stops the handle at the other one. Example: with range 0 to 100 and the
    // upper handle at 95, PageUp with page step 10 asks for 105 and gets 100.
    moveHandle(m_keyHandle, int(qBound<qint64>(minimum(), target, maximum())));
}

// The base's wheel handling would change the unused single value; the wheel
// goes on to the parent (a scrolling form) instead.
void SpanSlider::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void SpanSlider::sliderChange(SliderChange change)
{
    // The lower value is clamped first, then the upper one between it and the maximum. Example: a
    // new range of 0 to 50 with values 70 and 80 gives 50 and 50.
    if (change == SliderRangeChange) {
        m_lower = qBound(minimum(), m_lower, maximum());
        m_upper = qBound(m_lower, m_upper, maximum());
    }
    QSlider::sliderChange(change);
    update();
}

void SpanSlider::drawHandle(QPainter *painter, const QStyleOptionSlider &base,
                            Handle handle) const
{
    QStyleOptionSlider option = base;
    // Only the handle is drawn, so the groove and ticks drawn once in paintEvent are not painted
    // again over the other handle.
    option.subControls = QStyle::SC_SliderHandle;
    option.sliderPosition = valueOf(handle);
    option.sliderValue = valueOf(handle);
    // Only a handle being dragged looks pressed. EitherHandle matches neither, so after a press on
    // met handles both look released until the first move.
    if (m_pressed == handle) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    } else {
        option.activeSubControls = QStyle::SC_None;
    }
    style()->drawComplexControl(QStyle::CC_Slider, &option, painter, this);
}

void SpanSlider::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);

    // Groove and tick marks. Some styles fill the groove up to the handle:
    // placing it at the start of the groove leaves that fill empty.
    QStyleOptionSlider groove = option;
    groove.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks)
        groove.subControls |= QStyle::SC_SliderTickmarks;
    groove.activeSubControls = QStyle::SC_None;
    const bool startIsMinimum =
            orientation() == Qt::Horizontal ? !option.upsideDown : option.upsideDown;
    groove.sliderPosition = startIsMinimum ? minimum() : maximum();
    groove.sliderValue = groove.sliderPosition;
    painter.drawComplexControl(QStyle::CC_Slider, groove);

    // The span between the handles' centres, in the middle of the groove.
    const QRect grooveRect =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint lowerCentre = handleRect(m_lower).center();
    const QPoint upperCentre = handleRect(m_upper).center();
    QRect span;
    if (orientation() == Qt::Horizontal) {
        // The span is four pixels across, from middle - 2 to middle + 1. qMin and qMax order its
        // ends because the lower handle's centre may have the larger coordinate, as in a default
        // vertical slider.
        const int middle = grooveRect.center().y();
        span = QRect(QPoint(qMin(lowerCentre.x(), upperCentre.x()), middle - 2),
                     QPoint(qMax(lowerCentre.x(), upperCentre.x()), middle + 1));
    } else {
        const int middle = grooveRect.center().x();
        span = QRect(QPoint(middle - 2, qMin(lowerCentre.y(), upperCentre.y())),
                     QPoint(middle + 1, qMax(lowerCentre.y(), upperCentre.y())));
    }
    painter.fillRect(span, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::Highlight));

    // The handle the keys move is drawn last, on top where the two meet.
    const Handle other = m_keyHandle == LowerHandle ? UpperHandle : LowerHandle;
    drawHandle(&painter, option, other);
    drawHandle(&painter, option, m_keyHandle);
}
