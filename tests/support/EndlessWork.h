#pragma once

#include <QPushButton>
#include <QThread>

#include "ui/Background.h"
#include "ui/WorkDialog.h"

namespace trivenca::test {

// A tool window whose work runs until it is told to stop (its "Calcular",
// btnConfirmar, or start()); counts the results it is handed.
class EndlessWork : public ui::WorkDialog {
public:
    explicit EndlessWork(QWidget& parent)
        : WorkDialog(parent, QStringLiteral("endless"), QStringLiteral("Trabajo")) {
        auto* go = new QPushButton(QStringLiteral("Calcular"), this);
        go->setObjectName("btnConfirmar");
        connect(go, &QPushButton::clicked, this, &EndlessWork::start);
    }
    void start() {
        *m_stop = false;
        beginWork();
        m_work = ui::runInBackground(
            this,
            [stop = m_stop] {
                while (!*stop)
                    QThread::msleep(1);
                return 0;
            },
            [this](int) {
                endWork();
                if (!m_closing) ++results;
            });
    }
    QFuture<void> work() const { return m_work; }
    void stop() { *m_stop = true; }
    int results = 0;
};

} // namespace trivenca::test
