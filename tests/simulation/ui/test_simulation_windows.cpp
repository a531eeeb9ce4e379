// The classic simulator and the expected value windows, opened from the main
// window's menu as a player does.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <numeric>

#include "common/TextFile.h"
#include "simulation/ui/PrizeSummary.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/SimResultsModel.h"
#include "simulation/ui/TFrmEM.h"
#include "simulation/ui/TFrmSimulador.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;

namespace {

// TRIVENCA_TEST_DATA is a build definition. The fixture files are only read or copied, except
// where a test saves over one on purpose to check that the save is refused.
const std::filesystem::path kFixtures = std::filesystem::path(TRIVENCA_TEST_DATA) / "cli/fixtures";

// Opens a window from the main window's menu. It expects the window to be a child of main that
// exists once trigger returns, and stops the whole run otherwise, since callers use the pointer
// unchecked.
template <class T> T* openedWindow(QWidget* main, const char* action) {
    child<QAction>(main, action)->trigger();
    T* w = main->findChild<T*>();
    if (!w) qFatal("the window did not open");
    return w;
}

} // namespace

// ProgramFixture provides w(), camino() and m_w. A program is started before and stopped after
// each test, so windows and files do not carry over between tests.
class TestSimulationWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT
private slots:
    void init() { startProgram('.'); }
    void cleanup() { stopProgram(); }

    // More draws than an outcome can count are refused before the run, with
    // the bound; the largest count taken starts at once (the draws are made
    // a block at a time) and "Parar" ends it.
    void simulatorBoundsTheDrawsAndStopsAHugeRun() {
        auto* sim = openedWindow<TFrmSimulador>(w(), "Simulador2");
        auto& script = Dialogs::script();
        // The queued names go, in order, to the column file (btnEntrada) and to the two percentage
        // files (sbAbrir, SpeedButton1).
        script.fileNames << fromPath(kFixtures / "sim_columns.txt")
                         << fromPath(kFixtures / "public.txt") << fromPath(kFixtures / "real.txt");
        QTest::mouseClick(child<QPushButton>(sim, "btnEntrada"), Qt::LeftButton);
        child<QToolButton>(sim, "sbAbrir")->click();
        child<QToolButton>(sim, "SpeedButton1")->click();
        // One more draw than the largest count accepted.
        child<QLineEdit>(sim, "edtSimulaciones")->setText("4000000001");
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(script.shown.last(), qs(maxDrawsText()));
        // The refusal comes before any run: Cancel is enabled only while a run is going.
        QVERIFY(!child<QPushButton>(sim, "btnCancelar")->isEnabled());
        child<QLineEdit>(sim, "edtSimulaciones")->setText("4000000000");
        // The spy is made before the click so it cannot miss the finish of the run.
        QSignalSpy done(sim, &TFrmSimulador::runFinished);
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(sim, "btnCancelar")->isEnabled());
        // stopped once drawing (a stop while the tables are made shows no count)
        QTRY_VERIFY_WITH_TIMEOUT(
            child<QLabel>(sim, "bar0")->text().startsWith(QStringLiteral("Analizando sorteos")),
            60000);
        QTest::mouseClick(child<QPushButton>(sim, "btnCancelar"), Qt::LeftButton);
        QVERIFY(done.wait(60000));
        QVERIFY(!child<QPushButton>(sim, "btnCancelar")->isEnabled());
        const QString shown = child<QLineEdit>(sim, "edtSimulaciones")->text();
        // After a stop the box shows the draws made so far, more than none and fewer than asked
        // for.
        QVERIFY2(shown.toLongLong() > 0 && shown.toLongLong() < 4000000000LL, qPrintable(shown));
        sim->close();
    }

    // A winners file is read as every column file is: blank lines at its end
    // are no draws, and a file without columns is refused and changes nothing.
    void winnersFileCountsItsColumnsOnly() {
        auto* sim = openedWindow<TFrmSimulador>(w(), "Simulador2");
        auto& script = Dialogs::script();
        // Switches the simulator to a winners file, whose column count becomes the number of
        // draws.
        child<QRadioButton>(sim, "rbGanadoras1")->click();
        auto* draws = child<QLineEdit>(sim, "edtSimulaciones");
        script.fileNames << fromPath(kFixtures / "winners_blank_end.txt");
        QTest::mouseClick(child<QPushButton>(sim, "btnGanadoras"), Qt::LeftButton);
        // Blank lines at the end of the file are not counted as draws.
        QCOMPARE(draws->text(), QStringLiteral("30"));
        script.fileNames << fromPath(kFixtures / "empty.txt");
        QTest::mouseClick(child<QPushButton>(sim, "btnGanadoras"), Qt::LeftButton);
        QVERIFY(script.shown.last().endsWith(QStringLiteral("empty.txt no tiene columnas.")));
        // The refused file leaves the earlier count in place.
        QCOMPARE(draws->text(), QStringLiteral("30"));
        sim->close();
    }

    void simulatorRunsAndFillsTheGrid() {
        auto* sim = openedWindow<TFrmSimulador>(w(), "Simulador2");
        auto& script = Dialogs::script();
        script.fileNames << fromPath(kFixtures / "sim_columns.txt")
                         << fromPath(kFixtures / "public.txt") << fromPath(kFixtures / "real.txt");
        QTest::mouseClick(child<QPushButton>(sim, "btnEntrada"), Qt::LeftButton);
        // Only the file name is shown, without its folder.
        QCOMPARE(child<QLabel>(sim, "lFicheroEntrada")->text(), QStringLiteral("sim_columns.txt"));
        QVERIFY(child<QPushButton>(sim, "btnConfirmar")->isEnabled());
        child<QToolButton>(sim, "sbAbrir")->click();
        child<QToolButton>(sim, "SpeedButton1")->click();
        QCOMPARE(child<QLineEdit>(sim, "AP11")->text(), QStringLiteral("40"));
        QCOMPARE(child<QLineEdit>(sim, "R11")->text(), QStringLiteral("45"));
        child<QLineEdit>(sim, "edtSimulaciones")->setText("3000");
        // A fixed seed makes the run repeatable, so its figures can be compared with the command
        // line's.
        sim->setSeed(7);
        QSignalSpy done(sim, &TFrmSimulador::runFinished);
        QTest::mouseClick(child<QPushButton>(sim, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        // the same figures as the command line with the same seed
        QCOMPARE(child<QLabel>(sim, "lbTexto7")->text().trimmed(), QStringLiteral("85.00 %"));
        // One row per column of the input file.
        QCOMPARE(sim->results()->rowCount(), 12);
        QCOMPARE(child<QTableWidget>(sim, "SGPremios")->item(0, 1)->text(),
                 QStringLiteral("Veces"));
        // a double click on the status bar takes back the draws it names; one
        // on the takings shows or hides the estimated prize
        auto* draws = child<QLineEdit>(sim, "edtSimulaciones");
        // The status bar ends with the number of draws the run used.
        QVERIFY(child<QLabel>(sim, "bar0")->text().endsWith(QStringLiteral("Simulaciones: 3000")));
        draws->setText("5");
        // The double click puts that number back in the box in place of the 5 typed.
        QTest::mouseDClick(child<QLabel>(sim, "bar0"), Qt::LeftButton);
        QCOMPARE(draws->text(), QStringLiteral("3000"));
        auto* estimate = child<QLabel>(sim, "lbPremioPrev");
        QVERIFY(estimate->isHidden());
        // Each double click on the takings box toggles the estimated prize label.
        QTest::mouseDClick(child<QLineEdit>(sim, "edtRecaudacion"), Qt::LeftButton);
        QVERIFY(!estimate->isHidden());
        QTest::mouseDClick(child<QLineEdit>(sim, "edtRecaudacion"), Qt::LeftButton);
        QVERIFY(estimate->isHidden());
        // starting order: highest return first
        auto* m = sim->results();
        for (int r = 1; r < m->rowCount(); ++r)
            QVERIFY(m->records()[m->shown()[r - 1]].renta >= m->records()[m->shown()[r]].renta);

        // "Rejilla a Disco" in the order shown
        const auto grid = camino() / "rejilla.csv";
        script.fileNames << fromPath(grid);
        // Called directly rather than through its action; it uses the queued file name.
        sim->grid()->RejillaaDisco1Click();
        const auto lines = readTextLines(grid);
        // One header line and one line per record.
        QCOMPARE(lines.size(), std::size_t{13});
        QVERIFY(lines[0].starts_with("  POSICIÓN;"));

        // the estimated 14 prizes: every column in one range, drawn and
        // listed when the summary grid is clicked
        const auto buckets = sim->prizeChart()->buckets();
        // Every column falls in exactly one range, so the counts add up to the 12 rows.
        QCOMPARE(std::accumulate(buckets.begin(), buckets.end(), std::int64_t{0}),
                 std::int64_t{12});
        // A click on the summary grid writes the prize summary into mResumen.
        emit child<QTableWidget>(sim, "SGPremios")->cellClicked(1, 1);
        const QStringList summary = memoLines(sim, "mResumen");
        QCOMPARE(summary.value(0), QStringLiteral("RESUMEN DE ESTIMACIÓN DE PREMIOS DE 14"));
        QVERIFY(summary.value(2).startsWith(
            QStringLiteral("      0 a  20.000 - %1 cols (").arg(buckets[0])));

        // unticking 10 lowers every total by its tens
        std::vector<std::int64_t> before;
        for (const auto& r : m->records())
            before.push_back(r.nacu - r.veces[4]);
        child<QCheckBox>(sim, "cb10")->click();
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(m->records()[i].nacu, before[i]);

        // "Grabar" with "Hasta columna" 5 writes the first five
        child<QCheckBox>(sim, "cbHastaCol")->setChecked(true);
        child<QLineEdit>(sim, "edtHastaCol")->setText("5");
        const auto out = camino() / "cols.txt";
        script.fileNames << fromPath(out);
        // The answer to the prompt that btnGrabar opens.
        script.inputs << std::optional<QString>(QStringLiteral("1"));
        QTest::mouseClick(child<QPushButton>(sim, "btnGrabar"), Qt::LeftButton);
        const auto written = readTextLines(out);
        QCOMPARE(written.size(), std::size_t{5});
        // Each saved line is 15 characters long.
        QCOMPARE(written[0].size(), std::size_t{15});
        // the column file the run read is never replaced by a save of its grid
        const auto input = kFixtures / "sim_columns.txt";
        const std::string bytes = readFileBytes(input);
        script.fileNames << fromPath(input);
        // The refusal message names the file as also being an input, and the file's bytes stay the
        // same.
        QTest::mouseClick(child<QPushButton>(sim, "btnGrabar"), Qt::LeftButton);
        QVERIFY(script.shown.last().contains(QStringLiteral("es también de entrada")));
        QCOMPARE(readFileBytes(input), bytes);
        sim->close();
    }

    // A money figure the run cannot use stops "Calcular" with a message that
    // says where to set it: the settings window for its fields, the window
    // itself for its own boxes.
    void moneyMessagesSayWhereToSetTheFigure_data() {
        QTest::addColumn<bool>("expectedValue");
        // A settings field is changed before the window opens; a window box is changed after the
        // window is set up.
        QTest::addColumn<QString>("field"); // a settings field, or "" for none
        QTest::addColumn<QString>("own");   // a box of the window, or "" for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("simulator, empty price")
            << false << "edtPrecioApuesta"
            << ""
            << ""
            << "El valor de Importe Apuesta está vacío. Indíquelo en Configurar > Programa.";
        QTest::newRow("simulator, share not a number")
            << false << "edtPorPremio12"
            << ""
            << "x"
            << "El valor de Para el 12 ('x') no es un número. Corríjalo en Configurar > "
               "Programa.";
        QTest::newRow("simulator, its own takings")
            << false << ""
            << "edtRecaudacion"
            << "once"
            << "El valor de Recaudación ('once') no es un número.";
        QTest::newRow("expected value, empty share")
            << true << "edtPorPremio14"
            << ""
            << ""
            << "El valor de Para el 14 está vacío. Indíquelo en Configurar > Programa.";
        QTest::newRow("expected value, its own price")
            << true << ""
            << "edtPrecioApuesta"
            << "0"
            << "El valor de Importe Apuesta ('0') debe ser mayor que 0 y como mucho 1000000.";
    }

    void moneyMessagesSayWhereToSetTheFigure() {
        QFETCH(bool, expectedValue);
        QFETCH(QString, field);
        QFETCH(QString, own);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // m_w.settings is the settings window whose fields the message points the user to.
        if (!field.isEmpty()) child<QLineEdit>(m_w.settings, field)->setText(text);
        auto& script = Dialogs::script();
        QDialog* window = nullptr;
        // Each branch loads every file the window needs, so the money figure is the only thing
        // that stops "Calcular".
        if (expectedValue) {
            const auto cols = camino() / "em_columns.txt";
            std::filesystem::copy_file(kFixtures / "em_columns.txt", cols);
            window = openedWindow<TFrmEM>(w(), "ClculoEM2");
            script.fileNames << fromPath(cols) << fromPath(camino() / "salida.txt")
                             << fromPath(kFixtures / "public.txt")
                             << fromPath(kFixtures / "real.txt");
            QTest::mouseClick(child<QPushButton>(window, "btnEntrada"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(window, "btnSalida"), Qt::LeftButton);
            child<QToolButton>(window, "sbAbrir")->click();
            child<QToolButton>(window, "SpeedButton1")->click();
        } else {
            window = openedWindow<TFrmSimulador>(w(), "Simulador2");
            script.fileNames << fromPath(kFixtures / "sim_columns.txt")
                             << fromPath(kFixtures / "public.txt")
                             << fromPath(kFixtures / "real.txt");
            QTest::mouseClick(child<QPushButton>(window, "btnEntrada"), Qt::LeftButton);
            child<QToolButton>(window, "sbAbrir")->click();
            child<QToolButton>(window, "SpeedButton1")->click();
        }
        if (!own.isEmpty()) child<QLineEdit>(window, own)->setText(text);
        // Clearing first leaves only what "Calcular" shows, which must be exactly the one expected
        // message.
        script.shown.clear();
        QTest::mouseClick(child<QPushButton>(window, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(script.shown, QStringList{message});
        // The refused run leaves "Calcular" enabled.
        QVERIFY(child<QPushButton>(window, "btnConfirmar")->isEnabled());
        window->close();
    }

    void emModeAsksForOnePass() {
        auto* sim = openedWindow<TFrmSimulador>(w(), "Simulador2");
        auto* draws = child<QLineEdit>(sim, "edtSimulaciones");
        child<QCheckBox>(sim, "cbEM")->click();
        // EM mode fixes the draws to one and locks the box. Leaving it puts back 100000.
        QCOMPARE(draws->text(), QStringLiteral("1"));
        QVERIFY(draws->isReadOnly());
        child<QCheckBox>(sim, "cbEM")->click();
        QCOMPARE(draws->text(), QStringLiteral("100000"));
        QVERIFY(!draws->isReadOnly());
        // a fixed result is kept in cgs.txt when the window closes
        QTest::mouseClick(child<QPushButton>(sim, "st31"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(sim, "st31"), Qt::LeftButton);
        sim->close();
        QCOMPARE(readTextLines(camino() / "cgs.txt").at(0), std::string("  X            "));
    }

    void expectedValueWritesAndJoinsBack() {
        const auto cols = camino() / "em_columns.txt";
        std::filesystem::copy_file(kFixtures / "em_columns.txt", cols);
        auto* em = openedWindow<TFrmEM>(w(), "ClculoEM2");
        auto& script = Dialogs::script();
        script.fileNames << fromPath(cols) << fromPath(camino() / "salida.txt")
                         << fromPath(kFixtures / "public.txt") << fromPath(kFixtures / "real.txt");
        QTest::mouseClick(child<QPushButton>(em, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(em, "btnSalida"), Qt::LeftButton);
        // "Calcular" waits for the column file and both percentage files
        auto* run = child<QPushButton>(em, "btnConfirmar");
        // "Calcular" stays disabled until the column file and both percentage files are chosen.
        QVERIFY(!run->isEnabled());
        child<QToolButton>(em, "sbAbrir")->click();
        QVERIFY(!run->isEnabled());
        child<QToolButton>(em, "SpeedButton1")->click();
        QVERIFY(run->isEnabled());
        // Caps the output at 10 columns. The log then counts 40 rejected and 10 written, 50 in
        // all.
        child<QLineEdit>(em, "edtMaxColumna")->setText("10");
        child<QCheckBox>(em, "cbAutor")->setChecked(true);
        QSignalSpy written(em, &TFrmEM::written);
        QTest::mouseClick(child<QPushButton>(em, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(written.wait(120000));
        QCOMPARE(readTextLines(camino() / "salida.txt").size(), std::size_t{10});
        const QStringList log = memoLines(em, "Memo");
        QVERIFY(log.contains(QStringLiteral("\t Rechazadas: 40")));
        QVERIFY(log.contains(QStringLiteral("\t Grabadas: 10")));
        // Besides the output, the run leaves a data file next to the column file, named after it
        // with a .dce extension.
        QVERIFY(std::filesystem::exists(camino() / "em_columns.dce"));
        // asking again before computing again; No keeps the result
        QTest::mouseClick(child<QPushButton>(em, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(script.shown.last().contains(QStringLiteral("desea volver a calcular")));
        em->close();

        // "EM Ficheros": the data file joined gives the same ten columns
        auto* join = new TFrmEM(*w(), w()->settings(), TFrmEM::Ficheros);
        join->setAttribute(Qt::WA_DeleteOnClose);
        join->show();
        // The file picker is modal, so its actions are queued before the click that opens it.
        QTimer::singleShot(0, join, [join, this] {
            auto* picker = join->findChild<TFrmCargaFicheroEM*>();
            QVERIFY(picker);
            picker->setFolder(fromPath(camino()));
            auto* available = child<QListWidget>(picker, "lbDisponible");
            // The .dce file from the run above is the only data file the picker lists.
            QCOMPARE(available->count(), 1);
            emit available->itemClicked(available->item(0));
            QTest::mouseClick(child<QPushButton>(picker, "btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(join, "btnCargarFicheros"), Qt::LeftButton);
        QVERIFY(memoLines(join, "Memo").contains(QStringLiteral("Total columnas: 50")));
        // not written yet: closing asks, and No keeps the window
        QVERIFY(!join->close());
        QVERIFY(script.shown.last().contains(QStringLiteral("No ha grabado")));
        // with no output chosen the joined files go to "PProb PPremio F Ini"
        {
            QSignalSpy defaultWritten(join, &TFrmEM::written);
            QTest::mouseClick(child<QPushButton>(join, "btnGrabar"), Qt::LeftButton);
            QVERIFY(defaultWritten.wait(60000));
            // Without a chosen output, the joined result goes to a file in the folder whose name
            // is built from the settings, shown here as "5810F0.txt".
            QVERIFY(std::filesystem::exists(camino() / "5810F0.txt"));
            QCOMPARE(child<QLabel>(join, "lFicheroSalida")->text(), QStringLiteral("5810F0.txt"));
        }
        script.fileNames << fromPath(camino() / "otra.txt");
        QTest::mouseClick(child<QPushButton>(join, "btnSalida"), Qt::LeftButton);
        child<QLineEdit>(join, "edtMaxColumna")->setText("10");
        QSignalSpy joinedWritten(join, &TFrmEM::written);
        QTest::mouseClick(child<QPushButton>(join, "btnGrabar"), Qt::LeftButton);
        QVERIFY(joinedWritten.wait(60000));
        // Joining the data file back and capping at 10 gives the same lines as the first
        // calculation.
        QCOMPARE(readTextLines(camino() / "otra.txt"), readTextLines(camino() / "salida.txt"));
        join->close();
    }

    // An output that is the column file read is refused before the long
    // calculation starts, and the file keeps its bytes.
    void expectedValueRefusesItsInputAsOutputBeforeCalculating() {
        const auto cols = camino() / "em_columns.txt";
        std::filesystem::copy_file(kFixtures / "em_columns.txt", cols);
        const std::string bytes = readFileBytes(cols);
        auto* em = openedWindow<TFrmEM>(w(), "ClculoEM2");
        auto& script = Dialogs::script();
        // The same path is queued for both the input and the output file.
        script.fileNames << fromPath(cols) << fromPath(cols) << fromPath(kFixtures / "public.txt")
                         << fromPath(kFixtures / "real.txt");
        QTest::mouseClick(child<QPushButton>(em, "btnEntrada"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(em, "btnSalida"), Qt::LeftButton);
        child<QToolButton>(em, "sbAbrir")->click();
        child<QToolButton>(em, "SpeedButton1")->click();
        QSignalSpy finished(em, &TFrmEM::runFinished);
        QTest::mouseClick(child<QPushButton>(em, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(!script.shown.isEmpty());
        QVERIFY2(script.shown.last().contains(QStringLiteral("es también de entrada")),
                 qPrintable(script.shown.last()));
        // No run is started: runFinished does not come within half a second.
        QVERIFY(!finished.wait(500));
        QVERIFY(child<QPushButton>(em, "btnConfirmar")->isEnabled());
        // The column file keeps its bytes.
        QCOMPARE(readFileBytes(cols), bytes);
        em->close();
    }

    void closingWithNothingToWriteAsksNothing() {
        // Without WA_DeleteOnClose the window outlives close, so it is deleted by hand.
        auto* join = new TFrmEM(*w(), w()->settings(), TFrmEM::Ficheros);
        join->show();
        QVERIFY(join->close());
        // With nothing to write, closing shows no message and succeeds.
        QVERIFY(Dialogs::script().shown.isEmpty());
        delete join;
    }
};

QTEST_MAIN(TestSimulationWindows)
#include "test_simulation_windows.moc"
