// Work off the UI thread that throws: the player reads why in Spanish, the
// window's failure step runs instead of its result step, and the program goes
// on (an exception out of a slot would end it).
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "common/TextFile.h"
#include "ui/Background.h"
#include "ui/Dialogs.h"
#include "ui/HostedRun.h"
#include "ui/WorkDialog.h"

using namespace trivenca;
using namespace trivenca::ui;

namespace {

// A tool window whose work throws. Its stop command reads "Parar" while the
// work runs and "Cancelar" (close) when idle; it notes its reset steps.
class FailingWindow : public WorkDialog {
public:
    explicit FailingWindow(QWidget& parent) : WorkDialog(parent, "FailingWindow", "Prueba") {
        input = new QLineEdit(this);
        stop = new QPushButton(QStringLiteral("Cancelar"), this);
        keepDuringWork({stop});
    }
    void start() {
        beginWork();
        stop->setText(QStringLiteral("Parar"));
        m_work = QFuture<void>(runWork(
            []() -> int { throw std::runtime_error("La línea 2 del fichero a.txt no es válida."); },
            [this](int) { ++results; },
            [this] { steps << (working() ? "job, still at work" : "job"); }));
    }
    void workFailed() override {
        steps << "window";
        stop->setText(QStringLiteral("Cancelar"));
    }

    QLineEdit* input = nullptr;
    QPushButton* stop = nullptr;
    int results = 0;
    QStringList steps;
};

} // namespace

class TestBackground : public QObject {
    Q_OBJECT

private slots:
    void init() { Dialogs::script().reset(); }
    void cleanup() { Dialogs::script() = {}; }

    void failureBecomesAMessage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("No se ha podido terminar el cálculo: ");
        QTest::newRow("memory") << 0 << head + QStringLiteral("no hay memoria suficiente.");
        QTest::newRow("too long") << 1 << head + QStringLiteral("no hay memoria suficiente.");
        QTest::newRow("own error")
            << 2 << QStringLiteral("La línea 3 del fichero a.txt no es válida.");
        QTest::newRow("system") << 3
                                << head + QString::fromStdString(systemErrorText(ENOSPC)) + ".";
        QTest::newRow("unknown") << 4 << head + QStringLiteral("error inesperado.");
    }

    void failureBecomesAMessage() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QWidget owner;
        int done = 0, failed = 0;
        auto future = runInBackground(
            &owner,
            [kind]() -> int {
                switch (kind) {
                case 0:
                    throw std::bad_alloc();
                case 1:
                    throw std::length_error("vector::_M_default_append");
                case 2:
                    throw FileError("La línea 3 del fichero a.txt no es válida.");
                case 3:
                    throw std::filesystem::filesystem_error(
                        "cannot create directories",
                        std::make_error_code(std::errc::no_space_on_device));
                default:
                    throw 42;
                }
            },
            [&](int) { ++done; }, [&] { ++failed; });
        QTRY_COMPARE(failed, 1);
        QCOMPARE(done, 0);
        QCOMPARE(Dialogs::script().shown, QStringList{message});
        // a window that goes waits for its work, from its destructor too:
        // the failure, told already, is not thrown again there
        future.waitForFinished();
        QFuture<void>(future).waitForFinished();
    }

    // Without a failure step the message is still given and nothing ends.
    void failureWithoutAStepOnlyTells() {
        QWidget owner;
        int done = 0;
        runInBackground(
            &owner, []() -> int { throw std::bad_alloc(); }, [&](int) { ++done; });
        QTRY_COMPARE(Dialogs::script().shown.size(), 1);
        QCOMPARE(done, 0);
    }

    // The base of the tool windows turns a failed work back into an idle
    // window whatever the work was: the inputs unlocked first, then the job's
    // own step, then the window's (its stop command back to closing).
    void aWindowsFailedWorkLeavesItIdle() {
        QWidget parent;
        FailingWindow window(parent);
        window.start();
        QVERIFY(window.working());
        QVERIFY(!window.input->isEnabled());
        QCOMPARE(window.stop->text(), QStringLiteral("Parar"));
        QTRY_VERIFY(!window.working());
        QVERIFY(window.input->isEnabled());
        QCOMPARE(window.stop->text(), QStringLiteral("Cancelar"));
        QCOMPARE(window.steps, (QStringList{"job", "window"}));
        QCOMPARE(window.results, 0);
        QCOMPARE(Dialogs::script().shown,
                 QStringList{"La línea 2 del fichero a.txt no es válida."});
    }

    // The tests' hook makes any work fail at its start, and only the work
    // started while it is set.
    void theTestHookFailsTheWorkStartedWhileSet() {
        QWidget owner;
        int got = 0, failed = 0;
        backgroundTestHook() = [] { throw std::bad_alloc(); };
        runInBackground(
            &owner, [] { return 7; }, [&](int v) { got = v; }, [&] { ++failed; });
        backgroundTestHook() = {};
        QTRY_COMPARE(failed, 1);
        QCOMPARE(got, 0);
        runInBackground(
            &owner, [] { return 7; }, [&](int v) { got = v; }, [&] { ++failed; });
        QTRY_COMPARE(got, 7);
        QCOMPARE(failed, 1);
    }

    // A run the main window hosts: the window keeps the running work, and
    // once it is closing neither the result nor the failure step comes (the
    // window has left its running state itself).
    void hostedRunEndsOnlyWhileTheWindowStays_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("failed");
        QTest::newRow("result") << false << false << 1 << 0;
        QTest::newRow("failure") << true << false << 0 << 1;
        QTest::newRow("result while closing") << false << true << 0 << 0;
        QTest::newRow("failure while closing") << true << true << 0 << 0;
    }

    void hostedRunEndsOnlyWhileTheWindowStays() {
        QFETCH(bool, throws);
        QFETCH(bool, closing);
        QFETCH(int, done);
        QFETCH(int, failed);
        QWidget window;
        RunHost host;
        host.window = &window;
        host.closing = [closing] { return closing; };
        QFuture<void> kept;
        host.started = [&kept](const QFuture<void>& work) { kept = work; };
        int doneSteps = 0, failedSteps = 0;
        runHosted(
            host,
            [throws]() -> int {
                if (throws) throw std::bad_alloc();
                return 7;
            },
            [&](int v) { doneSteps += v == 7; }, [&] { ++failedSteps; });
        QVERIFY(kept.isValid());
        waitForEnd(kept); // what the work threw is not thrown again here
        QTRY_COMPARE(doneSteps + failedSteps + int(closing), 1);
        QTest::qWait(50); // nothing else comes later
        QCOMPARE(doneSteps, done);
        QCOMPARE(failedSteps, failed);
    }

    void resultStillArrives() {
        QWidget owner;
        int got = 0;
        runInBackground(
            &owner, [] { return 7; }, [&](int v) { got = v; }, [] {});
        QTRY_COMPARE(got, 7);
        QVERIFY(Dialogs::script().shown.isEmpty());
    }
};

QTEST_MAIN(TestBackground)
#include "test_background.moc"
