// The condition tabs of the main window and the combination file, driven as
// a player would.
#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/CombinationFile.h"
#include "app/StartUp.h"
#include "app/ui/AppWindows.h"
#include "common/TextFile.h"
#include "support/WindowTest.h"
#include "ui/Cell.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;
using trivenca::test::prepareUsedFolder;

namespace {} // namespace

// init and cleanup run around each slot, as in the other suite. Here startProgram is called with
// no argument.
class TestConditionTabs : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    // Controls of the condition tabs first: other windows reuse some names.
    QWidget* control(const QString& name) {
        if (auto* onTab = child<QWidget>(w(), "PageControl2")->findChild<QWidget*>(name))
            return onTab;
        // Falls back to any child of the main window when PageControl2 has no control of that
        // name.
        return child<QWidget>(w(), name);
    }
    // Only click goes through control's tab-first lookup. tick and type search the whole main
    // window by name.
    void click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    void tick(const QString& name, bool on = true) { child<QCheckBox>(w(), name)->setChecked(on); }
    void type(const QString& name, const QString& text) {
        auto* e = child<QLineEdit>(w(), name);
        e->clear();
        e->setText(text);
    }

    // Ticks the first n matches as triples and develops them.
    void develop(int triples) {
        // For each match m up to triples, ticks cb<m>1, cb<m>x and cb<m>2. develop(3) gives 3^3 =
        // 27 columns and develop(2) gives 9, the first Memo6 line in the slots below. Boxes ticked
        // by an earlier call stay ticked.
        for (int m = 1; m <= triples; ++m)
            for (const char* s : {"1", "x", "2"})
                tick(QStringLiteral("cb%1%2").arg(m).arg(s));
        // The spy is set before ToolButton4 starts the development, and wait allows it up to 10 s.
        QSignalSpy done(w(), &TFprincipal::developmentFinished);
        click("ToolButton4");
        QVERIFY(done.wait(10000));
    }

    void condition() {
        QSignalSpy done(w(), &TFprincipal::conditionRunFinished);
        // Same pattern as develop: TBcondicionar, then wait for conditionRunFinished.
        click("TBcondicionar");
        QVERIFY(done.wait(10000));
    }

