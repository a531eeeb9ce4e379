#include "app/ui/AppWindows.h"

namespace trivenca::ui {

AppWindows createAppWindows(const std::filesystem::path& camino) {
    AppWindows w;
    w.principal = std::make_unique<TFprincipal>(camino);
    w.settings = new TFrmCongImpresora(camino, w.principal->settings(), w.principal.get());
    w.principal->setSettingsWindow(w.settings);
    TFprincipal* principal = w.principal.get();
    QObject::connect(w.settings, &TFrmCongImpresora::columnFontChosen, principal,
                     [principal](const QString& family) { principal->ColumnFontName = family; });
    return w;
}

} // namespace trivenca::ui
