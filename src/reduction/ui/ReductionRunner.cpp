// The main window's Reducir from the dialog's answer to the result on screen:
// the run off the UI thread, its reports, the messages of each ending and the
// offer of the best "Fuerza Bruta" attempt.
#include "reduction/ui/ReductionRunner.h"

#include <QLabel>
#include <QProgressBar>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "conditions/ConditionRun.h"
#include "reduction/BruteForce.h"
#include "reduction/Guarantee.h"
#include "reduction/OptimalCover.h"
#include "reduction/Progressive.h"
#include "reduction/ReductionRun.h"
#include "reduction/ui/ReductionProgressPanel.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/Tdialogo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// Hands the latest report of a worker to the UI thread: at most one delivery
// waits in the queue, and a report that comes meanwhile replaces the one
// waiting, so a fast search never floods the window.
template <class T> class LatestReport : public std::enable_shared_from_this<LatestReport<T>> {
public:
    // Stores the report under the lock and queues a delivery only when none is already waiting.
    // For example, if reports A, B and C arrive before the UI thread gets to the queue, A queues
    // the one delivery, B and C overwrite the waiting value, and that delivery applies C. `apply`
    // is copied into the queued lambda.
    template <class Apply> void post(QObject* receiver, const T& report, Apply apply) {
        {
            // The mutex guards both m_latest and m_pending, which the worker writes and the
            // receiver's thread reads and clears.
            std::lock_guard lock(m_mutex);
            m_latest = report;
            if (m_pending) return;
            m_pending = true;
        }
        // the delivery keeps this alive: the run may end before it is handled
        QMetaObject::invokeMethod(
            receiver,
            [self = this->shared_from_this(), apply] {
                // T must be default-constructible and copy-assignable for this copy out of the
                // shared slot.
                T latest;
                {
                    std::lock_guard lock(self->m_mutex);
                    latest = self->m_latest;
                    // The pending flag is cleared in the same locked step that takes the value. A
                    // report posted after this point queues a fresh delivery, so a report that
                    // arrives while `apply` runs is still delivered.
                    self->m_pending = false;
                }
                // `apply` runs outside the lock, so a worker posting meanwhile waits only for the
                // copy, not for the UI work.
                apply(latest);
            },
            Qt::QueuedConnection);
    }

private:
    std::mutex m_mutex;
    T m_latest{};
    bool m_pending = false;
};

// What the reduced viewer tells of an optimal reduction: its size, where it
// started and why it ended.
QStringList optimalNotes(const OptimalResult& r) {
    // Builds the viewer's notes: the cover's size, where it started (with a marker for known
    // codes), the lower bound, and one line for how the search ended.
    QStringList notes;
    notes << QStringLiteral("Reducción óptima: %1 columnas; todas las columnas que")
                 .arg(r.columns.size())
          << QStringLiteral("cumplen las condiciones quedan cubiertas.")
          << QStringLiteral("Primera cobertura: %1 columnas%2; mínimo posible: %3.")
                 .arg(r.start)
                 .arg(r.knownStart ? QStringLiteral(" (códigos conocidos)") : QString())
                 .arg(r.lowerBound);
    // Any end other than Wanted, Optimal or Stopped falls to the default and is reported as time
    // running out.
    switch (r.end) {
    case OptimalResult::End::Wanted:
        notes << QStringLiteral("Conseguido el número de columnas deseado.");
        break;
    case OptimalResult::End::Optimal:
        notes << QStringLiteral("No existe una cobertura con menos columnas.");
        break;
    case OptimalResult::End::Stopped:
        notes << QStringLiteral("Búsqueda parada: es la mejor cobertura encontrada.");
        break;
    default:
        notes << QStringLiteral("Tiempo agotado: es la mejor cobertura encontrada.");
        break;
    }
    return notes;
}

} // namespace

// Timer1 fires every five seconds. It is started only for a time-budgeted "Fuerza Bruta" run and
// stopped by leaveRun.
ReductionRunner::ReductionRunner(ReductionLinks links, QObject* parent)
    : QObject(parent), m_links(std::move(links)) {
    setObjectName("reductionRunner");
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &ReductionRunner::Timer1Timer);
}

