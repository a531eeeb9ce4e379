/*
 * A modal dialog that converts columns written down the page in the left memo into one column per
 * line in the right memo. The "-->" button asks for the Pleno sign for match 15 and passes the
 * left memo's lines and that sign to verticalToLines. Each memo has its own Limpiar button.
 * Guardar writes the right memo's lines to a chosen text file.
 */
#include "operations/ui/TFrmTransformar.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>

#include "common/TextFile.h"
#include "operations/FileTools.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmTransformar::TFrmTransformar(QWidget& parent, const QString& fontName) : QDialog(&parent) {
    setObjectName("FrmTransformar");
    setWindowTitle(QStringLiteral("Pasar a ASCII"));
    setModal(true);
    // Both memos use the column font and no wrapping, so the signs of a column line up as typed.
    const auto memo = [&fontName](const char* name) {
        auto* m = new QPlainTextEdit;
        m->setObjectName(name);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setFont(columnFont(fontName));
        m->setMinimumSize(300, 330);
        return m;
    };
    const auto button = [](const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        // With autoDefault off, no button becomes the dialog's default, so pressing Enter does not
        // trigger a conversion or a save.
        b->setAutoDefault(false);
        return b;
    };
    mCol = memo("mCol");
    mColF = memo("mColF");
    auto* go = button("Button1", QStringLiteral("-->"));
    auto* clear1 = button("Button2", QStringLiteral("Limpiar"));
    auto* clear2 = button("Button3", QStringLiteral("Limpiar"));
    auto* save = button("Button4", QStringLiteral("Guardar"));
    connect(go, &QPushButton::clicked, this, &TFrmTransformar::Button1Click);
    connect(clear1, &QPushButton::clicked, mCol, &QPlainTextEdit::clear);
    connect(clear2, &QPushButton::clicked, mColF, &QPlainTextEdit::clear);
    connect(save, &QPushButton::clicked, this, &TFrmTransformar::Button4Click);
    auto* g = new QGridLayout(this);
    g->addWidget(mCol, 0, 0);
    g->addWidget(go, 0, 1, Qt::AlignVCenter);
    g->addWidget(mColF, 0, 2);
    g->addWidget(clear1, 1, 0);
    g->addWidget(clear2, 1, 2);
    g->addWidget(save, 2, 2);
}

void TFrmTransformar::Button1Click() {
    std::optional<char> pleno;
    // The prompt repeats until plenoSignFromAnswer accepts the answer. Cancelling returns before
    // either memo is touched.
    while (!pleno) {
        const auto answer = Dialogs::inputText(this, QStringLiteral("Introduzca pleno al 15"),
                                               QStringLiteral("Partido 15:"), QString());
        if (!answer) return; // cancelled: nothing changes
        pleno = plenoSignFromAnswer(ss(*answer));
    }
    // The right memo is cleared before converting. If verticalToLines throws, it stays empty and
    // only the error text is shown.
    mColF->clear();
    try {
        setMemoLines(mColF, verticalToLines(memoLines(mCol), *pleno));
    } catch (const std::invalid_argument& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void TFrmTransformar::Button4Click() {
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar"), QString(),
                                               QStringLiteral("TXT|*.txt"), QStringLiteral("txt"));
    // An empty name means no file was chosen, and nothing is written.
    if (file.isEmpty()) return;
    try {
        // A FileError while writing is shown as a message, and both memos keep their contents.
        writeTextLines(toPath(file), memoLines(mColF));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

} // namespace trivenca::ui
