// Panels and the etched line: their bevels lie on whole device pixels, flush with the widget's
// edges, at the display scale that the test runs with (QT_SCALE_FACTOR 1, 1.25 and 2).

#include "Panel.h"

#include <QImage>
#include <QtTest>

#include <cmath>

namespace {

// The widget's edges in device pixels of the window's image: [left, right) x [top, bottom).
struct DeviceEdges {
    int left, top, right, bottom;
};

DeviceEdges EdgesOf(const QWidget* widget, qreal scale) {
    const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return {qRound(r.left() * scale), qRound(r.top() * scale), qRound((r.left() + r.width()) * scale),
            qRound((r.top() + r.height()) * scale)};
}

// A window laid out like the foot of the main window: a raised panel flush with the left, right
// and bottom edges at a height that falls between device pixels at 1.25, above it a lowered and
// raised panel like the about box's, and an etched line at the top.
class PanelWindow : public QWidget {
public:
    PanelWindow() {
        bevel = new Bevel(this);
        bevel->setGeometry(0, 0, 203, 9);
        framed = new Panel(this);
        framed->setGeometry(8, 13, 81, 61);
        framed->SetBevels(BevelCut::Lowered, BevelCut::Raised);
        foot = new Panel(this);
        foot->setGeometry(0, 101, 200, 51);
        foot->SetBevels(BevelCut::Raised, BevelCut::None);
        setFixedSize(200, 152);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
        colours.setColor(QPalette::Light, Qt::white);
        colours.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        setPalette(colours);
        setAutoFillBackground(true);
    }
    Bevel* bevel;
    Panel* framed;
    Panel* foot;
};

const QRgb kBackground = qRgb(0xc0, 0xc0, 0xc0);
const QRgb kLight = qRgb(0xff, 0xff, 0xff);
const QRgb kShadow = qRgb(0x80, 0x80, 0x80);

} // namespace

class PanelTest : public QObject {
    Q_OBJECT
private:
    PanelWindow window_;
    QImage image_;
    qreal scale_ = 1;
    int thickness_ = 1;

    // The colours of the device rows from..to (inclusive) in column x, or of columns in row y.
    QList<QRgb> Column(int x, int from, int to) const {
        QList<QRgb> colours;
        for (int y = from; y <= to; ++y)
            colours << image_.pixel(x, y);
        return colours;
    }
    QList<QRgb> Row(int y, int from, int to) const {
        QList<QRgb> colours;
        for (int x = from; x <= to; ++x)
            colours << image_.pixel(x, y);
        return colours;
    }
    QList<QRgb> Repeat(QRgb colour, int count) const { return QList<QRgb>(count, colour); }
    QList<QRgb> Bands(std::initializer_list<QRgb> colours) const {
        QList<QRgb> all;
        for (QRgb colour : colours)
            all += Repeat(colour, thickness_);
        return all;
    }

private slots:
    void initTestCase() {
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        image_ = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        scale_ = window_.devicePixelRatioF();
        thickness_ = std::max(1, qRound(scale_));
        qInfo("scale %g, image %dx%d, bevel lines %d device pixels", scale_, image_.width(), image_.height(),
              thickness_);
    }

    void raisedPanelLinesAreFlushWithTheWindowEdges() {
        const DeviceEdges e = EdgesOf(window_.foot, scale_);
        QCOMPARE(e.bottom, image_.height()); // the panel reaches the window's last device row
        const int x = (e.left + e.right) / 2;
        // Top: light, then background; bottom: background, then shadow up to the last row.
        QCOMPARE(Column(x, e.top, e.top + thickness_), Bands({kLight}) << kBackground);
        QCOMPARE(Column(x, e.bottom - thickness_ - 1, e.bottom - 1), QList<QRgb>{kBackground} + Bands({kShadow}));
        const int y = (e.top + e.bottom) / 2;
        QCOMPARE(Row(y, e.left, e.left + thickness_), Bands({kLight}) << kBackground);
        QCOMPARE(Row(y, e.right - thickness_ - 1, e.right - 1), QList<QRgb>{kBackground} + Bands({kShadow}));
    }

    void loweredAndRaisedBevelsLieSideBySide() {
        const DeviceEdges e = EdgesOf(window_.framed, scale_);
        const int x = (e.left + e.right) / 2;
        QCOMPARE(Column(x, e.top - 1, e.top + 2 * thickness_), QList<QRgb>{kBackground} + Bands({kShadow, kLight})
                                                                   << kBackground);
        QCOMPARE(Column(x, e.bottom - 2 * thickness_ - 1, e.bottom), QList<QRgb>{kBackground} + Bands({kShadow, kLight})
                                                                         << kBackground);
        const int y = (e.top + e.bottom) / 2;
        QCOMPARE(Row(y, e.left - 1, e.left + 2 * thickness_), QList<QRgb>{kBackground} + Bands({kShadow, kLight})
                                                                  << kBackground);
    }

    void etchedLineIsShadowThenLightFromTheTopRow() {
        const DeviceEdges e = EdgesOf(window_.bevel, scale_);
        QCOMPARE(e.top, 0);
        QCOMPARE(Column(40, 0, 2 * thickness_), Bands({kShadow, kLight}) << kBackground);
        QCOMPARE(Row(0, 0, image_.width() - 1), Repeat(kShadow, image_.width())); // across the whole width
    }
};

QTEST_MAIN(PanelTest)
#include "toolkit_panel_test.moc"
