/*
 * Keeps program windows inside the available area of their screen. keepOnScreen clamps a window's
 * frame into that area. ScreenKeeper, an application-wide event filter, reacts to windows being
 * shown, resized, moved or activated and defers its check with timers until the window manager has
 * framed them. installScreenKeeper installs that filter once per process.
 */
#include "ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace trivenca::ui {

namespace {

// Falls back to the primary screen; when there is no screen at all, the result is an invalid rect,
// which every caller treats as nothing to do.
QRect screenArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool placedByUs(const QWidget* w) {
    if (!w || !w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    // Popups, tooltips, splash screens, maximised and full-screen windows are left alone.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move &&
            type != QEvent::WindowActivate)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!placedByUs(w)) return false;
        // The window manager frames and places a window after these events,
        // and a frame added around a window that stays put sends no move:
        // look again once it has, and once more a little later.
        QPointer<QWidget> window(w);
        // A shown or resized window is clamped whole. A moved or activated window only has its
        // title bar pulled down below the area's top, so a window dragged partly off a side stays
        // where it was put.
        const bool whole = type == QEvent::Show || type == QEvent::Resize;
        // The QPointer reads null when the window is deleted before a timer fires, and placedByUs
        // then stops the check.
        const auto check = [window, whole] {
            if (!placedByUs(window)) return;
            if (whole) {
                keepOnScreen(*window);
                return;
            }
            const QRect area = screenArea(*window);
            const QRect frame = window->frameGeometry();
            if (area.isValid() && frame.top() < area.top()) window->move(frame.left(), area.top());
        };
        QTimer::singleShot(0, this, check);
        if (type == QEvent::Show) QTimer::singleShot(300, this, check);
        return false;
    }
};

} // namespace

void keepOnScreen(QWidget& window) {
    const QRect area = screenArea(window);
    if (!area.isValid()) return;
    const QRect frame = window.frameGeometry();
    // QRect::right() is left + width − 1, hence the +1. With an area 1920 wide starting at 0 and a
    // frame 800 wide at x 1500, x becomes min(1500, 1120) = 1120.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) window.move(x, y);
}

void installScreenKeeper() {
    static QPointer<ScreenKeeper> keeper;
    // The static QPointer makes later calls no-ops while the keeper lives.
    if (keeper || !qApp) return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace trivenca::ui
