#pragma once

#include <QTimer>
#include <QWidget>

// One of the two step buttons of a key number field. A left press and release over it gives one
// step at the release; while it is held and the pointer is over it, it repeats the step 400 ms
// after the press and every 100 ms after that. It never takes the focus.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Up, Down };

    static constexpr int kFirstDelay = 400;
    static constexpr int kRepeatInterval = 100;

    SpinButton(Direction direction, QWidget* parent);

    Direction GetDirection() const { return direction_; }
    // Held with the pointer over it: the button shows its pressed look and repeats.
    bool IsShownDown() const { return held_ && over_; }
    // The repetition's clock; tests drive the repetition through it instead of waiting.
    QTimer* RepeatTimer() { return &repeat_; }

signals:
    void Pressed(); // a left press, before anything else happens
    void Step();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Repeat();
    void StopHolding();

    Direction direction_;
    QTimer repeat_;
    bool held_ = false;
    bool over_ = false;
};
