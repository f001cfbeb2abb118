#pragma once

#include <QString>
#include <QWidget>

// A small round lamp for the outcome of one step: red when it failed, yellow
// while the outcome is open, green when it succeeded. Its explaining text is
// the widget's tool tip.
class StatusWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText)
    Q_PROPERTY(Status status READ status WRITE setStatusValue)

public:
    enum Status {
        NOT_OK = 0,
        UNKNOWN = 1,
        OK = 2
    };
    Q_ENUM(Status)

    explicit StatusWidget(QWidget *parent = nullptr);
    StatusWidget(Status status, const QString &text, QWidget *parent = nullptr);
    explicit StatusWidget(const QString &text, QWidget *parent = nullptr);

    // Stores the status, repaints at once, then sets the text.
    void setStatus(Status status, const QString &text);

    QString statusText() const;
    void setStatusText(const QString &text);
    Status status() const;
    // Stores the status only; the lamp shows it at its next repaint.
    void setStatusValue(Status status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void init();

    int m_status = NOT_OK;
};
