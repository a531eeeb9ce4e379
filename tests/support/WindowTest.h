#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

#include "app/StartUp.h"
#include "common/TextFile.h"

namespace trivenca::test {

// The control of that name under parent; a test without it cannot go on.
template <class T> T* child(QObject* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    if (!w) qFatal("no control named %s", qPrintable(name));
    return w;
}

// A program folder that has run before: settings filled in and a matchday
// file, so start-up shows no message.
inline void prepareUsedFolder(const std::filesystem::path& camino, const std::string& font = "Courier New") {
    writeTextLines(camino / "config.txt", {"147", "365", "01/01/2000", font, "11000000", "0,5", "0,10", "0,12",
                                           "0,08", "0,08", "0,08", "0,09"});
    writeJornada(camino, {"01", "2023/2024"});
}

} // namespace trivenca::test
