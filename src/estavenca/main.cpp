// estavenca: the statistics program of Trivenca, started from the main
// window ("Estadísticas" > "Ver") or on its own.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/CombinationFile.h"
#include "common/ProgramFolder.h"
#include "common/StandardOptions.h"
#include "scrutiny/ui/TFrmEstavenca.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"
#include "ui/Translations.h"

namespace {

// Usage text plus the shared working-folder help, printed for the help option and for each refused
// argument.
const std::string kHelp = std::string("Uso: estavenca [--home CARPETA] [COMBINACION.trv]\n"
                                      "Muestra las columnas ganadoras guardadas (Estadistica.dat\n"
                                      "o Ganadoras1x2.txt), cómo se reparten y cuántas\n"
                                      "conservarían las condiciones de una combinación.\n"
                                      "CARPETA es la carpeta de trabajo de Trivenca; sin --home,\n"
                                      "se elige así.\n"
                                      "\n") +
                          trivenca::kWorkingFolderHelp;

} // namespace

int main(int argc, char** argv) {
    // Standard options are answered before the QApplication exists; a handled option ends the
    // program with 0.
    if (trivenca::answerStandardOption(argc, argv, "estavenca", kHelp, std::cout)) return 0;
    std::string home;
    QString combination;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--home") {
            // without its folder the option is no unknown one: say what it lacks
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "Falta la carpeta de trabajo después de --home.\n%s",
                             kHelp.c_str());
                return 1;
            }
            home = argv[++i];
            continue;
        }
        // At most one combination file is taken: a second positional argument is refused, as is
        // any option other than --home. A lone "-" is accepted as a file name.
        if ((a.size() > 1 && a[0] == '-') || !combination.isEmpty()) {
            std::fprintf(stderr, "Argumento no válido: %s\n%s", a.c_str(), kHelp.c_str());
            return 1;
        }
        combination = QString::fromLocal8Bit(argv[i]);
    }
    QApplication app(argc, argv);
    trivenca::ui::prepareApplication(QStringLiteral("estavenca"));
    trivenca::ui::installManualKey(app);
    const std::filesystem::path camino = trivenca::ui::startingWorkingFolder(home);
    // An empty working folder means none was chosen, and the program ends with 1.
    if (camino.empty()) return 1;
    trivenca::ui::Dialogs::workingFolder() = trivenca::ui::fromPath(camino);
    // The window gets a reader that loads a combination file over a default Combination and
    // returns only its conditions.
    trivenca::ui::TFrmEstavenca window(camino, [](const std::filesystem::path& path) {
        return trivenca::readCombination(path, trivenca::Combination{}).conditions;
    });
    window.show();
    // A combination named on the command line is backtested once the window is already shown.
    if (!combination.isEmpty()) window.backtestFile(combination);
    return app.exec();
}
