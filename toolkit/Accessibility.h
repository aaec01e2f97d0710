#pragma once

class QObject;
class QString;
class QWidget;

// What assistive technology reads from the toolkit's controls: radio buttons as radio buttons with
// their checked state (they are not auto-exclusive in Qt's sense, which Qt would report as check
// boxes), containers without their decorative pictures, windows as frames or dialogs by their
// frame, message dialogs as alerts, and the application by its title.
namespace Accessibility {

// A picture that only decorates: it has no presence for assistive technology.
void SetDecorative(QWidget* picture);
bool IsDecorative(const QWidget* widget);

// Whether a window has one of the fixed dialog frames (a dialog) rather than the main window's (a frame).
void SetDialogFrame(QWidget* window, bool dialog);
// The title under which the application object is read.
void SetApplicationTitle(QObject* application, const QString& title);

// Installs the interfaces of the toolkit's controls; done once, by the first control that needs them.
void Register();

} // namespace Accessibility
