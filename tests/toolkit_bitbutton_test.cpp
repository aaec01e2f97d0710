/*
 * Checks BitButton and the glyph functions behind it, partly through properties and partly by
 * counting pixels in a grabbed image of the button. The standard pictures come from functions
 * returning XPM text, which PictureFromXpm draws as it stands and GlyphFromXpm draws with its
 * olive background made transparent. GreyedGlyph is tested by itself first and then through a
 * disabled button. The last slots put buttons on a Form to see that a press reaches the window,
 * and check that a Panel refuses focus.
 */
#include "BitButton.h"
#include "Form.h"
#include "Glyph.h"
#include "Panel.h"

#include <QImage>
#include <QTest>

// Qt Test stores data columns as QVariant, so both enums must be declared as metatypes before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(BitButtonKind)
Q_DECLARE_METATYPE(ModalResult)

namespace {
using XpmSource = const char* const* (*)();

// Compares all 32 bits, alpha included. Callers convert to RGB32 first, where each pixel reads as
// opaque and so can equal a qRgb value.
int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// Gives 8 x 8 = 64 pixels of one colour, the number that the tests below count on.
QPixmap SolidGlyph(QColor colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}
} // namespace

class BitButtonTest : public QObject {
    Q_OBJECT
private slots:
    // The XPM functions travel through the table as void* and are cast back to XpmSource before
    // the call. Help and Close carry no modal result; Close acts on its window instead, as
    // CloseKindClosesItsWindow shows.
    void KindSetsCaptionPictureAndResult_data() {
        QTest::addColumn<BitButtonKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<void*>("xpm");
        QTest::addColumn<ModalResult>("result");
        QTest::newRow("OK") << BitButtonKind::OK << "OK" << reinterpret_cast<void*>(&OkGlyphXpm) << ModalResult::OK;
        QTest::newRow("Cancel") << BitButtonKind::Cancel << "Cancel" << reinterpret_cast<void*>(&CancelGlyphXpm)
                                << ModalResult::Cancel;
        QTest::newRow("Help") << BitButtonKind::Help << "&Help" << reinterpret_cast<void*>(&HelpGlyphXpm)
                              << ModalResult::None;
        QTest::newRow("Close") << BitButtonKind::Close << "&Close" << reinterpret_cast<void*>(&CloseGlyphXpm)
                               << ModalResult::None;
    }
    void KindSetsCaptionPictureAndResult() {
        QFETCH(BitButtonKind, kind);
        QFETCH(QString, caption);
        QFETCH(void*, xpm);
        QFETCH(ModalResult, result);
        BitButton button;
        button.SetKind(kind);
        QCOMPARE(button.text(), caption);
        QCOMPARE(button.GetModalResult(), result);
        // Pixmaps are compared as images, so equal content counts and not the identity of the
        // pixmap.
        QCOMPARE(button.Glyph().toImage(), GlyphFromXpm(reinterpret_cast<XpmSource>(xpm)()).toImage());
        QVERIFY(!button.autoDefault());
    }

