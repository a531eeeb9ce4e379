#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace trivenca::ui {

// Places a window at `anchor`'s top left corner plus (dx, dy), then moves it
// back inside the available area of the anchor's screen, so a window opened
// beside a main window near the screen's edge still shows whole (its left
// and top edges win when it is larger than the screen).
inline void placeBeside(QWidget& window, const QWidget& anchor, int dx, int dy) {
    QPoint at(anchor.x() + dx, anchor.y() + dy);
    if (const QScreen* screen = anchor.screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = window.frameGeometry().size();
        at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
    }
    window.move(at);
}

// Moves a window so its frame, title bar included, lies inside the available
// area of its screen (its left and top edges win when it is larger than the
// area). Before the window manager has framed it the frame is its own rect.
void keepOnScreen(QWidget& window);

// Watches every window of the program, once per process: a window that opens
// or grows is moved back inside its screen, and one whose title bar would
// sit above the top of the screen (moved, or activated once its frame is
// known) comes down, so its title bar and buttons stay in reach. A window
// the player drags partly off a side stays there.
void installScreenKeeper();

} // namespace trivenca::ui
