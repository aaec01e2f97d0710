#pragma once

#include <QMargins>
#include <QPoint>

#include <array>
#include <cstdint>

class QByteArray;
class QWidget;

// The buttons and menu in the title bar of a window that cannot be resized.
struct TitleBar {
    bool systemMenu = false;
    bool minimize = false;
    bool maximize = false;
    bool close = false;
};

// What the program tells the desktop's window manager about its top-level windows beyond what Qt
// does, and where it puts them. On X11 Qt leaves out some hints (it offers resizing for a fixed
// window and no way to show a title bar without buttons), and the frame that the window manager
// adds is known only after a window is shown, too late to place it by its outer size; elsewhere
// these functions do what Qt does.
namespace DesktopWindow {

// The _MOTIF_WM_HINTS of a fixed-size window with this title bar: flags, functions, decorations,
// input mode, status.
std::array<std::uint32_t, 5> MotifHints(const TitleBar& bar);

// Gives the window, created natively if it is not yet, the Motif hints for its title bar and the
// ICCCM icon name beside the one that Qt sets. To be called before the window is shown.
void Describe(QWidget* window, const TitleBar& bar);

// The frame around the window: as the window manager drew it once shown, or as the window manager
// says it will draw it (asked for once per kind of window; a later window of the same kind takes
// the answer). Zero where there is no frame or no answer.
QMargins Frame(QWidget* window);

// Moves the window so that its outer top-left corner, frame included, is at position.
void MoveFrameTo(QWidget* window, QPoint position);

// Places the window's outer rectangle across the middle of the primary screen, with one share-th
// of the free height above it (2: centred; 3: a third above, two thirds below). Each half is
// truncated toward zero; a negative one is 0.
void PlaceOnScreen(QWidget* window, int share);

// Whether a native message that a window receives (QWidget::nativeEvent) is the window
// manager's request to close it (its close box, say). Qt drops such a request while a modal
// window blocks the window; a window that answers it even then looks here.
bool IsCloseRequest(const QByteArray& eventType, void* message);

// Makes the window the active one, if it is not. Once the events that are already waiting have
// been handled it looks again: a dialog that has just closed (the file dialog with its name
// completion, say) can leave the window with the system's input focus but with no active window
// in Qt, so that no control would see the keys.
void Activate(QWidget* window);

} // namespace DesktopWindow
