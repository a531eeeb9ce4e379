// While a tool window's work runs, none of its inputs can be used: only its
// stop commands, what shows progress and the help. Quitting and closing during the work
// ask first, and F7 stops the work of the window it is pressed in.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "operations/ui/FrmRotacion.h"
#include "operations/ui/TFrmAlgebra.h"
#include "operations/ui/TFrmCambioSignoMasivo.h"
#include "operations/ui/TFrmInvertirFichero.h"
#include "operations/ui/TFrmSubir.h"
#include "pleno/ui/TFrmGestionPleno.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmDifInteligente.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/TFrmLimitarProb.h"
#include "reduction/ui/TFrmMejorador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "reduction/ui/TFrmSeleccionProbabilidad.h"
#include "reduction/ui/Tdialogo.h"
#include "reduction/ui/TfrmInformacionDist.h"
#include "simulation/ui/TFrmEM.h"
#include "simulation/ui/TFrmSimuAuto.h"
#include "simulation/ui/TFrmSimulador.h"
#include "simulation/ui/TFrmSimulador2.h"
#include "support/EndlessWork.h"
#include "support/WindowTest.h"
#include "ui/Background.h"
#include "ui/Cell.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"
#include "ui/WorkDialog.h"

using namespace trivenca;
using namespace trivenca::ui;
using trivenca::test::child;
using trivenca::test::EndlessWork;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TRIVENCA_TEST_DATA) / "cli/fixtures";

// Holds every work started off the windows' threads until release(): the
// pool gets one thread, and that thread waits at a gate. A window's work is
// then started but cannot end, for as long as the test looks at the window.
class WorkHold {
public:
    void hold() {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->waitForDone();
        m_threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        m_blocker = QtConcurrent::run([this] {
            m_entered.release();
            m_gate.acquire();
        });
        m_entered.acquire();
    }
    // Lets held work run again, for as long as the caller keeps the event
    // loop still.
    void widen() { QThreadPool::globalInstance()->setMaxThreadCount(std::max(m_threads, 2)); }
    void release() {
        m_gate.release();
        m_blocker.waitForFinished();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    QSemaphore m_entered, m_gate;
    QFuture<void> m_blocker;
    int m_threads = 1;
};

// The controls of `window` through which the player changes something, by
// this test's own reading of their kinds, named for the messages.
QStringList enabledInputs(QWidget* window) {
    QStringList out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isEnabled()) continue;
        if (qobject_cast<QScrollBar*>(c)) continue;
        const auto* line = qobject_cast<QLineEdit*>(c);
        const auto* plain = qobject_cast<QPlainTextEdit*>(c);
        const auto* rich = qobject_cast<QTextEdit*>(c);
        const bool input =
            qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
            qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QAbstractSlider*>(c) ||
            qobject_cast<QAbstractItemView*>(c) || qobject_cast<ClickableLabel*>(c) ||
            qobject_cast<Cell*>(c) || (line && !line->isReadOnly()) ||
            (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly());
        if (!input) continue;
        QString name = c->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(c->metaObject()->className()) + " in " +
                   c->parentWidget()->objectName();
        out << name;
    }
    out.sort();
    return out;
}

std::string emLine(const std::string& signs, const char* em, const char* prob) {
    return signs + "1\t" + em + "\t" + prob + "\t3,5\t5\t0,1\t1.000";
}

std::vector<std::string> nineColumns() {
    std::vector<std::string> v;
    for (const char* a : {"1", "X", "2"})
        for (const char* b : {"1", "X", "2"})
            v.push_back(std::string(a) + b + std::string(12, '1'));
    return v;
}

} // namespace

class TestWorkLock : public QObject, trivenca::test::ProgramFixture {
    Q_OBJECT

    template <class W> W* open(const char* action) {
        return trivenca::test::openVisible<W>(w(), action);
    }
    void choose(QWidget* window, const char* button, const std::filesystem::path& file) {
        Dialogs::script().fileNames << fromPath(file);
        child<QAbstractButton>(window, button)->click();
    }

    struct Case {
        const char* name;
        // opens the window with its inputs chosen, ready to start
        std::function<WorkDialog*()> open;
        const char* start;  // the command that starts the work
        QStringList usable; // what stays usable during the work
    };

