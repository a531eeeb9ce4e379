#pragma once

#include "app/CounterPanel.h"

class QFrame;
class QPlainTextEdit;

namespace trivenca::ui {

// The main window's counter panel: two right-aligned memos on a coloured
// panel, showing `state`.
struct CounterPanelView {
    QFrame* Panel16 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo6 = nullptr;
    CounterPanel state;

    // Makes the panel and its memos, showing the state.
    QFrame* build();
    // Shows the state again: its lines, its colours and the height they need.
    void render();
};

} // namespace trivenca::ui
