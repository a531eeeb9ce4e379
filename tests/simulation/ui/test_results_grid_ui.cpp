// The points window and the operations of a simulator's results grid, on a
// grid of known records, and the classic simulator's prize summary.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "simulation/Points.h"
#include "simulation/ui/FrmPuntos.h"
#include "simulation/ui/PrizeSummary.h"
#include "simulation/ui/SimGridPanel.h"
#include "simulation/ui/SimResultsModel.h"
#include "simulation/ui/TFrmSimulador.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

namespace {

// Record i: column of i in base 3, RENTA 10 i, Veces13 i % 4, Premio12
// (20 - i) x 3 (so "Premio 12" reverses the order), Medio12 i / 2.
std::vector<SimRecord> sampleRecords(int count) {
    // Builds count distinct records whose fields follow simple formulas of their index, so each
    // test can work out by hand which records a filter, order or score picks.
    std::vector<SimRecord> v;
    for (int i = 0; i < count; ++i) {
        SimRecord r;
        // All fourteen signs start as '1', so record 0 is fourteen 1s and a digit 0 leaves its
        // sign as '1'.
        std::string col(14, '1');
        // Writes base-3 digits from the last sign leftward, least significant last, and stops once
        // x is 0. For example, i = 5 gives "111111111111X2" and i = 3 gives "111111111111X1".
        for (int m = 13, x = i; m >= 0 && x > 0; --m, x /= 3)
            col[static_cast<std::size_t>(m)] = "1X2"[x % 3];
        r.columna = col;
        r.renta = 10 * i;
        // Cycles 0, 1, 2, 3, so equal Veces13 values recur and an order by it has ties.
        r.veces[1] = i % 4;
        // Falls from 60 at i = 0 to 3 at i = 19, the reverse of RENTA.
        r.premio[2] = (20 - i) * 3.0;
        r.medio[2] = i / 2.0;
        r.nacu = i;
        v.push_back(r);
    }
    return v;
}

// Lists the column strings in display order: shown() holds indexes into records(), so sorting a
// copy of this list checks the grid's order.
std::vector<std::string> columnsShown(SimResultsModel* m) {
    std::vector<std::string> out;
    for (std::size_t i : m->shown())
        out.push_back(m->records()[i].columna);
    return out;
}

// Runs `act` on the modal points window once it is open.
void whenPointsOpen(QWidget* owner, std::function<void(FrmPuntos*)> act) {
    // A zero-delay timer runs only once the event loop turns again, which happens inside the modal
    // window's own loop after the click that opens it. That click would otherwise not return until
    // the window closed.
    QTimer::singleShot(0, owner, [owner, act] {
        auto* f = owner->findChild<FrmPuntos*>();
        // A failed QVERIFY here returns from the lambda only, so act is not called and the failure
        // is still recorded.
        QVERIFY(f);
        QVERIFY(f->isVisible());
        act(f);
    });
}

} // namespace

class TestResultsGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // init gives every test a fresh temporary folder, so files from one test never reach another.
    std::filesystem::path camino() const { return toPath(m_dir->path()); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Clears the scripted dialog queues and the list of shown messages, so index 0 of shown is
        // the first message this test causes.
        Dialogs::script().reset();
        // Numbers typed and printed in these tests use a comma, as in "2,5" and "60,0%".
        setDecimalSeparator(',');
    }

    void pointsWindowAddsDeletesAndKeepsItsFile() {
        FrmPuntos f(nullptr, camino());
        f.setFields(pointsFieldNames());
        auto* campo = child<QComboBox>(&f, "cbCampo");
        // Twenty field names are offered, while the grid has room for nineteen rules.
        QCOMPARE(campo->count(), 20);
        QCOMPARE(campo->itemText(0), QStringLiteral("Veces PRM"));
        auto* grid = child<QTableWidget>(&f, "sgPuntos");
        QCOMPARE(grid->rowCount(), 19);
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("VALOR(S/N)"));

        // an empty field name adds nothing
        campo->setEditText(QString());
        QTest::mouseClick(child<QPushButton>(&f, "BitBtn1"), Qt::LeftButton);
        // With no field name the add is refused with a message, and the rule list stays empty.
        QCOMPARE(Dialogs::script().shown.value(0), QStringLiteral("Campos vacíos"));
        QVERIFY(f.rules().empty());

        // "S" and leaving the box sets the points to 0; "s" does not
        auto* points = child<QLineEdit>(&f, "edtPuntos");
        auto* own = child<QLineEdit>(&f, "edtPropioValor");
        points->setText("7");
        own->setText("s");
        // Emitting editingFinished stands for leaving the box. Only an upper-case "S" resets the
        // points, so after "s" the 7 stays.
        emit own->editingFinished();
        QCOMPARE(points->text(), QStringLiteral("7"));
        own->setText("S");
        emit own->editingFinished();
        QCOMPARE(points->text(), QStringLiteral("0"));

        // five rules loaded, a new one goes to the sixth row
        std::filesystem::create_directories(camino() / "ficheros");
        // The five rules are written where the window's load button (BitBtn3) reads them.
        writeTextLines(pointsFilePath(camino()),
                       {"RENTA;0;100;5;N;", "Veces13;2;2;7;N;", "NACU;1;3;1;N;", "E.M.;0;1;2;N;",
                        "Medio12;0;5;3;S;"});
        QTest::mouseClick(child<QPushButton>(&f, "BitBtn3"), Qt::LeftButton);
        QCOMPARE(f.ruleCount(), 5);
        campo->setCurrentText("Premio12");
        child<QLineEdit>(&f, "edtInicial")->setText("1");
        child<QLineEdit>(&f, "edtFinal")->setText("9");
        own->setText("N");
        points->setText("4");
        QTest::mouseClick(child<QPushButton>(&f, "BitBtn1"), Qt::LeftButton);
        // The added rule goes to row index 5, the first row after the five loaded.
        QCOMPARE(grid->item(5, 0)->text(), QStringLiteral("Premio12"));
        QCOMPARE(grid->item(5, 3)->text(), QStringLiteral("4"));

        // deleting row 2 moves the rest up
        grid->setCurrentCell(1, 0);
        QTest::mouseClick(child<QPushButton>(&f, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(f.ruleCount(), 5);
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("NACU"));
        QCOMPARE(grid->item(5, 0)->text(), QString());

        // saved as typed, one line a rule
        QTest::mouseClick(child<QPushButton>(&f, "btnGuardar"), Qt::LeftButton);
        // The saved file has one rule a line in grid order, with CRLF endings and the fields as
        // typed, including the trailing ';'.
        QCOMPARE(readFileBytes(pointsFilePath(camino())),
                 std::string("RENTA;0;100;5;N;\r\nNACU;1;3;1;N;\r\nE.M.;0;1;2;N;\r\n"
                             "Medio12;0;5;3;S;\r\nPremio12;1;9;4;N;\r\n"));
    }

    void pointsWindowHasRoomForNineteen() {
        FrmPuntos f(nullptr, camino());
        f.setFields(pointsFieldNames());
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(child<QPushButton>(&f, "BitBtn1"), Qt::LeftButton);
        // Only the twentieth add is refused, and it shows a single message naming the 19-rule
        // limit.
        QCOMPARE(f.ruleCount(), 19);
        QCOMPARE(Dialogs::script().shown.size(), 1);
        QVERIFY(Dialogs::script().shown[0].contains(QStringLiteral("19 reglas")));
        // a missing file says so and keeps the rules
        QTest::mouseClick(child<QPushButton>(&f, "BitBtn3"), Qt::LeftButton);
        // No points file exists in this test's folder, so loading fails with a message and the
        // rules already in the window stay.
        QVERIFY(Dialogs::script().shown.last().startsWith(
            QStringLiteral("No se ha poddo crear el fichero PUNTOS.TXT")));
        QCOMPARE(f.ruleCount(), 19);
    }

    void ordersAndTitleClicks() {
        SimGridPanel p(camino(), false);
        QStringList status;
        // Collects each status as its panel number followed by its text. Order messages come on
        // panel 0 and the selection count on panel 1.
        connect(&p, &SimGridPanel::status, &p,
                [&status](int panel, const QString& t) { status << QString::number(panel) + t; });
        p.showResults(sampleRecords(20), 100, 0.5);
        auto* m = p.model();
        // RENTA 190 is record 19, the largest return.
        QCOMPARE(m->records()[m->shown()[0]].renta, 190); // highest return first
        auto* order = child<QComboBox>(&p, "cbOrdenacion");
        order->setCurrentText(QStringLiteral("Premio 12"));
        // setCurrentText does not emit activated, which Qt sends only for user choices, so the
        // test emits it by hand.
        emit order->activated(order->currentIndex());
        // Premio12 60 is record 0 and 3 is record 19, highest first.
        QCOMPARE(m->records()[m->shown()[0]].premio[2], 60.0);
        QCOMPARE(m->records()[m->shown()[19]].premio[2], 3.0);
        QCOMPARE(status.last(), QStringLiteral("0Orden: Premio 12"));
        // the title of COLUMNA orders by the column, the others highest first
        auto* header = child<QTableView>(&p, "dbResumen")->horizontalHeader();
        // Section 0 is the COLUMNA title. Its order is ascending, unlike the others.
        emit header->sectionClicked(0);
        auto cols = columnsShown(m);
        QVERIFY(std::is_sorted(cols.begin(), cols.end()));
        QCOMPARE(status.last(), QStringLiteral("0Orden: COLUMNA"));
        emit header->sectionClicked(7); // Veces13
        // Uses >= because Veces13 repeats every four records, so neighbours can tie.
        for (std::size_t r = 1; r < m->shown().size(); ++r)
            QVERIFY(m->records()[m->shown()[r - 1]].veces[1] >=
                    m->records()[m->shown()[r]].veces[1]);
        QCOMPARE(status.last(), QStringLiteral("0Orden: Veces13"));
    }

    void filterShowsTheRangesAndRefusesText() {
        SimGridPanel p(camino(), false);
        QStringList status;
        connect(&p, &SimGridPanel::status, &p,
                [&status](int panel, const QString& t) { status << QString::number(panel) + t; });
        p.showResults(sampleRecords(20), 100, 0.5);
        p.show();
        // The filter panel is a hidden child dialog until btnFiltro is clicked.
        auto* panel = child<QDialog>(&p, "pn");
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(child<QPushButton>(&p, "btnFiltro"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        child<QLineEdit>(&p, "edtRentaIni")->setText("50");
        child<QLineEdit>(&p, "edtRentaFin")->setText("150");
        child<QLineEdit>(&p, "edtVeces13ini")->setText("1");
        child<QLineEdit>(&p, "edtVeces13fin")->setText("2");
        // The lower Medio12 bound has a decimal comma. Record i has Medio12 i / 2, so 2,5 means i
        // >= 5.
        child<QLineEdit>(&p, "edtPRM12ini")->setText("2,5");
        QTest::mouseClick(child<QPushButton>(&p, "BitBtn1"), Qt::LeftButton);
        // RENTA 50..150: i = 5..15; Veces13 1..2: i % 4 in {1, 2}; Medio12 >= 2.5: i >= 5
        std::vector<std::int64_t> rentas;
        for (std::size_t i : p.model()->shown())
            rentas.push_back(p.model()->records()[i].renta);
        // The records left are i = 5, 6, 9, 10, 13 and 14, listed by return, highest first.
        QCOMPARE(rentas, (std::vector<std::int64_t>{140, 130, 100, 90, 60, 50}));
        QCOMPARE(status.last(), QStringLiteral("1Seleccionadas: 6"));
        QVERIFY(!panel->isVisible());

        // a range that is not a number is named and changes nothing
        child<QLineEdit>(&p, "edtPuntoFin")->setText("mucho");
        QTest::mouseClick(child<QPushButton>(&p, "BitBtn1"), Qt::LeftButton);
        QVERIFY(Dialogs::script().shown.value(0).contains(QStringLiteral("Puntos")));
        QVERIFY(Dialogs::script().shown.value(0).contains(QStringLiteral("mucho")));
        // The previous six rows are still shown.
        QCOMPARE(p.model()->rowCount(), 6);
    }

    void grabarWritesUpToAColumnOrTheMarkedRows() {
        SimGridPanel p(camino(), false);
        p.showResults(sampleRecords(20), 100, 0.5);
        auto& script = Dialogs::script();
        auto* m = p.model();

        // "Hasta columna" ticked and empty: nothing is asked or written
        child<QCheckBox>(&p, "cbHastaCol")->setChecked(true);
        // An empty box with "Hasta columna" ticked is refused before any file name is asked for,
        // so the queued name is still unused afterwards.
        child<QLineEdit>(&p, "edtHastaCol")->setText("");
        QTest::mouseClick(child<QPushButton>(&p, "btnGrabar"), Qt::LeftButton);
        QCOMPARE(script.shown.value(0),
                 QStringLiteral("Indique hasta qué número de columna grabar"));

        // five records in the order shown, with the Pleno after a wrong answer
        child<QLineEdit>(&p, "edtHastaCol")->setText("5");
        const auto five = camino() / "five.txt";
        // Queued answers are used in order by the save dialog and the input prompts that btnGrabar
        // opens.
        script.fileNames << fromPath(five);
        // The first answer is refused and asked again. The accepted answer is added to each line
        // in upper case, as the comparison below shows.
        script.inputs << std::optional<QString>(QStringLiteral("3"))
                      << std::optional<QString>(QStringLiteral("m1"));
        QTest::mouseClick(child<QPushButton>(&p, "btnGrabar"), Qt::LeftButton);
        const auto lines = readTextLines(five);
        QCOMPARE(lines.size(), std::size_t{5});
        for (std::size_t i = 0; i < 5; ++i)
            QCOMPARE(lines[i], m->records()[m->shown()[i]].columna + "M1");

        // "Marcar las primeras......" 3 and "Sólo las Marcadas": those three,
        // without the Pleno
        script.inputs << std::optional<QString>(QStringLiteral("3"));
        child<QAction>(&p, "Marcarlasprimeras1")->trigger();
        QCOMPARE(child<QTableView>(&p, "dbResumen")->selectionModel()->selectedRows().size(), 3);
        child<QCheckBox>(&p, "cbSeleccionadas")->setChecked(true);
        const auto marked = camino() / "marked.txt";
        script.fileNames << fromPath(marked);
        // With this answer the written lines carry no suffix, as the expected lines show.
        script.inputs << std::optional<QString>(QStringLiteral("1"));
        QTest::mouseClick(child<QPushButton>(&p, "btnGrabar"), Qt::LeftButton);
        QCOMPARE(readTextLines(marked),
                 (std::vector<std::string>{m->records()[m->shown()[0]].columna,
                                           m->records()[m->shown()[1]].columna,
                                           m->records()[m->shown()[2]].columna}));
    }

    void gridToDiskAndThePrizeReport() {
        SimGridPanel p(camino(), false);
        p.showResults(sampleRecords(4), 100, 0.5);
        auto* report = child<QAction>(&p, "Informe1");
        // The report action is hidden until EM mode is switched on.
        QVERIFY(!report->isVisible());
        p.setEmMode(true);
        QVERIFY(report->isVisible());
        const auto csv = camino() / "rejilla.csv";
        const auto txt = camino() / "informe.txt";
        Dialogs::script().fileNames << fromPath(csv) << fromPath(txt);
        // Each action takes the next queued file name, so the grid goes to the CSV file and the
        // report to the text file.
        child<QAction>(&p, "RejillaaDisco1")->trigger();
        report->trigger();
        const auto grid = readTextLines(csv);
        // One header line and one line per record.
        QCOMPARE(grid.size(), std::size_t{5});
        // With four records the first shown is i = 3 (RENTA 30). Its position is padded to ten
        // characters and its column is "111111111111X1".
        QVERIFY(grid[1].starts_with("         1;111111111111X1;"));
        const auto lines = readTextLines(txt);
        QCOMPARE(lines[0], std::string("PREMIOS si la columna fuera la GANADORA:"));
        // Two header lines, then eight lines for each of the four records.
        QCOMPARE(lines.size(), std::size_t{2 + 4 * 8});
    }

    void categoriesRecomputeTheTotals() {
        SimGridPanel p(camino(), false);
        auto recs = sampleRecords(3);
        for (auto& r : recs) {
            r.veces = {1, 2, 3, 4, 5};
            r.premio = {1000, 100, 10, 5, 1.6};
        }
        p.showResults(recs, 10, 0.5);
        // The first four categories are counted. NACU = 1 + 2 + 3 + 4 = 10 and the prize total =
        // 1000 + 100 + 10 + 5 = 1115; the 1,6 of the fifth is left out.
        p.recompute({true, true, true, true, false});
        for (const auto& r : p.model()->records()) {
            QCOMPARE(r.nacu, std::int64_t{10});
            QCOMPARE(r.prmacu, 1115.0);
            QCOMPARE(r.renta, std::int64_t{22300}); // 1115 / 0.5 x 100 / 10
        }
        // All three records now tie on return, and the order shown is by column.
        auto cols = columnsShown(p.model());
        QVERIFY(std::is_sorted(cols.begin(), cols.end()));
    }

    // The classic simulator ignores VALOR(S/N); the PRO one honours it.
    void pointsScoreTheGridWithTheRulesOfTheWindow() {
        for (bool pro : {false, true}) {
            Dialogs::script().reset();
            // The same rules are scored by the classic panel (false) and the PRO panel (true).
            SimGridPanel p(camino(), pro);
            p.showResults(sampleRecords(20), 100, 0.5);
            QSignalSpy scored(&p, &SimGridPanel::scored);
            // Set up before the click, since the click does not return until the points window
            // closes.
            whenPointsOpen(&p, [](FrmPuntos* f) {
                f->setRules({{"Veces13", "2", "2", "5", "N"},
                             {"RENTA", "150", "190", "1", "N"},
                             {"Medio12", "9", "9,5", "3", "S"}});
                QTest::mouseClick(child<QPushButton>(f, "btnOK"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(&p, "btnPuntos"), Qt::LeftButton);
            QCOMPARE(scored.size(), 1);
            // Veces13 = 2 at i = 2, 6, 10, 14, 18; RENTA 150..190 at i = 15..19;
            // Medio12 9..9,5 at i = 18, 19 (own values 9 and 9,5 -> 10)
            const qint64 expected = 5 * 5 + 5 * 1 + (pro ? 9 + 10 : 3 + 3);
            QCOMPARE(scored[0][0].toLongLong(), expected);
            const auto& recs = p.model()->records();
            // Record 18 matches all three rules: Veces13 is 18 % 4 = 2, RENTA is 180 and Medio12
            // is 9.
            QCOMPARE(recs[18].puntos, pro ? 5 + 1 + 9 : 5 + 1 + 3);
            auto cols = columnsShown(p.model());
            // After scoring, the grid is shown in column order.
            QVERIFY(std::is_sorted(cols.begin(), cols.end()));

            // Cancel scores nothing; a bad rule is named and scores nothing
            whenPointsOpen(&p, [](FrmPuntos* f) {
                f->setRules({{"RENTA", "0", "999", "1", "N"}});
                QTest::mouseClick(child<QPushButton>(f, "btnCancel"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(&p, "btnPuntos"), Qt::LeftButton);
            whenPointsOpen(&p, [](FrmPuntos* f) {
                // The second rule's upper bound is not a number. The message names it by position
                // and field, and no rule is applied.
                f->setRules({{"RENTA", "0", "999", "1", "N"}, {"NACU", "0", "x", "1", "N"}});
                QTest::mouseClick(child<QPushButton>(f, "btnOK"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(&p, "btnPuntos"), Qt::LeftButton);
            // Neither the cancelled nor the refused run emitted scored, and record 18 keeps its
            // points.
            QCOMPARE(scored.size(), 1);
            QCOMPARE(recs[18].puntos, pro ? 5 + 1 + 9 : 5 + 1 + 3);
            // The reset at the start of each pass makes index 0 the bad-rule message, since the
            // cancel showed none.
            QVERIFY(Dialogs::script().shown.value(0).contains(QStringLiteral("regla 2 (NACU)")));
        }
    }

    void pointsWindowStartsFromTheSavedRules() {
        std::filesystem::create_directories(camino() / "ficheros");
        writeTextLines(pointsFilePath(camino()), {"RENTA;0;100;5;N;"});
        SimGridPanel p(camino(), false);
        p.showResults(sampleRecords(3), 100, 0.5);
        whenPointsOpen(&p, [](FrmPuntos* f) {
            // The window opens with the rules of the saved file, kept as strings.
            QCOMPARE(f->rules(), (std::vector<PointsRule>{{"RENTA", "0", "100", "5", "N"}}));
            QTest::mouseClick(child<QPushButton>(f, "btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(&p, "btnPuntos"), Qt::LeftButton);
        // Record 0 has RENTA 0, inside 0..100, so it gets the rule's 5 points.
        QCOMPARE(p.model()->records()[0].puntos, std::int64_t{5});
    }

    void prizeSummaryTextAndChart() {
        QWidget owner;
        // Five columns in all, so 3 is 60,0% and 1 is 20,0%.
        showPrizeSummary(&owner, {3, 1, 0, 0, 1}, QString());
        auto* memo = child<QPlainTextEdit>(&owner, "mResumen");
        const QStringList lines = memo->toPlainText().split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("RESUMEN DE ESTIMACIÓN DE PREMIOS DE 14"));
        QCOMPARE(lines.value(1), QString(38, '-'));
        QCOMPARE(lines.value(2), QStringLiteral("      0 a  20.000 - 3 cols (60,0%)"));
        QCOMPARE(lines.value(6), QStringLiteral("  Mayor a 500.000 - 1 cols (20,0%)"));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
        PrizeBucketChart chart;
        chart.setBuckets({3, 1, 0, 0, 1});
        // The chart keeps the five counts exactly as given.
        QCOMPARE(chart.buckets(), (std::array<std::int64_t, 5>{3, 1, 0, 0, 1}));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestResultsGrid)
#include "test_results_grid_ui.moc"
