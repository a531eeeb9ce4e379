#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class QWidget;

namespace trivenca::ui {

// The scrutiny and statistics programs (escrutador, estavenca), started from
// the main window's menus.

// Where they are looked for: the folder of the running executable when
// empty; tests point it at the build's programs.
QString& companionFolder();

// How one is started; tests record the start instead.
using CompanionStarter = std::function<bool(const QString& program, const QStringList& args,
                                            const std::filesystem::path& camino)>;
CompanionStarter& companionStarter();

// Starts `program` for the working folder `camino`; when it is not there or
// does not start, tells the player so over `parent`, naming it by `what`.
void startCompanion(QWidget* parent, const char* program, const QString& what,
                    const std::filesystem::path& camino);

} // namespace trivenca::ui
