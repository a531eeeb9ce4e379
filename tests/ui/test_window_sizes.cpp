// Every tool window fits a 1280x720 screen at its default size, with its
// commands inside; the standard dialogs speak Spanish. With TRIVENCA_SHOTS
// set to a folder, each window is also saved there as a PNG to look at.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "conditions/ui/TFAnalisis.h"
#include "conditions/ui/TFrmGeneradorCond.h"
#include "operations/ui/FrmRotacion.h"
#include "operations/ui/TFrmAlgebra.h"
#include "operations/ui/TFrmCambioSignoMasivo.h"
#include "operations/ui/TFrmInvertirFichero.h"
#include "operations/ui/TFrmPorcentajes.h"
#include "operations/ui/TFrmSubir.h"
#include "operations/ui/TFrmTransformar.h"
#include "pleno/ui/TFrmGestionPleno.h"
#include "printing/ui/TFrmCongImpresora.h"
#include "printing/ui/TFrmGenerarFicherosQR.h"
#include "printing/ui/TFrmOpcionesImpr.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/TFrmMejorador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "scrutiny/ui/TFrmEscrutador.h"
#include "scrutiny/ui/TFrmEstavenca.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "simulation/ui/FrmPuntos.h"
#include "simulation/ui/PrizeSummary.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/TFrmEM.h"
#include "simulation/ui/TFrmSimuAuto.h"
#include "simulation/ui/TFrmSimulador.h"
#include "simulation/ui/TFrmSimulador2.h"
#include "support/WindowTest.h"
#include "ui/Cell.h"
#include "ui/ManualWindow.h"
#include "ui/Translations.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// The smallest screen a player is expected to have, less a title bar and a
// panel of the desktop.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kDecorations = 40;

QString withoutMnemonic(QString text) {
    return text.remove('&');
}

void saveShot(QWidget* window, const QString& suffix = {}) {
    const QByteArray folder = qgetenv("TRIVENCA_SHOTS");
    if (folder.isEmpty()) return;
    window->grab().save(QString::fromLocal8Bit(folder) + '/' + window->objectName() + suffix +
                        ".png");
}

// Shows the window at its default size in the top left corner of the
// screen and checks that it fits and that every command it shows lies whole
// inside it.
void checkFits(QWidget* window) {
    // a window that sets its own size keeps it; the others open at their
    // size hint
    if (!window->testAttribute(Qt::WA_Resized)) window->resize(window->sizeHint());
    window->show();
    // where it opened, or where it stands after it grew
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QSize size = window->size().expandedTo(window->sizeHint());
    const QString name = window->objectName();
    QVERIFY2(
        size.width() <= kScreenWidth && size.height() <= kScreenHeight - kDecorations,
        qPrintable(QStringLiteral("%1 is %2x%3").arg(name).arg(size.width()).arg(size.height())));
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the screen")
                                                  .arg(name)
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window)) continue;
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        QVERIFY2(window->rect().contains(r),
                 qPrintable(name + ": " + b->objectName() + " \"" + b->text() + "\" lies outside"));
    }
    saveShot(window);
}

// True when the whole grid shows without scrolling.
// The main window's condition pages, showing the page of that name.
QTabWidget* conditionPages(QWidget* principal, const char* page) {
    // the window's first showing turns to the first page: let that pass
    QCoreApplication::processEvents();
    QWidget* p = child<QWidget>(principal, page);
    for (QTabWidget* tabs : principal->findChildren<QTabWidget*>()) {
        if (tabs->indexOf(p) < 0) continue;
        tabs->setCurrentWidget(p);
        return tabs;
    }
    qFatal("no page %s", page);
}

bool wholeGrid(QTableWidget* t) {
    QCoreApplication::processEvents();
    return t->horizontalScrollBar()->maximum() == 0 && t->verticalScrollBar()->maximum() == 0 &&
           t->columnCount() > 0;
}

} // namespace

class TestWindowSizes : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

