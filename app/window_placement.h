// Where the main window opens on a screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace torvane::app {

// The window's frame takes its top-left corner at `described` when the
// whole frame fits the screen's available area there; otherwise it is
// centred on that area. The window (without its frame) is `wanted` big,
// made smaller where the area is smaller; its content scrolls then.
struct WindowPlacement {
    QPoint framePosition;
    QSize size;
};
WindowPlacement placeWindow(QSize wanted, QMargins frame, QRect available, QPoint described);

}  // namespace torvane::app
