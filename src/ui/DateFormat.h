#pragma once

#include <QLocale>
#include <QString>

namespace trivenca::ui {

// The system's short date format for date pickers. A two-digit year is
// widened to four, since a picker showing "00" would read it back as 1900.
inline QString shortDateFormat(const QLocale& locale = QLocale()) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace trivenca::ui
