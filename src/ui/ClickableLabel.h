#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace trivenca::ui {

// A label that reacts to a click, for the panels and labels the player
// clicks to load a file.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace trivenca::ui