// Must be called before start(), because Label24 and m_panel are created only here and are used
// without checks by start, run, leaveRun and offerBest.
QWidget* ReductionRunner::buildProgressArea() {
    // Below the forecast, where the window has room to spare: the space of
    // what comes and goes during a run is kept while it is hidden, so
    // nothing moves and the window keeps its size.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The cancel hint is shown while a run or the best attempt's evaluation can be stopped, and is
    // hidden on every ending.
    Label24 = new QLabel(QStringLiteral("F7 - Cancelar"));
    Label24->setObjectName("Label24");
    QSizePolicy keep = Label24->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label24->setSizePolicy(keep);
    Label24->hide();
    column->addWidget(Label24);
    m_panel = new ReductionProgressPanel;
    // The panel's status changes are passed on as the runner's own statusShown signal.
    connect(m_panel, &ReductionProgressPanel::statusShown, this, &ReductionRunner::statusShown);
    column->addWidget(m_panel);
    return holder;
}

// Adds 5 because the interval is 5000 ms, so the counter is in seconds. Three ticks from 0 give
// 15. A worker report sets AttemptCounter from p.counter in showProgress, and the ticks continue
// from that value.
void ReductionRunner::Timer1Timer() {
    AttemptCounter += 5;
    m_panel->tick(AttemptCounter);
}

// Clears the shared stop flag so an earlier F7 does not cancel the new run. The connection is held
// in a shared_ptr so its lambda can disconnect itself. Each open of the dialog therefore leads to
// exactly one run(); without this, handlers would pile up across repeated starts.
void ReductionRunner::start() {
    if (m_links.host.busy() || !m_dialog) return; // never a reduction inside another
    *m_links.host.stop = false;
    Label24->show();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_dialog, &QDialog::finished, this, [this, connection](int) {
        disconnect(*connection);
        // keys, F7 above all, come here again and not to the closed dialog
        m_links.host.window->activateWindow();
        run();
    });
    // The answer is handled in the finished handler above, not after this call.
    m_dialog->open();
}

// The busy check drops a report that was queued before leaveRun cleared the busy state.
void ReductionRunner::showProgress(const BruteForceProgress& p) {
    if (!m_links.host.busy()) return; // a late report of a run already ended
    AttemptCounter = p.counter;
    m_links.host.bar->setValue(m_panel->showProgress(p, m_dialog->radius()));
}

// Stopping the timer and clearing busy come first. Any tick, progress or status already queued is
// then ignored by the busy checks in its handler.
void ReductionRunner::leaveRun() {
    Timer1->stop();
    m_links.host.setBusy(false);
    m_links.host.statusBar->clearMessage();
    Label24->hide();
    m_links.host.bar->hide();
    m_panel->finish();
}

