// The padlock icons of the desktop's icon theme, as the build writes them: each the size of its
// folder on a transparent ground; the small ones the window's own picture; the scalable one drawn
// after that picture, and the large ones drawn from it rather than blown up from 32 pixels.

#include "Pictures.h"

#include <QImage>
#include <QSet>
#include <QTest>

namespace {

const QString kIconFolder = QStringLiteral(TUMBLET_ICON_FOLDER);

QImage Icon(int size) {
    return QImage(QStringLiteral("%1/%2x%2/apps/tumblet.png").arg(kIconFolder).arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

QImage Picture() {
    return QImage(PadlockXpm()).convertToFormat(QImage::Format_ARGB32);
}

// The picture's colour nearest to a pixel, or '.' where the pixel is mostly transparent.
char ColourOf(QRgb pixel) {
    if (qAlpha(pixel) < 128)
        return '.';
    static const struct {
        char name;
        QRgb rgb;
    } palette[] = {{'k', 0x000000}, {'n', 0x000080}, {'s', 0xc0c0c0}, {'b', 0x0000ff}, {'w', 0xffffff}};
    char nearest = '?';
    int best = 1 << 30;
    for (const auto& colour : palette) {
        const int dr = qRed(pixel) - qRed(colour.rgb), dg = qGreen(pixel) - qGreen(colour.rgb),
                  db = qBlue(pixel) - qBlue(colour.rgb);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            nearest = colour.name;
        }
    }
    return nearest;
}

} // namespace

class AppIconsTest : public QObject {
    Q_OBJECT
private slots:
    void EachIconHasItsFolderSizeOnATransparentGround_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void EachIconHasItsFolderSizeOnATransparentGround() {
        QFETCH(int, size);
        const QImage icon = Icon(size);
        QVERIFY2(!icon.isNull(), "the icon cannot be read");
        QCOMPARE(icon.size(), QSize(size, size));
        for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);
        // The padlock's middle, its knob, is opaque.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size * 41 / 64)), 255);
    }

    void ThirtyTwoPixelIconIsThePicture() { QCOMPARE(Icon(32), Picture()); }

    // At least nine in ten pixels of the scalable icon drawn at 32 pixels have the picture's colour
    // there; an icon with other colours, another layout or shifted by a pixel falls well below.
    void ScalableIconFollowsThePicture() {
        const QImage drawn = QImage(QStringLiteral(TUMBLET_SCALABLE_AT_32)).convertToFormat(QImage::Format_ARGB32);
        const QImage picture = Picture();
        QCOMPARE(drawn.size(), picture.size());
        int same = 0;
        QString differences;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const char want = ColourOf(picture.pixel(x, y)), got = ColourOf(drawn.pixel(x, y));
                same += want == got;
                differences += want == got ? QLatin1Char(' ') : QLatin1Char(got);
            }
            differences += QLatin1Char('\n');
        }
        QVERIFY2(same * 10 >= picture.width() * picture.height() * 9,
                 qPrintable(QStringLiteral("%1 of 1024 pixels alike; the others:\n%2").arg(same).arg(differences)));
    }

    // A picture blown up pixel by pixel keeps its six colours; a drawn one has smooth edges.
    void LargeIconsAreDrawnNotBlownUp_data() {
        QTest::addColumn<int>("size");
        for (const int size : {48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void LargeIconsAreDrawnNotBlownUp() {
        QFETCH(int, size);
        const QImage icon = Icon(size);
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
    }
};

QTEST_GUILESS_MAIN(AppIconsTest)
#include "app_icons_test.moc"
