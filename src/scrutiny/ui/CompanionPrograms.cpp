// The start of the scrutiny and statistics programs beside this one.
#include "scrutiny/ui/CompanionPrograms.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <system_error>

#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

QString& companionFolder() {
    static QString folder;
    return folder;
}

CompanionStarter& companionStarter() {
    static CompanionStarter starter = [](const QString& program, const QStringList& args,
                                         const std::filesystem::path& camino) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        process.setWorkingDirectory(fromPath(camino));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRIVENCA_HOME"), fromPath(camino));
        process.setProcessEnvironment(env);
        return process.startDetached();
    };
    return starter;
}

void startCompanion(QWidget* parent, const char* program, const QString& what,
                    const std::filesystem::path& camino) {
    // The companion programs are installed beside this one: started by their
    // full path, with no shell, not waited for; the working folder goes as
    // TRIVENCA_HOME and as an argument.
    const QString folder =
        companionFolder().isEmpty() ? QCoreApplication::applicationDirPath() : companionFolder();
    const std::filesystem::path path = toPath(folder) / program;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Dialogs::message(parent, QStringLiteral("El programa ") + what + QStringLiteral(" (") +
                                     QString::fromLatin1(program) +
                                     QStringLiteral(") no está instalado junto a Trivenca, en ") +
                                     folder);
        return;
    }
    if (!companionStarter()(fromPath(path), {QStringLiteral("--home"), fromPath(camino)}, camino))
        Dialogs::message(parent, QStringLiteral("No se ha podido iniciar ") + fromPath(path));
}

} // namespace trivenca::ui
