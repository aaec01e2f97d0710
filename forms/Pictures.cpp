#include "Pictures.h"

#include <QPixmap>

// The XPM files are C source: each defines one static array of its own name.
#include "pictures/key.xpm"
#include "pictures/padlock.xpm"
#include "pictures/pointinghand.xpm"
#include "pictures/questiondisc.xpm"
#include "pictures/sheetwithrays.xpm"

const char* const* PadlockXpm() {
    return padlock_xpm;
}
const char* const* PointingHandXpm() {
    return pointinghand_xpm;
}
const char* const* KeyXpm() {
    return key_xpm;
}
const char* const* SheetWithRaysXpm() {
    return sheetwithrays_xpm;
}
const char* const* QuestionDiscXpm() {
    return questiondisc_xpm;
}

QIcon PadlockIcon() {
    // The padlock's background is the XPM colour None, so the icon keeps it transparent.
    return QIcon(QPixmap(PadlockXpm()));
}
