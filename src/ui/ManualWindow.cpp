/*
 * Shows manual.md in a window of its own for each window that asks for it. The F1 filter,
 * installed on the application, finds the active window's section in a table keyed by objectName
 * and calls showManual. showManual checks that the file exists, reuses the ManualWindow that is a
 * direct child of the asking window or creates one, and then calls showSection, which loads the
 * file and scrolls to the anchor. After every page change, the headings are restyled and the view
 * scrolls to the anchor again, because the restyling changes their heights.
 */
#include "ui/ManualWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/Placement.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Joined to folder() both in showSection and in showManual, and shown in full in the not-found
// message.
constexpr const char* kManualFile = "manual.md";

// Each window's section of manual.md, by the window's objectName. The
// anchors are the names of the manual's <a name> headings; the manual
// window test checks that every one of them is there.
struct Section {
    const char* window;
    const char* anchor;
};

// manualSectionFor takes the first entry whose window matches, and several windows may share an
// anchor; for example, FAnalisis and FanalisisDibujo both open "analisis".
const Section kSections[] = {
    {"Fprincipal", "ventana-principal"},
    {"FVisualizar", "visualizacion"},
    {"Fvisualizar2", "columnas-reducidas"},
    {"FrmVerOrdenadas", "diferencias-progresivas"},
    {"FAnalisis", "analisis"},
    {"FanalisisDibujo", "analisis"},
    {"FrmGeneradorCond", "generar-condiciones"},
    {"dialogo", "reducir"},
    {"FrmReductorMantDist", "doble-reductor"},
    {"FrmCristalizador", "cristalizador"},
    {"FrmGarantia", "garantias"},
    {"FrmPorcentajes", "porcentajes"},
    {"FrmCongImpresora", "configurar-programa"},
    {"FrmImprimir", "imprimir"},
    {"FrmImprimirQR", "generar-qr"},
    {"FrmLimitarProb", "limitar-probabilidad"},
    {"FrmSeleccionProbabilidad", "seleccion-probabilidad"},
    {"FrmDifInteligente", "diferencias-inteligentes"},
    {"frmInformacionDist", "informacion-distancias"},
    {"FrmRotacion", "rotacion-signos"},
    {"FrmAlgebra", "algebra"},
    {"FrmSubir", "subir-categoria"},
    {"FrmCambioSignoMasivo", "cambio-signo-masivo"},
    {"FrmInvertirFichero", "invertir-fichero"},
    {"FrmTransformar", "pasar-a-ascii"},
    {"FrmGestionPleno", "gestion-pleno"},
    {"FrmMejorador", "optimizacion"},
    {"frmValObjetivo", "optimizacion"},
    {"FrmSimulador", "simulador-clasico"},
    {"pn", "rejilla-resultados"},
    {"FrmPuntos", "puntos"},
    {"FrmResumenPremios", "rejilla-resultados"},
    {"FrmSimulador2", "simulador-pro"},
    {"FrmSimuAuto", "analisis-multiple"},
    {"FrmEM", "calculo-em"},
    {"FrmCargaFicheroEM", "em-ficheros"},
    {"FrmEscrutador", "escrutador"},
    {"FrmEstavenca", "estavenca"},
    {"FrmInsModEstadistica", "actualizar-estadisticas"},
};

// F1 anywhere: the manual at the section of the active window.
class ManualKey : public QObject {
public:
    using QObject::QObject;

protected:
    // Only a bare F1 opens the manual, so Shift+F1 or Ctrl+F1 passes on untouched. The filter sits
    // on the application, so it sees key presses bound for every object.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // the window system's own object sees the key first; the widget it
        // then goes to answers, and taking the key stops it there
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        // Inside the manual itself F1 is let through rather than reopening the manual over itself.
        if (qobject_cast<ManualWindow*>(window)) return false;
        showManual(window, manualSectionFor(window));
        return true;
    }
};

// An empty folder means no manual folder was found, so the message names the installation's usual
// place instead of a path.
QString notFoundText(const std::filesystem::path& folder) {
    const QString where = folder.empty()
                              ? QStringLiteral("la carpeta share/trivenca/manual de la instalación")
                              : fromPath(folder / kManualFile);
    return QStringLiteral("No se encuentra el manual de usuario.\nSe ha buscado en: %1\n"
                          "Vuelva a instalar Trivenca para recuperarlo.")
        .arg(where);
}

