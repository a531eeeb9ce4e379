// The analysis windows opened from the viewer, and the condition generator.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/TFVisualizar.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "conditions/ui/TFAnalisis.h"
#include "conditions/ui/TFrmGeneradorCond.h"
#include "support/WindowTest.h"
#include "ui/Cell.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;
using trivenca::test::prepareUsedFolder;

namespace {
QString cell(QObject* w, const char* grid, int r, int c) {
    auto* item = child<QTableWidget>(w, grid)->item(r, c);
    return item ? item->text() : QString("<none>");
}
} // namespace

// QtTest runs init before every slot and cleanup after it, so each slot gets its own started
// program and leaves nothing open for the next.
class TestAnalysisWindows : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    void loadColumns(const std::vector<std::string>& columns) {
        // The file goes into the fixture's folder m_dir and is loaded through the main window, so
        // these columns become the set that conditioning and analysis work on. A failing QVERIFY
        // here returns only from this helper: the failure is recorded, but the calling slot
        // carries on.
        const auto file = toPath(m_dir->path()) / "columnas.txt";
        writeTextLines(file, columns);
        QVERIFY(trivenca::test::loadThroughWindow(w(), file));
    }

    void analyse() {
        // The spy exists before the click, and wait spins the event loop for up to 10 s. Clicking
        // Banalisis on the developed viewer is expected to end with conditionRunFinished, the same
        // signal a conditioning run gives.
        QSignalSpy run(w(), &TFprincipal::conditionRunFinished);
        QTest::mouseClick(child<QPushButton>(w()->developedViewer(), "Banalisis"), Qt::LeftButton);
        QVERIFY(run.wait(10000));
    }

    void conditionFromTheMainWindow() {
        // The same pattern as analyse, but started from the main window's TBcondicionar tool
        // button.
        QSignalSpy run(w(), &TFprincipal::conditionRunFinished);
        QTest::mouseClick(child<QToolButton>(w(), "TBcondicionar"), Qt::LeftButton);
        QVERIFY(run.wait(10000));
    }