    void StandardPicturesAreEighteenSquareWithOliveTransparent_data() {
        QTest::addColumn<void*>("xpm");
        QTest::newRow("OK") << reinterpret_cast<void*>(&OkGlyphXpm);
        QTest::newRow("Cancel") << reinterpret_cast<void*>(&CancelGlyphXpm);
        QTest::newRow("Help") << reinterpret_cast<void*>(&HelpGlyphXpm);
        QTest::newRow("Close") << reinterpret_cast<void*>(&CloseGlyphXpm);
    }
    void StandardPicturesAreEighteenSquareWithOliveTransparent() {
        QFETCH(void*, xpm);
        const char* const* text = reinterpret_cast<XpmSource>(xpm)();
        const QImage drawn = PictureFromXpm(text).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), QSize(18, 18));
        // The bottom left pixel has to be olive, the colour that becomes transparent in the glyph.
        QCOMPARE(drawn.pixel(0, 17), qRgb(0x80, 0x80, 0x00));
        const QImage glyph = GlyphFromXpm(text).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                const bool olive = drawn.pixel(x, y) == qRgb(0x80, 0x80, 0x00);
                // Holds in both directions: an olive pixel must be fully transparent, and a pixel
                // of another colour must not be.
                QCOMPARE(qAlpha(glyph.pixel(x, y)) == 0, olive);
                opaque += olive ? 0 : 1;
            }
        }
        // A picture that is olive throughout would pass the loop above, so some visible pixels are
        // required as well.
        QVERIFY(opaque > 10);
    }

    // A dark pixel turns into mid grey in its own place and casts a white highlight one pixel to
    // the right and one down, so (1,1) also lights (2,2). Light pixels leave nothing, and
    // transparent ones stay transparent.
    void GreyedFormEmbossesDarkPixelsAndDropsLightOnes() {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(1, 1, qRgb(0, 0x80, 0));       // dark: shadow, with highlight at (2,2)
        image.setPixel(0, 3, qRgb(0xFF, 0xFF, 0xFF)); // light: vanishes
        image.setPixel(3, 0, qRgb(0xC0, 0xC0, 0xC0)); // light grey: vanishes
        const QImage greyed = GreyedGlyph(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(greyed.size(), image.size());
        QCOMPARE(greyed.pixel(1, 1), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(greyed.pixel(2, 2), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(qAlpha(greyed.pixel(0, 3)), 0);
        QCOMPARE(qAlpha(greyed.pixel(3, 0)), 0);
        QCOMPARE(qAlpha(greyed.pixel(0, 0)), 0);
    }

    void DisabledButtonShowsGreyedPicture_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void DisabledButtonShowsGreyedPicture() {
        QFETCH(bool, enabled);
        BitButton button;
        button.setText(QStringLiteral("Go"));
        button.SetGlyph(SolidGlyph(QColor(0xFF, 0, 0)));
        button.resize(75, 25);
        button.setEnabled(enabled);
        const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // All 64 red pixels must appear when enabled, so the glyph is neither scaled nor covered;
        // when disabled none may be left.
        QCOMPARE(CountPixels(shown, qRgb(0xFF, 0, 0)), enabled ? 64 : 0);
        // Only a lower bound, because the caption or the frame may add pixels of the same grey to
        // the glyph's 64.
        if (!enabled)
            QVERIFY(CountPixels(shown, qRgb(0x80, 0x80, 0x80)) >= 64);
    }

    void PictureStandsLeftOfCaptionCentredTogether() {
        BitButton button;
        button.setText(QStringLiteral("Wide caption"));
        button.SetGlyph(SolidGlyph(QColor(0xFF, 0, 0)));
        button.resize(200, 25);
        const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Starts at the image's width, so a picture that isn't drawn at all leaves a value far
        // from the expected one and fails the test.
        int left = shown.width();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == qRgb(0xFF, 0, 0))
                    left = std::min(left, x);
        // The glyph's width, a gap of 4 and the caption are centred as one block. With a caption
        // 80 wide the block is 92, and the glyph should start at (200 - 92) / 2 = 54, give or take
        // 2.
        const int block = 8 + 4 + button.fontMetrics().horizontalAdvance(QStringLiteral("Wide caption"));
        QVERIFY(std::abs(left - (200 - block) / 2) <= 2);
    }

    void PressingSetsResultOnItsForm() {
        Form form;
        // The client area is the button's parent and deletes it along with the form, so the test
        // doesn't.
        auto* button = new BitButton(form.ClientArea());
        button->SetKind(BitButtonKind::OK);
        button->click();
        QCOMPARE(form.GetModalResult(), ModalResult::OK);
    }

    void CloseKindClosesItsWindow() {
        Form form;
        form.SetClientSize(100, 50);
        auto* button = new BitButton(form.ClientArea());
        button->SetKind(BitButtonKind::Close);
        form.show();
        // The form must be shown first, or the check that it is no longer visible would hold
        // without any click.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void PanelNeverTakesFocus() {
        Panel panel;
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(BitButtonTest)
#include "toolkit_bitbutton_test.moc"