private slots:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void standardButtonsReadSpanish() {
        QVERIFY(installSpanishDialogTexts());
        QMessageBox box(QMessageBox::Question, "t", "q",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(withoutMnemonic(box.button(QMessageBox::Yes)->text()), QStringLiteral("Sí"));
        QCOMPARE(withoutMnemonic(box.button(QMessageBox::Cancel)->text()),
                 QStringLiteral("Cancelar"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(withoutMnemonic(buttons.button(QDialogButtonBox::Cancel)->text()),
                 QStringLiteral("Cancelar"));
    }

    void aMissingTranslationFileIsNoFailure() {
        QTemporaryDir empty;
        QVERIFY(!installSpanishDialogTexts(empty.path()));
        QVERIFY(!installSpanishDialogTexts(QStringLiteral("/no/such/folder")));
        // what was installed before stays
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(withoutMnemonic(box.button(QMessageBox::Yes)->text()), QStringLiteral("Sí"));
    }

    void viewers() {
        checkFits(w()->developedViewer());
        checkFits(w()->reducedViewer());
        checkFits(w()->findChild<TFrmVerOrdenadas*>());
    }

    void analysisShowsEveryCountWhole() {
        auto* a = w()->findChild<TFAnalisis*>();
        a->showAnalysis(ConditionAnalysis{}, ConditionSettings{});
        checkFits(a);
        auto* pages = child<QTabWidget>(a, "PageControl1");
        const char* grids[7] = {"SGG", "SGI", "SGseg", "SGF1", "SGF2", "sgPares", "SgTrios"};
        const int tabOf[7] = {0, 1, 2, 3, 3, 4, 5};
        for (int g = 0; g < 7; ++g) {
            pages->setCurrentIndex(tabOf[g]);
            QVERIFY2(wholeGrid(child<QTableWidget>(a, grids[g])), grids[g]);
        }
        QCOMPARE(child<QTableWidget>(a, "SGG")->columnCount(), 15);
        pages->setCurrentIndex(0);
        saveShot(a, QStringLiteral("-generales"));
        // the percentages open below the counts and still fit, with the
        // window where it stands beside the main window
        QTest::mouseClick(child<QPushButton>(a, "BitBtn1"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(a->height() <= kScreenHeight - kDecorations);
        QVERIFY2(wholeGrid(child<QTableWidget>(a, "SGAG")), "SGAG");
        checkFits(a);
        a->hide();
    }

    void drawingAnalysis() { checkFits(w()->findChild<TFanalisisDibujo*>()); }

    void generatorPercentagesGuarantees() {
        child<QAction>(w(), "GenerarCondiciones1")->trigger();
        checkFits(w()->findChild<TFrmGeneradorCond*>());
        child<QAction>(w(), "Porcentajes1")->trigger();
        checkFits(w()->findChild<TFrmPorcentajes*>());
        child<QAction>(w(), "Garantas1")->trigger();
        checkFits(w()->findChild<TFrmGarantia*>());
    }

    void probabilityAndDistanceTools() {
        const char* tools[][2] = {{"Limitarporprobabilidad2", "FrmLimitarProb"},
                                  {"SeleccinporProbabilidad1", "FrmSeleccionProbabilidad"},
                                  {"DiferenciasInteligentes2", "FrmDifInteligente"},
                                  {"InformsacinDistancias1", "frmInformacionDist"}};
        for (const auto& t : tools) {
            child<QAction>(w(), t[0])->trigger();
            auto* d = w()->findChild<QDialog*>(t[1]);
            QVERIFY2(d, t[1]);
            checkFits(d);
            d->reject();
        }
    }

    void fileTools() {
        child<QAction>(w(), "RotacindeSignos1")->trigger();
        checkFits(w()->findChild<FrmRotacion*>());
        child<QAction>(w(), "lgebra1")->trigger();
        checkFits(w()->findChild<TFrmAlgebra*>());
        child<QAction>(w(), "SubirCategora1")->trigger();
        checkFits(w()->findChild<TFrmSubir*>());
        child<QAction>(w(), "CambiodeSignoMasivoygeneracinalazar1")->trigger();
        checkFits(w()->findChild<TFrmCambioSignoMasivo*>());
        child<QAction>(w(), "InvertirFichero1")->trigger();
        checkFits(w()->findChild<TFrmInvertirFichero*>());
        child<QAction>(w(), "PsaraASCII1")->trigger();
        checkFits(w()->findChild<TFrmTransformar*>());
        child<QAction>(w(), "GestinPlenoaGoles1")->trigger();
        auto* pleno = w()->findChild<TFrmGestionPleno*>();
        checkFits(pleno);
        // the criterion by count shows its order choices; the window still fits
        QTest::mouseClick(child<QAbstractButton>(pleno, "rgCriterio1"), Qt::LeftButton);
        checkFits(pleno);
    }

    void optimiser() {
        child<QAction>(w(), "Optimizacin1")->trigger();
        auto* window = w()->findChild<TFrmMejorador*>();
        checkFits(window);
        Dialogs::script().answers << true; // leaving without a run asks
        window->close();
    }

    void proSimulatorAndAnalysis() {
        child<QAction>(w(), "SimuladorPRO1")->trigger();
        auto* pro = w()->findChild<TFrmSimulador2*>();
        checkFits(pro->analysis());
        pro->analysis()->close();
        checkFits(pro);
    }

    void statisticsAndSettings() {
        child<QAction>(w(), "Actualizar1")->trigger();
        auto* s = w()->findChild<TFrmInsModEstadistica*>();
        checkFits(s);
        // adding shows the date and column fields; the window still fits
        QTest::mouseClick(child<QAbstractButton>(s, "btnAnadir"), Qt::LeftButton);
        checkFits(s);
        checkFits(m_w.settings);
    }

    void printOptionsAndQr() {
        child<QAction>(w(), "Imprimir2")->trigger();
        auto* options = w()->findChild<TFrmOpcionesImpr*>();
        child<QCheckBox>(options, "cbTexto")->setChecked(true);
        checkFits(options);
        child<QAction>(w(), "GenerarFicherosparaQR1")->trigger();
        checkFits(w()->findChild<TFrmGenerarFicherosQR*>());
    }

    void companionPrograms() {
        TFrmEscrutador scrutiny(camino());
        checkFits(&scrutiny);
        TFrmEstavenca statistics(camino(),
                                 [](const std::filesystem::path&) { return ConditionSettings{}; });
        checkFits(&statistics);
    }

    void simulatorsAndExpectedValue() {
        child<QAction>(w(), "Simulador2")->trigger();
        checkFits(w()->findChild<TFrmSimulador*>());
        for (const char* action : {"ClculoEM2", "EMFicheros2"}) {
            child<QAction>(w(), action)->trigger();
            auto* em = w()->findChild<TFrmEM*>();
            em->setObjectName(em->objectName() + "-" + action);
            checkFits(em);
            if (std::string_view(action) == "EMFicheros2") {
                TFrmCargaFicheroEM picker(*em, em->memo());
                checkFits(&picker);
            }
            delete em;
        }
    }

    void manualWindow() {
        child<QAction>(w(), "ManualUsuario1")->trigger();
        auto* manual = w()->findChild<ManualWindow*>();
        QVERIFY(manual);
        checkFits(manual);
    }

    void annealingReducers() {
        TFrmReductorMantDist reducer(*w(), w()->annealingLinks());
        checkFits(&reducer);
        checkFits(w()->findChild<TFrmCristalizador*>());
    }

    // The classic simulator, its filter panel and the points window it
    // opens.
    void simulatorAndPoints() {
        child<QAction>(w(), "Simulador2")->trigger();
        auto* sim = w()->findChild<TFrmSimulador*>();
        // with a grid and a chart to show
        std::vector<SimRecord> records(40);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].columna = "1X21X21X21X21X";
            records[i].renta = static_cast<std::int64_t>(i * 7 % 23);
        }
        sim->grid()->showResults(records, 100, 0.5);
        sim->prizeChart()->setBuckets({120, 340, 95, 12, 3});
        checkFits(sim);
        sim->grid()->btnFiltroClick();
        auto* filters = child<QDialog>(sim, "pn");
        QVERIFY(filters->isVisible());
        checkFits(filters);
        filters->hide();
        FrmPuntos points(sim, camino());
        checkFits(&points);
        sim->close();
    }

    // A window opened beside a main window near the screen's corner moves
    // back inside the screen.
    void toolWindowsStayOnTheScreen() {
        const QRect area = w()->screen()->availableGeometry();
        w()->move(area.right() - 120, area.bottom() - 120);
        child<QAction>(w(), "Actualizar1")->trigger();
        child<QAction>(w(), "Porcentajes1")->trigger();
        w()->developedViewer()->open();
        QCoreApplication::processEvents();
        for (QDialog* d : std::initializer_list<QDialog*>{w()->findChild<TFrmInsModEstadistica*>(),
                                                          w()->findChild<TFrmPorcentajes*>(),
                                                          w()->developedViewer()}) {
            QVERIFY(d->isVisible());
            // under a window manager the frame is known only once the window
            // shows, and the window is moved in then
            QTRY_VERIFY_WITH_TIMEOUT(area.contains(d->frameGeometry()) ||
                                         d->frameGeometry().topLeft() == area.topLeft(),
                                     2000);
            const QRect r = d->frameGeometry();
            QVERIFY2(area.contains(r) || r.topLeft() == area.topLeft(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                                    .arg(d->objectName())
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height())
                                    .arg(area.width())
                                    .arg(area.height())));
            d->reject();
        }
    }

    // X runs down and 2 across in the main window's drawing grid as in the
    // drawing analysis, so a drawing sits at the same place in both.
    void drawingGridsRunTheSameWay() {
        auto* pages = conditionPages(w(), "tsDibujos");
        QCoreApplication::processEvents();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsDibujos"));
        saveShot(w(), QStringLiteral("-dibujos"));
        auto* analysis = w()->findChild<TFanalisisDibujo*>();
        analysis->show();
        QCoreApplication::processEvents();
        for (QWidget* window : {static_cast<QWidget*>(w()), static_cast<QWidget*>(analysis)}) {
            const auto at = [window](const char* name) {
                auto* c = child<Cell>(window, name);
                return c->mapTo(window, QPoint(0, 0));
            };
            const QPoint origin = at("E0E0");
            QVERIFY(at("E1E0").y() > origin.y()); // one X more: one row down
            QCOMPARE(at("E1E0").x(), origin.x());
            QVERIFY(at("E0E1").x() > origin.x()); // one 2 more: one column right
            QCOMPARE(at("E0E1").y(), origin.y());
            QVERIFY(at("E14E0").y() > at("E13E1").y());
        }
        analysis->hide();
    }

    // The main window at its own size fits a 1280x720 screen (the test runs
    // on one): the lower condition pages scroll, and the three groups' 42
    // check boxes keep apart instead of being squeezed.
    void groupBoxesKeepApartOnASmallScreen() {
        auto* tabs = conditionPages(w(), "tsGrupos");
        QVERIFY2(tabs->minimumSizeHint().height() <= 200,
                 qPrintable(QStringLiteral("the condition pages need %1 pixels")
                                .arg(tabs->minimumSizeHint().height())));
        QCoreApplication::processEvents();
        saveShot(w(), QStringLiteral("-grupos"));
        QCOMPARE(w()->screen()->availableGeometry().height(), kScreenHeight);
        QVERIFY2(w()->height() <= kScreenHeight - kDecorations,
                 qPrintable(QStringLiteral("main window %1 pixels tall").arg(w()->height())));
        QVERIFY(w()->width() <= kScreenWidth);
        auto* page = child<QWidget>(w(), "tsGrupos");
        QVERIFY(page->height() <
                page->findChild<QScrollArea*>()->widget()->minimumSizeHint().height());
        for (char g : {'a', 'b', 'c'}) {
            for (int m = 1; m < 14; ++m) {
                auto* upper = child<QCheckBox>(w(), QStringLiteral("gr%1%2").arg(g).arg(m) + "1");
                auto* lower =
                    child<QCheckBox>(w(), QStringLiteral("gr%1%2").arg(g).arg(m + 1) + "1");
                const QRect a(upper->mapTo(w(), QPoint(0, 0)), upper->size());
                const QRect b(lower->mapTo(w(), QPoint(0, 0)), lower->size());
                QVERIFY2(!a.intersects(b) && b.top() >= a.bottom(),
                         qPrintable(upper->objectName() + " overlaps " + lower->objectName()));
                QVERIFY(upper->height() >= upper->minimumSizeHint().height());
            }
        }
    }
};

QTEST_MAIN(TestWindowSizes)
#include "test_window_sizes.moc"
