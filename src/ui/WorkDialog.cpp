#include "ui/WorkDialog.h"

#include "ui/Background.h"

namespace trivenca::ui {

WorkDialog::WorkDialog(QWidget& parent, const QString& objectName, const QString& title)
    : QDialog(&parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

WorkDialog::~WorkDialog() {
    *m_stop = true;
}

void WorkDialog::done(int result) {
    if (m_work.isRunning()) {
        if (!askToStopWork(this, false)) return;
        m_closing = true;
        *m_stop = true;
        m_work.waitForFinished();
    }
    QDialog::done(result);
}

} // namespace trivenca::ui