private slots:
    void init() { startProgram('.'); }

    void cleanup() { stopProgram(); }

    void analysisOfTheSurvivors() {
        // Sixteen columns: ten all "1", five all "2" and one with an X in match 2. Clicking EI0
        // drops the X column, which leaves 15 survivors, the total checked below.
        std::vector<std::string> columns(10, "11111111111111");
        columns.insert(columns.end(), 5, "22222222222222");
        columns.push_back("1X111111111111");
        loadColumns(columns);
        child<QCheckBox>(w(), "gra11")->setChecked(true); // ticked but bounds left alone
        QTest::mouseClick(child<Cell>(w(), "EI0"),
                          Qt::LeftButton); // keeps the columns with no change of sign
        conditionFromTheMainWindow();
        // A click on a disabled button does nothing, so analyse relies on this button being
        // enabled after the run.
        QVERIFY(child<QPushButton>(w()->developedViewer(), "Banalisis")->isEnabled());
        analyse();
        // The analysis window is looked up as a child of the main window. It exists there whether
        // or not it is shown, which the no-survivors slot relies on.
        auto* a = w()->findChild<TFAnalisis*>();
        QVERIFY(a->isVisible());
        // Row 1 of SGG holds 10 in column 1 and 5 in column 14, matching the two groups of
        // survivors. Column 2 has an item with empty text rather than "0".
        QCOMPARE(cell(a, "SGG", 1, 1), QStringLiteral("10"));
        QCOMPARE(cell(a, "SGG", 1, 14), QStringLiteral("5"));
        QCOMPARE(cell(a, "SGG", 1, 2), QString());
        // All 15 survivors fall in the single SGI row labelled "0-1". The trios grid and Label2
        // report the same 15.
        QCOMPARE(cell(a, "SGI", 0, 0), QStringLiteral("0-1"));
        QCOMPARE(cell(a, "SGI", 1, 0), QStringLiteral("15"));
        QCOMPARE(cell(a, "SgTrios", 1, 6), QStringLiteral("15"));
        QCOMPARE(child<QLabel>(a, "Label2")->text(), QStringLiteral("Figura 61 y 7 : 15"));
        // The bound edits stay empty because gra11 was ticked with no bounds typed.
        QCOMPARE(child<QLineEdit>(a, "Eaminvargra")->text(), QString());
        QCOMPARE(child<QLineEdit>(a, "EAminxgra")->text(), QString());
        // These are rounded percentages of the 15 survivors: 10/15 = 66.7 gives 67, and 5/15 =
        // 33.3 gives 33. No survivor has an X, so EAS2X shows " 0" with a leading blank.
        QCOMPARE(child<QLineEdit>(a, "EAS11")->text(), QStringLiteral("67"));
        QCOMPARE(child<QLineEdit>(a, "EAS12")->text(), QStringLiteral("33"));
        QCOMPARE(child<QLineEdit>(a, "EAS2X")->text(), QStringLiteral(" 0"));
        QCOMPARE(child<QLabel>(a, "Label35")->text(), QStringLiteral("Sumas A"));

        // Panel1 is hidden until BitBtn1 opens it. Its SGAG grid gives the same shares with one
        // decimal, 66.7 and 33.3.
        auto* panel = child<QWidget>(a, "Panel1");
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(child<QPushButton>(a, "BitBtn1"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(cell(a, "SGAG", 1, 1), QStringLiteral("66.7"));
        QCOMPARE(cell(a, "SGAG", 1, 14), QStringLiteral("33.3"));
        // Choosing tab 4 on PageControl1 moves PageControl2 to tab 4 too, so the two tab sets stay
        // in step.
        child<QTabWidget>(a, "PageControl1")->setCurrentIndex(4);
        QCOMPARE(child<QTabWidget>(a, "PageControl2")->currentIndex(), 4);
        QTest::mouseClick(child<QPushButton>(a, "BitBtn2"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());

        // SpeedButton1 hides the analysis window and shows the drawing analysis window in its
        // place.
        QTest::mouseClick(child<QToolButton>(a, "SpeedButton1"), Qt::LeftButton);
        QVERIFY(!a->isVisible());
        auto* d = w()->findChild<TFanalisisDibujo*>();
        QVERIFY(d->isVisible());
        // E0E0 and E0E14 carry the 10 and the 5. E0e7, spelled with a lower-case e, is a separate
        // cell and shows 0.
        QCOMPARE(child<Cell>(d, "E0E0")->text(), QStringLiteral("10"));
        QCOMPARE(child<Cell>(d, "E0E14")->text(), QStringLiteral("5"));
        QCOMPARE(child<Cell>(d, "E0e7")->text(), QStringLiteral("0"));
        // A click turns a cell from kInfoBk to kGreen, and Edit1 adds up the green cells: 10 + 5 =
        // 15. Clicking E0E0 again deselects it, which leaves 5.
        QCOMPARE(child<Cell>(d, "E0E0")->colour(), kInfoBk);
        QTest::mouseClick(child<Cell>(d, "E0E0"), Qt::LeftButton);
        QTest::mouseClick(child<Cell>(d, "E0E14"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("15"));
        QCOMPARE(child<Cell>(d, "E0E0")->colour(), kGreen);
        QTest::mouseClick(child<Cell>(d, "E0E0"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("5"));
        // Closes the drawing window before cleanup stops the program.
        d->accept();
    }

    void noSurvivorsShowsTheMessageAndNoWindow() {
        // Two columns, with only Evar5 accepted. The run leaves no survivor, as the count of 0
        // shows.
        loadColumns({"11111111111111", "1X111111111111"});
        QTest::mouseClick(child<Cell>(w(), "Evar5"), Qt::LeftButton);
        conditionFromTheMainWindow();
        QCOMPARE(w()->store().ConditionedCount, 0); // without the analysis, 0 is a result
        // analyse still waits for conditionRunFinished, so the signal must come even with no
        // survivors. The only message shown is the zero-columns one, and the analysis window stays
        // hidden.
        analyse();
        QCOMPARE(Dialogs::script().shown,
                 QStringList{
                     "Ha impuesto una o varias condiciones que dan como reesultado 0 columnas."});
        QVERIFY(!w()->findChild<TFAnalisis*>()->isVisible());
    }

    // "Análisis" refused before its run (a symmetry of 15) must not leave the
    // viewer saying it is analysing.
    void refusedAnalysisLeavesNoStatus() {
        // The symmetry fields are typed after conditioning, so only the analysis click meets them.
        // That click is made directly rather than through analyse, because no run signal is
        // expected. The viewer's status bar sb must stay empty.
        loadColumns({"11111111111111", "1X111111111111"});
        conditionFromTheMainWindow();
        child<QLineEdit>(w(), "Esimetria1")->setText("15");
        child<QLineEdit>(w(), "Esimetria2")->setText("2");
        QTest::mouseClick(child<QPushButton>(w()->developedViewer(), "Banalisis"), Qt::LeftButton);
        QCOMPARE(
            Dialogs::script().shown,
            QStringList{
                "Simetría 1: el partido 15 no existe; escriba un número de partido del 1 al 14."});
        QCOMPARE(child<QStatusBar>(w()->developedViewer(), "sb")->currentMessage(), QString());
        QVERIFY(!w()->findChild<TFAnalisis*>()->isVisible());
    }

    void generatorFillsBaseColumnsAndTheReport() {
        child<QCheckBox>(w(), "cbb5x")->setChecked(true); // cleared by the generation
        // The action opens the condition generator. Its defaults are 50 in AP151 and 7 in cbCBB.
        child<QAction>(w(), "GenerarCondiciones1")->trigger();
        auto* g = w()->findChild<TFrmGeneradorCond*>();
        QVERIFY(g && g->isVisible());
        QCOMPARE(child<QLineEdit>(g, "AP151")->text(), QStringLiteral("50"));
        QCOMPARE(child<QComboBox>(g, "cbCBB")->currentText(), QStringLiteral("7"));
        // Confirming without "Sólo Informe" writes into the main window. For each match m from 1
        // to 14 the box "cba" + m + "1" ends ticked and the "x" one clear; for example, m = 3
        // gives cba31 and cba3x. gra11 ends unticked as well.
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        for (int m = 1; m <= 14; ++m) {
            QVERIFY(child<QCheckBox>(w(), QStringLiteral("cba%1").arg(m) + "1")->isChecked());
            QVERIFY(!child<QCheckBox>(w(), QStringLiteral("cba%1").arg(m) + "x")->isChecked());
        }
        QVERIFY(!child<QCheckBox>(w(), "cbb5x")->isChecked());
        QVERIFY(!child<QCheckBox>(w(), "gra11")->isChecked());
        // After a run, Memo1 ends with "Proceso terminado", the generator shows tab 1, and sg cell
        // (1, 4) reads 14 on a 00FF80 background.
        QCOMPARE(memoLines(g, "Memo1").last(), QStringLiteral("Proceso terminado"));
        QCOMPARE(child<QTabWidget>(g, "PageControl1")->currentIndex(), 1);
        QCOMPARE(cell(g, "sg", 1, 4), QStringLiteral("14"));
        QCOMPARE(child<QTableWidget>(g, "sg")->item(1, 4)->background().color(),
                 QColor(0x00, 0xFF, 0x80));
        const QStringList report = memoLines(g, "Memo2");
        QCOMPARE(report.last(), QStringLiteral("PREMIO ESTIMADO: 163170"));
        QCOMPARE(report[3], QStringLiteral("Se esperan: 7 var.,4 equis y 4 doses"));

        // "Sólo Informe" leaves the main window alone
        child<QCheckBox>(w(), "cba11")->setChecked(false);
        // Different shares for match 1 with "Sólo Informe" ticked. The cba11 box, cleared by hand
        // just before, must stay cleared, while sg (1, 4) still updates to "01" on FFFF80.
        child<QLineEdit>(g, "AP11")->setText("90");
        child<QLineEdit>(g, "AP1x")->setText("5");
        child<QLineEdit>(g, "AP12")->setText("5");
        child<QCheckBox>(g, "cbSoloInf")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(!child<QCheckBox>(w(), "cba11")->isChecked());
        QCOMPARE(cell(g, "sg", 1, 4), QStringLiteral("01"));
        QCOMPARE(child<QTableWidget>(g, "sg")->item(1, 4)->background().color(),
                 QColor(0xFF, 0xFF, 0x80));
        g->accept();
    }

    // Each row names an edit in the settings window, the text to type into it and the single exact
    // message expected. The rows cover a non-number, a negative price written with a decimal
    // comma, zero, a share above 1 and an empty field.
    void generatorReportsABadMoneySetting_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("takings not a number")
            << "edtRecaudacion"
            << "abc"
            << "config.txt: el valor de Recaudación ('abc') no es un número. Corríjalo en "
               "Configurar > Programa.";
        QTest::newRow("negative price")
            << "edtPrecioApuesta"
            << "-0,5"
            << "config.txt: el valor de Importe Apuesta ('-0,5') debe ser mayor que 0 y como "
               "mucho 1000000. Corríjalo en Configurar > Programa.";
        QTest::newRow("price of 0")
            << "edtPrecioApuesta"
            << "0"
            << "config.txt: el valor de Importe Apuesta ('0') debe ser mayor que 0 y como mucho "
               "1000000. Corríjalo en Configurar > Programa.";
        QTest::newRow("share above 1")
            << "edtPorPremio14"
            << "12"
            << "config.txt: el valor de Para el 14 ('12') debe estar entre 0 y 1 (tantos por "
               "uno). Corríjalo en Configurar > Programa.";
        QTest::newRow("empty price")
            << "edtPrecioApuesta"
            << ""
            << "config.txt: el valor de Importe Apuesta está vacío. Indíquelo en Configurar > "
               "Programa.";
    }

    void generatorReportsABadMoneySetting() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The bad value is typed into the settings window m_w.settings, not into the generator.
        // The report-only run then shows just the row's message and writes no prize line to Memo2.
        child<QLineEdit>(m_w.settings, field)->setText(text);
        child<QAction>(w(), "GenerarCondiciones1")->trigger();
        auto* g = w()->findChild<TFrmGeneradorCond*>();
        QVERIFY(g && g->isVisible());
        child<QCheckBox>(g, "cbSoloInf")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown, QStringList{message});
        QVERIFY(!memoLines(g, "Memo2").join('\n').contains("PREMIO ESTIMADO"));
        g->accept();
    }
};

QTEST_MAIN(TestAnalysisWindows)
#include "test_analysis_windows.moc"