    // Every tool window with its inputs chosen, ready to start, and the
    // command that starts its work. Writes the files they read and develops
    // four matches first.
    std::vector<Case> toolWindows() {
        const auto dir = camino();
        writeTextLines(dir / "in.txt", {"11111111111111", "X1111111111111", "22222222222222"});
        writeTextLines(dir / "b.txt", {"X1111111111111", "21111111111111"});
        writeTextLines(dir / "cols.txt", nineColumns());
        std::vector<std::string> pleno(14, "50;25;25");
        pleno.push_back("50;30;15;5");
        pleno.push_back("40;30;20;10");
        writeTextLines(dir / "pleno.txt", pleno);
        writeTextLines(dir / "em.txt",
                       {emLine("11111111111111", "1", "0,5"), emLine("X1111111111111", "1", "0,4"),
                        emLine("XX111111111111", "2", "0,4"),
                        emLine("XXX11111111111", "1", "0,3")});
        std::filesystem::copy_file(kFixtures / "em_columns.txt", dir / "em_columns.txt");
        develop(4);

        const QStringList fileStop{"BitBtn2"};
        return {
            {"inversion",
             [this, dir]() -> WorkDialog* {
                 auto* v = open<TFrmInvertirFichero>("InvertirFichero1");
                 choose(v, "btnEntrada", dir / "in.txt");
                 choose(v, "btnSalida", dir / "inv.txt");
                 return v;
             },
             "btnConfirmar", fileStop},
            {"algebra",
             [this, dir]() -> WorkDialog* {
                 auto* a = open<TFrmAlgebra>("lgebra1");
                 choose(a, "btnEntrada", dir / "in.txt");
                 choose(a, "BitBtn1", dir / "b.txt");
                 choose(a, "btnSalida", dir / "alg.txt");
                 child<QRadioButton>(a, "rbComunes")->setChecked(true);
                 return a;
             },
             "btnConfirmar", fileStop},
            {"pleno",
             [this, dir]() -> WorkDialog* {
                 auto* p = open<TFrmGestionPleno>("GestinPlenoaGoles1");
                 choose(p, "btnEntrada", dir / "in.txt");
                 choose(p, "btnSalida", dir / "goles.txt");
                 choose(p, "sbAbrir", dir / "pleno.txt");
                 return p;
             },
             "btnConfirmar", fileStop},
            {"mass change",
             [this, dir]() -> WorkDialog* {
                 auto* m = open<TFrmCambioSignoMasivo>("CambiodeSignoMasivoygeneracinalazar1");
                 child<QRadioButton>(m, "rbTipo1")->click();
                 child<QLineEdit>(m, "edtColGenerar")->setText("5");
                 child<QLineEdit>(m, "edtNumFicheros")->setText("2");
                 choose(m, "btnSalida", dir / "res.txt");
                 return m;
             },
             "btnConfirmar", fileStop},
            {"raise category",
             [this, dir]() -> WorkDialog* {
                 auto* s = open<TFrmSubir>("SubirCategora1");
                 choose(s, "btnEntrada", dir / "in.txt");
                 choose(s, "btnSalida", dir / "sub.txt");
                 Dialogs::script().answers << true; // the file of all columns may be made
                 return s;
             },
             "btnConfirmar", fileStop},
            {"rotation",
             [this, dir]() -> WorkDialog* {
                 auto* r = open<FrmRotacion>("RotacindeSignos1");
                 QSignalSpy read(r, &FileToolWindow::workFinished);
                 choose(r, "btnEntrada", dir / "in.txt");
                 if (!read.wait(10000)) qFatal("the rotation did not read its input");
                 choose(r, "btnSalida", dir / "rot.txt");
                 return r;
             },
             "btnConfirmar", fileStop},
            {"limits",
             [this, dir]() -> WorkDialog* {
                 auto* l = open<TFrmLimitarProb>("Limitarporprobabilidad2");
                 choose(l, "btnEntrada", dir / "cols.txt");
                 choose(l, "btnSalida", dir / "lim.txt");
                 return l;
             },
             "btnConfirmar", fileStop},
            {"selection",
             [this, dir]() -> WorkDialog* {
                 auto* s = open<TFrmSeleccionProbabilidad>("SeleccinporProbabilidad1");
                 choose(s, "btnEntrada", dir / "cols.txt");
                 choose(s, "btnSalida", dir / "sel.txt");
                 child<QLineEdit>(s, "edtCol")->setText("2");
                 child<QLineEdit>(s, "edtProb")->setText("0,3");
                 child<QCheckBox>(s, "cb14")->setChecked(true);
                 return s;
             },
             "btnConfirmar",
             {}},
            {"smart differences",
             [this, dir]() -> WorkDialog* {
                 auto* d = open<TFrmDifInteligente>("DiferenciasInteligentes2");
                 choose(d, "btnEntrada", dir / "em.txt");
                 choose(d, "btnSalida", dir / "dif.txt");
                 child<QLineEdit>(d, "edtColumnas")->setText("3");
                 return d;
             },
             "btnConfirmar",
             {"BitBtn1"}},
            {"distances",
             [this, dir]() -> WorkDialog* {
                 auto* f = open<TfrmInformacionDist>("InformsacinDistancias1");
                 choose(f, "btnEntrada", dir / "cols.txt");
                 return f;
             },
             "btnConfirmar",
             {"btnParar"}},
            {"guarantees",
             [this, dir]() -> WorkDialog* {
                 auto* g = open<TFrmGarantia>("Garantas1");
                 choose(g, "btnEntrada", dir / "cols.txt");
                 choose(g, "btnSalida", dir / "in.txt");
                 return g;
             },
             "btnConfirmar",
             {}},
            {"simulator",
             [this, dir]() -> WorkDialog* {
                 auto* s = open<TFrmSimulador>("Simulador2");
                 choose(s, "btnEntrada", kFixtures / "sim_columns.txt");
                 child<QLineEdit>(s, "edtSimulaciones")->setText("3000");
                 return s;
             },
             "btnConfirmar",
             {"btnCancelar"}},
            {"PRO simulator",
             [this, dir]() -> WorkDialog* {
                 auto* s = open<TFrmSimulador2>("SimuladorPRO1");
                 choose(s, "btnEntrada", kFixtures / "sim_columns.txt");
                 child<QLineEdit>(s, "edtSimulaciones")->setText("3000");
                 return s;
             },
             "btnConfirmar",
             {"btnCancelar"}},
            {"expected value",
             [this, dir]() -> WorkDialog* {
                 auto* e = open<TFrmEM>("ClculoEM2");
                 choose(e, "btnEntrada", dir / "em_columns.txt");
                 choose(e, "btnSalida", dir / "salida.txt");
                 loadEmPercentages(e);
                 // MultiFichero shows the folder's list, which a run must not change
                 child<QCheckBox>(e, "cbMulti")->click();
                 child<QCheckBox>(e, "cbMulti")->click();
                 return e;
             },
             "btnConfirmar",
             {"btnCancelar", "SpeedButton2"}},
            {"optimiser",
             [this, dir]() -> WorkDialog* {
                 auto* o = open<TFrmMejorador>("Optimizacin1");
                 Dialogs::script().fileNames << fromPath(kFixtures / "public.txt")
                                             << fromPath(kFixtures / "real.txt")
                                             << fromPath(kFixtures / "opt_selectable.txt");
                 child<QToolButton>(o, "sbAbrir")->click();
                 child<QToolButton>(o, "SpeedButton1")->click();
                 child<QPushButton>(o, "btnMadre")->click();
                 child<QLineEdit>(o, "edtColumnasJugar")->setText("6");
                 return o;
             },
             "btnConfirmar",
             {"btnCancelar", "SpeedButton2"}},
            {"crystalliser",
             [this, dir]() -> WorkDialog* {
                 TFrmCristalizador* c = w()->crystalliser();
                 c->open();
                 child<QLineEdit>(c, "edtNumColumnas")->setText("5");
                 return c;
             },
             "btnGenerar",
             {"btnAceptar", "btnResumen", "Button2", "spBajarPorcentaje"}},
            {"double reducer",
             [this, dir]() -> WorkDialog* {
                 child<QToolButton>(w(), "tbReductorMantDist")->click();
                 auto* d = w()->findChild<TFrmReductorMantDist*>();
                 if (!d) qFatal("the double reducer did not open");
                 // the conditions run when it opens
                 if (!QTest::qWaitFor([&] { return !d->working(); }, 10000))
                     qFatal("the double reducer did not finish its condition run");
                 child<QLineEdit>(d, "edtNumColumnas")->setText("5");
                 return d;
             },
             "btnGenerar",
             {"btnAceptar", "btnResumen", "Button2", "SpeedButton2"}},
            {"files analysis",
             [this]() -> WorkDialog* {
                 auto* s = open<TFrmSimulador2>("SimuladorPRO1");
                 Dialogs::script().fileNames << fromPath(kFixtures / "sim_columns.txt")
                                             << fromPath(kFixtures / "public.txt")
                                             << fromPath(kFixtures / "real.txt");
                 child<QPushButton>(s, "btnEntrada")->click();
                 child<QToolButton>(s, "sbAbrir")->click();
                 child<QToolButton>(s, "SpeedButton1")->click();
                 child<QLineEdit>(s, "edtSimulaciones")->setText("2000");
                 child<QPushButton>(s, "SimuAuto")->click();
                 TFrmSimuAuto* a = s->analysis();
                 choose(a, "btnEntrada", kFixtures / "rank" / "doce.txt");
                 auto* available = child<QListWidget>(a, "lbDisponible");
                 while (available->count() > 0)
                     emit available->itemClicked(available->item(0));
                 child<QLineEdit>(a, "edtRepeticiones")->setText("1");
                 return a;
             },
             "btnConfirmar",
             {"btnCancelar"}},
        };
    }

private slots:
    void init() { startProgram(','); }
    void cleanup() { stopProgram(); }

