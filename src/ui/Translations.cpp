#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "common/Numbers.h"

namespace trivenca::ui {

bool installSpanishDialogTexts(const QString& folder) {
    static QTranslator* installed = nullptr;
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_es"), from)) return false;
    if (installed) return true; // one set of texts is enough
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    translator->setParent(QCoreApplication::instance());
    installed = translator.release();
    return true;
}

void prepareApplication(const QString& name) {
    QCoreApplication::setApplicationName(name);
    installSpanishDialogTexts();
    const QLocale locale = QLocale::system();
    if (locale.language() != QLocale::C)
        setDecimalSeparator(locale.decimalPoint().at(0).toLatin1());
}

} // namespace trivenca::ui
