// escrutador: the scrutiny program of Trivenca, started from the main window
// ("Columnas" > "Escrutar") or on its own.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "common/ProgramFolder.h"
#include "common/StandardOptions.h"
#include "scrutiny/ui/TFrmEscrutador.h"
#include "ui/Dialogs.h"
#include "ui/ManualWindow.h"
#include "ui/Text.h"
#include "ui/Translations.h"

namespace {

// Usage text followed by the shared working-folder help; it is printed for the standard help
// option and after each argument error.
const std::string kHelp = std::string("Uso: escrutador [--home CARPETA] [COLUMNAS.txt...]\n"
                                      "Escruta ficheros de columnas contra el resultado de la\n"
                                      "jornada, también en directo con partidos sin decidir.\n"
                                      "CARPETA es la carpeta de trabajo de Trivenca; sin --home,\n"
                                      "se elige así.\n"
                                      "\n") +
                          trivenca::kWorkingFolderHelp;

} // namespace

int main(int argc, char** argv) {
    // Standard options are answered before the QApplication is created; a handled option ends the
    // program with 0.
    if (trivenca::answerStandardOption(argc, argv, "escrutador", kHelp, std::cout)) return 0;
    std::string home;
    QStringList files;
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
        // Any other argument starting with "-" is refused, but a lone "-" counts as a file name.
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "Opción desconocida: %s\n%s", a.c_str(), kHelp.c_str());
            return 1;
        }
        files << QString::fromLocal8Bit(argv[i]);
    }
    // The QApplication is built only after the arguments are accepted, so argument errors end the
    // program with 1 before any window opens.
    QApplication app(argc, argv);
    trivenca::ui::prepareApplication(QStringLiteral("escrutador"));
    trivenca::ui::installManualKey(app);
    const std::filesystem::path camino = trivenca::ui::startingWorkingFolder(home);
    // An empty folder means none was chosen, and the program ends with 1.
    if (camino.empty()) return 1;
    trivenca::ui::Dialogs::workingFolder() = trivenca::ui::fromPath(camino);
    trivenca::ui::TFrmEscrutador window(camino);
    window.show();
    // Files named on the command line are added only after the window is shown.
    window.addFiles(files);
    return app.exec();
}
