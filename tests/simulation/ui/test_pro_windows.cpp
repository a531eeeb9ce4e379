// The PRO simulator and the multiple analysis, opened from the main window's
// menu as a player does.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>

#include "common/TextFile.h"
#include "simulation/Points.h"
#include "simulation/ProSimulator.h"
#include "simulation/ui/FrmPuntos.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/SimResultsModel.h"
#include "simulation/ui/TFrmSimuAuto.h"
#include "simulation/ui/TFrmSimulador2.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// The fixture folder holds the column file, both valuation files and the rank folder the analysis
// tests copy or load.
const std::filesystem::path kFixtures = std::filesystem::path(TRIVENCA_TEST_DATA) / "cli/fixtures";

} // namespace

// Each slot starts a fresh program in init and stops it in cleanup, so windows, queued dialog
// answers and written files do not carry over from one slot to the next.
class TestProWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT
private slots:
    void init() { startProgram('.'); }
    void cleanup() { stopProgram(); }

    // The PRO window hides the EM, all-14 and winners controls; a fixed seed makes the run repeat,
    // and the distinct draws shown lie between 1 and the 3000 asked, as repeated results are
    // merged.
    void proSimulatorRunsWithoutTheClassicExtras() {
        auto* sim = openPro();
        QCOMPARE(sim->windowTitle(), QStringLiteral("Simulador de Escrutinios PRO"));
        QVERIFY(!child<QCheckBox>(sim, "cbEM")->isVisibleTo(sim));
        QVERIFY(!child<QCheckBox>(sim, "cbTodas14")->isVisibleTo(sim));
        QVERIFY(!child<QWidget>(sim, "rbGanadoras")->isVisibleTo(sim));
        child<QLineEdit>(sim, "edtSimulaciones")->setText("3000");
        sim->setSeed(7);
        // The spy is made before the click, so a run that ends at once still records its signal.
        QSignalSpy done(sim, &TFrmSimulador::runFinished);
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        QCOMPARE(sim->results()->rowCount(), 12);
        const int distinct = child<QLabel>(sim, "lbSimuReales")->text().toInt();
        QVERIFY(distinct > 0 && distinct <= 3000);
        // no Pleno return in this simulator
        QCOMPARE(child<QLabel>(sim, "lbTexto6")->text(), QString());
        QVERIFY(!Dialogs::script().shown.contains(QString::fromUtf8(kProPartialMessage)));
        sim->close();
    }

    void stoppingSaysThePartialResultsAreNotReliable() {
        auto* sim = openPro();
        child<QLineEdit>(sim, "edtSimulaciones")->setText("5000000");
        QSignalSpy done(sim, &TFrmSimulador::runFinished);
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        // Five million draws keep the run busy long enough for the cancel click that follows to
        // reach it before it ends.
        QTest::mouseClick(child<QPushButton>(sim, "btnCancelar"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        QVERIFY2(Dialogs::script().shown.contains(QString::fromUtf8(kProPartialMessage)),
                 qPrintable(Dialogs::script().shown.join('|') + " / " +
                            child<QLineEdit>(sim, "edtSimulaciones")->text()));
        // the figures use the draws counted so far, fewer than asked
        const QString status = child<QLabel>(sim, "bar0")->text();
        // The count is read from the fourteen characters after the start of "Simulaciones: " to
        // the end of the status text.
        const int at = status.indexOf(QStringLiteral("Simulaciones: "));
        QVERIFY2(at >= 0, qPrintable(status));
        QVERIFY(status.mid(at + 14).toLongLong() < 5000000);
        sim->close();
    }

    // "Parar" while the draws are being made keeps them: the results and
    // "Nº Simulaciones" show the draws counted.
    void stoppingWhileDrawingKeepsTheDrawsMade() {
        auto* sim = openPro();
        auto* draws = child<QLineEdit>(sim, "edtSimulaciones");
        draws->setText("40000000");
        sim->setSeed(11);
        QSignalSpy done(sim, &TFrmSimulador::runFinished);
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        auto* bar = child<QLabel>(sim, "bar0");
        // Waiting for the drawing stage makes the stop land while draws are being made, not before
        // the run starts or during the final tally.
        QTRY_VERIFY_WITH_TIMEOUT(bar->text().startsWith(QStringLiteral("Generando")), 120000);
        QTest::mouseClick(child<QPushButton>(sim, "btnCancelar"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        QVERIFY(Dialogs::script().shown.contains(QString::fromUtf8(kProPartialMessage)));
        const QString status = bar->text();
        const int at = status.indexOf(QStringLiteral("Simulaciones: "));
        QVERIFY2(at >= 0, qPrintable(status));
        const qint64 counted = status.mid(at + 14).toLongLong();
        QVERIFY2(counted > 0 && counted < 40000000, qPrintable(status));
        // the drawing looks at "Parar" every 65,536 draws
        QCOMPARE(counted % 65536, 0);
        // The draws field is rewritten with the number of draws actually counted.
        QCOMPARE(draws->text(), QString::number(counted));
        QVERIFY(sim->results()->rowCount() > 0);
        sim->close();
    }

    // The analysis window is opened from the PRO window, given the copied rank folder, and run
    // over all three column files it lists; its ranking is then saved to CSV, cleared, read back
    // and compared, then sorted and trimmed.
    void analysisRanksTheSelectedFiles() {
        auto* sim = openPro();
        child<QLineEdit>(sim, "edtSimulaciones")->setText("2000");
        sim->setSeed(3);
        QTest::mouseClick(child<QPushButton>(sim, "SimuAuto"), Qt::LeftButton);
        TFrmSimuAuto* a = sim->analysis();
        QVERIFY(a->isVisible());
        QCOMPARE(a->windowTitle(), QString::fromUtf8("Análisis de Combinaciones"));
        auto& script = Dialogs::script();
        const auto folder = camino() / "rank";
        std::filesystem::remove_all(folder);
        std::filesystem::copy(kFixtures / "rank", folder);
        // Picking one file loads the column files of its whole folder into the available list.
        script.fileNames << fromPath(folder / "doce.txt");
        QTest::mouseClick(child<QPushButton>(a, "btnEntrada"), Qt::LeftButton);
        auto* available = child<QListWidget>(a, "lbDisponible");
        auto* selected = child<QListWidget>(a, "lbSeleccionados");
        QCOMPARE(available->count(), 3); // notas.txt is no column file
        while (available->count() > 0)
            emit available->itemClicked(available->item(0));
        QCOMPARE(selected->count(), 3);
        child<QLineEdit>(a, "edtRepeticiones")->setText("1");
        QSignalSpy done(a, &TFrmSimuAuto::analysisFinished);
        QTest::mouseClick(child<QPushButton>(a, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(300000));
        QCOMPARE(a->records().size(), std::size_t{3});
        auto* grid = child<QTableWidget>(a, "DBGrid1");
        QCOMPARE(grid->rowCount(), 3);
        const QString log = child<QPlainTextEdit>(a, "Memo1")->toPlainText();
        QVERIFY(log.contains(QStringLiteral("] PROCESO FINALIZADO")));
        QVERIFY(log.contains(QStringLiteral("Tratando cuatro.txt")));
        QVERIFY(child<QPlainTextEdit>(a, "Memo2")->toPlainText().contains(".txt:"));
        auto* view = child<QChartView>(a, "chFicheros");
        // The chart has one scatter point per ranked file.
        auto* series = qobject_cast<QScatterSeries*>(view->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 3);

        // the metric names the return column
        child<QComboBox>(a, "cb1")->setCurrentIndex(2);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Puntos"));
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Pos. Puntos"));
        child<QComboBox>(a, "cb1")->setCurrentIndex(0);

        // written, all deleted, and taken back in: the same ranking
        std::vector<RankRecord> before = a->records();
        const auto csv = camino() / "ranking.csv";
        script.fileNames << fromPath(csv);
        QTest::mouseClick(child<QPushButton>(a, "SpeedButton3"), Qt::LeftButton);
        // The CSV starts with a fixed-width header of fields separated by semicolons.
        QCOMPARE(readTextLines(csv).at(0).substr(0, 30),
                 std::string("  K;  FICHERO;         RENTABI"));
        // never over a file it read: a ranked one, or one the folder's scan
        // opened and found no column file
        for (const char* name : {"doce.txt", "notas.txt"}) {
            // Saving over a file the analysis read is refused with a message and leaves its bytes
            // as they were; notas.txt counts as read because the folder scan opened it.
            const auto target = folder / name;
            const std::string bytes = readFileBytes(target);
            script.fileNames << fromPath(target);
            QTest::mouseClick(child<QPushButton>(a, "SpeedButton3"), Qt::LeftButton);
            QVERIFY2(script.shown.last().contains(QString::fromUtf8("es también de entrada")),
                     name);
            QCOMPARE(readFileBytes(target), bytes);
        }
        // SpeedButton4 empties the grid and sbIncorporar reads the CSV back; each record must come
        // back with the same file, return and position.
        QTest::mouseClick(child<QPushButton>(a, "SpeedButton4"), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 0);
        script.fileNames << fromPath(csv);
        QTest::mouseClick(child<QPushButton>(a, "sbIncorporar"), Qt::LeftButton);
        QVERIFY(script.shown.contains(QStringLiteral("Proceso Terminado")));
        QCOMPARE(grid->rowCount(), 3);
        for (const RankRecord& r : before) {
            bool found = false;
            for (const RankRecord& b : a->records())
                found = found || (b.fichero == r.fichero && b.prenta == r.prenta &&
                                  b.posicion == r.posicion);
            QVERIFY2(found, r.fichero.c_str());
        }

        // a title click orders by its field
        emit grid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("cuatro.txt"));
        QCOMPARE(child<QLabel>(a, "StatusBar1")->text(), QStringLiteral("Orden: Fichero"));

        // deleting the active line asks first
        grid->setCurrentCell(0, 0);
        // The yes answer is queued before the click so the question is answered; with cuatro.txt
        // deleted, doce.txt moves to the top.
        script.answers << true;
        QTest::mouseClick(child<QPushButton>(a, "SpeedButton1"), Qt::LeftButton);
        QVERIFY(script.shown.contains(
            QString::fromUtf8("Se va a eliminar la línea activa, ¿ continuar ?")));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("doce.txt"));
        a->close();
        sim->close();
    }

    // The classic window opens the same analysis; it scores with the rules
    // its points window holds now (puntos.txt until that window is opened),
    // refuses a rule it cannot use before any file, and shows the draws and
    // the best file while it runs.
    void classicWindowOpensTheAnalysisWithItsCurrentRules() {
        // The saved points file has one rule giving 2 points to each column over a renta range
        // that takes in every column.
        std::filesystem::create_directories(camino() / "ficheros");
        writeTextLines(pointsFilePath(camino()), {"RENTA;-999999;999999;2;N;"});
        // The Simulador2 entry opens the classic window, which the check shows is not the PRO
        // class.
        auto* sim = openSimulator<TFrmSimulador>("Simulador2");
        QVERIFY(!qobject_cast<TFrmSimulador2*>(sim));
        auto& script = Dialogs::script();
        child<QLineEdit>(sim, "edtSimulaciones")->setText("2000");
        sim->setSeed(5);
        auto* simuAuto = child<QPushButton>(sim, "SimuAuto");
        QCOMPARE(simuAuto->text(), QString::fromUtf8("Analisis Múltiple"));
        QTest::mouseClick(simuAuto, Qt::LeftButton);
        TFrmSimuAuto* a = sim->analysis();
        QVERIFY(a->isVisible());
        QCOMPARE(a->windowTitle(), QString::fromUtf8("Análisis de Combinaciones"));

        a->loadFolder(kFixtures / "rank");
        auto* available = child<QListWidget>(a, "lbDisponible");
        for (const char* name : {"cuatro.txt", "raras.txt"})
            emit available->itemClicked(available->findItems(name, Qt::MatchExactly).value(0));
        child<QLineEdit>(a, "edtRepeticiones")->setText("1");
        child<QComboBox>(a, "cb1")->setCurrentIndex(2); // Puntos
        auto* memo2 = child<QPlainTextEdit>(a, "Memo2");
        auto* cancel = child<QPushButton>(a, "btnCancelar");
        bool bestWhileRunning = false;
        // Records whether Memo2 got text while the cancel button was showing, that is, while the
        // analysis was still running.
        connect(memo2, &QPlainTextEdit::textChanged, a, [&] {
            bestWhileRunning =
                bestWhileRunning || (!cancel->isHidden() && !memo2->toPlainText().isEmpty());
        });
        QSignalSpy done(a, &TFrmSimuAuto::analysisFinished);
        // With Puntos as the metric, each record's renta holds the file's points; at 2 a column, 8
        // and 4 mean four columns and two.
        const auto pointsOf = [a] {
            std::map<std::string, double> points;
            for (const RankRecord& r : a->records())
                points[r.fichero] = r.renta;
            return points;
        };
        // Clears the grid first so each run ranks only the two files; a timeout returns false and
        // fails the QVERIFY around it.
        const auto analyse = [&] {
            QTest::mouseClick(child<QPushButton>(a, "SpeedButton4"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(a, "btnConfirmar"), Qt::LeftButton);
            return done.wait(300000);
        };

        // the saved rule: 2 points a column
        QVERIFY(analyse());
        QCOMPARE(pointsOf(), (std::map<std::string, double>{{"cuatro.txt", 8}, {"raras.txt", 4}}));
        QCOMPARE(child<QLabel>(a, "lbProcesando")->text(), QStringLiteral("Simulaciones: 2000"));
        QVERIFY(bestWhileRunning);
        QVERIFY(memo2->toPlainText().section('\n', 0, 0).endsWith(QStringLiteral(".txt:")));
        // scored by points, the window's grid shows every run: the last is
        // raras.txt, two columns of 2 points
        QTRY_COMPARE(sim->results()->rowCount(), 2);
        for (const SimRecord& r : sim->results()->records())
            QCOMPARE(r.puntos, std::int64_t{2});

        // the rules as the points window holds them, not saved: 3 a column
        // and the points so far added as their own value
        const auto setRules = [sim](std::vector<PointsRule> rules) {
            // The queued call runs once the event loop turns, after btnPuntosClick has shown the
            // points window; it then replaces the rules and presses OK, so the new rules are never
            // saved to the points file.
            QTimer::singleShot(0, sim, [sim, rules] {
                auto* f = sim->findChild<FrmPuntos*>();
                QVERIFY(f && f->isVisible());
                QCOMPARE(f->rules().empty(), false);
                f->setRules(rules);
                QTest::mouseClick(child<QPushButton>(f, "btnOK"), Qt::LeftButton);
            });
            sim->grid()->btnPuntosClick();
        };
        // At 3 a column cuatro.txt gets 4 x 3 = 12, and the Puntos rule adds those 12 again for
        // 24; raras.txt gets 6 + 6 = 12.
        setRules({{"RENTA", "-999999", "999999", "3", "N"}, {"Puntos", "0", "9", "0", "S"}});
        QVERIFY(analyse());
        QCOMPARE(pointsOf(),
                 (std::map<std::string, double>{{"cuatro.txt", 24}, {"raras.txt", 12}}));

        // a rule that cannot be used is named before anything is analysed
        setRules({{"RENTA", "-999999", "999999", "3", "N"}, {"Veces13", "uno", "9", "1", "N"}});
        const QString log = child<QPlainTextEdit>(a, "Memo1")->toPlainText();
        // Clearing the shown messages and the spy leaves only what this attempt produces.
        script.shown.clear();
        done.clear();
        QTest::mouseClick(child<QPushButton>(a, "btnConfirmar"), Qt::LeftButton);
        QVERIFY2(script.shown.value(0).startsWith(QStringLiteral("La regla 2 (Veces13)")),
                 qPrintable(script.shown.join('|')));
        // No finish signal within half a second, the cancel button still hidden and the log
        // unchanged show that no analysis started.
        QVERIFY(!done.wait(500));
        QVERIFY(cancel->isHidden());
        QCOMPARE(child<QPlainTextEdit>(a, "Memo1")->toPlainText(), log);
        a->close();
        sim->close();
    }

private:
    TFrmSimulador2* openPro() { return openSimulator<TFrmSimulador2>("SimuladorPRO1"); }

    // Opens a simulator window from its menu entry with the fixture's
    // columns and both valuation files loaded.
    template <class Window> Window* openSimulator(const char* action) {
        // The three file names are queued in the order the three clicks below ask for them:
        // columns, then public and real valuations.
        child<QAction>(w(), action)->trigger();
        auto* sim = w()->findChild<Window*>();
        // qFatal ends the whole run, since every later step would use the missing window.
        if (!sim) qFatal("the window did not open");
        auto& script = Dialogs::script();
        script.fileNames << fromPath(kFixtures / "sim_columns.txt")
                         << fromPath(kFixtures / "public.txt") << fromPath(kFixtures / "real.txt");
        QTest::mouseClick(child<QPushButton>(sim, "btnEntrada"), Qt::LeftButton);
        child<QToolButton>(sim, "sbAbrir")->click();
        child<QToolButton>(sim, "SpeedButton1")->click();
        return sim;
    }
};

QTEST_MAIN(TestProWindows)
#include "test_pro_windows.moc"
