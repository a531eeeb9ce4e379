#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <string>
#include <vector>

namespace trivenca::ui {

// The column font ("Courier New" when none is named; a fixed-pitch font
// stands in when the named one is not installed).
inline QFont columnFont(const QString& fontName) {
    QFont font(fontName.isEmpty() ? QStringLiteral("Courier New") : fontName);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// A memo listing columns: olive with white text in the column font.
inline void styleColumnMemo(QPlainTextEdit* memo, const QString& fontName) {
    QFont font = columnFont(fontName);
    font.setPixelSize(13);
    memo->setFont(font);
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, QColor(128, 128, 0));
    p.setColor(QPalette::Text, Qt::white);
    memo->setPalette(p);
}

inline void setMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& l : lines)
        list << QString::fromStdString(l);
    memo->setPlainText(list.join('\n'));
}

inline std::vector<std::string> memoLines(const QPlainTextEdit* memo) {
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    if (text.isEmpty()) return lines;
    for (const QString& l : text.split('\n'))
        lines.push_back(l.toStdString());
    return lines;
}

} // namespace trivenca::ui
