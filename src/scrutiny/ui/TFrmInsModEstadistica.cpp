/*
 * A modal dialog that keeps the records of Estadistica.dat in the program folder: a list of live
 * records, navigation buttons and an add, modify, delete, save or cancel cycle. The constructor
 * creates the file empty if it is missing, then reload fills the list with the records that are
 * not deleted and selects the last one. editing(bool) switches between browsing and an edit form.
 * Añadir and Modificar open the form and set m_adding, which tells Grabar whether to append or
 * replace before it updates the list. Borrar removes the current record, and the event filter on
 * the column field checks each typed key with statisticColumnKey.
 */
#include "scrutiny/ui/TFrmInsModEstadistica.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/TextFile.h"
#include "scrutiny/Statistics.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

// The anchor becomes the dialog's parent and is also the widget it is placed beside each time it
// is shown.
TFrmInsModEstadistica::TFrmInsModEstadistica(QWidget& anchor, const std::filesystem::path& camino)
    : QDialog(&anchor), m_anchor(anchor), m_camino(camino), m_file(camino / "Estadistica.dat") {
    setObjectName("FrmInsModEstadistica");
    setWindowTitle(QStringLiteral("Insertar/Borrar Estadística"));
    setModal(true);
    lbColumnas = new QListWidget;
    lbColumnas->setObjectName("lbColumnas");
    lbColumnas->setMinimumSize(260, 260);
    // The buttons are created without a parent; the layouts below take them into the dialog.
    const auto button = [this](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    auto* first = button("BitBtn8", "Primer registro", QStyle::SP_MediaSkipBackward);
    auto* previous = button("BitBtn4", "Registro Anterior", QStyle::SP_MediaSeekBackward);
    auto* next = button("BitBtn7", "Registro Siguiente", QStyle::SP_MediaSeekForward);
    auto* last = button("BitBtn9", "Último registro", QStyle::SP_MediaSkipForward);
    btnAnadir = button("btnAnadir", "Añadir", QStyle::SP_FileDialogNewFolder);
    btnModificar = button("btnModificar", "Modificar", QStyle::SP_FileDialogDetailedView);
    btnBorrar = button("btnBorrar", "Borrar", QStyle::SP_TrashIcon);
    btnGrabar = button("btnGrabar", "Grabar", QStyle::SP_DialogSaveButton);
    btnCancelar = button("btnCancelar", "Cancelar", QStyle::SP_DialogCancelButton);
    // Clamps the target row and does nothing on an empty list, so Previous on row 0 stays at row 0
    // and Next on the last row stays there.
    const auto move = [this](int to) {
        if (lbColumnas->count() == 0) return;
        lbColumnas->setCurrentRow(std::clamp(to, 0, lbColumnas->count() - 1));
    };
    connect(first, &QToolButton::clicked, this, [move] { move(0); });
    connect(previous, &QToolButton::clicked, this,
            [this, move] { move(lbColumnas->currentRow() - 1); });
    connect(next, &QToolButton::clicked, this,
            [this, move] { move(lbColumnas->currentRow() + 1); });
    connect(last, &QToolButton::clicked, this, [this, move] { move(lbColumnas->count() - 1); });
    connect(btnAnadir, &QToolButton::clicked, this, &TFrmInsModEstadistica::btnAnadirClick);
    connect(btnModificar, &QToolButton::clicked, this, &TFrmInsModEstadistica::btnModificarClick);
    connect(btnBorrar, &QToolButton::clicked, this, &TFrmInsModEstadistica::btnBorrarClick);
    connect(btnGrabar, &QToolButton::clicked, this, &TFrmInsModEstadistica::btnGrabarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TFrmInsModEstadistica::btnCancelarClick);

    Label1 = new QLabel(QStringLiteral("Fecha:"));
    Label1->setObjectName("Label1");
    dtpFecha = new QDateEdit;
    dtpFecha->setObjectName("dtpFecha");
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFecha->setCalendarPopup(true);
    Label2 = new QLabel(QStringLiteral("Col. Ganadora:"));
    Label2->setObjectName("Label2");
    edtColGanadora = new QLineEdit;
    edtColGanadora->setObjectName("edtColGanadora");
    // Matches the 14-sign length that Grabar requires.
    edtColGanadora->setMaxLength(14);
    // Routes this field's key presses through eventFilter before the field handles them.
    edtColGanadora->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    for (auto* b :
         {first, previous, next, last, btnAnadir, btnModificar, btnBorrar, btnGrabar, btnCancelar})
        buttons->addWidget(b);
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(dtpFecha, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edtColGanadora, 1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lbColumnas, 1);
    v->addLayout(buttons);
    v->addLayout(fields);
    // Starts in browsing mode: the form is hidden and only Añadir, Modificar and Borrar are
    // enabled.
    editing(false);
    try {
        // A missing file is created empty so that reading and appending find it. A failure is
        // shown, and reload still runs.
        if (!std::filesystem::exists(m_file)) writeFileAtomic(m_file, {});
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    reload();
}

void TFrmInsModEstadistica::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeBeside(*this, m_anchor, 225, 70);
}

void TFrmInsModEstadistica::reload() {
    lbColumnas->clear();
    std::string unreadable;
    try {
        // The unreadable-dates message is built only when the read succeeds, and it is shown after
        // the list is filled.
        const auto history = statisticsHistory(readStatisticRecords(m_file));
        for (const auto& e : history)
            if (!e.deleted()) lbColumnas->addItem(qs(e.line()));
        unreadable = unreadableDatesMessage(history);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    if (!unreadable.empty()) Dialogs::message(this, qs(unreadable));
    if (lbColumnas->count() > 0) lbColumnas->setCurrentRow(lbColumnas->count() - 1);
}

// Navigation stays enabled in both modes, so in modify mode Grabar replaces whichever item is
// current when it is pressed.
void TFrmInsModEstadistica::editing(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(dtpFecha), static_cast<QWidget*>(edtColGanadora)})
        w->setVisible(on);
    btnGrabar->setEnabled(on);
    btnCancelar->setEnabled(on);
    btnAnadir->setEnabled(!on);
    btnModificar->setEnabled(!on);
    btnBorrar->setEnabled(!on);
}

