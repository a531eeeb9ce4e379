/*
 * Converts between Qt strings and standard strings and paths; each conversion passes through
 * std::string.
 */
#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace trivenca::ui {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}
inline std::filesystem::path toPath(const QString& s) {
    return std::filesystem::path(s.toStdString());
}
inline QString fromPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace trivenca::ui
