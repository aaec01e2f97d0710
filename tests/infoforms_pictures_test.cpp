// The program's own pictures: their sizes, their backgrounds and their palette.

#include "Pictures.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>

// Checks small XPM pictures by turning them into images and comparing sizes and pixels. Three
// tests are data-driven: Qt Test calls a test's _data slot first, which fills a table through the
// shared Pictures() helper, then runs the test once per row, with QFETCH reading that row's
// values. Two further tests look at the padlock alone, as a bare pixmap and through its icon. The
// class has no fields, so no state passes between tests.
class InfoPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void PictureHasItsSize_data() { Pictures(); }
    void PictureHasItsSize() {
        QFETCH(QImage, picture);
        QFETCH(int, size);
        QCOMPARE(picture.size(), QSize(size, size));
    }

    void LowerLeftPixelIsTheBackground_data() { Pictures(); }
    void LowerLeftPixelIsTheBackground() {
        QFETCH(QImage, picture);
        QFETCH(QColor, background);
        QCOMPARE(picture.pixelColor(0, picture.height() - 1), background);
    }

    void PictureUsesOnlyTheSixteenColourPalette_data() { Pictures(); }
    void PictureUsesOnlyTheSixteenColourPalette() {
        QFETCH(QImage, picture);
        // The entries carry full alpha (0xff), so a half-transparent red such as 0x80ff0000 is not
        // in the set and fails.
        const QSet<QRgb> palette = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                    0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb pixel = argb.pixel(x, y);
                QVERIFY2(qAlpha(pixel) == 0 || palette.contains(pixel),
                         qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixel, 8, 16)));
            }
        }
    }

    void PadlockIsTransparentAroundItsOutline() {
        const QImage padlock = QPixmap(PadlockXpm()).toImage();
        // The padlock is 32 pixels wide and high, so 31 is its last column and row.
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(qAlpha(padlock.pixel(corner)), 0);
        // The dial's centre is opaque: a bright blue hub.
        QCOMPARE(padlock.pixelColor(15, 20), QColor(0x0000ff));
    }

    void PadlockIconOffersThePadlockAt32Pixels() {
        const QIcon icon = PadlockIcon();
        QVERIFY(!icon.isNull());
        // QImage treats images of different formats as different, so both sides are brought to
        // ARGB32 first.
        QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 QPixmap(PadlockXpm()).toImage().convertToFormat(QImage::Format_ARGB32));
    }

private:
    // Stands outside the slots section, since Qt Test would run a private slot without arguments
    // as a test.
    static void Pictures() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("background");
        const QColor olive(0x808000);
        QTest::newRow("padlock") << QPixmap(PadlockXpm()).toImage() << 32 << QColor(Qt::transparent);
        QTest::newRow("pointing hand") << QPixmap(PointingHandXpm()).toImage() << 16 << olive;
        QTest::newRow("key") << QPixmap(KeyXpm()).toImage() << 16 << QColor(0x800080);
        QTest::newRow("sheet with rays") << QPixmap(SheetWithRaysXpm()).toImage() << 16 << olive;
        QTest::newRow("question mark on a disc") << QPixmap(QuestionDiscXpm()).toImage() << 16 << olive;
    }
};

QTEST_MAIN(InfoPicturesTest)
#include "infoforms_pictures_test.moc"
