#pragma once

#include <QString>

namespace trivenca::ui {

// Installs the toolkit's own Spanish texts ("Sí", "Cancelar", "Buscar en",
// "Nombre de fichero"...) for the standard dialogs and buttons, read from
// qtbase_es.qm in `folder` (by default the toolkit's translations folder).
// Call after the application object exists; once texts are installed, later
// calls add nothing. Returns false when the file is missing or unreadable
// there: the dialogs then keep whatever texts they had (the toolkit's English
// at start) and the program goes on.
bool installSpanishDialogTexts(const QString& folder = {});

// What every program of the package does once its application object exists:
// its name, the Spanish dialog texts, dates and numbers formatted as in Spain
// whatever the system's locale, and the screen keeper (ui/Placement.h).
void prepareApplication(const QString& name);

} // namespace trivenca::ui
