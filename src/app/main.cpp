// Trivenca: the desktop program.
#include <QApplication>
#include <QLayout>
#include <QLocale>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "common/Numbers.h"
#include "ui/Text.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(trivenca::kProgramTitle));
    // without the translation file the standard dialogs stay in English
    trivenca::ui::installSpanishDialogTexts();
    const QLocale locale = QLocale::system();
    if (locale.language() != QLocale::C)
        trivenca::setDecimalSeparator(locale.decimalPoint().at(0).toLatin1());

    const auto camino = trivenca::findCamino(
        std::getenv("TRIVENCA_HOME"), trivenca::ui::toPath(QApplication::applicationDirPath()));
    trivenca::ui::AppWindows windows = trivenca::ui::createAppWindows(camino);
    trivenca::ui::TFprincipal& principal = *windows.principal;
    principal.layout()->activate();
    principal.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // centred, but never with its title bar above the top of the screen
        const QRect area = screen->availableGeometry();
        const QPoint centred = area.center() - principal.rect().center();
        principal.move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    }
    principal.show();
    return app.exec();
}
