/*
 * Asks for the Pleno al 15 in a loop: a rejected answer opens the box again, and a cancelled box
 * ends with nothing.
 */
#include "app/ui/PlenoPrompt.h"

#include "common/ColumnFile.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

std::optional<std::string> askPlenoCode(QWidget* parent) {
    while (true) {
        const auto answer = Dialogs::inputText(
            parent, QStringLiteral("Introduzca pleno al 15"),
            QStringLiteral(
                "Partido 15 (Acepta: Formato a Goles / 1,X ó 2 / o nada para grabar 14 signos)"));
        if (!answer) return std::nullopt;
        // An answer plenoCodeFromAnswer refuses falls through to the next round of the loop.
        if (const auto code = plenoCodeFromAnswer(ss(*answer))) return *code;
    }
}

} // namespace trivenca::ui