    // Every tool window, its work started and held: no input is enabled but
    // its stop commands; once the work ends every input that was enabled
    // before is enabled again.
    void noInputIsEnabledDuringAnyWindowsWork() {
        const std::vector<Case> cases = toolWindows();
        WorkHold hold;
        for (const Case& c : cases) {
            Dialogs::script().answers.clear();
            Dialogs::script().shown.clear();
            QPointer<WorkDialog> window = c.open();
            QVERIFY2(window && window->isVisible(), c.name);
            auto* start = child<QAbstractButton>(window, c.start);
            QVERIFY2(start->isEnabled(), c.name);
            const QStringList before = enabledInputs(window);
            hold.hold();
            start->click();
            const bool started = window->working();
            QStringList during = enabledInputs(window);
            // TRIVENCA_SHOTS names a folder for a picture of each window at
            // work. Painting may want the pool's threads: the work is told to
            // stop and let go first, its end waiting in the event queue.
            if (const QString shots = qEnvironmentVariable("TRIVENCA_SHOTS"); !shots.isEmpty()) {
                window->stopWork();
                hold.widen();
                window->grab().save(shots + "/trabajando-" + QString(c.name).replace(' ', '_') +
                                    ".png");
            }
            // each window's stop commands, and nothing else
            QStringList unexpected;
            for (const QString& name : during)
                if (!c.usable.contains(name)) unexpected << name;
            window->stopWork();
            hold.release();
            QVERIFY2(started, qPrintable(QStringLiteral("%1 did not start: %2")
                                             .arg(c.name, Dialogs::script().shown.join(" | "))));
            QVERIFY2(unexpected.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, unexpected.join(", "))));
            QVERIFY2(QTest::qWaitFor([&] { return window && !window->working(); }, 20000), c.name);
            const QStringList after = enabledInputs(window);
            QStringList lost;
            for (const QString& name : before)
                if (!after.contains(name)) lost << name;
            QVERIFY2(lost.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, lost.join(", "))));
            Dialogs::script().answers << true; // an unsaved result may go
            window->reject();
            QVERIFY2(!window || !window->isVisible(), c.name);
        }
    }

    // Every tool window whose work throws (here: no memory for it) tells the
    // player why and is idle again: not at work, every input enabled before
    // the click enabled again, its stop commands back as they were, so it can
    // start again or be closed without a question.
    void aFailedWorkLeavesEveryWindowIdle() {
        const std::vector<Case> cases = toolWindows();
        const QString why =
            QStringLiteral("No se ha podido terminar el cálculo: no hay memoria suficiente.");
        for (const Case& c : cases) {
            Dialogs::script().answers.clear();
            Dialogs::script().shown.clear();
            QPointer<WorkDialog> window = c.open();
            QVERIFY2(window && window->isVisible(), c.name);
            const QStringList before = enabledInputs(window);
            backgroundTestHook() = [] { throw std::bad_alloc(); };
            child<QAbstractButton>(window, c.start)->click();
            backgroundTestHook() = {};
            QVERIFY2(window->working(),
                     qPrintable(QStringLiteral("%1 did not start: %2")
                                    .arg(c.name, Dialogs::script().shown.join(" | "))));
            QVERIFY2(QTest::qWaitFor([&] { return window && !window->working(); }, 20000), c.name);
            QVERIFY2(Dialogs::script().shown.contains(why),
                     qPrintable(QStringLiteral("%1: %2").arg(c.name,
                                                             Dialogs::script().shown.join(" | "))));
            const QStringList after = enabledInputs(window);
            QStringList lost, gained;
            for (const QString& name : before)
                if (!after.contains(name)) lost << name;
            // a stop command is back as it was; a command for what the click
            // made before its work (the optimiser's save of the columns it
            // picked) may be enabled, as after a stopped work
            for (const QString& name : after)
                if (!before.contains(name) && c.usable.contains(name)) gained << name;
            QVERIFY2(lost.isEmpty() && gained.isEmpty(),
                     qPrintable(QStringLiteral("%1: disabled %2; enabled %3")
                                    .arg(c.name, lost.join(", "), gained.join(", "))));
            Dialogs::script().shown.clear();
            Dialogs::script().answers << true; // an unsaved result may go
            window->reject();
            QVERIFY2(!window || !window->isVisible(), c.name);
            // no question about work still running
            QVERIFY2(!Dialogs::script().shown.join(" ").contains(QStringLiteral("en marcha")),
                     c.name);
        }
    }

    // The E.M. window is not modal: the program may be quit while it works.
    // One question covers the work; No keeps the program and the work, Yes
    // stops the work and lets the program go.
    void quittingAsksForTheWorkOfAnOpenWindow() {
        std::filesystem::copy_file(kFixtures / "em_columns.txt", camino() / "em_columns.txt");
        TFrmEM* em = openEM();
        WorkHold hold;
        hold.hold();
        child<QPushButton>(em, "btnConfirmar")->click();
        QVERIFY(em->working());
        Dialogs::script().shown.clear();
        Dialogs::script().answers << false;
        QVERIFY(!w()->close());
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"Hay un cálculo en marcha. ¿Desea pararlo y salir del programa?"});
        QVERIFY(w()->isVisible());
        QVERIFY(em->isVisible() && em->working());
        Dialogs::script().answers << true;
        QVERIFY(w()->close());
        QVERIFY(!em->working());
        hold.release();
        QTest::qWait(50);
        // the run that was stopped writes nothing
        QVERIFY(!std::filesystem::exists(camino() / "salida.txt"));
    }

    // A window's own question about a result not saved is asked when the
    // program quits, and No keeps the program.
    void quittingAsksTheWindowsOwnQuestion() {
        std::filesystem::copy_file(kFixtures / "em_columns.txt", camino() / "em_columns.txt");
        TFrmEM* em = openEM();
        // an output that can no longer be written when the result comes (it
        // passed the check before the calculation): the result stays unsaved
        choose(em, "btnSalida", camino() / "carpeta.txt");
        QSignalSpy finished(em, &TFrmEM::runFinished);
        WorkHold hold;
        hold.hold();
        child<QPushButton>(em, "btnConfirmar")->click();
        QVERIFY(em->working());
        std::filesystem::create_directory(camino() / "carpeta.txt");
        hold.release();
        QVERIFY(finished.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!em->working(), 20000);
        Dialogs::script().shown.clear();
        Dialogs::script().answers << false;
        QVERIFY(!w()->close());
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"No ha grabado el último calculo, ¿ desea salir ?"});
        QVERIFY(w()->isVisible() && em->isVisible());
        Dialogs::script().answers << true;
        QVERIFY(w()->close());
    }

    // Closing a window during its work asks first, by its title bar and by
    // Escape alike: No keeps the window and the work, Yes stops the work.
    void closingOrEscapeDuringTheWorkAsks() {
        develop(4);
        TFrmCristalizador* c = w()->crystalliser();
        c->open();
        child<QLineEdit>(c, "edtNumColumnas")->setText("5");
        WorkHold hold;
        hold.hold();
        child<QPushButton>(c, "btnGenerar")->click();
        QVERIFY(c->working());
        const QString question =
            QStringLiteral("Hay un cálculo en marcha. ¿Desea pararlo y cerrar la ventana?");
        Dialogs::script().shown.clear();
        Dialogs::script().answers << false;
        QTest::keyClick(c, Qt::Key_Escape);
        QCOMPARE(Dialogs::script().shown, QStringList{question});
        QVERIFY(c->isVisible() && c->working());
        Dialogs::script().answers << false;
        QVERIFY(!c->close());
        QCOMPARE(Dialogs::script().shown, (QStringList{question, question}));
        QVERIFY(c->isVisible() && c->working());
        Dialogs::script().answers << true;
        QTest::keyClick(c, Qt::Key_Escape);
        QVERIFY(!c->isVisible());
        QVERIFY(!c->working());
        hold.release();
    }

    // F7 in a tool window stops that window's work, not the main window's.
    void f7InAToolWindowStopsItsWork() {
        std::filesystem::copy_file(kFixtures / "em_columns.txt", camino() / "em_columns.txt");
        TFrmEM* em = openEM();
        WorkHold hold;
        hold.hold();
        child<QPushButton>(em, "btnConfirmar")->click();
        QVERIFY(em->working());
        QTest::keyClick(child<QPushButton>(em, "btnCancelar"), Qt::Key_F7);
        hold.release();
        QTRY_VERIFY_WITH_TIMEOUT(!em->working(), 20000);
        QVERIFY(test::memoLines(em, "Memo").last().endsWith("Cálculo interrumpido."));
        QVERIFY(!std::filesystem::exists(camino() / "salida.txt"));
        // a window without work of its own: F7 there stops the main window's
        auto* idle = new EndlessWork(*w());
        idle->show();
        w()->CancelRequested = false;
        QTest::keyClick(idle, Qt::Key_F7);
        QVERIFY(w()->CancelRequested);
        // the reduction dialog, whose reduction the main window runs once it
        // closes, takes F7 for it too
        w()->CancelRequested = false;
        QTest::keyClick(child<Tdialogo>(w(), "dialogo"), Qt::Key_F7);
        QVERIFY(w()->CancelRequested);
        // and in a tool window at work, only that window's
        w()->CancelRequested = false;
        idle->start();
        QTest::keyClick(idle, Qt::Key_F7);
        QTRY_VERIFY(!idle->working());
        QVERIFY(!w()->CancelRequested);
        em->close();
        idle->close();
    }

    // The mass change's MultiFichero list is the input's folder: choosing an
    // input in another folder fills it again, so no run reads a file of the
    // same name in another folder.
    void massChangeListFollowsTheInputsFolder() {
        const auto a = camino() / "a", b = camino() / "b";
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        writeTextLines(a / "x.txt", {"11111111111111"});
        writeTextLines(a / "y.txt", {"11111111111111"});
        writeTextLines(b / "z.txt", {"22222222222222"});
        auto* m = open<TFrmCambioSignoMasivo>("CambiodeSignoMasivoygeneracinalazar1");
        choose(m, "btnEntrada", a / "x.txt");
        child<QCheckBox>(m, "cbMulti")->click();
        const auto names = [&] {
            QStringList out;
            auto* list = child<QListWidget>(m, "fbFicheros");
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        QCOMPARE(names(), (QStringList{"x.txt", "y.txt"}));
        choose(m, "btnEntrada", b / "z.txt");
        QCOMPARE(names(), QStringList{"z.txt"});
        m->reject();
    }

private:
    // The E.M. window on em_columns.txt, writing salida.txt.
    TFrmEM* openEM() {
        TFrmEM* em = open<TFrmEM>("ClculoEM2");
        choose(em, "btnEntrada", camino() / "em_columns.txt");
        choose(em, "btnSalida", camino() / "salida.txt");
        loadEmPercentages(em);
        return em;
    }

    // "Calcular" waits for both percentage files too.
    static void loadEmPercentages(TFrmEM* em) {
        Dialogs::script().fileNames << fromPath(kFixtures / "public.txt")
                                    << fromPath(kFixtures / "real.txt");
        child<QToolButton>(em, "sbAbrir")->click();
        child<QToolButton>(em, "SpeedButton1")->click();
    }
};

QTEST_MAIN(TestWorkLock)
#include "test_work_lock.moc"
