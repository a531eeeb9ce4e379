#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace trivenca::ui {

// A label that reacts to a click, for the panels and labels the player
// clicks to load a file: clicked() for the left button, on release inside
// the label. pressed() comes as soon as any button goes down on it, for
// cells that react to every button.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override {
        emit pressed(event->button());
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace trivenca::ui
