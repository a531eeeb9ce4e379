// The manual behind "Ayuda", the help buttons and F1: each opens manual.md
// at the section of the window it was asked from, and a missing manual is
// named to the player instead.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include "operations/ui/TFrmPorcentajes.h"
#include "reduction/ui/TFrmMejorador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "simulation/ui/TFrmEM.h"
#include "support/WindowTest.h"
#include "ui/ManualWindow.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// The manual window a help request from `owner` opened, or null.
ManualWindow* manualOf(QWidget* owner) {
    // Searches only the direct children of the owner's top-level window, so a null result means no
    // manual was opened from that window or it has already gone.
    return owner->window()->findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// The text of the first block shown at the top of the manual's page.
QString topBlock(ManualWindow* manual) {
    QTextBrowser* b = manual->browser();
    // The point (4, 4) lies just inside the browser's top left corner, so the block under it is
    // the first one visible after the browser scrolls to an anchor.
    return b->cursorForPosition(QPoint(4, 4)).block().text().trimmed();
}

// The heading of `anchor` in manual.md, as the browser shows it.
QString headingOf(const QString& anchor) {
    // Reads manual.md from whatever folder ManualWindow::folder() names at the time; an unreadable
    // file or an absent anchor gives an empty string, which the callers treat as a failure.
    QFile f(QString::fromStdString((ManualWindow::folder() / "manual.md").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const QString tag = QStringLiteral("<a name=\"%1\">").arg(anchor);
    const qsizetype at = text.indexOf(tag);
    if (at < 0) return {};
    const qsizetype from = at + tag.size();
    // The heading is the text between the anchor's opening tag and the next "</a>": for `<a
    // name="porcentajes">Porcentajes</a>` it returns "Porcentajes".
    return text.mid(from, text.indexOf(QStringLiteral("</a>"), from) - from);
}

} // namespace

// ProgramFixture gives each test the program in a fresh temporary folder, with the main window
// shown.
class TestManualWindow : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    // The manual `owner` opened shows `anchor`'s heading at its top.
    void checkShows(QWidget* owner, const char* anchor) {
        ManualWindow* manual = manualOf(owner);
        QVERIFY2(manual, anchor);
        QVERIFY(manual->isVisible());
        // The fragment proves the browser was sent to the anchor; the retried comparison below
        // then waits for the page to scroll there.
        QCOMPARE(manual->browser()->source().fragment(), QString::fromLatin1(anchor));
        const QString heading = headingOf(QString::fromLatin1(anchor));
        QVERIFY2(!heading.isEmpty(), anchor);
        // QTRY_COMPARE keeps processing events until the heading is at the top or the timeout
        // passes.
        QTRY_COMPARE(topBlock(manual), heading);
    }

private slots:
    // Installed once on the application so that F1 reaches every window the tests open.
    void initTestCase() { installManualKey(*qobject_cast<QApplication*>(qApp)); }
    void init() { startProgram(); }
    void cleanup() {
        // aMissingManualIsNamed points the folder at a temporary one that is deleted when it ends;
        // restoring it keeps later tests finding manual.md.
        ManualWindow::folder() = manualFolder();
        stopProgram();
    }

    // Every window the program has leads to a section the manual holds.
    void everyWindowHasItsSection() {
        const char* windows[] = {
            "Fprincipal",
            "FVisualizar",
            "Fvisualizar2",
            "FrmVerOrdenadas",
            "FAnalisis",
            "FanalisisDibujo",
            "FrmGeneradorCond",
            "dialogo",
            "FrmReductorMantDist",
            "FrmCristalizador",
            "FrmGarantia",
            "FrmPorcentajes",
            "FrmCongImpresora",
            "FrmImprimir",
            "FrmImprimirQR",
            "FrmLimitarProb",
            "FrmSeleccionProbabilidad",
            "FrmDifInteligente",
            "frmInformacionDist",
            "FrmRotacion",
            "FrmAlgebra",
            "FrmSubir",
            "FrmCambioSignoMasivo",
            "FrmInvertirFichero",
            "FrmTransformar",
            "FrmGestionPleno",
            "FrmMejorador",
            "frmValObjetivo",
            "FrmSimulador",
            "pn",
            "FrmPuntos",
            "FrmResumenPremios",
            "FrmSimulador2",
            "FrmSimuAuto",
            "FrmEM",
            "FrmCargaFicheroEM",
            "FrmEscrutador",
            "FrmEstavenca",
            "FrmInsModEstadistica",
        };
        for (const char* name : windows) {
            QWidget window;
            window.setObjectName(name);
            // manualSectionFor goes by the object name alone, so a bare QWidget with that name
            // stands for the real window.
            const QString section = manualSectionFor(&window);
            QVERIFY2(!section.isEmpty(), name);
            // The section must also exist as an anchor in manual.md, not only be named.
            QVERIFY2(!headingOf(section).isEmpty(), qPrintable(section));
        }
        // a nameless box opened from a window speaks for that window
        QWidget owner;
        owner.setObjectName("FrmGarantia");
        // Qt::Dialog makes the box a window of its own whose parent is the owner, so its section
        // comes from "FrmGarantia".
        QWidget box(&owner, Qt::Dialog);
        QCOMPARE(manualSectionFor(&box), QStringLiteral("garantias"));
        QWidget unknown;
        // A widget with no object name and no owner has no section.
        QVERIFY(manualSectionFor(&unknown).isEmpty());
    }

    void ayudaOpensTheMainWindowsSection() {
        QAction* entry = child<QAction>(w(), "ManualUsuario1");
        QCOMPARE(entry->text(), QStringLiteral("Manual de usuario"));
        QVERIFY(entry->isEnabled());
        entry->trigger();
        checkShows(w(), "ventana-principal");
        // asking again reuses the window
        entry->trigger();
        // Counted over all descendants of the main window, so a second manual anywhere under it
        // would fail this.
        QCOMPARE(w()->findChildren<ManualWindow*>().size(), 1);
    }

    void helpButtonsOpenTheirSections() {
        child<QAction>(w(), "Optimizacin1")->trigger();
        auto* optimiser = w()->findChild<TFrmMejorador*>();
        QTest::mouseClick(child<QPushButton>(optimiser, "SpeedButton2"), Qt::LeftButton);
        checkShows(optimiser, "optimizacion");
        QVERIFY(Dialogs::script().shown.isEmpty());
        // Answers in advance the question the optimiser asks when it closes without a run, so
        // close() does not wait on a dialog.
        Dialogs::script().answers << true; // leaving without a run asks
        optimiser->close();

        // Built on the stack with the main window as parent; it is destroyed when the test ends.
        TFrmReductorMantDist reducer(*w(), w()->annealingLinks());
        reducer.show();
        QTest::mouseClick(child<QToolButton>(&reducer, "SpeedButton2"), Qt::LeftButton);
        checkShows(&reducer, "doble-reductor");

        struct Mode {
            const char* action;
            const char* anchor;
        };
        for (const Mode& m :
             {Mode{"ClculoEM2", "calculo-em"}, Mode{"EMFicheros2", "em-ficheros"}}) {
            child<QAction>(w(), m.action)->trigger();
            auto* em = w()->findChild<TFrmEM*>();
            QTest::mouseClick(child<QPushButton>(em, "SpeedButton2"), Qt::LeftButton);
            checkShows(em, m.anchor);
            // Deleting the window lets the next pass's findChild find the newly opened TFrmEM
            // rather than this one.
            delete em;
        }
    }

    void f1OpensTheActiveWindowsSection() {
        child<QAction>(w(), "Porcentajes1")->trigger();
        auto* percentages = w()->findChild<TFrmPorcentajes*>();
        // The F1 key click needs the window on screen before it can reach it.
        QVERIFY(QTest::qWaitForWindowExposed(percentages));
        QTest::keyClick(percentages, Qt::Key_F1);
        checkShows(percentages, "porcentajes");
        // F1 in the manual itself opens no second one
        QTest::keyClick(manualOf(percentages)->browser(), Qt::Key_F1);
        QCOMPARE(percentages->findChildren<ManualWindow*>().size(), 1);
        // Escape closes it
        QTest::keyClick(manualOf(percentages), Qt::Key_Escape);
        // Retried because the manual leaves the owner's children only some time after Escape
        // closes it.
        QTRY_VERIFY(!manualOf(percentages));
    }

    void indexAndBackReturn() {
        child<QAction>(w(), "ManualUsuario1")->trigger();
        ManualWindow* manual = manualOf(w());
        QVERIFY(manual);
        // The manual opens at the main window's section, so the page must have scrolled down
        // before the index button can be seen to bring it back.
        QTRY_VERIFY(manual->browser()->verticalScrollBar()->value() > 0);
        QTest::mouseClick(child<QPushButton>(manual, "btnIndice"), Qt::LeftButton);
        QTRY_COMPARE(manual->browser()->verticalScrollBar()->value(), 0);
    }

    void aMissingManualIsNamed() {
        QTemporaryDir empty;
        // An empty temporary folder has no manual.md, so opening the manual must fail.
        ManualWindow::folder() = toPath(empty.path());
        child<QAction>(w(), "ManualUsuario1")->trigger();
        // No manual window opens; exactly one message is shown instead.
        QVERIFY(!manualOf(w()));
        QCOMPARE(Dialogs::script().shown.size(), 1);
        const QString text = Dialogs::script().shown.front();
        QVERIFY2(text.startsWith(QStringLiteral("No se encuentra el manual de usuario.")),
                 qPrintable(text));
        // The message names the full path that was searched.
        QVERIFY2(text.contains(empty.path() + "/manual.md"), qPrintable(text));
    }
};

QTEST_MAIN(TestManualWindow)
#include "test_manual_window.moc"
