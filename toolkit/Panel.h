#pragma once

#include <QFrame>

enum class BevelCut { None, Lowered, Raised };

// A rectangular area with an outer and an inner bevel, each one pixel wide, and a caption that
// panels here leave blank. Never takes the focus.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
    void SetBevels(BevelCut outer, BevelCut inner);
    void SetCaption(const QString& caption) {
        caption_ = caption;
        update();
    }
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BevelCut outer_ = BevelCut::Raised;
    BevelCut inner_ = BevelCut::None;
    QString caption_;
};

// A lowered etched line along the top edge of its rectangle: the shadow colour, then the highlight.
class Bevel : public QWidget {
    Q_OBJECT
public:
    explicit Bevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
