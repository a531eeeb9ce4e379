// The column viewers, the column files and the percentages window.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <functional>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/ui/TFAnalisis.h"
#include "operations/ui/TFrmPorcentajes.h"
#include "reduction/Guarantee.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;
using trivenca::test::prepareUsedFolder;

namespace {

// n distinct columns: the row number in base 3 over the first matches
std::vector<std::string> columns(int n) {
    // Each row r becomes one 14-sign column, so the result holds n columns, and they stay distinct
    // while n is at most 3 to the 14th power.
    std::vector<std::string> out;
    for (int r = 0; r < n; ++r) {
        // Every match starts as '1', so the positions above the highest base-3 digit of r keep
        // '1'. Row 0 stays all '1'.
        std::string c(14, '1');
        int x = r;
        // Digits are taken least significant first, and 0, 1 and 2 map to '1', 'X' and '2'. For
        // example, r = 5 gives 5 % 3 = 2 ('2') and then 1 ('X'), so the column is
        // "2X111111111111". The loop stops once x reaches 0.
        for (int m = 0; m < 14 && x; ++m, x /= 3)
            c[m] = "1X2"[x % 3];
        out.push_back(c);
    }
    return out;
}

} // namespace

// Runs each slot against a started program: init starts it, cleanup stops it, and the helpers
// reach the main window through w() and the work folder through m_dir.
class TestViewers : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    TFVisualizar* viewer() { return w()->developedViewer(); }
    // Every file a case writes or loads lives in the fixture's temporary folder, so cases never
    // share files.
    std::filesystem::path file(const char* name) { return toPath(m_dir->path()) / name; }

    void load(const std::filesystem::path& path) {
        // QVERIFY returns only from this helper on failure; the calling slot goes on and fails at
        // its next check.
        QVERIFY(trivenca::test::loadThroughWindow(w(), path));
    }

    // Loads four columns, all of them survivors, each marked chosen by a
    // reduction but row `unchosen` (0: none).
    void loadFourSurvivors(int unchosen = 0) {
        // Four distinct columns that differ only in the first two matches.
        writeTextLines(file("cuatro.txt"),
                       {"11111111111111", "X1111111111111", "21111111111111", "1X111111111111"});
        load(file("cuatro.txt"));
        // Loading opens the developed viewer; closing it leaves the store loaded for the
        // reduced-viewer cases.
        viewer()->accept();
        ColumnStore& s = w()->store();
        // The survivor count and the reduction rows are set by hand, with no reduction run. Rows
        // are 1-based.
        s.SurvivorCount = 4;
        for (int r = 1; r <= 4; ++r) {
            // The 14 signs are copied from cell 1 onward, so cell 0 of each row is left untouched.
            std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
            // 'R' marks a row as chosen and '0' as not chosen. Since r starts at 1, the default
            // unchosen = 0 matches no row and every row is chosen.
            s.ReductionList[r][kStatusCell] = r == unchosen ? '0' : 'R';
        }
    }

    // Reads the first-row, last-row and total labels of the developed viewer's current page.
    void expectPage(const char* first, const char* last, const char* total) {
        QCOMPARE(child<QLabel>(viewer(), "EPrimera")->text(), QString(first));
        QCOMPARE(child<QLabel>(viewer(), "EUltima")->text(), QString(last));
        QCOMPARE(child<QLabel>(viewer(), "ETotalColumnas")->text(), QString(total));
    }

