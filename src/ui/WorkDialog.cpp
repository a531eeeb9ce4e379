#include "ui/WorkDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include "ui/Background.h"
#include "ui/Cell.h"
#include "ui/ClickableLabel.h"

namespace trivenca::ui {

// The lock is a child of the window, so it is deleted with it.
InputLock::InputLock(QWidget& window) : QObject(&window), m_window(window) {}

void InputLock::keep(QWidget* widget) {
    if (widget) m_kept.insert(widget);
}

void InputLock::add(QWidget* widget) {
    if (widget) m_added.insert(widget);
}

// Read-only text fields do not count as inputs, so they can still be scrolled and copied during
// work; a group box counts only when it has a checkbox.
bool InputLock::isInput(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false; // moves the view only
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const ClickableLabel*>(w) ||
        qobject_cast<const Cell*>(w))
        return true;
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->isCheckable();
    return false;
}

void InputLock::lockBelow(QWidget* parent) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Separate windows and kept widgets are skipped together with everything inside them.
        if (!w || w->isWindow() || m_kept.contains(w)) continue;
        // Containers that are not inputs are searched inside. An input, or a widget added with
        // add, is disabled whole without descending, since its children follow it.
        if (!isInput(w) && !m_added.contains(w)) {
            lockBelow(w);
            continue;
        }
        // what is inside a disabled control is disabled with it
        m_held.insert(w, {w, !w->testAttribute(Qt::WA_ForceDisabled)});
        w->setEnabled(false);
        w->installEventFilter(this);
    }
}

void InputLock::lock() {
    if (m_locked) return;
    m_locked = true;
    // m_applying tells eventFilter that the enabled changes about to happen come from the lock
    // itself.
    m_applying = true;
    lockBelow(&m_window);
    m_applying = false;
}

void InputLock::unlock() {
    if (!m_locked) return;
    m_locked = false;
    m_applying = true;
    for (const Locked& l : std::as_const(m_held)) {
        // An entry whose widget pointer reads null by now is skipped.
        if (!l.widget) continue;
        l.widget->removeEventFilter(this);
        l.widget->setEnabled(l.wanted);
    }
    m_held.clear();
    m_applying = false;
}

bool InputLock::eventFilter(QObject* watched, QEvent* event) {
    // When the window's own code enables a held widget during work, the widget is disabled again
    // and marked to be enabled at unlock.
    if (event->type() == QEvent::EnabledChange && m_locked && !m_applying) {
        auto* w = static_cast<QWidget*>(watched);
        const auto it = m_held.find(w);
        if (it != m_held.end() && w->isEnabled()) {
            // the window enabled it for after the work; it waits until then
            it->wanted = true;
            m_applying = true;
            w->setEnabled(false);
            m_applying = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {
QList<WorkDialog*>& registry() {
    static QList<WorkDialog*> windows;
    return windows;
}
} // namespace

WorkDialog::WorkDialog(QWidget& parent, const QString& objectName, const QString& title)
    : QDialog(&parent), m_lock(*this) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    registry().append(this);
}

WorkDialog::~WorkDialog() {
    registry().removeAll(this);
    *m_stop = true;
}

// Returns a copy, so dialogs that close while a caller walks the list do not disturb it.
QList<WorkDialog*> WorkDialog::all() {
    return registry();
}

void WorkDialog::beginWork() {
    // Clears the closing mark left by an earlier stopWorkAndWait.
    m_closing = false;
    m_lock.lock();
    // lock() does nothing on a repeated call, and workingChanged is emitted only on a real change.
    if (!m_working) {
        m_working = true;
        emit workingChanged(true);
    }
}

void WorkDialog::endWork() {
    m_lock.unlock();
    if (m_working) {
        m_working = false;
        emit workingChanged(false);
    }
}

void WorkDialog::keepDuringWork(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        m_lock.keep(w);
}

void WorkDialog::lockDuringWork(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        m_lock.add(w);
}

void WorkDialog::stopWork() {
    *m_stop = true;
}

void WorkDialog::waitForWork() {
    m_work.waitForFinished();
}

// Sets the stop flag, waits for the work to finish, then unlocks. The closing mark stays set until
// the next beginWork clears it.
void WorkDialog::stopWorkAndWait() {
    if (!m_working) return;
    m_closing = true;
    stopWork();
    waitForWork();
    endWork();
}

void WorkDialog::done(int result) {
    if (m_working) {
        // If the player declines to stop, the dialog stays open with the work running; mayLeave
        // may still keep it open afterwards.
        if (!askToStopWork(this, false)) return;
        stopWorkAndWait();
    }
    if (!mayLeave()) return;
    QDialog::done(result);
}

} // namespace trivenca::ui
