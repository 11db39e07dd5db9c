#pragma once
// What a screen reader is told a window is. Qt only.

class QWidget;

namespace quarnel {

// Has assistive technology announce window, a plain QWidget shown as a window of its own, as a window
// (role Window, a "frame" to AT-SPI) named by its title. Qt describes a plain QWidget as a client area
// whatever it is, which a screen reader hears as an unnamed "filler". Call before the window is first
// shown; windows of a more specific class (a main window, a dialog) keep Qt's own description.
void AnnounceAsWindow(QWidget& window);

}  // namespace quarnel
