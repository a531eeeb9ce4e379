// Trivenca: the desktop program.
#include <QApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "common/ProgramFolder.h"
#include "common/StandardOptions.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"
#include "ui/Translations.h"

namespace {

const std::string kUsage =
    std::string("Uso: trivenca [--help] [--version]\n"
                "Trivenca: pronósticos, condiciones, reducciones y simulaciones de La Quiniela.\n"
                "\n") +
    trivenca::kWorkingFolderHelp;

} // namespace

int main(int argc, char** argv) {
    // answered before any window, so they work without a display
    if (trivenca::answerStandardOption(argc, argv, "trivenca", kUsage, std::cout)) return 0;
    QApplication app(argc, argv);
    trivenca::ui::prepareApplication(QString::fromUtf8(trivenca::kProgramTitle));
    trivenca::ui::installManualKey(app);

    const std::filesystem::path camino = trivenca::ui::startingWorkingFolder();
    if (camino.empty()) return 1;
    trivenca::ui::AppWindows windows = trivenca::ui::createAppWindows(camino);
    trivenca::ui::TFprincipal& principal = *windows.principal;
    principal.layout()->activate();
    principal.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // centred by its frame; the window manager's frame is only known once
        // the window shows, so the title bar's height is allowed for, and the
        // screen keeper moves the framed window back if it still sticks out
        constexpr int kTitleBar = 30;
        const QRect area = screen->availableGeometry();
        const QSize framed = principal.size() + QSize(0, kTitleBar);
        const QPoint centred(area.left() + (area.width() - framed.width()) / 2,
                             area.top() + (area.height() - framed.height()) / 2);
        principal.move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    }
    principal.show();
    return app.exec();
}
