#pragma once

#include <QLineEdit>
#include <QMouseEvent>

namespace trivenca::ui {

// A read-only edit used as a clickable cell of a grid: its colour shows
// whether its count is accepted.
class Cell : public QLineEdit {
    Q_OBJECT
public:
    explicit Cell(const QString& text, QWidget* parent = nullptr) : QLineEdit(text, parent) {
        setReadOnly(true);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::NoFocus);
        setFrame(true);
    }

    void setColour(const QColor& colour) {
        QPalette p = palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, colour.lightness() < 100 ? Qt::white : Qt::black);
        setPalette(p);
    }
    QColor colour() const { return palette().color(QPalette::Base); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) emit clicked();
    }
};

// Colours the cells take, named as the rest of the program knows them.
inline const QColor kBtnFace(240, 240, 240);
inline const QColor kAqua(0, 255, 255);
inline const QColor kWindowColour(255, 255, 255);
inline const QColor kGreen(0, 128, 0);
inline const QColor kInfoBk(255, 255, 225);

} // namespace trivenca::ui