void TFrmInsModEstadistica::btnAnadirClick() {
    m_adding = true;
    dtpFecha->setDate(QDate::currentDate());
    edtColGanadora->clear();
    editing(true);
    dtpFecha->setFocus();
}

void TFrmInsModEstadistica::btnModificarClick() {
    if (!lbColumnas->currentItem()) return; // nothing selected: nothing to change
    m_adding = false;
    // List lines are a 10-character date, two spaces and the column, so the column starts at index
    // 12.
    edtColGanadora->setText(lbColumnas->currentItem()->text().mid(12, 14));
    editing(true);
}

void TFrmInsModEstadistica::btnGrabarClick() {
    const QString column = edtColGanadora->text();
    // Anything but exactly 14 signs is refused, and the form stays open for correction.
    if (column.size() != 14) {
        Dialogs::message(this, QStringLiteral("La columna ganadora debe tener 14 signos."));
        return;
    }
    // The date text uses the same format as the list lines, so the line built from it can later be
    // matched by replaceStatistic and deleteStatistic.
    const StatisticRecord record{ss(dtpFecha->date().toString(QStringLiteral("dd/MM/yyyy"))),
                                 ss(column)};
    try {
        if (m_adding) {
            // A new record goes to the end of both the file and the list.
            appendStatistic(m_file, record);
            lbColumnas->addItem(qs(record.date + "  " + record.column));
        } else if (auto* item = lbColumnas->currentItem()) {
            // The record is found by the item's full text, and the item changes only when
            // replaceStatistic reports a replacement.
            if (replaceStatistic(m_file, ss(item->text()), record))
                item->setText(qs(record.date + "  " + record.column));
        }
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    // The form closes whether or not the write succeeded.
    editing(false);
}

void TFrmInsModEstadistica::btnCancelarClick() {
    editing(false);
}

void TFrmInsModEstadistica::btnBorrarClick() {
    auto* item = lbColumnas->currentItem();
    if (!item) return;
    try {
        // The item leaves the list only when deleteStatistic reports that it removed the record.
        if (deleteStatistic(m_file, ss(item->text())))
            delete lbColumnas->takeItem(lbColumnas->row(item));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

bool TFrmInsModEstadistica::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtColGanadora && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Tab and Backtab pass through so focus can still move out of the field.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        // Only keys that type a character are checked; Shift, arrows, Home,
        // End, Delete and the like keep their usual meaning. Backspace types
        // a character of its own and is refused with the rest.
        const bool typesCharacter =
            key->key() == Qt::Key_Backspace || (text.size() == 1 && text[0].isPrint());
        if (!typesCharacter) return false;
        // Text that is not a single character reaches statisticColumnKey as '\0'.
        const char c = text.size() == 1 ? text[0].toLatin1() : '\0';
        const auto accepted = statisticColumnKey(c);
        // A refused key is consumed after the message, so the field never receives it.
        if (!accepted) {
            Dialogs::message(this, QStringLiteral("Sólo puede introducir, -1-, -X-, -2-"));
            return true;
        }
        // statisticColumnKey can map a key to another character; the mapped one is inserted and
        // the original is consumed.
        if (*accepted != c) {
            edtColGanadora->insert(QString(QChar(*accepted)));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace trivenca::ui
