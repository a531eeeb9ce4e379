// The file tools of the "Operaciones" and "Utilidades" menus, each driven
// through its window as a player does: files chosen, settings set,
// "Confirmar", the result on disk and in the window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "common/TextFile.h"
#include "operations/RaiseCategory.h"
#include "operations/ui/FrmRotacion.h"
#include "operations/ui/TFrmAlgebra.h"
#include "operations/ui/TFrmCambioSignoMasivo.h"
#include "operations/ui/TFrmInvertirFichero.h"
#include "operations/ui/TFrmSubir.h"
#include "operations/ui/TFrmTransformar.h"
#include "pleno/ui/TFrmGestionPleno.h"
#include "support/WindowTest.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;

// Qt Test runs each private slot as one test, between init and cleanup. The helpers drive windows
// through Dialogs::script(), whose fileNames, answers and inputs queues feed the program's dialogs
// and whose shown list records every message box text.
class TestToolWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    template <class W> W* open(const char* action) {
        // Triggers the menu action named here and returns the window it shows, typed as W.
        return trivenca::test::openVisible<W>(w(), action);
    }
    void choose(QWidget* window, const char* button, const std::filesystem::path& file) {
        // The file name must be queued before the click, because the dialog opened by the button
        // takes it from the queue.
        Dialogs::script().fileNames << fromPath(file);
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    bool confirm(FileToolWindow* window) {
        QSignalSpy done(window, &FileToolWindow::workFinished);
        QTest::mouseClick(child<QPushButton>(window, "btnConfirmar"), Qt::LeftButton);
        // Waits up to 60 s for workFinished and gives false on timeout. Refusals also emit the
        // signal, so confirm returns true for them as well.
        return done.wait(60000);
    }
    std::vector<std::string> lines(const std::string& name) {
        // Reads an output in the program's folder and splits it into lines without their line
        // ends.
        return splitLines(readFileBytes(camino() / name));
    }

private slots:
    // The comma given here matches the comma decimals expected in memo texts such as "50,00".
    void init() { startProgram(','); }
    void cleanup() { stopProgram(); }

    void algebraIntersectsAndRefusesItsInputAsOutput() {
        writeTextLines(camino() / "a.txt", {"11111111111111", "X1111111111111"});
        writeTextLines(camino() / "b.txt", {"X1111111111111", "21111111111111"});
        auto* a = open<TFrmAlgebra>("lgebra1");
        // Confirm stays disabled until the needed files are chosen.
        QVERIFY(!child<QPushButton>(a, "btnConfirmar")->isEnabled());
        choose(a, "btnEntrada", camino() / "a.txt");
        choose(a, "BitBtn1", camino() / "b.txt");
        // The output is also the second input, so the run must be refused and b.txt left
        // untouched.
        choose(a, "btnSalida", camino() / "b.txt");
        QCOMPARE(child<QLabel>(a, "lbFicheroEntrada2")->text(), QStringLiteral("b.txt"));
        child<QRadioButton>(a, "rbComunes")->setChecked(true);
        QVERIFY(confirm(a));
        QVERIFY(Dialogs::script().shown.last().contains("es también de entrada"));
        // b.txt still holds its two original lines after the refusal.
        QCOMPARE(lines("b.txt"), (std::vector<std::string>{"X1111111111111", "21111111111111"}));
        choose(a, "btnSalida", camino() / "out.txt");
        child<QLineEdit>(a, "edtPleno")->setText("1m");
        QVERIFY(confirm(a));
        QCOMPARE(Dialogs::script().shown.last(), QStringLiteral("Proceso Finalizado"));
        // Only "X1111111111111" is in both files. The pleno text "1m" is appended upper-cased:
        // "X11111111111111M".
        QCOMPARE(lines("out.txt"), std::vector<std::string>{"X11111111111111M"});
        // One common column out of the two in the second file gives 50,00.
        QCOMPARE(memoLines(a, "Memo1").last(),
                 QStringLiteral("Porcentaje respecto Columnas2: 50,00"));
        // cutting needs no second file
        a->reject();
        // Reopening gives a window in its starting state for the cut case.
        a = open<TFrmAlgebra>("lgebra1");
        child<QRadioButton>(a, "rbCortar")->setChecked(true);
        choose(a, "btnEntrada", camino() / "a.txt");
        choose(a, "btnSalida", camino() / "cut.txt");
        QVERIFY(child<QPushButton>(a, "btnConfirmar")->isEnabled());
        child<QLineEdit>(a, "edtDesde")->setText("2");
        QVERIFY(confirm(a));
        // From column 2 on, only the second line of a.txt is written.
        QCOMPARE(lines("cut.txt"), std::vector<std::string>{"X111111111111121"});
        a->reject();
    }

    // More parts than the input has columns: refused before any part is
    // named or written, and the window is free again at once.
    void algebraSplitIsBoundByTheColumns() {
        writeTextLines(camino() / "a.txt", {"11111111111111", "X1111111111111"});
        auto* a = open<TFrmAlgebra>("lgebra1");
        child<QRadioButton>(a, "rbTrocear")->setChecked(true);
        choose(a, "btnEntrada", camino() / "a.txt");
        choose(a, "btnSalida", camino() / "parte.txt");
        // A million parts against a two-line input must be refused at once.
        child<QLineEdit>(a, "edtPartes")->setText("1000000");
        QVERIFY(confirm(a));
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("El fichero tiene 2 columnas: no se puede trocear en 1000000 "
                                "partes; como mucho en 2."));
        // No part file may exist after the refusal.
        QVERIFY(!std::filesystem::exists(camino() / "parte_1.txt"));
        // Confirm must be usable again without waiting for any work.
        QVERIFY(child<QPushButton>(a, "btnConfirmar")->isEnabled());
        child<QLineEdit>(a, "edtPartes")->setText("2");
        QVERIFY(confirm(a));
        // With two parts, the second part holds the second input line.
        QCOMPARE(lines("parte_2.txt"), std::vector<std::string>{"X111111111111121"});
        a->reject();
    }

    void rotationShowsPercentagesAndSwaps() {
        writeTextLines(camino() / "in.txt", {"11111111111111", "11111111111111", "X1112111111111"});
        auto* r = open<FrmRotacion>("RotacindeSignos1");
        // The spy is set before choosing the input, because reading the input runs as work and
        // signals workFinished when done.
        QSignalSpy read(r, &FileToolWindow::workFinished);
        choose(r, "btnEntrada", camino() / "in.txt");
        QVERIFY(read.wait(10000));
        auto* pct = child<QTableWidget>(r, "sgPorcentajes");
        // Match 1 reads 1, 1, X over the three columns: 2/3 rounds to 67, 1/3 to 33, and no "2"
        // gives 0.
        QCOMPARE(pct->item(0, 1)->text(), QStringLiteral("67"));
        QCOMPARE(pct->item(0, 2)->text(), QStringLiteral("33"));
        QCOMPARE(pct->item(0, 3)->text(), QStringLiteral("0"));
        choose(r, "btnSalida", camino() / "out.txt");
        // match 5: 1 -> 2 and 2 -> 1 (two clicks and one click)
        auto* st51 = child<ClickableLabel>(r, "st51");
        // The sign cells cycle 1 → X → 2 → 1, so two clicks turn st51 from 1 to 2 and one click
        // turns st52 from 2 to 1.
        QTest::mouseClick(st51, Qt::LeftButton);
        QTest::mouseClick(st51, Qt::LeftButton);
        QTest::mouseClick(child<ClickableLabel>(r, "st52"), Qt::LeftButton);
        QCOMPARE(st51->text(), QStringLiteral("2"));
        // A changed cell is marked with a red style.
        QVERIFY(st51->styleSheet().contains("red"));
        auto* t = child<QTableWidget>(r, "sgTransponer");
        // Rows 0 and 1 of sgTransponer now send match 1 to 2 and match 2 to 1, swapping the first
        // two matches.
        t->item(0, 1)->setText("2");
        t->item(1, 1)->setText("1");
        QVERIFY(confirm(r));
        // The first two columns only change at match 5. The third, "X1112111111111", becomes
        // "X1111111111111" and then "1X111111111111" after the swap.
        QCOMPARE(lines("out.txt"),
                 (std::vector<std::string>{"11112111111111", "11112111111111", "1X111111111111"}));
        // Both rows now point to match 2, a duplicate target.
        t->item(1, 1)->setText("2");
        // A plain click is enough: the refusal message is already in shown when the click returns.
        QTest::mouseClick(child<QPushButton>(r, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Error en la columna de Transponer."));
        r->reject();
    }

    // A sign cell turns with every mouse button, once a click, as soon as the
    // button goes down.
    void rotationSignCellsTakeEveryButton() {
        auto* r = open<FrmRotacion>("RotacindeSignos1");
        auto* cell = child<ClickableLabel>(r, "st3x");
        QCOMPARE(cell->text(), QStringLiteral("X"));
        // Each step is the button pressed and the sign expected after it, starting from "X".
        const struct {
            Qt::MouseButton button;
            const char* after;
        } steps[] = {{Qt::RightButton, "2"},
                     {Qt::MiddleButton, "1"},
                     {Qt::LeftButton, "X"},
                     {Qt::RightButton, "2"}};
        for (const auto& step : steps) {
            QTest::mouseClick(cell, step.button);
            QCOMPARE(cell->text(), QString::fromLatin1(step.after));
        }
        QVERIFY(cell->styleSheet().contains("red"));
        // The cell turns on the press alone, from "2" to "1".
        QTest::mousePress(cell, Qt::RightButton);
        QCOMPARE(cell->text(), QStringLiteral("1"));
        QTest::mouseRelease(cell, Qt::RightButton);
        // The release must not turn it a second time.
        QCOMPARE(cell->text(), QStringLiteral("1"));
        r->reject();
    }

    void raiseCategoryOffersTheFileOfAllColumns() {
        writeTextLines(camino() / "in.txt", {"11111111111111"});
        auto* s = open<TFrmSubir>("SubirCategora1");
        choose(s, "btnEntrada", camino() / "in.txt");
        choose(s, "btnSalida", camino() / "out.txt");
        // No: nothing is written
        QTest::mouseClick(child<QPushButton>(s, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(Dialogs::script().shown.last().contains("14T.txt"));
        QVERIFY(!std::filesystem::exists(camino() / kAllColumnsFile));
        // The next question is answered Yes, so the all-columns file is written before the run.
        Dialogs::script().answers << true;
        QVERIFY(confirm(s));
        // 3^14 = 4782969 columns of 14 signs plus CRLF: 4782969 × 16 = 76527504 bytes.
        QCOMPARE(std::filesystem::file_size(camino() / kAllColumnsFile), 76527504u);
        QCOMPARE(lines("out.txt").size(), 29u);
        QCOMPARE(memoLines(s, "Memo1").at(3),
                 QStringLiteral("Columnas finales grabadas en fichero Salida: 29"));
        s->reject();
    }

    void massChangeGeneratesNumberedFiles() {
        auto* m = open<TFrmCambioSignoMasivo>("CambiodeSignoMasivoygeneracinalazar1");
        // The column-count box is hidden until the first draw type is chosen.
        QVERIFY(!child<QLineEdit>(m, "edtColGenerar")->isVisible());
        QTest::mouseClick(child<QRadioButton>(m, "rbTipo1"), Qt::LeftButton);
        QVERIFY(child<QLineEdit>(m, "edtColGenerar")->isVisible());
        child<QLineEdit>(m, "edtColGenerar")->setText("5");
        child<QLineEdit>(m, "edtNumFicheros")->setText("2");
        // A valuation of 100 for "1" at match 1 makes every drawn column start with '1'.
        child<QLineEdit>(m, "AP11")->setText("100");
        choose(m, "btnSalida", camino() / "res.txt");
        QVERIFY(confirm(m));
        for (const char* name : {"res1.txt", "res2.txt"}) {
            const auto got = lines(name);
            QCOMPARE(got.size(), 5u);
            for (const auto& c : got)
                QCOMPARE(c[0], '1');
        }
        // Only the two files asked for in edtNumFicheros are written.
        QVERIFY(!std::filesystem::exists(camino() / "res3.txt"));
        QCOMPARE(memoLines(m, "Memo1"),
                 (QStringList{"Iteracion 1", "Iteracion 2", "Proceso terminado."}));
        // the controlled draw refuses valuations that do not add up to 100
        QTest::mouseClick(child<QRadioButton>(m, "rbTipo2"), Qt::LeftButton);
        // With rbTipo2 the values from the first run no longer add up to 100 for each match.
        QTest::mouseClick(child<QPushButton>(m, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(Dialogs::script().shown.last().contains("deben sumar 100"));
        // a valuation beyond the bound of every valuation is refused naming it
        child<QLineEdit>(m, "AP2x")->setText("1000000001");
        QTest::mouseClick(child<QPushButton>(m, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Valoración del partido 2, signo X: el valor (1000000001) está "
                                "fuera de los límites, de -1000000000 a 1000000000."));
        m->reject();
    }

    // The memo of a tool window is the window's to delete also where the
    // tool reports only in its status bar and hides it.
    void everyToolWindowOwnsItsMemo() {
        // Covers the algebra, rotation and inversion windows; inversion reports in its status bar.
        for (const char* action : {"lgebra1", "RotacindeSignos1", "InvertirFichero1"}) {
            auto* t = open<FileToolWindow>(action);
            // findChild only finds the memo if it is a child of the window, which is what makes
            // the window delete it.
            QVERIFY2(t->findChild<QPlainTextEdit*>("Memo1"), action);
            t->reject();
        }
    }

    void inversionWritesTheLinesBackwards() {
        writeTextLines(camino() / "in.txt", {"a", "b", "c"});
        auto* v = open<TFrmInvertirFichero>("InvertirFichero1");
        choose(v, "btnEntrada", camino() / "in.txt");
        // Confirm waits for an output as well as an input.
        QVERIFY(!child<QPushButton>(v, "btnConfirmar")->isEnabled());
        choose(v, "btnSalida", camino() / "out.txt");
        QVERIFY(confirm(v));
        QCOMPARE(lines("out.txt"), (std::vector<std::string>{"c", "b", "a"}));
        // The status bar counts the three rows written.
        QCOMPARE(child<QStatusBar>(v, "bar")->currentMessage(), QStringLiteral("Filas Grabadas 3"));
        v->reject();
    }

    void asciiTurnsColumnsIntoLines() {
        auto* t = open<TFrmTransformar>("PsaraASCII1");
        QStringList rows;
        for (int i = 0; i < 14; ++i)
            rows << "1X2";
        // Fourteen rows of "1X2", one per match.
        child<QPlainTextEdit>(t, "mCol")->setPlainText(rows.join('\n'));
        // Two answers are queued for the two text prompts that Button1 raises.
        Dialogs::script().inputs << QString("M") << QString("x");
        QTest::mouseClick(child<QPushButton>(t, "Button1"), Qt::LeftButton);
        // Line k gathers the k-th character of every row, so "1X2" × 14 gives one line of 1s, one
        // of Xs and one of 2s, each followed by "X".
        QCOMPARE(memoLines(t, "mColF"), (QStringList{QString(14, '1') + "X", QString(14, 'X') + "X",
                                                     QString(14, '2') + "X"}));
        // Button4 saves the result lines to the queued file.
        Dialogs::script().fileNames << fromPath(camino() / "ascii.txt");
        QTest::mouseClick(child<QPushButton>(t, "Button4"), Qt::LeftButton);
        QCOMPARE(lines("ascii.txt").size(), 3u);
        t->reject();
    }

    // Both windows that weigh 15 matches share their valuation box: its
    // starting values, and a file that fills it (or, broken, leaves it).
    void valuationBoxStartsFilledAndLoadsAFile_data() {
        // Each row names the action that opens the window and the values the valuation box must
        // show.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("firstRows"); // start of matches 1 to 14
        QTest::addColumn<QString>("fifteenth"); // value for '1' of match 15 after the file
        // The mass change window starts at 0 for matches 1 to 14. After the file, its match 15 "1"
        // takes 40 from the first four-value line.
        QTest::newRow("cambio masivo") << "CambiodeSignoMasivoygeneracinalazar1"
                                       << "0"
                                       << "40";
        // The pleno window starts at 50/25/25, and its match 15 "1" stays at 50 after the file.
        QTest::newRow("pleno") << "GestinPlenoaGoles1"
                               << "50"
                               << "50";
    }
    void valuationBoxStartsFilledAndLoadsAFile() {
        QFETCH(QString, action);
        QFETCH(QString, firstRows);
        QFETCH(QString, fifteenth);
        // The action is triggered directly because the window class differs per row; the visible
        // FileToolWindow is then found among the main window's children.
        child<QAction>(w(), action.toLatin1().constData())->trigger();
        FileToolWindow* t = nullptr;
        for (auto* window : w()->findChildren<FileToolWindow*>())
            if (window->isVisible()) t = window;
        QVERIFY(t);
        const auto value = [t](const char* name) { return child<QLineEdit>(t, name)->text(); };
        // With a start of 0 every sign is 0; otherwise "X" and "2" start at 25.
        const QString rest = firstRows == "0" ? "0" : "25";
        QCOMPARE(value("AP11"), firstRows);
        QCOMPARE(value("AP1x"), rest);
        QCOMPARE(value("AP142"), rest);
        QCOMPARE(value("AP151"), QStringLiteral("50"));
        QCOMPARE(value("AP15X"), QStringLiteral("25"));
        QCOMPARE(value("AP152"), QStringLiteral("25"));
        auto* name = child<QLabel>(t, "Label55");
        // Before any file is loaded, the label shows the no-selection text.
        QCOMPARE(name->text(), QStringLiteral("(falta selecc.))"));
        auto* open = child<QToolButton>(t, "sbAbrir");
        // No file name is queued, so the dialog acts as cancelled.
        QTest::mouseClick(open, Qt::LeftButton); // cancelled: nothing changes
        QCOMPARE(value("AP11"), firstRows);
        std::vector<std::string> lines{"7;8;9"};
        lines.resize(14, "1;2;3");
        lines.push_back("40;30;20;10");
        lines.push_back("40;30;20;10");
        writeTextLines(camino() / "val.txt", lines);
        Dialogs::script().fileNames << fromPath(camino() / "val.txt");
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("val.txt"));
        QCOMPARE(value("AP11"), QStringLiteral("7"));
        QCOMPARE(value("AP1x"), QStringLiteral("8"));
        QCOMPARE(value("AP12"), QStringLiteral("9"));
        // Match 14, sign X, takes the 2 of "1;2;3".
        QCOMPARE(value("AP14x"), QStringLiteral("2"));
        QCOMPARE(value("AP151"), fifteenth);
        // a file that cannot be read: its fault is shown, the box keeps what it had
        const qsizetype shown = Dialogs::script().shown.size();
        Dialogs::script().fileNames << fromPath(camino() / "missing.txt");
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.size(), shown + 1);
        // The failed load keeps the earlier file name and values.
        QCOMPARE(name->text(), QStringLiteral("val.txt"));
        QCOMPARE(value("AP11"), QStringLiteral("7"));
        t->reject();
    }

    void plenoPutsAGoalCodeOnEveryColumn() {
        writeTextLines(camino() / "in.txt", {"11111111111111", "X1111111111111", "22222222222222"});
        // Fourteen sign lines and two goal rows make a 16-line, two-row valuation file.
        std::vector<std::string> v(14, "50;25;25");
        v.push_back("50;30;15;5");
        v.push_back("40;30;20;10");
        writeTextLines(camino() / "val.txt", v);
        auto* p = open<TFrmGestionPleno>("GestinPlenoaGoles1");
        choose(p, "btnEntrada", camino() / "in.txt");
        choose(p, "btnSalida", camino() / "out.txt");
        // Confirm stays disabled until the valuation file is loaded.
        QVERIFY(!child<QPushButton>(p, "btnConfirmar")->isEnabled());
        Dialogs::script().fileNames << fromPath(camino() / "val.txt");
        QTest::mouseClick(child<QToolButton>(p, "sbAbrir"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(p, "Label55")->text(), QStringLiteral("val.txt"));
        // APG24 is the fourth value of the second goal row.
        QCOMPARE(child<QLineEdit>(p, "APG24")->text(), QStringLiteral("10"));
        // The third goal row is hidden in the two-row layout.
        QVERIFY(!child<QLineEdit>(p, "APG31")->isVisible());
        QVERIFY(confirm(p));
        QCOMPARE(Dialogs::script().shown.last(), QStringLiteral("proceso finalizado"));
        const auto out = lines("out.txt");
        QCOMPARE(out.size(), 3u);
        // the most probable column first, with the most likely result (0-0, 20 %)
        QCOMPARE(out[0], std::string("1111111111111100"));
        for (const auto& l : out)
            QCOMPARE(l.size(), 16u);
        QCOMPARE(memoLines(p, "Memo1").at(0), QStringLiteral("Total Cols: 3"));
        // All three columns took 0-0, as the count line of Memo2 shows.
        QCOMPARE(memoLines(p, "Memo2").at(4), QStringLiteral("0-0: 3"));
        // a goal share beyond the bound of every valuation is refused, named,
        // and nothing runs
        child<QLineEdit>(p, "APG13")->setText("1000000000000000000000");
        QTest::mouseClick(child<QPushButton>(p, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Goles, fila 1, columna 3: el valor (1000000000000000000000) está "
                                "fuera de los límites, de -1000000000 a 1000000000."));
        // Nothing ran, so confirm is usable again.
        QVERIFY(child<QPushButton>(p, "btnConfirmar")->isEnabled());
        child<QLineEdit>(p, "APG13")->setText("15");
        // by count, the sort box stays off after the run until a new input
        // on its mark: a radio button takes clicks on its mark and text only
        QTest::mouseClick(child<QRadioButton>(p, "rgCriterio1"), Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(child<QRadioButton>(p, "rgCriterio1")->isChecked());
        auto* sort = child<QCheckBox>(p, "cbOrdenarColumnas");
        QVERIFY(sort->isEnabled());
        QVERIFY(confirm(p));
        QCOMPARE(Dialogs::script().shown.last(), QStringLiteral("proceso finalizado"));
        // After a by-count run the sort box is disabled.
        QVERIFY(!sort->isEnabled());
        choose(p, "btnEntrada", camino() / "in.txt");
        // Choosing an input again re-enables it.
        QVERIFY(sort->isEnabled());
        // copying the goal codes needs them in the input
        QTest::mouseClick(child<QRadioButton>(p, "rgCriterio2"), Qt::LeftButton);
        // in.txt holds only 14-sign lines, so copying codes from it must be refused.
        QTest::mouseClick(child<QPushButton>(p, "btnConfirmar"), Qt::LeftButton);
        // QTRY_VERIFY keeps retrying while events are processed, because the refusal may be shown
        // only after the click has returned.
        QTRY_VERIFY(Dialogs::script().shown.last().startsWith("Para usar este criterio"));
        p->reject();
    }
};

// Builds the application object and runs every private slot of the class.
QTEST_MAIN(TestToolWindows)
#include "test_tool_windows.moc"
