#pragma once

#include <QSlider>

class QStyleOptionSlider;

// A slider with two handles that mark a span of its range: the lower handle
// never passes the upper one (they may meet). The handles' values are set
// through lowerValue and upperValue, which emit nothing; a user who drags a
// handle or moves it with the keys makes it emit its position signal. Keys
// move the handle that was pressed last, the lower one at first.
//
// The QSlider base gives orientation, range, steps and ticks; its own single
// value is not used.
class SpanSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(int lowerValue READ lowerValue WRITE setLowerValue)
    Q_PROPERTY(int upperValue READ upperValue WRITE setUpperValue)
    Q_PROPERTY(HandleMovementMode handleMovementMode READ handleMovementMode
                       WRITE setHandleMovementMode)

public:
    // How the handles move relative to each other. The current-consumption
    // pages use NoCrossing, the only mode.
    enum HandleMovementMode {
        NoCrossing = 1  // a handle stops where the other one stands
    };
    Q_ENUM(HandleMovementMode)

    explicit SpanSlider(QWidget *parent = nullptr);
    explicit SpanSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    int lowerValue() const;
    int upperValue() const;
    HandleMovementMode handleMovementMode() const;
    void setHandleMovementMode(HandleMovementMode mode);

public slots:
    // Clamped to the range. A value beyond the other handle takes that
    // handle along, so that setting both values in either order always
    // ends with the two values set. No signal.
    void setLowerValue(int value);
    void setUpperValue(int value);

signals:
    // The user moved a handle (drag or key) to position.
    void lowerPositionChanged(int position);
    void upperPositionChanged(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    enum Handle {
        NoHandle,
        LowerHandle,
        UpperHandle,
        // Pressed where both handles stand on one value: the first movement
        // decides which one follows.
        EitherHandle
    };

    int valueOf(Handle handle) const;
    QRect handleRect(int value) const;
    int pick(const QPoint &point) const;
    int valueAtPixel(int pixel) const;
    // Moves the handle as far toward value as the other handle lets it;
    // emits its position signal when it moved.
    void moveHandle(Handle handle, int value);
    void drawHandle(QPainter *painter, const QStyleOptionSlider &base, Handle handle) const;

    int m_lower;
    int m_upper;
    HandleMovementMode m_mode = NoCrossing;
    Handle m_pressed = NoHandle;
    Handle m_keyHandle = LowerHandle;
    // Pixel from the pressed handle's edge to the pointer, along the groove.
    int m_clickOffset = 0;
};
