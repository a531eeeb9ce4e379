/*
 * Builds the main window first, then every viewer, dialog and analysis window handed to it, and
 * last the settings window, whose column-font choice is fed back into the main window. The working
 * folder is set for the shared dialogs before any window exists.
 */
#include "app/ui/AppWindows.h"

#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "conditions/ui/TFAnalisis.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/Tdialogo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

AppWindows createAppWindows(const std::filesystem::path& camino) {
    AppWindows w;
    Dialogs::workingFolder() = fromPath(camino);
    w.principal = std::make_unique<TFprincipal>(camino);
    TFprincipal& p = *w.principal;
    auto* developed = new TFVisualizar(p.store(), p);
    // the ordered-columns window comes later in the start-up order, but the
    // reduced viewer needs it
    auto* ordered = new TFrmVerOrdenadas(p);
    auto* reduced = new TFvisualizar2(p.store(), p, *ordered);
    // The list is asked of the main window at each call, so the three viewers check against its
    // column sources as they are at that moment.
    const SourceFiles sources = [&p] { return p.columnSources(); };
    developed->setSourceFiles(sources);
    reduced->setSourceFiles(sources);
    ordered->setSourceFiles(sources);
    p.setViewers(developed, reduced, ordered);
    p.setReductionDialog(new Tdialogo(p, p.settings(), p.camino()));
    p.setCrystalliser(new TFrmCristalizador(p, p.annealingLinks()));
    auto* analysis = new TFAnalisis(p);
    auto* drawings = new TFanalisisDibujo(p);
    p.setAnalysisWindows(analysis, drawings);
    w.settings = new TFrmCongImpresora(camino, w.principal->settings(), w.principal.get());
    w.principal->setSettingsWindow(w.settings);
    TFprincipal* principal = w.principal.get();
    // The viewers read ColumnFontName each time they show a page, so a chosen font appears on the
    // next page; principal as context ends the connection when it is destroyed.
    QObject::connect(w.settings, &TFrmCongImpresora::columnFontChosen, principal,
                     [principal](const QString& family) { principal->ColumnFontName = family; });
    return w;
}

} // namespace trivenca::ui
