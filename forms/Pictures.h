#pragma once

#include <QIcon>

// The program's own pictures, drawn in the standard 16-colour palette.
const char* const* PadlockXpm();       // 32 x 32 application icon: combination padlock, transparent background
const char* const* PointingHandXpm();  // 16 x 16 on dark yellow: hand pointing right
const char* const* KeyXpm();           // 16 x 16 on purple: yellow key
const char* const* SheetWithRaysXpm(); // 16 x 16: sheet of paper with yellow rays (Select File)
const char* const* QuestionDiscXpm();  // 16 x 16: red question mark on a yellow-white disc (About)

// The padlock as window and application icon.
QIcon PadlockIcon();