private slots:
    void init() { startProgram('.'); }

    void cleanup() { stopProgram(); }

    // Seventy columns vary only in matches 1 to 4, because 3 to the 4th power is 81, which is more
    // than 70.
    void loadingAFileAndPagingThroughIt() {
        writeTextLines(file("setenta.txt"), std::vector<std::string>(columns(70)));
        load(file("setenta.txt"));
        // the boxes now show the file's signs: a change to the combination
        QCOMPARE(w()->windowTitle(),
                 QStringLiteral("Trivenca 6.4.6  -  setenta.txt - Sin título *"));
        QCOMPARE(memoLines(w(), "Memo2"), QStringList{"Fichero = "});
        QCOMPARE(memoLines(w(), "Memo6"), QStringList{"70"});
        // After a load the panel turns red; the development further down turns it yellow.
        QCOMPARE(child<QWidget>(w(), "Panel16")->palette().color(QPalette::Window),
                 QColor(Qt::red));
        QCOMPARE(child<QWidget>(w(), "Memo6")->palette().color(QPalette::Text), QColor(Qt::white));
        // boxes: matches 1-4 hold every sign (69 = 2101 in base 3), the rest only 1
        QVERIFY(child<QCheckBox>(w(), "cb32")->isChecked());
        QVERIFY(child<QCheckBox>(w(), "cb42")->isChecked());
        QVERIFY(child<QCheckBox>(w(), "cb51")->isChecked());
        QVERIFY(!child<QCheckBox>(w(), "cb5x")->isChecked());
        QVERIFY(child<QToolButton>(w(), "TBcondicionar")->isEnabled());

        QVERIFY(viewer()->isVisible());
        // A page holds 32 columns, so 70 columns fill pages starting at 1, 33 and 65.
        expectPage("1", "32", "70");
        // The memo shows columns vertically, with one line per match and one character per column.
        QCOMPARE(memoLines(viewer(), "MVisualizar").size(), 17);
        QCOMPARE(memoLines(viewer(), "MVisualizar")[0].size(), 36);
        QTest::mouseClick(child<QPushButton>(viewer(), "BSiguiente"), Qt::LeftButton);
        expectPage("33", "64", "70");
        QTest::mouseClick(child<QPushButton>(viewer(), "BSiguiente"), Qt::LeftButton);
        expectPage("65", "70", "70");
        // The last page holds rows 64 to 69 counted from 0. Match 1 takes r % 3, which is 1, 2, 0,
        // 1, 2, 0, so the line reads "X21X21" after the leading space.
        QCOMPARE(memoLines(viewer(), "MVisualizar")[0], QStringLiteral(" X21X21"));
        QTest::mouseClick(child<QPushButton>(viewer(), "BSiguiente"), Qt::LeftButton);
        // Stepping past the last page moves the first label to 71, while the last label stays at
        // the total.
        expectPage("71", "70", "70");
        // Going back from the position past the end lands on the first page.
        QTest::mouseClick(child<QPushButton>(viewer(), "BAnterior"), Qt::LeftButton);
        expectPage("1", "32", "70");
        viewer()->accept();

        // "Columnas > Guardar" writes the page on screen
        Dialogs::script().fileNames << fromPath(file("pagina.txt"));
        child<QAction>(w(), "Columnas2")->trigger();
        // The saved page has the same 17 lines the memo shows.
        QCOMPARE(readTextLines(file("pagina.txt")).size(), std::size_t{17});

        // developing again cuts the caption back and turns the panel yellow
        QSignalSpy done(w(), &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(done.wait(10000));
        QCOMPARE(w()->windowTitle(), QStringLiteral("Trivenca 6.4.6 - Sin título *"));
        QCOMPARE(child<QWidget>(w(), "Panel16")->palette().color(QPalette::Window),
                 QColor(Qt::yellow));
        // The boxes left by the load tick all three signs on matches 1 to 4 and one sign
        // elsewhere, so 3 × 3 × 3 × 3 = 81 columns are developed.
        expectPage("1", "32", "81");
    }

    void faultyOrCancelledLoadKeepsTheColumns() {
        writeTextLines(file("tres.txt"), {"1X21X21X21X21X", "11111111111111", "22222222222222"});
        load(file("tres.txt"));
        viewer()->accept();
        // The second line has only three signs, so the whole file is refused.
        writeTextLines(file("corta.txt"), {"11111111111111", "1X2"});
        load(file("corta.txt"));
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"La línea 2 del fichero corta.txt tiene menos de 14 signos; no se ha "
                             "cargado nada."});
        // The three columns from the earlier load are still in the store after the refused file.
        QCOMPARE(w()->store().DevelopedCount, 3);
        QCOMPARE(memoLines(w(), "Memo6"), QStringList{"3"});
        // No file name is queued, so the open dialog returns as cancelled.
        child<QAction>(w(), "CargarFichero1")->trigger(); // dialog cancelled
        QCOMPARE(w()->store().DevelopedCount, 3);
        // Neither the refusal nor the cancel leaves the window marked busy.
        QVERIFY(!w()->busy());
    }

    void savingTheLiveColumnsWithAPleno() {
        writeTextLines(file("tres.txt"), {"1X21X21X21X21X", "11111111111111", "22222222222222"});
        load(file("tres.txt"));
        // Analysis needs a condition run first, and none has been made yet.
        QVERIFY(!child<QPushButton>(viewer(), "Banalisis")->isEnabled());
        // Three answers are queued for the three Pleno prompts asked during one save.
        Dialogs::script().inputs << QString("2-1") << QString("1X") << QString("21 en casa");
        Dialogs::script().fileNames << fromPath(file("con_pleno.txt"));
        QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.size(), 3); // asked three times
        // Each line is written as the 14 signs, two more signs and CRLF.
        QCOMPARE(readFileBytes(file("con_pleno.txt")),
                 std::string("1X21X21X21X21X21\r\n1111111111111121\r\n2222222222222221\r\n"));
        // cancelling the prompt ends the save before the file is asked for
        Dialogs::script().inputs << std::nullopt;
        Dialogs::script().fileNames << fromPath(file("cancelada.txt"));
        QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton);
        // The queued file name was never taken, which shows the file dialog was not opened.
        QCOMPARE(Dialogs::script().fileNames.size(), 1);
        QVERIFY(!std::filesystem::exists(file("cancelada.txt")));
        Dialogs::script().fileNames.clear();
        // With an empty answer no Pleno is added: 3 lines × (14 signs + 2 bytes of CRLF) = 48
        // bytes.
        Dialogs::script().inputs << QString(); // an empty answer: 14 signs a line
        Dialogs::script().fileNames << fromPath(file("sin_pleno.txt"));
        QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton);
        QCOMPARE(readFileBytes(file("sin_pleno.txt")).size(), std::size_t{48});
        viewer()->accept();

        // a condition run enables the analysis button
        QSignalSpy run(w(), &TFprincipal::conditionRunFinished);
        // Analysis becomes possible only after a condition run on the live columns.
        QTest::mouseClick(child<QToolButton>(w(), "TBcondicionar"), Qt::LeftButton);
        QVERIFY(run.wait(10000));
        QVERIFY(child<QPushButton>(viewer(), "Banalisis")->isEnabled());
    }

    void cancellingThePlenoPromptEndsTheReducedSave() {
        writeTextLines(file("dos.txt"), {"11111111111111", "X1111111111111"});
        load(file("dos.txt"));
        viewer()->accept();
        ColumnStore& s = w()->store();
        // Both rows are marked chosen so that the reduced viewer has something to save.
        s.SurvivorCount = 2;
        for (int r = 1; r <= 2; ++r) {
            std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
            s.ReductionList[r][kStatusCell] = 'R';
        }
        TFvisualizar2* reduced = w()->reducedViewer();
        reduced->setChosen({"11111111111111", "X1111111111111"});
        reduced->resetPaging();
        reduced->open();
        // The flag chooses the order of the reduced save. It is checked again after the cancel to
        // show that nothing changed.
        reduced->ReductionOrdered = true;
        Dialogs::script().inputs << std::nullopt;
        Dialogs::script().fileNames << fromPath(file("nada.txt"));
        QTest::mouseClick(child<QPushButton>(reduced, "Button1"), Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(file("nada.txt")));
        QCOMPARE(Dialogs::script().fileNames.size(), 1);
        QVERIFY(reduced->ReductionOrdered); // nothing was saved
        reduced->accept();
    }

    // A reducer may play columns no survivor row holds; "Total Col." counts
    // them as the page lists them and the save writes them.
    void reducedViewerTotalCountsColumnsFromOutside() {
        writeTextLines(file("tres.txt"), {"11111111111111", "X1111111111111", "21111111111111"});
        load(file("tres.txt"));
        viewer()->accept();
        ColumnStore& s = w()->store();
        s.SurvivorCount = 3;
        for (int r = 1; r <= 3; ++r) {
            std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
            s.ReductionList[r][kStatusCell] = r == 3 ? '0' : 'R';
        }
        TFvisualizar2* reduced = w()->reducedViewer();
        // "22222222222222" is in no survivor row, yet it is still listed and counted.
        reduced->setChosen({"11111111111111", "22222222222222", "X1111111111111"});
        reduced->resetPaging();
        reduced->open();
        QCOMPARE(child<QLabel>(reduced, "EUltima2")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(reduced, "ETotalColumnas2")->text(), QStringLiteral("3"));
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("reducidas.txt"));
        QTest::mouseClick(child<QPushButton>(reduced, "Button1"), Qt::LeftButton);
        // All three chosen columns are written, the one from outside included.
        QCOMPARE(readTextLines(file("reducidas.txt")).size(), std::size_t{3});
        reduced->accept();
    }

    // While "Análisis" runs on the column store, no viewer may page through
    // or save it; the commands come back when the run ends.
    void viewerCommandsWaitWhileTheAnalysisRuns() {
        QWidget* central = w()->centralWidget();
        // Ticking every sign on 11 matches develops 3 to the 11th power, which is 177147 columns.
        // That gives the analysis enough work to still be running when the buttons are checked.
        for (int m = 1; m <= 11; ++m)
            for (const char* sign : {"1", "x", "2"})
                child<QCheckBox>(central, QStringLiteral("cb%1").arg(m) + sign)->setChecked(true);
        QSignalSpy developed(w(), &TFprincipal::developmentFinished);
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton4"), Qt::LeftButton);
        QVERIFY(developed.wait(20000));
        QVERIFY(viewer()->isVisible());
        QSignalSpy run(w(), &TFprincipal::conditionRunFinished);
        child<QAction>(w(), "Condicionar1")->trigger();
        QVERIFY(run.wait(20000));

        struct Command {
            QWidget* window;
            const char* name;
        };
        // These are the paging and saving buttons of the developed viewer, the reduced viewer and
        // the ordered summary, all of which must follow the busy state.
        const Command commands[] = {
            {viewer(), "BSiguiente"},
            {viewer(), "BAnterior"},
            {viewer(), "Button1"},
            {viewer(), "Banalisis"},
            {w()->reducedViewer(), "BSiguiente2"},
            {w()->reducedViewer(), "BAnterior2"},
            {w()->reducedViewer(), "Button1"},
            {w()->reducedViewer(), "Button2"},
            {w()->findChild<TFrmVerOrdenadas*>(), "btnGuardar"},
        };
        // Every command starts enabled after the condition run.
        for (const Command& c : commands)
            QVERIFY2(child<QPushButton>(c.window, c.name)->isEnabled(), c.name);

        // Starts the analysis; the window stays busy until it ends.
        QTest::mouseClick(child<QPushButton>(viewer(), "Banalisis"), Qt::LeftButton);
        QVERIFY(w()->busy());
        for (const Command& c : commands)
            QVERIFY2(!child<QPushButton>(c.window, c.name)->isEnabled(), c.name);
        // a save asked for all the same (a click that got through) does nothing
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("a_medias.txt"));
        // The slot is called directly, past the disabled button, so the guard inside the save
        // itself is what gets checked.
        viewer()->Button1Click();
        QVERIFY(!std::filesystem::exists(file("a_medias.txt")));

        // The end of the analysis is awaited as a second conditionRunFinished on the same spy.
        QVERIFY(run.wait(20000));
        QVERIFY(!w()->busy());
        for (const Command& c : commands)
            QVERIFY2(child<QPushButton>(c.window, c.name)->isEnabled(), c.name);
        // The analysis window is closed only if the run opened and showed it.
        if (auto* analysis = w()->findChild<TFAnalisis*>(); analysis && analysis->isVisible())
            analysis->accept();
        viewer()->accept();

        // a development, even a cancelled one, leaves nothing to analyse
        auto* analyse = child<QPushButton>(viewer(), "Banalisis");
        QVERIFY(analyse->isEnabled());
        QTest::mouseClick(child<QToolButton>(w(), "sbTodoNada"), Qt::LeftButton);
        Dialogs::script().shown.clear();
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton4"), Qt::LeftButton);
        // The cancel flag is raised right after the development starts, so the run ends cancelled.
        w()->CancelRequested = true; // F7
        QVERIFY(developed.wait(20000));
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Desarrollo cancelado. La lista de columnas queda vacía."});
        // The cancelled development emptied the column list, so analysis is disabled again.
        QVERIFY(!analyse->isEnabled());
    }

    void reducedViewerPagesSavesAndSummarises() {
        // Row 3 is left unchosen, so the chosen rows are 1, 2 and 4.
        loadFourSurvivors(3);
        w()->store().BestReduction = 3;
        TFvisualizar2* reduced = w()->reducedViewer();
        reduced->setChosen({"11111111111111", "X1111111111111", "1X111111111111"});
        reduced->resetPaging();
        reduced->open();
        QCOMPARE(child<QLabel>(reduced, "ETotalColumnas2")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(reduced, "EUltima2")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(reduced, "EMejorreduccion")->text(), QStringLiteral("3"));
        // Match 1 of the three chosen columns reads '1', 'X', '1'.
        QCOMPARE(memoLines(reduced, "MVisualizar2")[0], QStringLiteral(" 1X1"));
        // One of three columns has 'X' in match 1, so the X share is 100 / 3.
        QCOMPARE(reduced->ReducedSignPercentages[0][1], 100.0 / 3);

        reduced->ReductionOrdered = true;
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("desc.txt"));
        // While the flag is set, the save writes the chosen columns last first and then clears the
        // flag.
        QTest::mouseClick(child<QPushButton>(reduced, "Button1"), Qt::LeftButton);
        QCOMPARE(readTextLines(file("desc.txt")),
                 (std::vector<std::string>{"1X111111111111", "X1111111111111", "11111111111111"}));
        QVERIFY(!reduced->ReductionOrdered);
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("asc.txt"));
        QTest::mouseClick(child<QPushButton>(reduced, "Button1"), Qt::LeftButton);
        // With the flag cleared, the next save writes them in their own order.
        QCOMPARE(readTextLines(file("asc.txt")).front(), std::string("11111111111111"));

        QTest::mouseClick(child<QPushButton>(reduced, "Button2"), Qt::LeftButton);
        auto* percent = w()->findChild<TFrmPorcentajes*>();
        QVERIFY(percent && percent->isVisible());
        // Match 1 holds two '1', one 'X' and no '2', which gives 66.67, 33.33 and 00.00.
        QCOMPARE(memoLines(percent, "m")[0], QStringLiteral("  66.67    33.33    00.00"));
        percent->accept();

        QTest::mouseClick(child<QPushButton>(reduced, "BAnterior2"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(reduced, "EPrimera2")->text(), QStringLiteral("1"));
        // F2 in the reduced memo opens the ordered summary of the chosen rows.
        QTest::keyClick(child<QPlainTextEdit>(reduced, "MVisualizar2"), Qt::Key_F2);
        auto* ordered = w()->findChild<TFrmVerOrdenadas*>();
        QVERIFY(ordered->isVisible());
        // The chosen rows are 1, 3 and 4. Each distance is the gap from the row before it,
        // starting at 0: 3 − 1 = 2 and 4 − 3 = 1.
        QCOMPARE(memoLines(ordered, "memo1"),
                 (QStringList{"Columnas seleccionadas:", "", "1-3-4-", "",
                              "Distancias entre ellas:", "", "0-2-1-"}));
        child<QCheckBox>(ordered, "cbSoloColumnas")->setChecked(true);
        Dialogs::script().fileNames << fromPath(file("solo.txt"));
        QTest::mouseClick(child<QPushButton>(ordered, "btnGuardar"), Qt::LeftButton);
        QCOMPARE(
            readTextLines(file("solo.txt")),
            (std::vector<std::string>{" seleccionadas:", "", "", "", "as entre ellas:", "", ""}));
        ordered->accept();
        // back from the summary the viewer has moved on a page
        QCOMPARE(child<QLabel>(reduced, "EPrimera2")->text(), QStringLiteral("4"));
        QCOMPARE(child<QLabel>(reduced, "EUltima2")->text(), QStringLiteral("3"));
        reduced->accept();
        // Accepting the viewer resets the outside count to 0.
        QCOMPARE(child<QLineEdit>(reduced, "edtExterna")->text(), QStringLiteral("0"));
    }

    void reducedFiguresCarryTheirHitLabels() {
        TFvisualizar2* reduced = w()->reducedViewer();
        PrizeEvaluation e;
        e.results = 4;
        e.played = 1;
        // With 4 results, the class counts give the shares shown in the 14 and 13 boxes.
        e.classes = {1, 2, 1, 0, 0, 0}; // best 14, 13, 12; none at 11 or 10
        for (auto& cls : e.ranges)
            for (auto& r : cls)
                r = {1, 2};
        // The evaluation is shown without any columns, so only the figures and labels are checked.
        reduced->showReduction(&e, {});
        struct Label {
            const char* name;
            const char* text;
            bool shown;
        };
        // Each entry gives a label's name, the hit level it must show and whether it stays
        // visible.
        const Label labels[] = {
            {"Ede13_13", "13", true},    {"Ede13_12", "12", true},    {"Ede13_11", "11", true},
            {"Ede13_10", "10", true},    {"Edit1_12", "12", true},    {"Edit1_11", "11", true},
            {"Edit1_10", "10", true},    {"Label14_11", "11", false}, {"Label14_10", "10", false},
            {"Label17_10", "10", false},
        };
        for (const Label& l : labels) {
            auto* label = child<QLabel>(reduced, l.name);
            QCOMPARE(label->text(), QString(l.text));
            QCOMPARE(label->isHidden(), !l.shown);
        }
        // One result out of four in the first class: 1 / 4 × 100 = 25.00.
        QCOMPARE(child<QLineEdit>(reduced, "Eal14")->text(), QStringLiteral("25.00"));
        // Two results out of four in the second class: 2 / 4 × 100 = 50.00.
        QCOMPARE(child<QLineEdit>(reduced, "Ede13")->text(), QStringLiteral("50.00"));
        // the boxes of a hit level sit beside its label, in the same column on every line
        reduced->open();
        // Pending events are handled so that the layout has placed the widgets before positions
        // are read.
        QCoreApplication::processEvents();
        const auto column = [&](const char* name) {
            // Each position is taken relative to the reduced window, so widgets in different
            // containers can be compared.
            return child<QWidget>(reduced, name)->mapTo(reduced, QPoint(0, 0)).x();
        };
        QVERIFY(column("Ede13_12") < column("Emin12B"));
        QVERIFY(column("Emin12B") < column("Emax12B"));
        QCOMPARE(column("Ede13_12"), column("Edit1_12"));
        QCOMPARE(column("Emin10B"), column("Emin10"));
        // with its labels the window still fits 1280 x 720 less a title and a task bar
        QVERIFY(reduced->width() <= 1280 && reduced->height() <= 680);
        reduced->accept();
    }

    void savesShowTheRowsReached() {
        // 250 rows reach past 3 to the 5th power (243), so six matches vary.
        writeTextLines(file("muchas.txt"), std::vector<std::string>(columns(250)));
        load(file("muchas.txt"));
        // Every status-bar message of the save is recorded, so both the progress text and the
        // final clearing can be checked.
        QSignalSpy developed(child<QStatusBar>(viewer(), "sb"), &QStatusBar::messageChanged);
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("todas.txt"));
        QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton);
        QCOMPARE(readTextLines(file("todas.txt")).size(), std::size_t{250});
        QStringList texts;
        for (const auto& args : developed)
            texts << args.at(0).toString();
        QVERIFY2(texts.contains(QStringLiteral("Grabando...100")), qPrintable(texts.join('|')));
        // The status bar is emptied once the save ends.
        QCOMPARE(texts.last(), QString());
        viewer()->accept();

        ColumnStore& s = w()->store();
        // All 250 rows are marked chosen, so the reduced save also writes 250 lines and reports
        // progress.
        s.SurvivorCount = 250;
        for (int r = 1; r <= 250; ++r) {
            std::memcpy(&s.ReductionList[r][1], &s.DevelopedMaster[r][1], 14);
            s.ReductionList[r][kStatusCell] = 'R';
        }
        TFvisualizar2* reduced = w()->reducedViewer();
        QSignalSpy chosen(child<QStatusBar>(reduced, "sb"), &QStatusBar::messageChanged);
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("elegidas.txt"));
        QTest::mouseClick(child<QPushButton>(reduced, "Button1"), Qt::LeftButton);
        QCOMPARE(readTextLines(file("elegidas.txt")).size(), std::size_t{250});
        texts.clear();
        for (const auto& args : chosen)
            texts << args.at(0).toString();
        QVERIFY2(texts.contains(QStringLiteral("Grabando...100")), qPrintable(texts.join('|')));
        QCOMPARE(texts.last(), QString());
    }

    // A save never writes over a file what the window shows was read from:
    // the player is told and the file keeps its bytes, whatever name it is
    // given (itself, a hard link, a path through another folder).
    void savesRefuseTheFilesTheColumnsCameFrom() {
        loadFourSurvivors();
        writeTextLines(file("jornada.trv"), {"una combinación"});
        auto* ordered = w()->findChild<TFrmVerOrdenadas*>();
        // The windows call this to learn which files the shown columns were read from, and they
        // refuse to write over any of them.
        const SourceFiles sources = [this] {
            return std::vector<std::filesystem::path>{file("cuatro.txt"), file("jornada.trv")};
        };
        viewer()->setSourceFiles(sources);
        w()->reducedViewer()->setSourceFiles(sources);
        ordered->setSourceFiles(sources);
        // A hard link is a second name for the same file, so it must be refused as an input too.
        std::filesystem::create_hard_link(file("cuatro.txt"), file("enlace.txt"));
        // The folder lets "otra/../cuatro.txt" name the input by another path.
        std::filesystem::create_directory(file("otra"));
        const std::string before = readFileBytes(file("cuatro.txt"));
        const std::string trvBefore = readFileBytes(file("jornada.trv"));

        struct Case {
            QWidget* window;
            const char* button;
            bool asksPleno;
            std::filesystem::path output;
            const char* named;
        };
        const Case cases[] = {
            {viewer(), "Button1", true, file("cuatro.txt"), "cuatro.txt"},
            {viewer(), "Button1", true, file("jornada.trv"), "jornada.trv"},
            {viewer(), "Button1", true, file("enlace.txt"), "enlace.txt"},
            {w()->reducedViewer(), "Button1", true, file("cuatro.txt"), "cuatro.txt"},
            {w()->reducedViewer(), "Button1", true, file("otra") / ".." / "cuatro.txt",
             "cuatro.txt"},
            {ordered, "btnGuardar", false, file("jornada.trv"), "jornada.trv"},
            {ordered, "btnGuardar", false, file("enlace.txt"), "enlace.txt"},
        };
        for (const Case& c : cases) {
            // The script is reset each round, so the count of shown messages belongs to this case
            // alone.
            Dialogs::script().reset();
            if (c.asksPleno) Dialogs::script().inputs << QString();
            Dialogs::script().fileNames << fromPath(c.output);
            QTest::mouseClick(child<QPushButton>(c.window, c.button), Qt::LeftButton);
            // the Pleno is asked first, then the save is refused
            QCOMPARE(Dialogs::script().shown.size(), c.asksPleno ? 2 : 1);
            QCOMPARE(Dialogs::script().shown.last(),
                     QStringLiteral("El fichero de salida %1 es también de entrada; elija otro "
                                    "fichero de salida.")
                         .arg(c.named));
            // The refused input files must keep their exact bytes.
            QCOMPARE(readFileBytes(file("cuatro.txt")), before);
            QCOMPARE(readFileBytes(file("jornada.trv")), trvBefore);
        }
        // any other file is saved as before
        Dialogs::script().reset();
        Dialogs::script().inputs << QString();
        Dialogs::script().fileNames << fromPath(file("otra.txt"));
        QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton);
        // A free name gets all four chosen columns.
        QCOMPARE(readTextLines(file("otra.txt")).size(), std::size_t{4});
        QCOMPARE(Dialogs::script().shown.size(), 1); // the Pleno only
    }

    // Without being told by a test, the viewers and "Guardar página" know the
    // column file the program loaded, and refuse to save over it.
    void savesRefuseTheLoadedColumnFile() {
        // No source files are set here, so each window has to know the loaded file on its own.
        loadFourSurvivors();
        const std::string before = readFileBytes(file("cuatro.txt"));
        struct Case {
            const char* what;
            // Each case wraps a different way of saving, so one loop can check all three.
            std::function<void()> save;
            bool asksPleno;
        };
        const Case cases[] = {
            {"developed viewer",
             [this] { QTest::mouseClick(child<QPushButton>(viewer(), "Button1"), Qt::LeftButton); },
             true},
            {"reduced viewer",
             [this] {
                 QTest::mouseClick(child<QPushButton>(w()->reducedViewer(), "Button1"),
                                   Qt::LeftButton);
             },
             true},
            {"Guardar página", [this] { child<QAction>(w(), "Columnas2")->trigger(); }, false},
        };
        for (const Case& c : cases) {
            Dialogs::script().reset();
            // Only the two viewers ask for a Pleno before the file name.
            if (c.asksPleno) Dialogs::script().inputs << QString();
            Dialogs::script().fileNames << fromPath(file("cuatro.txt"));
            c.save();
            // The case name is printed if no message was shown at all.
            QVERIFY2(!Dialogs::script().shown.isEmpty(), c.what);
            QCOMPARE(Dialogs::script().shown.last(),
                     QStringLiteral("El fichero de salida cuatro.txt es también de entrada; "
                                    "elija otro fichero de salida."));
            QCOMPARE(readFileBytes(file("cuatro.txt")), before);
        }
        // the page is saved under any other name
        Dialogs::script().reset();
        // "Guardar página" asks no Pleno, so only a file name is queued.
        Dialogs::script().fileNames << fromPath(file("pagina.txt"));
        child<QAction>(w(), "Columnas2")->trigger();
        QVERIFY(std::filesystem::exists(file("pagina.txt")));
        // A page saved under a new name shows no message.
        QVERIFY(Dialogs::script().shown.isEmpty());
    }

    void percentagesOfAFile() {
        writeTextLines(file("partidos.txt"),
                       {"Athletic Club - Real Sociedad", "Real Madrid - Betis"});
        QSignalSpy fixture(w(), &TFprincipal::fixtureFinished);
        // Loads the fixture file of match names, which the percentages window prints beside each
        // match.
        QTest::mouseClick(child<QToolButton>(w(), "ToolButton5"), Qt::LeftButton);
        // Match 1 holds three '1' and one '2' over four columns: 75.00, 00.00 and 25.00.
        writeTextLines(file("cols.txt"),
                       {"11111111111111", "11111111111111", "11111111111111", "21111111111111"});
        child<QAction>(w(), "Porcentajes1")->trigger();
        auto* window = w()->findChild<TFrmPorcentajes*>();
        QVERIFY(window);
        Dialogs::script().fileNames << fromPath(file("cols.txt"));
        // The button reads the file named by the queued dialog answer.
        QTest::mouseClick(child<QToolButton>(window, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(window, "lbNombre")->text(), QStringLiteral("cols.txt"));
        QCOMPARE(memoLines(window, "m")[0],
                 QStringLiteral("01 Athletic  - Real Soc  75.00    00.00    25.00"));
        // With the box cleared, the match names are left off and only the three percentages are
        // shown.
        child<QCheckBox>(window, "cbBoleto")->setChecked(false);
        Dialogs::script().fileNames << fromPath(file("cols.txt"));
        QTest::mouseClick(child<QToolButton>(window, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(memoLines(window, "m")[0], QStringLiteral("  75.00    00.00    25.00"));
        // One line per match, so 14 lines.
        QCOMPARE(memoLines(window, "m").size(), 14);
        // cancelling the dialog keeps what is shown and reports nothing
        QTest::mouseClick(child<QToolButton>(window, "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(memoLines(window, "m").size(), 14);
        QCOMPARE(Dialogs::script().shown, QStringList{});
        window->accept();
    }
};

// Builds the Qt application and runs every private slot of the class in order, with init and
// cleanup around each one.
QTEST_MAIN(TestViewers)
#include "test_viewers.moc"