private slots:
    void init() { startProgram(); }

    void cleanup() { stopProgram(); }

    void countCellsToggleTheirColourAndFlag() {
        // Evar0 toggles between kBtnFace and kAqua, and its flag VariantsAccepted[0] toggles
        // between 0 and 1 with it.
        auto* cell = child<Cell>(w(), "Evar0");
        QCOMPARE(cell->colour(), kBtnFace);
        click("Evar0");
        QCOMPARE(cell->colour(), kAqua);
        QCOMPARE(w()->conditions().VariantsAccepted[0], 1);
        click("Evar0");
        QCOMPARE(cell->colour(), kBtnFace);
        QCOMPARE(w()->conditions().VariantsAccepted[0], 0);
        // In ECBR3_14 the 3 maps to the first index as 2, while the 14 stays 14 in the second.
        // EFXX7 sets PairFormatAccepted[7][7].
        click("ECBR3_14");
        QCOMPARE(w()->conditions().RelatedListAccepted[2][14], 1);
        click("EFXX7");
        QCOMPARE(w()->conditions().PairFormatAccepted[7][7], 1);

        // the drawing analysis window has cells of the same names: look on the tab
        QWidget* tabs = child<QWidget>(w(), "PageControl2");
        // E3E11 shows "3-11". Clicking it turns it kGreen and sets DrawingAccepted[3 * 15 + 11],
        // that is index 56, so the flags are laid out in rows of 15.
        auto* drawing = child<Cell>(tabs, "E3E11");
        QCOMPARE(drawing->text(), QStringLiteral("3-11"));
        QCOMPARE(drawing->colour(), kWindowColour);
        click("E3E11");
        QCOMPARE(drawing->colour(), kGreen);
        QCOMPARE(w()->conditions().DrawingAccepted[3 * 15 + 11], 1);
        // Both spellings exist, E6e5 and E0E14. E6E5 does not exist on the tab, and since
        // findChild matches names exactly, the case of each e matters.
        for (const char* name : {"E6e5", "E8e3", "E10e4", "E14E0", "E0E14"})
            QVERIFY(tabs->findChild<Cell*>(name));
        for (const char* name : {"ESeg114", "ESegV0", "ES6", "EI14"})
            QVERIFY(w()->findChild<Cell*>(name));
        QVERIFY(!tabs->findChild<Cell*>("E6E5"));
    }

    void runShowsTheConditionedCount() {
        // Three triples give 27 columns, and development enables Reducir1 and Condicionar1. Memo2
        // holds labels and Memo6 values, line by line.
        develop(3);
        QVERIFY(child<QAction>(w(), "Reducir1")->isEnabled());
        QVERIFY(child<QAction>(w(), "Condicionar1")->isEnabled());
        // With Evar0 and Evar1 accepted 7 columns survive, and adding Evar2 gives 19. These fit 1,
        // 6 and 12 columns having 0, 1 and 2 signs other than 1: 1 + 6 = 7 and 7 + 12 = 19.
        click("Evar0");
        click("Evar1");
        condition();
        QCOMPARE(memoLines(w(), "Memo2"),
                 (QStringList{"0 dobles + 3 triples = ", " Condicionadas = "}));
        QCOMPARE(memoLines(w(), "Memo6"), (QStringList{"27", "7"}));
        QCOMPARE(w()->store().ConditionedCount, 7);
        // relaxing brings columns back
        click("Evar2");
        condition();
        QCOMPARE(memoLines(w(), "Memo6"), (QStringList{"27", "19"}));
        // developing again replaces the columns: the old count goes with them
        develop(3);
        QCOMPARE(memoLines(w(), "Memo2"), QStringList{"0 dobles + 3 triples = "});
        QCOMPARE(memoLines(w(), "Memo6"), QStringList{"27"});
        condition();
        QCOMPARE(memoLines(w(), "Memo6"), (QStringList{"27", "19"}));
        // so does loading a column file, whose spread fills Dobles and Triples
        const auto file = camino() / "cargadas.txt";
        writeTextLines(file, {"11111111111111", "X2X11111111111", "11211111111111"});
        QVERIFY(trivenca::test::loadThroughWindow(w(), file));
        // Loading opens the developed viewer, which is closed before the main window is read.
        w()->developedViewer()->accept();
        QCOMPARE(memoLines(w(), "Memo2"), QStringList{"Fichero = "});
        QCOMPARE(memoLines(w(), "Memo6"), QStringList{"3"});
        QCOMPARE(child<QLineEdit>(w(), "Edobles")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(w(), "Etriples")->text(), QStringLiteral("1"));
    }

    void productModeMessageKeepsThePreviousCount() {
        // With no condition set, all 9 columns survive.
        develop(2);
        condition();
        QCOMPARE(memoLines(w(), "Memo6"), (QStringList{"9", "9"}));
        // Unticking cbSumasA switches captions and labels to product mode and moves the range to
        // -3000..0. esmax is then raised to 1 before the run.
        tick("cbSumasA", false);
        QCOMPARE(child<ClickableLabel>(w(), "Panel13")->text(), QStringLiteral("Prod. A"));
        QCOMPARE(child<QLabel>(w(), "Panel14")->text(), QStringLiteral("Prod. A"));
        QCOMPARE(child<QLabel>(w(), "Label54")->text(),
                 QStringLiteral("Los Intervalos de los productos en escala LN"));
        QCOMPARE(child<QSpinBox>(w(), "ESmin")->value(), -3000);
        QCOMPARE(child<QSpinBox>(w(), "esmax")->value(), 0);
        child<QSpinBox>(w(), "esmax")->setValue(1);
        // "abc" in ES1x makes the run refuse with the minimum-valuation message. Memo6 keeps its
        // previous 9 and 9.
        type("ES11", "50");
        type("ES1x", "abc");
        type("ES12", "25");
        condition();
        QCOMPARE(Dialogs::script().shown, QStringList{"Si ha marcado un signo en el pronóstico "
                                                      "debe darle como mínimo 1 como valoración."});
        QCOMPARE(memoLines(w(), "Memo6"), (QStringList{"9", "9"}));
        // the other matches, all "0", were given 33 and show it
        QCOMPARE(child<QLineEdit>(w(), "es141")->text(), QStringLiteral("33"));
        QCOMPARE(child<QLineEdit>(w(), "ES1x")->text(), QStringLiteral("abc"));
        // Ticking cbSumasA again restores the sums captions and a maximum of 3000.
        tick("cbSumasA", true);
        QCOMPARE(child<ClickableLabel>(w(), "Panel13")->text(), QStringLiteral("Sumas A"));
        QCOMPARE(child<QSpinBox>(w(), "esmax")->value(), 3000);
        QCOMPARE(child<QLabel>(w(), "Label54")->text(),
                 QStringLiteral("Puede utilizarse también como C.B"));
    }

    void symmetryOutsideTheMatchesIsRefusedBeforeTheRun() {
        develop(2);
        type("Esimetria1", "1");
        type("Esimetria2", "15");
        // The spy is checked right after the click with no wait. This holds only because the
        // refusal happens inside the click, before any run starts, so Memo6 still shows just the
        // 9.
        QSignalSpy done(w(), &TFprincipal::conditionRunFinished);
        click("TBcondicionar");
        QCOMPARE(done.size(), 0);
        QCOMPARE(
            Dialogs::script().shown,
            QStringList{
                "Simetría 2: el partido 15 no existe; escriba un número de partido del 1 al 14."});
        QCOMPARE(memoLines(w(), "Memo6"), QStringList{"9"});
    }

    void drawingNeighboursRefreshOnTheFirstCells() {
        develop(3);
        condition();
        // Clicking E0E1 fills Lbal13 with the 0-, 1- and 2-variant lines.
        click("E0E1");
        QStringList lines;
        auto* list = child<QListWidget>(w(), "Lbal13");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        QCOMPARE(lines, (QStringList{"0  var.:  0+0", "1  var.:  1+0", "2  var.:  0+2  1+1"}));
        click("E2E0"); // not one of the three cells that refresh
        QCOMPARE(list->count(), 3);
        click("BtBal13");
        QCOMPARE(list->item(2)->text(), QStringLiteral("2  var.:  0+2  1+1"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("3  var.:  2+1  3+0"));
    }

    void valuationFileFillsItsTable() {
        const auto file = toPath(m_dir->path()) / "valoraciones.txt";
        // The three lines separate their values with blanks, a semicolon and a double blank. The
        // first two fill matches 1 and 2 as written. In the third, "60  20 20" leaves ESB3x at 0
        // while ESB32 reads 20. Matches past the file, such as match 14, stay 0.
        writeTextLines(file, {"50 30 20", "45;30;25", "60  20 20"});
        // The queued name is taken by the file prompt that the Panel15 click raises.
        Dialogs::script().fileNames << fromPath(file);
        click("Panel15");
        QCOMPARE(child<QLineEdit>(w(), "ESB11")->text(), QStringLiteral("50"));
        QCOMPARE(child<QLineEdit>(w(), "ESB2x")->text(), QStringLiteral("30"));
        QCOMPARE(child<QLineEdit>(w(), "ESB3x")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(w(), "ESB32")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(w(), "ESB142")->text(), QStringLiteral("0"));
        click("Panel43"); // cancelled: nothing changes
        QCOMPARE(child<QLineEdit>(w(), "ESC1X")->text(), QStringLiteral("0"));
    }

    void combinationRoundTripAndOpeningDisablesConditioning() {
        // Sets one control of nearly every kind, then saves with ToolButton2 to a 31-line file.
        develop(2);
        type("edtpar1", "01 Cádiz - Betis");
        tick("cb141");
        click("Eequis3");
        click("E2E3");
        tick("gra51");
        child<QSpinBox>(w(), "EVmaxGra")->setValue(3);
        tick("cbd14x");
        child<QSpinBox>(w(), "EAmincbd")->setValue(2);
        tick("cbSumasB", false);
        child<QSpinBox>(w(), "ESBmin")->setValue(-20);
        type("ESC14X", "7");
        type("ESB22", " 5 "); // stray blanks: the file still opens
        tick("cbP322");
        tick("cbTrios");
        tick("CBRc7x");
        click("ECBR2_9");
        tick("CBdibujo");
        type("Esimetria3", "4");
        child<QPlainTextEdit>(w(), "mNotas")->setPlainText("Notas");
        const QString file = m_dir->path() + "/prueba.trv";
        Dialogs::script().fileNames << file;
        click("ToolButton2");
        QVERIFY(QFileInfo::exists(file));
        const auto saved = readTextLines(toPath(file));
        QCOMPARE(saved.size(), std::size_t{31});

        // a fresh window opens it
        m_w = {};
        Dialogs::script().reset();
        m_w = createAppWindows(toPath(m_dir->path()));
        w()->show();
        Dialogs::script().fileNames << file;
        click("ToolButton1");
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QCOMPARE(child<QLineEdit>(w(), "edtpar1")->text(), QStringLiteral("01 Cádiz - Betis"));
        QVERIFY(child<QCheckBox>(w(), "cb141")->isChecked());
        // cb11 comes back ticked from the develop(2) saved with the file.
        QVERIFY(child<QCheckBox>(w(), "cb11")->isChecked());
        QCOMPARE(child<Cell>(w(), "Eequis3")->colour(), kAqua);
        QCOMPARE(static_cast<Cell*>(control("E2E3"))->colour(), kGreen);
        QVERIFY(child<QCheckBox>(w(), "gra51")->isChecked());
        QCOMPARE(child<QSpinBox>(w(), "EVmaxGra")->value(), 3);
        QVERIFY(child<QCheckBox>(w(), "cbd14x")->isChecked());
        QCOMPARE(child<QSpinBox>(w(), "EAmincbd")->value(), 2);
        QVERIFY(!child<QCheckBox>(w(), "cbSumasB")->isChecked());
        QCOMPARE(child<QSpinBox>(w(), "ESBmin")->value(), -20);
        // The product-mode maximum of 0 is restored, as with set A.
        QCOMPARE(child<QSpinBox>(w(), "ESBmax")->value(), 0);
        QCOMPARE(child<QLineEdit>(w(), "ESC14X")->text(), QStringLiteral("7"));
        // The typed " 5 " comes back without its blanks.
        QCOMPARE(child<QLineEdit>(w(), "ESB22")->text(), QStringLiteral("5"));
        QVERIFY(child<QCheckBox>(w(), "cbP322")->isChecked());
        QVERIFY(child<QCheckBox>(w(), "cbTrios")->isChecked());
        QVERIFY(child<QCheckBox>(w(), "CBRc7x")->isChecked());
        QCOMPARE(child<Cell>(w(), "ECBR2_9")->colour(), kAqua);
        QVERIFY(child<QCheckBox>(w(), "CBdibujo")->isChecked());
        QCOMPARE(child<QLineEdit>(w(), "Esimetria3")->text(), QStringLiteral("4"));
        QCOMPARE(child<QPlainTextEdit>(w(), "mNotas")->toPlainText(), QStringLiteral("Notas"));

        // saving again gives the same file
        const QString again = m_dir->path() + "/otra.trv";
        Dialogs::script().fileNames << again;
        click("ToolButton2");
        // Saving the opened combination reproduces the first file line for line.
        QCOMPARE(readTextLines(toPath(again)), saved);

        // after opening, the columns must be developed again before conditioning
        develop(1);
        QVERIFY(child<QAction>(w(), "Condicionar1")->isEnabled());
        Dialogs::script().fileNames << file;
        click("ToolButton1");
        // Opening a combination disables both the menu action and the tool button until the
        // columns are developed again.
        QVERIFY(!child<QAction>(w(), "Condicionar1")->isEnabled());
        QVERIFY(!child<QToolButton>(w(), "TBcondicionar")->isEnabled());
    }

    void faultyCombinationChangesNothing() {
        const QString file = m_dir->path() + "/mala.trv";
        std::vector<std::string> lines(31, "0");
        lines[0] = "Uno*Dos*";
        writeTextLines(toPath(file), lines);
        type("edtpar1", "Sin cambios");
        Dialogs::script().fileNames << file;
        click("ToolButton1"); // the typed name is not saved first (No)
        // Exactly two messages: the save-changes question, then the refusal. The typed name
        // survives.
        QCOMPARE(Dialogs::script().shown.size(), 2);
        QCOMPARE(Dialogs::script().shown[0], QStringLiteral("¿Guardar los cambios?"));
        QVERIFY(
            Dialogs::script().shown[1].startsWith("La combinación no se puede abrir: la línea 2 "));
        QCOMPARE(child<QLineEdit>(w(), "edtpar1")->text(), QStringLiteral("Sin cambios"));
    }

    // A file with values the window's edits cannot hold (a spin edit would
    // clamp or zero them, a symmetry edit cut them) or with over-long lines is
    // refused with the message the command line gives, and nothing changes.
    void fileTheWindowCannotHoldIsRefused() {
        // Builds a known state and saves it. The bytes of antes.trv are what every refused case
        // must save again.
        type("edtpar1", "Sin cambios");
        child<QSpinBox>(w(), "EAmaxcba")->setValue(9);
        type("Esimetria1", "3");
        type("Esimetria2", "4");
        tick("cbSumasA", false);
        const QString before = m_dir->path() + "/antes.trv";
        Dialogs::script().fileNames << before;
        click("ToolButton2");
        const std::string saved = readFileBytes(toPath(before));
        const auto good = readTextLines(toPath(before));

        // line is one-based; change rewrites that line; says is a piece that must appear in the
        // message.
        struct Case {
            int line;
            std::function<std::string(const std::string&)> change;
            const char* says;
        };
        // The cases are a non-number, a hit count of 20, symmetry match 100, a fractional minimum,
        // one extra digit and one extra value.
        const Case cases[] = {
            {11, [](const std::string& l) { return "abc" + l.substr(1); },
             "en la línea 11, Grupo A, mínimo de variantes: 'abc' no vale"},
            {15, [](const std::string&) { return std::string("0 20 0 14 0 14 0 14 "); },
             "en la línea 15, C.B A, aciertos máximos: '20' no vale"},
            {7, [](const std::string& l) { return l.substr(0, 7) + "100 " + l.substr(9); },
             "en la línea 7, Simetría 1: el partido 100 no existe"},
            {18, [](const std::string&) { return std::string("0 -1 -15,5 0 0 3000 "); },
             "en la línea 18, Valoración A, mínimo: '-15,5' no vale"},
            {2, [](const std::string& l) { return "1" + l; },
             "la línea 2 debe tener 42 dígitos 0 o 1 y es más larga"},
            {16, [](const std::string& l) { return l + "5 "; },
             "la línea 16 debe tener 42 valores y es más larga"},
        };
        for (const Case& c : cases) {
            auto lines = good;
            auto& line = lines[static_cast<std::size_t>(c.line - 1)];
            line = c.change(line);
            std::string cliMessage;
            // The command-line parser gives the expected text. If it does not throw, cliMessage
            // stays empty and QVERIFY2 fails, printing the message.
            try {
                parseCombination(lines, {});
            } catch (const CombinationError& e) {
                cliMessage = e.what();
            }
            QVERIFY2(cliMessage.find(c.says) != std::string::npos, cliMessage.c_str());
            const QString file = m_dir->path() + "/mala.trv";
            writeTextLines(toPath(file), lines);
            Dialogs::script().shown.clear();
            Dialogs::script().fileNames << file;
            click("ToolButton1");
            // The window must show that exact message. mala.trv and despues.trv are rewritten on
            // every pass.
            QCOMPARE(Dialogs::script().shown, QStringList{qs(cliMessage)});
            const QString after = m_dir->path() + "/despues.trv";
            Dialogs::script().fileNames << after;
            click("ToolButton2");
            // Saving after the refused open must give the same bytes as antes.trv, so nothing in
            // the window changed.
            QVERIFY2(readFileBytes(toPath(after)) == saved, c.says);
        }
    }

    // What the edits can hold opens as written: "00" stays "00", which counts
    // as a changed bound.
    void boundsOpenAsWritten() {
        Dialogs::script().fileNames << m_dir->path() + "/antes.trv";
        click("ToolButton2");
        auto lines = readTextLines(toPath(m_dir->path() + "/antes.trv"));
        lines[10] = "00 14 0 14 0 14 0 14 0 14 0 14 0 14 0 14 0 14 ";
        lines[14] = "0 014 0 14 0 14 0 14 ";
        const QString file = m_dir->path() + "/ceros.trv";
        writeTextLines(toPath(file), lines);
        Dialogs::script().fileNames << file;
        click("ToolButton1");
        // No message is shown, and saving again gives the lines as written. The zeros are kept as
        // text, and group 0 counts as active.
        QCOMPARE(Dialogs::script().shown, QStringList{});
        const QString again = m_dir->path() + "/otra.trv";
        Dialogs::script().fileNames << again;
        click("ToolButton2");
        QCOMPARE(readTextLines(toPath(again)), lines);
        QVERIFY(w()->conditions().groups[0].active());
    }
};

QTEST_MAIN(TestConditionTabs)
#include "test_condition_tabs.moc"
