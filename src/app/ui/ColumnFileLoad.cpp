// The main window's "Cargar Columnas": a column file read into the store off
// the UI thread, every way it can fail said in the player's words.
#include "app/ui/ColumnFileLoad.h"

#include <QStatusBar>

#include <new>

#include "common/ColumnFile.h"
#include "common/TextFile.h"

namespace trivenca::ui {

void loadColumnFileInBackground(const RunHost& host, ColumnStore& store,
                                const std::filesystem::path& path,
                                std::function<void(bool loaded, const std::string& error)> done) {
    host.setBusy(true);
    host.statusBar->showMessage(QStringLiteral("Cargando columnas..."));
    const auto leave = [host] {
        host.setBusy(false);
        host.statusBar->clearMessage();
    };
    ColumnStore* into = &store;
    runHosted(
        host,
        [into, path] {
            std::string error;
            try {
                loadColumnFile(path, *into);
            } catch (const ColumnFileError& e) {
                error = e.what();
            } catch (const FileError& e) {
                error = e.what();
            } catch (const std::bad_alloc&) {
                into->clear();
                error = "No hay memoria suficiente para cargar el fichero. La lista de columnas "
                        "queda vacía.";
            }
            return error;
        },
        [leave, done](const std::string& error) {
            leave();
            done(error.empty(), error);
        },
        // the reason is shown already; what the store holds now is not known
        // to be whole, so it goes
        [leave, into, done] {
            into->clear();
            leave();
            done(false, std::string());
        });
}

} // namespace trivenca::ui
