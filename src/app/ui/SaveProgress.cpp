#include "app/ui/SaveProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>

#include <memory>

namespace trivenca::ui {

EveryHundredRows savingProgress(QStatusBar* bar) {
    auto shown = std::make_shared<QElapsedTimer>();
    return [bar, shown](std::int32_t row) {
        if (shown->isValid() && shown->elapsed() < 50) return;
        shown->start();
        bar->showMessage(QStringLiteral("Grabando...%1").arg(row));
        // only painting: a click now would act on the list being saved
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace trivenca::ui