void ReductionRunner::run() {
    const RunHost& host = m_links.host;
    const Tdialogo::Outcome outcome = m_dialog->outcome();
    // The crystalliser is opened instead of running; nothing else happens.
    if (outcome == Tdialogo::OpenCrystalliser) {
        Label24->hide();
        if (m_crystalliser) m_crystalliser->open();
        return;
    }
    // Any outcome other than Run, such as a cancelled dialog, only hides the hint.
    if (outcome != Tdialogo::Run) {
        Label24->hide();
        return;
    }
    // Only the chosen method's settings are read; the other two stay default-constructed and go
    // into the job unused.
    const bool progressive = m_dialog->method() == Tdialogo::DiferenciasProgr;
    const bool optimal = m_dialog->method() == Tdialogo::Optima;
    BruteForceSettings fuerza;
    ProgressiveSettings distances;
    OptimalSettings optima;
    // Reading the settings throws std::invalid_argument for an entry that is not a number. The
    // message is shown and nothing starts.
    try {
        if (progressive) {
            distances = m_dialog->progressiveSettings();
        } else if (optimal) {
            optima = m_dialog->optimalSettings();
        } else {
            fuerza = m_dialog->bruteForceSettings();
        }
    } catch (const std::invalid_argument& e) {
        Label24->hide();
        Dialogs::message(host.window, qs(e.what()));
        return;
    }
    const bool evaluate = m_dialog->hitPercentages();
    const ConditionSettings conditions = m_links.conditions();
    // checkConditions returns non-empty text when it refuses the conditions; that text is the
    // message.
    if (const std::string refused = checkConditions(conditions); !refused.empty()) {
        Label24->hide();
        Dialogs::message(host.window, qs(refused));
        return;
    }
    AttemptCounter = 0;
    if (optimal) {
        m_panel->startWithoutCounters(
            QStringLiteral("Reducción óptima al %1").arg(14 - optima.radius));
        host.bar->setRange(0, 1000);
    } else if (!progressive) {
        // A time budget is entered in minutes and counted in seconds: 3 becomes 180. An attempt
        // budget is used as entered. The panel's bar length uses the raw setting: 3 minutes with
        // one digit gives (10 / 1) * 3 = 30.
        const int budget = fuerza.timeBudget ? fuerza.budget * 60 : fuerza.budget;
        m_dialog->setBudgetText(QString::number(budget));
        host.bar->setRange(0, m_panel->startBruteForce(
                                  budget, fuerza.timeBudget, fuerza.budget,
                                  searchStatus(fuerza.wanted, fuerza.radius, fuerza.percent)));
        if (fuerza.timeBudget) Timer1->start();
    } else {
        m_panel->startWithoutCounters(QStringLiteral(" "));
        // These methods drive the bar from 0 to 1000 through the fraction in the progress callback
        // below.
        host.bar->setRange(0, 1000);
    }
    host.bar->setValue(0);
    host.bar->show();
    m_panel->show();
    // Busy is set only after the controls are ready; every queued callback below checks it before
    // touching the window.
    host.setBusy(true);
    host.statusBar->showMessage(QStringLiteral("Condicionando..."));

    // The worker gets the host's stop flag twice, once read-only and once writable, both pointing
    // to the same flag.
    ColumnStore* store = m_links.store;
    const std::atomic<bool>* stop = host.stop;
    std::atomic<bool>* rearm = host.stop;
    // Called on the worker thread; each call queues its own update, so progress text is not
    // coalesced. The bar is set here only for progressive and optimal runs; a "Fuerza Bruta" bar
    // comes from showProgress.
    auto progress = [this, progressive, optimal](const std::string& text, double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, text, fraction, progressive, optimal] {
                if (!m_links.host.busy()) return;
                m_links.host.statusBar->showMessage(qs(text));
                if (progressive || optimal)
                    m_links.host.bar->setValue(static_cast<int>(fraction * 1000));
            },
            Qt::QueuedConnection);
    };
    // LatestReport calls shared_from_this, so it must be owned by a shared_ptr; make_shared
    // satisfies that.
    auto reports = std::make_shared<LatestReport<BruteForceProgress>>();
    auto report = [this, reports](const BruteForceProgress& p) {
        reports->post(this, p, [this](const BruteForceProgress& latest) { showProgress(latest); });
    };
    // CRLF pairs in the worker's status text become single newlines for the label.
    auto status = [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                if (m_links.host.busy())
                    m_panel->setStatus(qs(text).replace(QStringLiteral("\r\n"), "\n"));
            },
            Qt::QueuedConnection);
    };
    // One clock-based seed serves both the optimal settings and the job.
    const std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    optima.seed = seed;
    auto coverReports = std::make_shared<LatestReport<OptimalProgress>>();
    // The radius is copied so the report lambda does not depend on the local `optima`.
    const int optimalRadius = optima.radius;
    auto coverReport = [this, coverReports, optimalRadius](const OptimalProgress& p) {
        coverReports->post(this, p, [this, optimalRadius](const OptimalProgress& latest) {
            if (!m_links.host.busy()) return;
            m_panel->setStatus(QStringLiteral("Reducción óptima al %1\n").arg(14 - optimalRadius) +
                               qs(optimalProgressText(latest)));
        });
    };
    ReductionJob job;
    job.method = progressive ? ReductionMethod::Progressive
                 : optimal   ? ReductionMethod::Optimal
                             : ReductionMethod::BruteForce;
    job.conditions = conditions;
    job.fuerza = fuerza;
    job.distances = distances;
    job.optima = optima;
    job.evaluate = evaluate;
    job.seed = seed;
    ReductionHooks hooks{progress, status, report, coverReport};
    // The worker runs runReductionJob on the moved job. The second handler receives its result;
    // the third handler only leaves the run and emits finished.
    runHosted(
        host,
        [job = std::move(job), store, stop, rearm, hooks = std::move(hooks)] {
            return runReductionJob(job, *store, stop, rearm, hooks);
        },
        [this, progressive, optimal, distances, evaluate](const ReductionRunResult& r) {
            QWidget* window = m_links.host.window;
            // Leaving the run first restores the window before any message, so every early return
            // below leaves it idle.
            leaveRun();
            if (!r.failure.empty()) {
                Dialogs::message(window, qs(r.failure));
                emit finished();
                return;
            }
            // The survivors' count is reported even when none survived.
            m_links.conditioned(r.conditioned);
            if (r.empty) {
                Dialogs::message(
                    window,
                    QStringLiteral(
                        "Ninguna columna cumple las condiciones: no hay columnas que reducir."));
                emit finished();
                return;
            }
            // A progressive reduction marks every column it keeps; the one it
            // lists unmarked is a nodriza that did not survive and that the
            // player chose not to include ("No incluirla si no pertenece a la
            // comb."), so it is shown but not saved.
            m_links.setOutsideSaved(!progressive);
            QStringList notes;
            // A cancelled progressive run only shows a message, and no reduced viewer is shown.
            if (progressive && r.distances.cancelled) {
                Dialogs::message(window, QStringLiteral("Reducción cancelada."));
                emit finished();
                return;
            }
            if (optimal) {
                // An optimal run with no columns was stopped before its first cover; otherwise
                // r.optimal is dereferenced for the notes.
                if (r.chosen.empty()) { // F7 before the first cover
                    Dialogs::message(window, QStringLiteral("Reducción cancelada."));
                    emit finished();
                    return;
                }
                notes << optimalNotes(*r.optimal);
            } else if (progressive) {
                // The progressive result sets the wanted count to the number of columns kept, with
                // percent 0.
                m_dialog->setWantedAndPercent(static_cast<int>(r.chosen.size()), 0);
                if (!r.distances.message.empty()) Dialogs::message(window, qs(r.distances.message));
                // Takes the first value of each band; indices 0 to 2 are read, so the settings
                // need at least three bands.
                const auto band = [&](int i) {
                    return QString::number(distances.bands[static_cast<std::size_t>(i)].first);
                };
                notes << QStringLiteral("%1 columnas a Distancia %2")
                             .arg(distances.stage1)
                             .arg(band(0))
                      << QStringLiteral("%1 columnas a Distancia %2")
                             .arg(distances.stage2)
                             .arg(band(1))
                      << QStringLiteral("Resto de columnas a Distancia %1").arg(band(2))
                      << QStringLiteral("Ordenación: ") +
                             QString::fromUtf8(orderCaption(distances.order));
                m_links.setStageQuotas(distances.stage1, distances.stage2);
            } else {
                m_dialog->setWantedAndPercent(r.fuerza->wanted, r.fuerza->percent);
                m_panel->showEnd(r.fuerza->best, r.fuerza->lastChosen);
                // No message of success here. offerBest emits finished on each of its own paths,
                // so this path returns without emitting.
                if (!r.fuerza->reached() || r.fuerza->cancelled) {
                    Dialogs::message(
                        window, QStringLiteral(
                                    "Mejor reducción encontrada: %1 columnas.Vuelva a repetir la "
                                    "operación. Cambien el número de columnas reductoras, el "
                                    "porciento mínimo que quiere asegurar o aumente el tiempo de "
                                    "búsqueda.")
                                    .arg(r.fuerza->best));
                    offerBest(r.fuerza, evaluate);
                    return;
                }
                notes << QStringLiteral("ENHORABUENA ha conseguido el número de columnas")
                      << QStringLiteral("deseadas. Recuerde que el proceso de reducción es")
                      << QStringLiteral("aleatorio, si vuelve a reperirlo puede que obtenga co-")
                      << QStringLiteral("lumnas y porcentajes distintos.");
            }
            // the file follows the ordering's order until it is first saved
            m_links.setOrdered(progressive && r.distances.sorted && !optimal);
            // With a listing, the ordered view comes first and the reduced viewer opens when it
            // closes. That lambda captures copies because r does not outlive this handler.
            if (progressive && !r.distances.listing.empty()) {
                m_links.showOrdered(r.distances.listing,
                                    [this, chosen = r.chosen, evaluation = r.evaluation, notes] {
                                        m_links.showReduced(chosen, evaluation, notes);
                                    });
            } else {
                m_links.showReduced(r.chosen, r.evaluation, notes);
            }
            emit finished();
        },
        [this] {
            leaveRun();
            emit finished();
        });
}

