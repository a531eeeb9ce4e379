// The scrutiny and statistics programs' windows, and their start from the
// main window.
#include <QAction>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPercentBarSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <new>

#include "app/CombinationFile.h"
#include "scrutiny/Statistics.h"
#include "scrutiny/ui/TFrmEscrutador.h"
#include "scrutiny/ui/TFrmEstavenca.h"
#include "support/WindowTest.h"
#include "ui/Background.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;

// Window tests for the two companion programs, built on ProgramFixture, whose w() and camino()
// give the main window and the working folder.
class TestCompanions : public QObject, public trivenca::test::ProgramFixture {
    Q_OBJECT

    struct Start {
        QString program;
        QStringList args;
    };
    // Start requests caught by the stub starter below, in order, in place of real launches.
    QList<Start> m_starts;

private slots:
    void init() {
        m_starts.clear();
        startProgram();
        // The menu commands go through companionStarter. This stub records the program and its
        // arguments and reports the start as successful.
        TFprincipal::companionStarter() = [this](const QString& program, const QStringList& args,
                                                 const std::filesystem::path&) {
            m_starts.push_back({program, args});
            return true;
        };
    }
    void cleanup() {
        stopProgram();
        // The folder is cleared so that a folder set by one test does not carry into the next.
        TFprincipal::companionFolder().clear();
    }

