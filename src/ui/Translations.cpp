#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "common/Numbers.h"
#include "ui/Placement.h"

namespace trivenca::ui {

namespace {

// The kinds of file the file dialog lists, which the toolkit's Spanish file
// leaves in English.
class FileKindTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* from;
            const char* to;
        } kTexts[] = {{"Folder", "Carpeta"}, {"Drive", "Unidad"},
                      {"File", "Archivo"},   {"%1 File", "Archivo %1"},
                      {"Alias", "Alias"},    {"Shortcut", "Acceso directo"}};
        for (const auto& t : kTexts)
            if (qstrcmp(source, t.from) == 0) return QString::fromUtf8(t.to);
        return {};
    }
};

} // namespace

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
    QCoreApplication::installTranslator(new FileKindTexts(QCoreApplication::instance()));
    return true;
}

void prepareApplication(const QString& name) {
    QCoreApplication::setApplicationName(name);
    installSpanishDialogTexts();
    // Dates, month names, numbers and the file dialog's kinds of file read
    // as in Spain whatever the system is set to (the C locale of a bare
    // system would give "1 Jan 2000" and "Folder"); numbers typed with a
    // point are still read.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    setDecimalSeparator(',');
    installScreenKeeper();
}

} // namespace trivenca::ui
