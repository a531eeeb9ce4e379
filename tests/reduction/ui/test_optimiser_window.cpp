// The optimiser window, opened from the main window's menu as a player does.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <mutex>

#include "common/TextFile.h"
#include "reduction/ui/TFrmMejorador.h"
#include "settings/ProgramSettings.h"
#include "support/WindowTest.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::memoLines;

namespace {
const std::filesystem::path kFixtures = std::filesystem::path(TRIVENCA_TEST_DATA) / "cli/fixtures";
} // namespace

class TestOptimiserWindow : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT
    TFrmMejorador* open() {
        // The menu action is triggered directly, as a player's menu choice would be, and the
        // window is then looked up among the main window's children; qFatal ends the whole test
        // binary, so no slot goes on with a null window.
        child<QAction>(w(), "Optimizacin1")->trigger();
        auto* o = w()->findChild<TFrmMejorador*>();
        if (!o) qFatal("the window did not open");
        return o;
    }
    // Valuations and selectable columns loaded, six columns picked by the
    // program.
    void prepare(TFrmMejorador* o) {
        auto& script = Dialogs::script();
        script.fileNames << fromPath(kFixtures / "public.txt") << fromPath(kFixtures / "real.txt")
                         << fromPath(kFixtures / "opt_selectable.txt");
        child<QToolButton>(o, "sbAbrir")->click();
        child<QToolButton>(o, "SpeedButton1")->click();
        // each table shows the name of its file, without the folder
        QCOMPARE(child<QLabel>(o, "Label55")->text(), QStringLiteral("public.txt"));
        QCOMPARE(child<QLabel>(o, "Label56")->text(), QStringLiteral("real.txt"));
        QTest::mouseClick(child<QPushButton>(o, "btnMadre"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(o, "lFicheroMadre")->text(), QStringLiteral("opt_selectable.txt"));
        // btnConfirmar stays disabled until the number of columns to play is typed; after "6" is
        // typed it is enabled, and later runs show that 6 in the mail subject.
        QVERIFY(!child<QPushButton>(o, "btnConfirmar")->isEnabled());
        child<QLineEdit>(o, "edtColumnasJugar")->setText("6");
        QVERIFY(child<QPushButton>(o, "btnConfirmar")->isEnabled());
        // The seed is fixed before any run, so figures compared after a run, such as the initial
        // RENTABILIDAD line, come from a known seed.
        o->setSeed(7);
    }

private slots:
    // Each slot gets a freshly started program and stops it afterwards, so windows, settings and
    // scripted dialog answers do not carry over from one slot to the next.
    void init() { startProgram('.'); }
    void cleanup() { stopProgram(); }

    // Checks the state of a newly opened window before any file is loaded: the preselected values,
    // which boxes are ticked, the text of each edit and which buttons are disabled.
    void defaults() {
        auto* o = open();
        QCOMPARE(o->windowTitle(), QStringLiteral("Optimización de combinaciones"));
        QCOMPARE(child<QComboBox>(o, "cbMejora")->currentText(), QStringLiteral("2"));
        QCOMPARE(child<QComboBox>(o, "cbprobAc")->currentText(), QStringLiteral("12"));
        for (const char* on : {"cbMejorarRenta", "cbMejorarPRM", "cbMejorarBene"})
            QVERIFY(child<QCheckBox>(o, on)->isChecked());
        for (const char* off : {"cbMejorarDesv", "cbMejorarCobertura", "cbprobabilidad",
                                "cbDistMin", "chbHuerfanos", "cbBenefSoloInternas", "cbEmail"})
            QVERIFY(!child<QCheckBox>(o, off)->isChecked());
        const std::pair<const char*, const char*> edits[] = {{"edtMinBeneficio", "0"},
                                                             {"edtMaxDesv", "999"},
                                                             {"edtMaxDesvAceptada", "999"},
                                                             {"edtMinPrm", "0"},
                                                             {"edtMinrenta", "0"},
                                                             {"edtDisMin", "3"},
                                                             {"edtMinCobertura", "0"},
                                                             {"edtCongeladas", "0"},
                                                             {"edtMinPorT", "0"},
                                                             {"edtMinPorD", "0"},
                                                             {"edtAsunto", "Asunto"},
                                                             {"edtHilos", "1"},
                                                             {"edtRecaudacion", "11000000"},
                                                             {"edtPrecioApuesta", "0,5"},
                                                             {"AP11", "50"},
                                                             {"R1X", "25"}};
        for (const auto& [name, text] : edits)
            QCOMPARE(child<QLineEdit>(o, name)->text(), QString::fromUtf8(text));
        // This field is only shown, never typed into, so its value must come from the window
        // itself.
        QVERIFY(child<QLineEdit>(o, "edtRecaudacion")->isReadOnly());
        for (const char* b : {"btnConfirmar", "btnCancelar", "btnGrabar", "btnComb"})
            QVERIFY(!child<QPushButton>(o, b)->isEnabled());
        QVERIFY(child<QRadioButton>(o, "rbColsAut")->isChecked());
        // RadioButton1 is only usable while cbMejorarDesv is ticked; ticking it both enables
        // RadioButton1 and selects it.
        QVERIFY(!child<QRadioButton>(o, "RadioButton1")->isEnabled());
        child<QCheckBox>(o, "cbMejorarDesv")->click();
        QVERIFY(child<QRadioButton>(o, "RadioButton1")->isEnabled());
        QVERIFY(child<QRadioButton>(o, "RadioButton1")->isChecked());
        // Switching to rbFichero lets btnComb be used and locks the column count edit, because the
        // columns then come from btnComb rather than from a typed number.
        QTest::mouseClick(child<QRadioButton>(o, "rbFichero"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(o, "btnComb")->isEnabled());
        QVERIFY(!child<QLineEdit>(o, "edtColumnasJugar")->isEnabled());
        QCOMPARE(child<QCheckBox>(o, "chbHuerfanos")->toolTip(),
                 QStringLiteral("No dejar signos sin representación si éstos están en las "
                                "Columnas Seleccionables"));
        // Until a file is chosen, each table label shows this placeholder; the doubled closing
        // parenthesis is part of the expected text.
        for (const char* label : {"Label55", "Label56"})
            QCOMPARE(child<QLabel>(o, label)->text(), QStringLiteral("(falta selecc.))"));
        // Even with no run made, closing asks the unsaved question, and the queued true is the
        // answer it consumes.
        Dialogs::script().answers << true; // no run made: closing asks
        o->close();
    }

    // The window says what its tables take and gives it back when it closes;
    // a second set alive (another window) is named, never added silently.
    void memoryShownAndFreedOnClose() {
        // No optimiser tables may be alive before the window opens; this relies on the previous
        // slot's windows having been destroyed.
        QCOMPARE(OptimiserTables::bytesInUse(), std::size_t{0});
        // A QPointer clears itself when the window is deleted, which lets the test wait below
        // until closing has actually destroyed it.
        QPointer<TFrmMejorador> o = open();
        // kBytes is rounded to the nearest MB: adding 1<<19, half a megabyte, before shifting
        // right by 20 rounds instead of truncating, so 3670016 bytes (3.5 MB) gives
        // (3670016+524288)>>20 = 4.
        const QString size = QString::number((OptimiserTables::kBytes + (1u << 19)) >> 20);
        QCOMPARE(child<QLabel>(o, "lbMemoria")->text(), QStringLiteral("Memoria: ") + size + " MB");
        QCOMPARE(OptimiserTables::bytesInUse(), OptimiserTables::kBytes);
        {
            // The second window lives only inside this block. Its label adds the first window's
            // share as "other windows" instead of summing it silently, and leaving the block
            // destroys it and frees that share.
            const ProgramSettings settings;
            TFrmMejorador second(*w(), settings);
            QCOMPARE(child<QLabel>(&second, "lbMemoria")->text(),
                     QStringLiteral("Memoria: ") + size + " MB (y " + size +
                         " MB de otras ventanas del optimizador)");
        }
        Dialogs::script().answers << true;
        o->close();
        // The window goes away after close() returns, not within it, so the check polls the event
        // loop until the pointer is cleared before counting the bytes again.
        QTRY_VERIFY(!o);
        QCOMPARE(OptimiserTables::bytesInUse(), std::size_t{0});
    }

    // A search that improves, mails each improvement, stops on "Parar" and
    // saves; closing unsaved asks first.
    void runMailStopAndSave() {
        auto* o = open();
        prepare(o);
        // A mail server must be configured, or the run is refused before starting, as
        // mailErrorEndsTheSearch shows.
        w()->settings().mail.server = "correo.example.com";
        // The lock guards sent because the search may call the sender on its own thread while the
        // test later reads the vector.
        std::mutex mutex;
        std::vector<MailMessage> sent;
        // The sender replaces real delivery and reports every message as sent, so the search keeps
        // mailing each improvement.
        o->setMailSender([&](const MailSettings&, const MailMessage& m) {
            std::lock_guard lock(mutex);
            sent.push_back(m);
            return MailStatus::Sent;
        });
        child<QCheckBox>(o, "cbEmail")->setChecked(true);
        // Two addresses separated by "; " reach the sender as two separate entries of the to list.
        child<QLineEdit>(o, "edtEmail1")->setText("uno@example.com; dos@example.com");
        child<QLineEdit>(o, "edtAsunto")->setText("Mejora");
        // The spy is connected before the click so that an early runFinished cannot be missed.
        QSignalSpy done(o, &TFrmMejorador::runFinished);
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        // An enabled btnCancelar is how the test knows a run has started.
        QVERIFY(child<QPushButton>(o, "btnCancelar")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(
            child<QPlainTextEdit>(o, "Mmejores")->toPlainText().contains("Mejoras: "), 120000);
        // btnCancelar is the stop button during a run; the search then ends and emits runFinished.
        QTest::mouseClick(child<QPushButton>(o, "btnCancelar"), Qt::LeftButton);
        QVERIFY(done.wait(60000));
        const QStringList log = memoLines(o, "Memo1");
        QCOMPARE(log.at(0), QStringLiteral("DATOS COMBINACION INICIAL"));
        QCOMPARE(log.at(2), QStringLiteral("RENTABILIDAD : 92.67")); // as the command line
        QVERIFY(log.last().startsWith("Inicio: "));
        const QStringList best = memoLines(o, "Mmejores");
        QCOMPARE(best.at(0), QStringLiteral("COMBINACION OPTIMIZADA"));
        QVERIFY(best.last().startsWith("Mejoras: "));
        {
            std::lock_guard lock(mutex);
            QVERIFY(!sent.empty());
            // The subject is the edtAsunto text followed by the played column count in
            // parentheses: "Mejora" with 6 columns gives "Mejora(6)".
            QCOMPARE(sent[0].subject, std::string("Mejora(6)"));
            QCOMPARE(sent[0].to, (std::vector<std::string>{"uno@example.com", "dos@example.com"}));
            QVERIFY(sent[0].body.starts_with("COMBINACION OPTIMIZADA\n"));
            // The last mail reports an improvement count equal to the number of mails sent, so
            // exactly one mail goes out per improvement.
            QVERIFY(sent.back().body.find("Mejoras: " + std::to_string(sent.size())) !=
                    std::string::npos);
        }
        QVERIFY(child<QPushButton>(o, "btnGrabar")->isEnabled());
        // closing unsaved asks; No keeps the window
        auto& script = Dialogs::script();
        // The queued false answers No to the unsaved question, so the window must stay open.
        script.answers << false;
        o->close();
        QVERIFY(o->isVisible());
        QCOMPARE(script.shown.last(), QStringLiteral("va a salir sin grabar, ¿ continuar ?"));
        // The save dialog returns mejor.txt in the program folder, and the saved file holds six
        // lines, one per played column.
        const auto out = camino() / "mejor.txt";
        script.fileNames << fromPath(out);
        QTest::mouseClick(child<QPushButton>(o, "btnGrabar"), Qt::LeftButton);
        const auto lines = readTextLines(out);
        QCOMPARE(lines.size(), std::size_t{6});
        const int shown = script.shown.size();
        o->close();
        QCOMPARE(script.shown.size(), shown); // saved: no question
    }

    // Checks that a missing mail address and then a missing server are reported before any run
    // starts, and that a failing send ends a run that has already started.
    void mailErrorEndsTheSearch() {
        auto* o = open();
        prepare(o);
        child<QCheckBox>(o, "cbEmail")->setChecked(true);
        // no address, then no server: said before anything runs
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>(o, "btnCancelar")->isEnabled());
        child<QLineEdit>(o, "edtEmail1")->setText("uno@example.com");
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(
            Dialogs::script().shown.last(),
            QStringLiteral("Falta el servidor de correo: indíquelo en Configurar > Programa."));
        QVERIFY(!child<QPushButton>(o, "btnCancelar")->isEnabled());
        w()->settings().mail.server = "correo.example.com";
        // The injected sender always fails to connect, so the first improvement's mail reports an
        // error.
        o->setMailSender(
            [](const MailSettings&, const MailMessage&) { return MailStatus::ConnectFailed; });
        child<QCheckBox>(o, "cbEmail")->setChecked(true);
        child<QLineEdit>(o, "edtEmail1")->setText("uno@example.com");
        QSignalSpy done(o, &TFrmMejorador::runFinished);
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        // No stop is clicked here; the failed mail alone ends the run.
        QVERIFY(done.wait(120000));
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("Error al conectar con el servidor."));
        // The search ended right after its first improvement, whose mail failed.
        QVERIFY(memoLines(o, "Mmejores").last().startsWith("Mejoras: 1"));
        QVERIFY(!child<QPushButton>(o, "btnCancelar")->isEnabled());
        // "Calcular" again with the same N goes on from the improved combination
        const QStringList best = memoLines(o, "Mmejores");
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        QVERIFY(done.wait(120000));
        // mid(2, 6) takes six lines from index 2 of each memo; the new run's initial data equals
        // the previous best data, so the second run starts from the improved combination.
        QCOMPARE(memoLines(o, "Memo1").mid(2, 6), best.mid(2, 6));
        Dialogs::script().answers << true;
        o->close();
    }

    // A value that is not a number is reported with both the value and the field's label, and no
    // run starts, so btnConfirmar stays usable for another try.
    void notANumberNamesTheField() {
        auto* o = open();
        prepare(o);
        child<QLineEdit>(o, "edtMinrenta")->setText("abc");
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("El valor 'abc' de Mín. Rentabilidad no es un número."));
        QVERIFY(!child<QPushButton>(o, "btnCancelar")->isEnabled());
        QVERIFY(child<QPushButton>(o, "btnConfirmar")->isEnabled());
        // No run finished, so nothing is saved and closing still asks the unsaved question.
        Dialogs::script().answers << true;
        o->close();
        QCOMPARE(Dialogs::script().shown.last(),
                 QStringLiteral("va a salir sin grabar, ¿ continuar ?"));
    }

    // Escape asks what closing asks: to stop a running search, then to leave
    // without saving, also before any run. No keeps the window. The figures
    // shown during a run keep the hit level it started with.
    void escapeAsksLikeClosing() {
        QPointer<TFrmMejorador> o = open();
        auto& script = Dialogs::script();
        const QString unsaved = QStringLiteral("va a salir sin grabar, ¿ continuar ?");
        // Before anything is loaded, Escape raises exactly one question, the unsaved one, and the
        // window stays open because no answer is queued.
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(script.shown, QStringList{unsaved});
        QVERIFY(o->isVisible());
        prepare(o);
        QSignalSpy done(o.data(), &TFrmMejorador::runFinished);
        QTest::mouseClick(child<QPushButton>(o, "btnConfirmar"), Qt::LeftButton);
        // cbprobAc is changed to 10 after the run starts; the figures checked below still use 12,
        // the default the run started with.
        child<QComboBox>(o, "cbprobAc")->setCurrentText("10");
        QTRY_VERIFY_WITH_TIMEOUT(
            child<QPlainTextEdit>(o, "Mmejores")->toPlainText().contains("Mejoras: "), 120000);
        const QStringList best = memoLines(o, "Mmejores");
        // The regular expressions require a whole-number coverage count and a probability with
        // four decimals, both labelled with level 12.
        QVERIFY(best.contains(QRegularExpression("^COBERTURA>=12: \\d+$")));
        QVERIFY(best.contains(QRegularExpression("^PROBAB\\.>=12  : \\d+\\.\\d{4}$")));
        // During a run, Escape asks whether to stop; afterwards the window is still shown and the
        // search is still running.
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(script.shown.last(),
                 QStringLiteral("Hay un cálculo en marcha. ¿Desea pararlo y cerrar la ventana?"));
        QVERIFY(o->isVisible());
        QVERIFY(o->running());
        QTest::mouseClick(child<QPushButton>(o, "btnCancelar"), Qt::LeftButton);
        QVERIFY(done.wait(60000));
        // After the stop only the unsaved question remains, and each Escape shows it exactly once.
        const int shown = script.shown.size();
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(script.shown.size(), shown + 1);
        QCOMPARE(script.shown.last(), unsaved);
        QVERIFY(o->isVisible());
        // With yes queued, the second Escape closes the window; the poll accepts either a deleted
        // window or a hidden one.
        script.answers << true;
        QTest::keyClick(o, Qt::Key_Escape);
        QCOMPARE(script.shown.size(), shown + 2);
        QTRY_VERIFY(!o || !o->isVisible());
    }
};

// QTEST_MAIN supplies main(), and the moc include compiles the meta-object code that a Q_OBJECT
// class in a .cpp file needs.
QTEST_MAIN(TestOptimiserWindow)
#include "test_optimiser_window.moc"