// The manual's headings carry their anchors as inline <a name> tags, which
// the Markdown reader inserts as HTML with the paragraph's plain font: they
// get the size and weight of their level again.
void styleHeadings(QTextDocument& document) {
    // pointSizeF() is -1 when the font is sized in pixels, so 10 points is used as the base then.
    const qreal base =
        document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 10.0;
    // Indexed by the heading level capped at 3, so level 4 and deeper share the 1.2 factor. Slot 0
    // is never read, because level 0 is skipped. With a base of 10, a level 2 heading becomes 14.5
    // points.
    const qreal scale[4] = {1.0, 1.8, 1.45, 1.2};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0) continue;
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(base * scale[std::min(level, 3)]);
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        // Merging only sets the weight and size, so the anchor and link properties of the text
        // stay as they were.
        cursor.mergeCharFormat(format);
    }
}

} // namespace

// Read once from manualFolder() on first use; the reference lets a test assign another folder.
std::filesystem::path& ManualWindow::folder() {
    static std::filesystem::path f = manualFolder();
    return f;
}

ManualWindow::ManualWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("FrmManual");
    setWindowTitle(QStringLiteral("Manual de Trivenca"));
    // Closing deletes the window, so the next showManual for the same owner finds no child and
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser = new QTextBrowser;
    m_browser->setObjectName("tbManual");
    m_browser->setOpenExternalLinks(true);

    auto* back = new QPushButton(QStringLiteral("Atrás"));
    back->setObjectName("btnAtras");
    back->setEnabled(false);
    auto* index = new QPushButton(QStringLiteral("Índice"));
    index->setObjectName("btnIndice");
    auto* close = new QPushButton(QStringLiteral("Cerrar"));
    close->setObjectName("btnCerrar");
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // An empty section means the top of the manual.
    connect(index, &QPushButton::clicked, this, [this] { showSection({}); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // every page shown, also through a link or "Atrás"; the headings grow, so
    // the section is looked up again
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        styleHeadings(*m_browser->document());
        if (!url.fragment().isEmpty()) m_browser->scrollToAnchor(url.fragment());
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(index);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_browser, 1);
    v->addLayout(buttons);
    resize(860, 600);
    // Placed 40 and 30 pixels right and below the owner's top-level window, pulled back inside
    // that screen.
    if (owner) placeBeside(*this, *owner->window(), 40, 30);
}

bool ManualWindow::showSection(const QString& section) {
    const std::filesystem::path file = folder() / kManualFile;
    std::error_code ec;
    // Checked on every call, with an error_code so that a failing check returns false instead of
    // throwing.
    if (folder().empty() || !std::filesystem::is_regular_file(file, ec)) return false;
    QUrl url = QUrl::fromLocalFile(fromPath(file));
    if (!section.isEmpty()) url.setFragment(section);
    // a page already shown only scrolls; the browser reads the file once
    m_browser->setSource(url, QTextDocument::MarkdownResource);
    if (!section.isEmpty())
        m_browser->scrollToAnchor(section);
    else
        m_browser->verticalScrollBar()->setValue(0);
    return true;
}

void ManualWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void showManual(QWidget* from, const QString& section) {
    // With no `from` there is no owner, so the lookup below is skipped and a new parentless window
    // is made each time.
    QWidget* owner = from ? from->window() : nullptr;
    if (ManualWindow::folder().empty() ||
        !std::filesystem::is_regular_file(ManualWindow::folder() / kManualFile)) {
        Dialogs::message(owner, notFoundText(ManualWindow::folder()));
        return;
    }
    ManualWindow* manual =
        owner ? owner->findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!manual) manual = new ManualWindow(owner);
    manual->show();
    manual->raise();
    manual->activateWindow();
    manual->showSection(section);
}

QString manualSectionFor(const QWidget* window) {
    // Non-window widgets on the way up are skipped, so a nameless message box is matched through
    // the window it was opened from.
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (!w->isWindow()) continue;
        // a window renamed for its mode ("FrmEM-...") keeps its section
        const QString name = w->objectName().section('-', 0, 0);
        for (const Section& s : kSections)
            if (name == QLatin1String(s.window)) return QString::fromLatin1(s.anchor);
    }
    return {};
}

void installManualKey(QApplication& app) {
    // Parented to the application, so the filter lives as long as the application does.
    app.installEventFilter(new ManualKey(&app));
}

} // namespace trivenca::ui
