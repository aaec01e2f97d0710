#pragma once

#include <QPixmap>

// A picture from XPM text with the colour of its lower-left pixel made transparent.
QPixmap GlyphFromXpm(const char* const* xpm);
// A picture drawn unscaled with its own background (picture boxes): no transparency.
QPixmap PictureFromXpm(const char* const* xpm);
// The greyed, embossed form of a picture, as a disabled button shows it.
QPixmap GreyedGlyph(const QPixmap& picture);

// The toolkit's standard button pictures, 18 x 18.
const char* const* OkGlyphXpm();     // green check mark
const char* const* CancelGlyphXpm(); // red X
const char* const* HelpGlyphXpm();   // teal question mark with light-cyan highlights
const char* const* CloseGlyphXpm();  // open doorway, magenta and cyan panels, small green exit sign