    // Both commands find their program beside trivenca in the build folder,
    // pass the working folder, and what they find runs.
    void commandsStartTheProgramsBesideTrivenca() {
        TFprincipal::companionFolder() = QStringLiteral(TRIVENCA_PROGRAMS);
        child<QAction>(w(), "Imprimir1")->trigger();
        child<QAction>(w(), "Mantenimiento1")->trigger();
        // No dialog may appear when both programs are found.
        QCOMPARE(Dialogs::script().shown, QStringList{});
        QCOMPARE(m_starts.size(), 2);
        const QString folder = QStringLiteral(TRIVENCA_PROGRAMS);
        // Canonical paths are compared so that the form in which the folder is written does not
        // matter.
        QCOMPARE(QFileInfo(m_starts[0].program).canonicalFilePath(),
                 QFileInfo(folder + "/escrutador").canonicalFilePath());
        QCOMPARE(QFileInfo(m_starts[1].program).canonicalFilePath(),
                 QFileInfo(folder + "/estavenca").canonicalFilePath());
        for (const Start& s : m_starts) {
            // Each program gets --home followed by the working folder.
            QCOMPARE(s.args, (QStringList{"--home", fromPath(camino())}));
            QProcess p;
            // The found file is a real program: it runs with --version within 20 seconds, exits
            // with 0 and prints its own file name.
            p.start(s.program, {"--version"});
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), 0);
            QVERIFY(p.readAllStandardOutput().contains(QFileInfo(s.program).fileName().toUtf8()));
            // "--home" without its folder says what is missing
            QProcess bare;
            // Given --home with no folder after it, the program exits with 1 and writes on
            // standard error what is missing.
            bare.start(s.program, {"--home"});
            QVERIFY(bare.waitForFinished(20000));
            QCOMPARE(bare.exitCode(), 1);
            const QString err = QString::fromUtf8(bare.readAllStandardError());
            QVERIFY2(
                err.startsWith(QString::fromUtf8("Falta la carpeta de trabajo después de --home.")),
                qPrintable(err));
        }
    }

    void aMissingProgramIsNamedToThePlayer() {
        QTemporaryDir empty;
        // An empty temporary folder holds neither program, so nothing is started and each command
        // shows one dialog naming its program.
        TFprincipal::companionFolder() = empty.path();
        child<QAction>(w(), "Imprimir1")->trigger();
        child<QAction>(w(), "Mantenimiento1")->trigger();
        QCOMPARE(m_starts.size(), 0);
        QCOMPARE(Dialogs::script().shown.size(), 2);
        QVERIFY(Dialogs::script().shown[0].contains("escrutador"));
        QVERIFY(Dialogs::script().shown[0].contains("no está instalado"));
        QVERIFY(Dialogs::script().shown[1].contains("estavenca"));
    }

    // Each sign typed scrutinises again: the totals follow the result as it
    // comes in, and the prize counts only what is decided.
    void scrutinyFollowsTheSignsAsTheyAreTyped() {
        // Column files: a.txt holds the 14 hits with Pleno 21, 13 hits failing match 14, and a
        // 4-hit column of twos; b.txt fails matches 13 and 14 for 12 hits.
        TFrmEscrutador window(camino());
        window.show();
        loadTwoFiles(window);
        auto* prize14 = child<QLineEdit>(&window, "edtPremio14");
        auto* prize13 = child<QLineEdit>(&window, "edtPremio13");
        auto* prize15 = child<QLineEdit>(&window, "edtPremio15");
        prize14->setText("1000");
        prize13->setText("100");
        prize15->setText("5000");
        auto* result = child<QLineEdit>(&window, "edtResultado");
        // keyClicks types one character at a time and each one scrutinises again. With matches 13
        // and 14 still open, the two 14-hit-capable columns in a.txt and the one in b.txt can
        // still reach 14.
        QTest::keyClicks(result, "1X21X21X21X2");
        // Two matches open: three columns can still reach 14.
        QCOMPARE(window.scrutiny().reachable[0], 3);
        QCOMPARE(window.scrutiny().winners[0], 0);
        QCOMPARE(window.scrutiny().prize, 0.0);
        // Match 13 ends 1: b.txt has a 2 there and can no longer reach 14.
        QTest::keyClicks(result, "1");
        QCOMPARE(window.scrutiny().reachable[0], 2);
        QTest::keyClicks(result, "X");
        QCOMPARE(window.scrutiny().winners[0], 1);
        QCOMPARE(window.scrutiny().winners[1], 1);
        QCOMPARE(window.scrutiny().winners[2], 1);
        // 1000 for the 14 plus 100 for the 13. The 12 has no prize typed, so it adds nothing.
        QCOMPARE(window.scrutiny().prize, 1100.0);
        QTest::keyClicks(child<QLineEdit>(&window, "edtPleno"), "2-1");
        QCOMPARE(window.scrutiny().winners[kPlenoCategory], 1);
        // Goals 2-1 make Pleno 21, which is the first column's code, so the 15 adds 5000 and the
        // total is 6100. The total label shows it with a decimal comma.
        QCOMPARE(window.scrutiny().prize, 6100.0);
        QVERIFY(child<QLabel>(&window, "lTotal")->text().endsWith("6100,00"));
        const QStringList listed = trivenca::test::memoLines(&window, "mColumnas");
        QVERIFY(listed[1].contains("15")); // the Pleno winner first
        QVERIFY(listed[1].startsWith("a.txt        1  "));
    }

    // Signs already typed stay scrutinised while the Pleno goals are half
    // typed, and past a character that is no sign.
    void typingKeepsTheSignsAlreadyIn() {
        TFrmEscrutador window(camino());
        window.show();
        loadTwoFiles(window);
        child<QLineEdit>(&window, "edtPremio14")->setText("1000");
        child<QLineEdit>(&window, "edtPremio13")->setText("100");
        child<QLineEdit>(&window, "edtPremio15")->setText("5000");
        auto* result = child<QLineEdit>(&window, "edtResultado");
        auto* pleno = child<QLineEdit>(&window, "edtPleno");
        auto* status = child<QLabel>(&window, "lEstado");
        auto* totals = child<QTableWidget>(&window, "sgTotales");
        // Reads row 2 of the totals table, with an empty string for a cell that has no item.
        const auto totalRow = [totals] {
            QStringList cells;
            for (int c = 0; c < totals->columnCount(); ++c)
                cells << (totals->item(2, c) ? totals->item(2, c)->text() : QString());
            return cells;
        };

        QTest::keyClicks(result, "1X21X21X21X2");
        const Scrutiny open = window.scrutiny();
        const QStringList openRow = totalRow();
        // Z is no sign: the status names it, and the reachable counts, the alive count and the
        // totals row stay as they were before it.
        QTest::keyClicks(result, "Z");
        QVERIFY2(status->text().contains("'Z'"), qPrintable(status->text()));
        QCOMPARE(window.scrutiny().reachable, open.reachable);
        QCOMPARE(window.scrutiny().alive, open.alive);
        QCOMPARE(totalRow(), openRow);
        QTest::keyClick(result, Qt::Key_Backspace);
        QCOMPARE(status->text(), QStringLiteral("2 partidos sin decidir"));

        // The result is complete, but no goals are typed yet, so the column with Pleno 21 still
        // shows 14+15.
        QTest::keyClicks(result, "1X");
        const QStringList complete = totalRow();
        // the goals not yet typed: the column with a Pleno may still win the 15
        const QStringList listed = trivenca::test::memoLines(&window, "mColumnas");
        QVERIFY2(listed.value(1).startsWith("a.txt        1  ") &&
                     listed.value(1).endsWith("14+15"),
                 qPrintable(listed.join('\n')));
        QCOMPARE(window.scrutiny().winners, (CategoryCounts{1, 1, 1, 0, 0, 0}));
        QCOMPARE(window.scrutiny().prize, 1100.0);
        // 2 and 2- are half-typed goals. They count as no Pleno given, so winners, prize, totals
        // and status stay as with no goals at all.
        for (const char* typed : {"2", "-"}) {
            QTest::keyClicks(pleno, typed);
            QCOMPARE(window.scrutiny().winners, (CategoryCounts{1, 1, 1, 0, 0, 0}));
            QCOMPARE(window.scrutiny().prize, 1100.0);
            QCOMPARE(totalRow(), complete);
            QCOMPARE(status->text(), QStringLiteral("Resultado completo"));
        }
        QVERIFY(child<QLabel>(&window, "lTotal")->text().endsWith("1100,00"));
        // 2-1 is now complete: one 15 winner, so 5000 more.
        QTest::keyClicks(pleno, "1");
        QCOMPARE(window.scrutiny().winners, (CategoryCounts{1, 1, 1, 0, 0, 1}));
        QCOMPARE(window.scrutiny().prize, 6100.0);
        // goals that are none are named; the signs stand
        QTest::keyClicks(pleno, "x");
        QVERIFY2(status->text().contains("2-1x"), qPrintable(status->text()));
        QCOMPARE(window.scrutiny().winners, (CategoryCounts{1, 1, 1, 0, 0, 0}));
    }

    void statisticsFollowThePeriodAndBacktest() {
        // Three winners, stored out of date order. c.trv accepts only variants 0 to 10, so
        // X2X22222222222, with 14 variants, is refused.
        writeFileAtomic(camino() / "Estadistica.dat",
                        encodeStatisticRecords({{"12/03/2023", "1X21X21X21X21X"},
                                                {"05/03/2023", "11111111111111"},
                                                {"19/03/2023", "X2X22222222222"}}));
        Combination c;
        for (int v = 0; v <= 10; ++v)
            c.conditions.VariantsAccepted[static_cast<std::size_t>(v)] = 1;
        writeCombination(camino() / "c.trv", c);
        // The window reads condition files through the function given here, which takes the
        // conditions from a stored combination.
        TFrmEstavenca window(camino(), [](const std::filesystem::path& p) {
            return readCombination(p, Combination{}).conditions;
        });
        window.show();
        auto* table = child<QTableWidget>(&window, "sgHistoria");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QString("05/03/2023"));
        // The table is in date order: row 2 is 19/03/2023, whose 14 variants show in column 2.
        QCOMPARE(table->item(2, 2)->text(), QString("14"));
        // The share of 1, X and 2 at each match: three sets of 14 counts.
        auto* shares = child<QChartView>(&window, "chPartidos");
        const auto series = shares->chart()->series();
        QCOMPARE(series.size(), 1);
        const auto sets = static_cast<QPercentBarSeries*>(series[0])->barSets();
        QCOMPARE(sets.size(), 3);
        QCOMPARE(sets[0]->count(), 14);
        // At each match the three sets together count the three winners. At match 4 the winners
        // have 1, 1 and 2, so 1 counts 2 and 2 counts 1.
        QCOMPARE(sets[0]->at(0) + sets[1]->at(0) + sets[2]->at(0), 3.0);
        QCOMPARE(sets[0]->at(3), 2.0); // match 4: 1, 1, 2
        QCOMPARE(sets[2]->at(3), 1.0);
        auto* pages = child<QTabWidget>(&window, "pcPaginas");
        // When TRIVENCA_SHOTS names a folder, each page of the window is saved there as a picture.
        if (const QByteArray shots = qgetenv("TRIVENCA_SHOTS"); !shots.isEmpty())
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
                window.grab().save(QString::fromLocal8Bit(shots) + "/estavenca" +
                                   QString::number(i) + ".png");
            }
        // The back-test keeps 2 of the 3 winners. Row 2 of its table, 19/03, is refused by
        // Variantes.
        window.backtestFile(fromPath(camino() / "c.trv"));
        QCOMPARE(child<QLabel>(&window, "lConservadas")->text(), QString("conservadas: 2 de 3"));
        QCOMPARE(child<QTableWidget>(&window, "sgPrueba")->item(2, 2)->text(),
                 QString("eliminada por Variantes"));
        // The date is set before the box is checked. Once 10/03 is the start, the table drops
        // 05/03 and the back-test is redone over the two winners left.
        child<QDateEdit>(&window, "dtpDesde")->setDate(QDate(2023, 3, 10));
        child<QCheckBox>(&window, "cbDesde")->setChecked(true);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(child<QLabel>(&window, "lConservadas")->text(), QString("conservadas: 1 de 2"));
    }

    // Saving writes the report and a .csv beside it: the .csv is a file the
    // player did not name, so replacing one asks first; a report named as
    // its own .csv or as a column file scrutinised is refused, and no file
    // is lost.
    void savingAsksBeforeReplacingTheCsvAndRefusesAnInput() {
        TFrmEscrutador window(camino());
        window.show();
        loadTwoFiles(window);
        QTest::keyClicks(child<QLineEdit>(&window, "edtResultado"), "1X21X21X21X21X");
        auto* save = child<QPushButton>(&window, "btnGuardar");
        const auto bytesOf = [](const std::filesystem::path& p) { return readFileBytes(p); };

        // One save attempt: the report name, whether a .csv of that name is already there, the
        // answer given if a question is asked, the text expected in a refusal, and whether the
        // .csv should then be new.
        struct Case {
            const char* report;
            bool csvThere;
            bool answer;         // to the question, when asked
            const char* refusal; // nullptr when saved
            bool csvWritten;
        };
        const Case cases[] = {
            {"informe.txt", false, false, nullptr, true},
            {"informe.txt", true, false, nullptr, false},
            {"informe.txt", true, true, nullptr, true},
            {"informe.csv", false, false, "son el mismo fichero", false},
            {"a.txt", false, false, "es también de entrada", false},
        };
        for (const auto& c : cases) {
            const auto report = camino() / c.report;
            auto csv = report;
            csv.replace_extension(".csv");
            // Both files are removed at the start of each case, so no case sees another's output.
            std::filesystem::remove(camino() / "informe.txt");
            std::filesystem::remove(camino() / "informe.csv");
            if (c.csvThere) writeFileAtomic(csv, "mío\r\n");
            const std::string a = bytesOf(camino() / "a.txt");
            Dialogs::script().reset();
            // The scripted save dialog returns this path, and the scripted question gets this
            // answer.
            Dialogs::script().fileNames << fromPath(report);
            Dialogs::script().answers << c.answer;
            save->click();
            const QStringList shown = Dialogs::script().shown;
            // Exactly one dialog when there is a question or a refusal, none otherwise.
            QCOMPARE(shown.size(), (c.csvThere || c.refusal) ? 1 : 0);
            if (c.refusal) {
                QVERIFY2(shown[0].contains(c.refusal), qPrintable(shown[0]));
                QCOMPARE(bytesOf(camino() / "a.txt"), a);
                // A refused report is not created, except a.txt, which already exists and must
                // keep its bytes.
                QVERIFY(c.report == std::string("a.txt") || !std::filesystem::exists(report));
                continue;
            }
            QVERIFY(bytesOf(report).find("1X21X21X21X21X") != std::string::npos);
            // A new .csv is recognised by its ';' separators. A kept one still holds the player's
            // own text.
            if (c.csvWritten)
                QVERIFY(bytesOf(csv).find(';') != std::string::npos);
            else
                QCOMPARE(bytesOf(csv), std::string("mío\r\n"));
        }
    }

    // Reading the files failing in a way the reader does not foresee is told,
    // and the window takes files again.
    void aFailedLoadingIsToldAndTheWindowTakesFilesAgain() {
        TFrmEscrutador window(camino());
        window.show();
        writeTextLines(camino() / "a.txt", {"1X21X21X21X21X21"});
        Dialogs::script().shown.clear();
        // The hook throws std::bad_alloc in place of loading. It is cleared as soon as addFiles
        // returns, so the load at the end runs normally.
        backgroundTestHook() = [] { throw std::bad_alloc(); };
        window.addFiles({fromPath(camino() / "a.txt")});
        backgroundTestHook() = {};
        window.waitForLoading();
        // QTRY_COMPARE waits until the out-of-memory message has been shown.
        QTRY_COMPARE(Dialogs::script().shown,
                     QStringList{QStringLiteral(
                         "No se ha podido terminar el cálculo: no hay memoria suficiente.")});
        // After the failure both buttons are enabled again, no column is loaded, and a fresh load
        // of two files works.
        QVERIFY(child<QPushButton>(&window, "btnAnadir")->isEnabled());
        QVERIFY(child<QPushButton>(&window, "btnQuitar")->isEnabled());
        QCOMPARE(window.scrutiny().columns, 0);
        loadTwoFiles(window);
    }

private:
    // Loads a.txt (three columns, two with a Pleno) and b.txt (one column).
    void loadTwoFiles(TFrmEscrutador& window) {
        // A 16-character line is 14 signs plus a two-character Pleno code. 1X21X21X21X2111 is 14
        // signs plus the one-character code 1.
        writeTextLines(camino() / "a.txt",
                       {"1X21X21X21X21X21", "1X21X21X21X2111", "22222222222222"});
        writeTextLines(camino() / "b.txt", {"1X21X21X21X2222"});
        window.addFiles({fromPath(camino() / "a.txt"), fromPath(camino() / "b.txt")});
        window.waitForLoading();
        // Loading runs in the background, so this polls until all four columns are in.
        QTRY_COMPARE(window.scrutiny().columns, 4);
    }
};

QTEST_MAIN(TestCompanions)
#include "test_companions.moc"