// Emits finished exactly once on each path: refusal, no evaluation, evaluation done, or the third
// runHosted handler.
void ReductionRunner::offerBest(std::shared_ptr<const BruteForceOutcome> outcome, bool evaluate) {
    const RunHost& host = m_links.host;
    if (outcome->bestChosen.empty() ||
        !Dialogs::question(host.window,
                           QStringLiteral("¿Quiere ver la mejor reducción encontrada (%1 "
                                          "columnas) en la ventana de columnas reducidas?")
                               .arg(outcome->best))) {
        emit finished();
        return;
    }
    // the best attempt's marks replace the last attempt's, so the viewer, its
    // percentages and its save all show the same columns
    ColumnStore& store = *m_links.store;
    // The marks are replaced before any viewer or evaluation reads the store.
    markAttempt(store, outcome->bestStatus);
    const QStringList notes = {
        QStringLiteral("No se ha llegado al número de columnas deseado."),
        QStringLiteral("Estas son las %1 columnas de la mejor reducción").arg(outcome->best),
        QStringLiteral("encontrada; los porcentajes son los que asegura.")};
    m_links.setOrdered(false);
    if (!evaluate) {
        m_links.showReduced(outcome->bestChosen, nullptr, notes);
        emit finished();
        return;
    }
    *host.stop = false;
    host.setBusy(true);
    Label24->show();
    std::vector<std::string> survivors;
    // Survivors are rows 1 to SurvivorCount of ReductionList, each read from index 1 for kMatches
    // characters. A count of 3 takes rows 1, 2 and 3.
    for (std::int32_t i = 1; i <= store.SurvivorCount; ++i)
        survivors.emplace_back(&store.ReductionList[i][1], kMatches);
    const std::atomic<bool>* stop = host.stop;
    auto progress = [this](const std::string& text, double) {
        QMetaObject::invokeMethod(
            this, [this, text] { m_links.host.statusBar->showMessage(qs(text)); },
            Qt::QueuedConnection);
    };
    // Undoes only what this evaluation set: busy, the hint and the status message. The timer and
    // panel were already handled by leaveRun.
    const auto leave = [this] {
        m_links.host.setBusy(false);
        Label24->hide();
        m_links.host.statusBar->clearMessage();
    };
    runHosted(
        host,
        [survivors = std::move(survivors), outcome, stop, progress] {
            RunControl control(progress, stop);
            auto e = std::make_shared<PrizeEvaluation>(
                evaluatePrizes(survivors, outcome->bestChosen, control));
            // A cancelled evaluation becomes null, so the viewer still opens, but without figures.
            if (e->cancelled) e.reset(); // F7 during the figures: shown without them
            return e;
        },
        [this, leave, outcome, notes](std::shared_ptr<PrizeEvaluation> evaluation) {
            leave();
            m_links.showReduced(outcome->bestChosen, evaluation, notes);
            emit finished();
        },
        [this, leave] {
            leave();
            emit finished();
        });
}

} // namespace trivenca::ui
