#include "Glyph.h"

#include <QColor>
#include <QImage>

// XPM is C source: the standard pictures are compiled in from their text.
#include "pictures/CancelGlyph.xpm"
#include "pictures/CloseGlyph.xpm"
#include "pictures/HelpGlyph.xpm"
#include "pictures/OkGlyph.xpm"

namespace {
// The embossed form's colours: the classic button shadow and highlight.
const QRgb kShadow = qRgb(0x80, 0x80, 0x80);
const QRgb kHighlight = qRgb(0xFF, 0xFF, 0xFF);

// Light pixels vanish from the greyed form; the rest make up its shape.
bool IsDark(QRgb pixel) {
    return qAlpha(pixel) != 0 && qGray(pixel) < 192;
}
} // namespace

QPixmap GlyphFromXpm(const char* const* xpm) {
    QImage image = QPixmap(xpm).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap PictureFromXpm(const char* const* xpm) {
    return QPixmap(xpm);
}

QPixmap GreyedGlyph(const QPixmap& picture) {
    if (picture.isNull())
        return QPixmap();
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage greyed(source.size(), QImage::Format_ARGB32);
    greyed.fill(Qt::transparent);
    const int width = source.width();
    const int height = source.height();
    // The highlight copy lies one pixel down and right, behind the shadow shape.
    for (int y = 0; y + 1 < height; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            if (IsDark(source.pixel(x, y)))
                greyed.setPixel(x + 1, y + 1, kHighlight);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (IsDark(source.pixel(x, y)))
                greyed.setPixel(x, y, kShadow);
        }
    }
    return QPixmap::fromImage(greyed);
}

const char* const* OkGlyphXpm() {
    return okGlyphXpm;
}
const char* const* CancelGlyphXpm() {
    return cancelGlyphXpm;
}
const char* const* HelpGlyphXpm() {
    return helpGlyphXpm;
}
const char* const* CloseGlyphXpm() {
    return closeGlyphXpm;
}
