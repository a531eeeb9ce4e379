// The counter panel of the main window and how it shows its state.
#include "app/ui/CounterPanelView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextOption>

#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Right-aligned, unwrapped, read-only and unfocusable, with no scroll bars; its height is fixed
// later by render from the number of lines shown.
QPlainTextEdit* oneLineMemo(const char* name) {
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    memo->document()->setDefaultTextOption(option);
    return memo;
}

// Both Window and Base are set because the edit fills its text area from Base and the panel from
// Window; auto-fill makes the Window colour paint at all.
void paint(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// render needs all three widgets, so it runs only after they exist; the panel is returned for the
// caller to place in its layout.
QFrame* CounterPanelView::build() {
    Panel16 = new QFrame;
    Panel16->setObjectName("Panel16");
    Panel16->setFrameShape(QFrame::Panel);
    auto* inner = new QHBoxLayout(Panel16);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);
    Memo2 = oneLineMemo("Memo2");
    Memo6 = oneLineMemo("Memo6");
    Memo2->setMinimumWidth(170);
    Memo6->setFixedWidth(80);
    inner->addWidget(Memo2);
    inner->addWidget(Memo6);
    render();
    return Panel16;
}

void CounterPanelView::render() {
    // A File scheme shows white on red, any other scheme black on yellow.
    const bool file = state.scheme == CounterPanel::Scheme::File;
    const QColor background = file ? QColor(Qt::red) : QColor(Qt::yellow);
    const QColor text = file ? QColor(Qt::white) : QColor(Qt::black);
    for (QWidget* w : {static_cast<QWidget*>(Panel16), static_cast<QWidget*>(Memo2),
                       static_cast<QWidget*>(Memo6)})
        paint(w, background, text);
    QString label = qs(state.label1), number = qs(state.number1);
    if (state.hasLine2) {
        label += "\n" + qs(state.label2);
        number += "\n" + qs(state.number2);
    }
    Memo2->setPlainText(label);
    Memo6->setPlainText(number);
    const int lines = state.hasLine2 ? 2 : 1;
    // Room for one or two lines plus 8 pixels; with a line spacing of 15, two lines give 38, and
    // the panel 42 to allow for its 2-pixel margins on each side.
    const int memoHeight = Memo2->fontMetrics().lineSpacing() * lines + 8;
    Memo2->setFixedHeight(memoHeight);
    Memo6->setFixedHeight(memoHeight);
    Panel16->setFixedHeight(memoHeight + 4);
}

} // namespace trivenca::ui
