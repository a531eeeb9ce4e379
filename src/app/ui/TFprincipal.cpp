// The main window: the forecast and its development, the combination file,
// the counters, the tool windows opened from its menus, and the wiring of the
// runs it hosts on the column store (how it is put together is in
// TFprincipalBuild.cpp).
#include "app/ui/TFprincipal.h"

#include "app/StartUp.h"
#include "common/ProgramFolder.h"

#include "app/ColumnViewer.h"
#include "app/ui/ColumnFileLoad.h"
#include "app/ui/TFVisualizar.h"
#include "app/ui/TFrmVerOrdenadas.h"
#include "app/ui/TFvisualizar2.h"
#include "conditions/ui/TFAnalisis.h"
#include "conditions/ui/TFrmGeneradorCond.h"
#include "operations/ui/FrmRotacion.h"
#include "operations/ui/TFrmAlgebra.h"
#include "operations/ui/TFrmCambioSignoMasivo.h"
#include "operations/ui/TFrmInvertirFichero.h"
#include "operations/ui/TFrmPorcentajes.h"
#include "operations/ui/TFrmSubir.h"
#include "operations/ui/TFrmTransformar.h"
#include "pleno/ui/TFrmGestionPleno.h"
#include "printing/ui/TFrmGenerarFicherosQR.h"
#include "printing/ui/TFrmOpcionesImpr.h"
#include "reduction/Guarantee.h"
#include "reduction/ui/ReductionRunner.h"
#include "reduction/ui/TFrmCristalizador.h"
#include "reduction/ui/TFrmGarantia.h"
#include "reduction/ui/TFrmMejorador.h"
#include "reduction/ui/TFrmReductorMantDist.h"
#include "reduction/ui/Tdialogo.h"
#include "scrutiny/ui/CompanionPrograms.h"
#include "scrutiny/ui/TFrmInsModEstadistica.h"
#include "simulation/ui/TFrmEM.h"
#include "simulation/ui/TFrmSimulador.h"
#include "simulation/ui/TFrmSimulador2.h"
#include "ui/ColumnMemo.h"
#include "ui/WorkDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/CombinationFile.h"
#include "app/Development.h"
#include "app/ui/CounterPanelView.h"
#include "common/TextFile.h"
#include "conditions/ui/ConditionRunner.h"
#include "conditions/ui/ConditionTabs.h"
#include "fixture/Fixture.h"
#include "fixture/ui/FixtureDownloader.h"
#include "printing/ui/TFrmCongImpresora.h"
#include "ui/Dialogs.h"
#include "ui/HostedRun.h"
#include "ui/OutputCheck.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

// The settings warning's second line: what to fill in the window it names.
const QString kSettingsWindowHint =
    QStringLiteral("\nEn esa ventana indique la recaudación, el importe de la apuesta y los "
                   "porcentajes de premio, y pulse Guardar.");

// What a first start tells the player to do next, menus named as the
// settings warning names them.
const QString kFirstStartHint =
    QStringLiteral("Para empezar, abra un ejemplo con el menú Combinación\\Abrir, o marque "
                   "su pronóstico y desarróllelo con Calcular\\Desarrollar a simples.");

} // namespace

void TFprincipal::openToolWindow(QDialog* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// The widgets are built before FormCreate because it writes the saved matchday and season into
// cbJornada and cbAno. The application-wide event filter then routes every key press in every
// window through eventFilter, which is what makes F7 and the season list's key rule work
// everywhere.
TFprincipal::TFprincipal(const std::filesystem::path& camino, QWidget* parent)
    : QMainWindow(parent), m_camino(camino), m_counter(std::make_unique<CounterPanelView>()) {
    setObjectName("Fprincipal");
    m_partTitle = QString::fromUtf8(kProgramTitle);
    setWindowTitle(m_partTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildMenus();
    buildToolBar();
    buildCentralArea();
    statusBar()->setObjectName("StatusBar1");

    qApp->installEventFilter(this);
    updateCommands();
    FormCreate();
    // With SetFixedSize the window's size follows the layout's size hint. fitToScreen then caps
    // the lower pages when that hint is taller than the screen.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fitToScreen();

    // What the window holds now is what the player has not changed yet.
    m_savedCombination = currentCombination();
    // Changes are found by comparing the whole combination with the saved one,
    // a few times a second, rather than by following every control.
    m_titleTimer = new QTimer(this);
    // Each tick runs refreshTitle, which builds the whole combination (collecting the condition
    // tabs) and compares it with the saved one. At 400 ms that is about two and a half comparisons
    // a second.
    m_titleTimer->setInterval(400);
    connect(m_titleTimer, &QTimer::timeout, this, &TFprincipal::refreshTitle);
    m_titleTimer->start();
}

// A hosted run may still be working on the column store. It is told to stop and is waited for, so
// it never outlives the window that owns the store.
TFprincipal::~TFprincipal() {
    qApp->removeEventFilter(this);
    CancelRequested = true;
    waitForEnd(m_work);
}

// Start-up work, once, while the window is being created.
void TFprincipal::FormCreate() {
    // Only a lone instance writes the memory limit. When that step asks to skip the rest, neither
    // jornada.txt nor the fixture fetch is touched. Its message waits in m_startupMessages until
    // FormShow.
    m_instanceLock = std::make_unique<InstanceLock>(m_camino);
    if (m_instanceLock->alone()) {
        const MemoryLimitResult r = writeMemoryLimit(m_camino, availableMemoryKb());
        if (!r.message.empty()) m_startupMessages << qs(r.message);
        if (r.skipRest) return;
    }
    const Date now = today();
    const QString currentSeason = qs(seasonOf(now.year, now.month));
    std::error_code ec;
    // Only a missing path counts as a first start. Any other state, including a failing one, goes
    // on to readJornada, whose FileError is reported at start-up.
    if (std::filesystem::symlink_status(m_camino / "jornada.txt", ec).type() ==
        std::filesystem::file_type::not_found) {
        // A first start is no error: the player is told what to do instead
        // (FormShow), the season is the current one and closing writes the
        // file.
        m_firstStart = true;
        // findText gives -1 when the current season is not in the list, which leaves the combo
        // with no selection.
        cbAno->setCurrentIndex(cbAno->findText(currentSeason));
        return;
    }
    try {
        const Jornada j = readJornada(m_camino);
        // While the blocker lives, setting the saved matchday does not reach cbJornadaChange.
        // Without it, a two-character matchday would start a fetch here, and then a second one
        // would start at the end of FormCreate.
        const QSignalBlocker blockDay(cbJornada);
        cbJornada->setCurrentText(qs(j.matchday));
        cbAno->setCurrentIndex(cbAno->findText(qs(j.season)));
        // a file without a season (or one no longer listed) shows the current one
        if (cbAno->currentIndex() < 0) cbAno->setCurrentIndex(cbAno->findText(currentSeason));
    } catch (const FileError& e) {
        m_startupMessages << qs(e.what());
        return;
    }
    // This is reached only after jornada.txt was read without error. A first start or a failed
    // read starts no fetch.
    m_fixture->start(false);
}

// Worked example: available height 1000 and frame 30 give room = 1000 − max(30, 40) = 960. Say the
// pages hint is 500, the current cap 300 and the layout hint 900. Then natural = 900 − 300 + 500 =
// 1100 and excess = 140, so the cap becomes max(minimum hint, 360).
void TFprincipal::fitToScreen() {
    // The window keeps a fixed size, the one its contents ask for; on a
    // screen too short for that, the lower condition pages give up height
    // (they scroll) so the whole window, title bar included, stays on it.
    const QScreen* s = screen();
    if (!s) return;
    // room for the window manager's frame: what it gave, or at least a
    // usual title bar while it is not known yet
    const int frame = frameGeometry().height() - geometry().height();
    const int room = s->availableGeometry().height() - std::max(frame, 40);
    // the height the window would ask for with the pages uncapped
    const int pages = PageControl2->sizeHint().height();
    // The layout hint already counts the pages at their current cap. Taking off min(pages, cap)
    // and adding the full pages hint recovers the height the window would have uncapped.
    const int natural =
        layout()->sizeHint().height() - std::min(pages, PageControl2->maximumHeight()) + pages;
    const int excess = natural - room;
    const int cap = excess > 0 ? std::max(PageControl2->minimumSizeHint().height(), pages - excess)
                               : QWIDGETSIZE_MAX;
    // unchanged caps set nothing, so the layout requests this causes settle
    if (cap != PageControl2->maximumHeight()) PageControl2->setMaximumHeight(cap);
}

// The fit runs before every showing. Only the first showing queues FormShow, and m_shown also
// tells showMessages to stop queuing and show messages at once.
void TFprincipal::showEvent(QShowEvent* event) {
    fitToScreen();
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Messages wait until the window is on screen.
        QTimer::singleShot(0, this, &TFprincipal::FormShow);
    }
}

void TFprincipal::FormShow() {
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    // The queue is emptied before the loop. A message that arrives while one of these boxes is
    // open is shown directly by showMessages, not added to the list being walked.
    const QStringList pending = std::exchange(m_startupMessages, {});
    for (const QString& m : pending)
        Dialogs::message(this, m);
    // Incomplete settings give one message, with the first-start hint appended, and end here. The
    // money check and the separate first-start message are then skipped.
    if (m_settings.incomplete()) {
        Dialogs::message(
            this, QStringLiteral("MUY IMPORTANTE!!!!. Repase los parámetros del programa. "
                                 "Menú Configurar\\Programa") +
                      kSettingsWindowHint + (m_firstStart ? "\n" + kFirstStartHint : QString()));
        return;
    }
    // Only the first money problem found is reported, together with the hint for the field it
    // names.
    if (const auto problem = firstMoneyProblem(m_settings)) {
        // A hand-edited config.txt may hold what the settings window refuses.
        Dialogs::message(this,
                         "config.txt: " + qs(problem->message) +
                             qs(moneySettingsHint(moneyFieldText(m_settings, problem->field))));
    }
    if (m_firstStart) Dialogs::message(this, kFirstStartHint);
}

// Each activation, not just the first, re-fits the window and runs FormActivate.
bool TFprincipal::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // by now the window manager's frame is known: the height may have
        // to give way to it
        fitToScreen();
        FormActivate();
    }
    // contents that grow (a longer counter text, a page shown) must not push
    // the window off a short screen
    if (event->type() == QEvent::LayoutRequest && PageControl2) fitToScreen();
    return QMainWindow::event(event);
}

// The window position is shown in two labels. The column font name is re-read from the program
// folder on each activation, so a change written there since the last activation is picked up.
void TFprincipal::FormActivate() {
    PCB->setFocus();
    Label42->setText(QString::number(x()));
    Label43->setText(QString::number(y()));
    ColumnFontName = qs(readColumnFontName(m_camino));
}

// The filter sees events of every object in the application. F7 acts only when the watched object
// is a widget, and it is not consumed, so the key press still reaches its target.
bool TFprincipal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F7 && widget) stopKey(widget);
        // The season is only chosen from the list: typed characters are
        // dropped, while arrows, F4 and the other keys that open or walk the
        // list still work.
        const QString text = key->text();
        // Arrows, F4 and similar keys carry empty or non-printable text, so only typed characters
        // are swallowed, and only on cbAno.
        if (watched == cbAno && !text.isEmpty() && text[0].isPrint()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// F7 in a tool window stops that window's work (or the work of the tool
// window it belongs to); anywhere else, in any Trivenca window, the main
// window's.
void TFprincipal::stopKey(QWidget* pressedIn) {
    // The walk goes from the pressed widget's window up through each parent's window. The first
    // WorkDialog that is working is stopped. An idle one is passed over, and if no working one is
    // found, the main window's flag is raised.
    for (QWidget* w = pressedIn->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        auto* tool = qobject_cast<WorkDialog*>(w);
        if (tool && tool->working()) {
            tool->stopWork();
            return;
        }
    }
    // The flag is set even when nothing is running. developThen clears it before each development,
    // so a stale press does not cancel the next run.
    CancelRequested = true;
}

// After one accepted pass, m_closing makes any later close skip every question and only write the
// matchday file.
void TFprincipal::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        if (!settleUnsavedChanges()) {
            event->ignore();
            return;
        }
        // The tool windows go with the program: one question for all the
        // work that runs (left running, it would outlive the window and keep
        // the process alive with nothing on screen), then each idle window's
        // own question about a result not saved; nothing stops until every
        // answer lets the program go.
        QList<QPointer<WorkDialog>> tools;
        bool toolWork = false;
        for (WorkDialog* w : WorkDialog::all()) {
            tools << w;
            toolWork = toolWork || w->working();
        }
        // One question covers all running work, the main window's and the tools'. It is asked only
        // when something runs, and a refusal keeps everything open.
        if ((m_busy || toolWork) && !askToStopWork(this, true)) {
            event->ignore();
            return;
        }
        // Only visible, idle tool windows are asked about results not saved. Any refusal cancels
        // the close before anything has been stopped.
        for (const QPointer<WorkDialog>& w : tools) {
            if (w && w->isVisible() && !w->working() && !w->mayLeave()) {
                event->ignore();
                return;
            }
        }
        // Only once every answer allows the close is each tool's work stopped and awaited, then
        // the main window's own run cancelled and awaited.
        for (const QPointer<WorkDialog>& w : tools)
            if (w) w->stopWorkAndWait();
        if (m_busy) {
            CancelRequested = true;
            waitForEnd(m_work);
        }
        // m_closing turns refreshTitle into a no-op. setBusy(false) restores the override cursor
        // that a running task had pushed.
        m_closing = true;
        m_titleTimer->stop();
        setBusy(false);
    }
    // The matchday and season are written on every accepted close, which is how a first start
    // creates jornada.txt. A failed write is shown, but the close still goes ahead.
    try {
        writeJornada(m_camino, {ss(cbJornada->currentText()), ss(cbAno->currentText())});
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
    event->accept();
}

// Application override cursors stack. Returning early on an unchanged state keeps each push
// matched by exactly one restore.
void TFprincipal::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    for (QCheckBox* b : m_boxes)
        b->setEnabled(!busy);
    PageControl1->setEnabled(!busy);
    PageControl2->setEnabled(!busy);
    sbTodoNada->setEnabled(!busy);
    sbDesmarcar->setEnabled(!busy);
    // busyChanged lets other windows follow the main window's busy state. updateCommands
    // re-evaluates this window's commands.
    updateCommands();
    emit busyChanged(busy);
}

// Before the first showing, messages are queued for FormShow, so they appear over a window that is
// already on screen.
void TFprincipal::showMessages(const QStringList& messages) {
    for (const QString& m : messages) {
        if (m_shown) {
            Dialogs::message(this, m);
        } else {
            m_startupMessages << m;
        }
    }
}

void TFprincipal::Salir1Click() {
    close();
}

// Unlike Button1Click, this menu command rebuilds the match memo from the name edits first. After
// the run, the follow-up marks the columns ready and shortens the title.
void TFprincipal::Desarrollarasimples1Click() {
    if (m_busy) return;
    m_counter->state.scheme = CounterPanel::Scheme::Developed;
    m_counter->render();
    rebuildFixtureMemoFromEdits();
    developThen([this] {
        m_columnsReady = m_store.DevelopedCount > 0;
        updateCommands();
        // The title part is cut to its first 14 characters, removing what a column file load
        // appended after it.
        m_partTitle = m_partTitle.left(14);
        refreshTitle();
    });
}

// Develops with no follow-up. m_columnsReady stays false, as developThen set it, and the title is
// left alone.
void TFprincipal::Button1Click() {
    if (m_busy) return;
    developThen({});
}

// The boxes are read three per match. For example, box 7 is match 7/3 = 2 and sign 7%3 = 1, the
// second sign of the third match.
void TFprincipal::developThen(std::function<void()> then) {
    BaseForecast forecast;
    for (int i = 0; i < 3 * kMatches; ++i)
        forecast.boxes[i / 3][i % 3] = m_boxes[i]->isChecked();
    const ForecastCounts counts = countForecast(forecast);
    bool anySign = false;
    for (const auto& match : forecast.boxes)
        for (bool box : match)
            anySign = anySign || box;
    Edobles->setText(QString::number(counts.doubles));
    Etriples->setText(QString::number(counts.triples));

    // the new columns replace the old ones: the count of a condition run of
    // the old ones would describe columns no longer in memory
    m_counter->state = developedPanel(counts);
    m_counter->render();

    // Progress is scaled to 0..1000. A fraction of 0.37 shows as 370.
    PB->setRange(0, 1000);
    PB->setValue(0);
    PB->show();
    // Clearing the flag first keeps an earlier F7 press from cancelling this development at once.
    CancelRequested = false;
    m_columnsReady = false;
    // The columns about to be developed no longer come from a loaded file. The file is therefore
    // dropped from columnSources and stops being guarded against overwriting.
    m_loadedColumnFile.clear();
    // the analysis needs a condition run of the new columns
    if (m_viewer) m_viewer->setAnalysisEnabled(false);
    setBusy(true);
    statusBar()->showMessage(QStringLiteral("Desarrollando %1 columnas...").arg(counts.columns));

    // The progress callback may run away from the window's thread. The queued call sets the bar in
    // the window's own thread.
    auto progress = [this](const std::string&, double fraction) {
        QMetaObject::invokeMethod(
            this, [this, fraction] { PB->setValue(static_cast<int>(fraction * 1000)); },
            Qt::QueuedConnection);
    };
    // The work lambda captures only the store and the stop flag, not the window, so it touches
    // nothing else of the window.
    ColumnStore* store = &m_store;
    const std::atomic<bool>* stop = &CancelRequested;
    const auto leave = [this] {
        PB->hide();
        setBusy(false);
        statusBar()->clearMessage();
    };
    // runHosted takes the work, a handler for its outcome and a handler for a failed run. Both
    // handlers hide the bar, clear the busy state and emit developmentFinished.
    runHosted(
        runHost(),
        [forecast, store, stop, progress] {
            RunControl control(progress, stop);
            return develop(forecast, *store, control);
        },
        [this, leave, counts, anySign, then](DevelopOutcome outcome) {
            leave();
            if (outcome == DevelopOutcome::OutOfMemory) {
                Dialogs::message(this,
                                 QStringLiteral("No hay memoria suficiente para desarrollar %1 "
                                                "columnas. La lista de columnas queda vacía.")
                                     .arg(counts.columns));
            } else if (outcome == DevelopOutcome::Cancelled) {
                Dialogs::message(
                    this,
                    QStringLiteral("Desarrollo cancelado. La lista de columnas queda vacía."));
            } else {
                statusBar()->showMessage(
                    QStringLiteral("%1 columnas desarrolladas").arg(m_store.DevelopedCount));
                // An empty match is developed as "1", so the result is a
                // single column; the player may not have meant it.
                if (!anySign)
                    Dialogs::message(this, QStringLiteral("No se ha marcado ningún signo: se ha "
                                                          "desarrollado una sola columna con el "
                                                          "signo 1 en los 14 partidos."));
            }
            // The follow-up runs on every outcome, so after a cancelled or failed development the
            // menu command still recomputes m_columnsReady from the store's count.
            if (then) then();
            // The viewer opens only after a finished development, and with its analysis button
            // disabled.
            if (outcome == DevelopOutcome::Done) showDevelopedViewer(false);
            emit developmentFinished();
        },
        // the reason is shown; columns half developed are no list to work on
        [this, leave, then] {
            // On failure the store is emptied before the window leaves the busy state.
            m_store.clear();
            leave();
            if (then) then();
            emit developmentFinished();
        });
}

// The two buttons swap visibility, so only one of "mark all" and "unmark" is offered at a time.
void TFprincipal::sbTodoNadaClick() {
    for (QCheckBox* b : m_boxes)
        b->setChecked(true);
    sbTodoNada->hide();
    sbDesmarcar->show();
}

void TFprincipal::sbDesmarcarClick() {
    for (QCheckBox* b : m_boxes)
        b->setChecked(false);
    sbTodoNada->show();
    sbDesmarcar->hide();
}

// The memo is rebuilt from the kMatches name edits, so it always matches what the player typed
// there.
void TFprincipal::rebuildFixtureMemoFromEdits() {
    MatchNames names;
    for (int m = 0; m < kMatches; ++m)
        names[m] = ss(m_matchEdits[m]->text());
    QStringList lines;
    for (const auto& l : fixtureMemoFromNames(names))
        lines << qs(l);
    MPartidos->setPlainText(lines.join('\n'));
}

void TFprincipal::Boleto1Click() {
    if (m_settingsWindow) m_settingsWindow->exec();
}

void TFprincipal::DatosContacto1Click() {
    Dialogs::message(this, QStringLiteral("Trivenca 6.4.6\n\n"
                                          "Correo electrónico: soporte@trivenca.es\n"
                                          "Web: https://www.trivenca.es"));
}

// Only a two-character matchday starts a fetch. While the player types "07", the "0" alone fetches
// nothing; the second digit does.
void TFprincipal::cbJornadaChange(const QString& text) {
    if (text.size() == 2) m_fixture->start(true);
}

void TFprincipal::ToolButton5Click() {
    m_fixture->start(true);
}

// Line m of the file names match m. Lines beyond kMatches are ignored, and a file with fewer lines
// leaves the remaining names empty.
void TFprincipal::Label118Click() {
    const QString folder = m_partidosFolder.isEmpty() ? fromPath(m_camino) : m_partidosFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar partidos"), folder,
                                               QStringLiteral("txt|*.txt"));
    if (file.isEmpty()) return;
    m_partidosFolder = QFileInfo(file).absolutePath();
    std::vector<std::string> lines;
    try {
        lines = splitLines(readFileBytes(toPath(file)));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    for (int m = 0; m < kMatches; ++m) {
        // UTF-8 names become the program's 8-bit text: what has no code there
        // turns into '?'.
        const std::string name = m < static_cast<int>(lines.size()) ? lines[m] : std::string();
        m_matchEdits[m]->setText(qs(utf8FromCp1252(cp1252FromUtf8(name))));
    }
    // The names were changed in code, so the follow-up the player's own edits would trigger is run
    // explicitly.
    namesChangedByPlayer();
}

// The menu runs conditioning without analysis. The viewer's analysis button sets the same flag to
// true before the same call.
void TFprincipal::Condicionar1Click() {
    AnalysisRequested = false;
    BCondicionarClick();
}

void TFprincipal::BCondicionarClick() {
    m_conditionRun->run(AnalysisRequested);
}

// The tabs are collected first so m_conditions holds their current edits. This is why the method
// is not const, and why each title refresh also collects.
Combination TFprincipal::currentCombination() {
    m_tabs->collect();
    Combination c;
    for (int m = 0; m < kMatches; ++m)
        c.names[m] = ss(m_matchEdits[m]->text());
    for (int i = 0; i < 3 * kMatches; ++i)
        c.forecast.boxes[i / 3][i % 3] = m_boxes[i]->isChecked();
    c.conditions = m_conditions;
    c.notes = ss(mNotas->toPlainText());
    return c;
}

void TFprincipal::BoletoBase2Click() {
    saveCombination();
}

// Returns false when the dialog is cancelled or the write fails, so callers such as closing or
// opening another file do not go on. The snapshot saved is the combination written.
bool TFprincipal::saveCombination() {
    const QString folder = m_combinationFolder.isEmpty() ? fromPath(m_camino) : m_combinationFolder;
    // The dialog offers the file the combination came from.
    const QString suggested = m_combinationFile.isEmpty() ? folder : m_combinationFile;
    const QString file =
        Dialogs::saveFileName(this, QStringLiteral("Guardar combinación"), suggested,
                              QStringLiteral("trv|*.trv"), QStringLiteral("trv"));
    if (file.isEmpty()) return false;
    m_combinationFolder = QFileInfo(file).absolutePath();
    const Combination combination = currentCombination();
    try {
        writeCombination(toPath(file), combination);
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return false;
    }
    m_combinationFile = file;
    m_savedCombination = combination;
    refreshTitle();
    return true;
}

// Yes means the save's own result counts, so cancelling the save dialog also stops the caller. No
// drops the changes, and Cancel returns false.
bool TFprincipal::settleUnsavedChanges() {
    if (currentCombination() == m_savedCombination) return true;
    switch (Dialogs::questionWithCancel(this, QStringLiteral("¿Guardar los cambios?"))) {
    case Dialogs::Choice::Yes:
        return saveCombination();
    case Dialogs::Choice::No:
        return true;
    case Dialogs::Choice::Cancel:
        break;
    }
    return false;
}

// Examples: an unsaved new combination with changes reads "title - Sin título *". An unchanged
// a.trv reads "title - a.trv". An unchanged, never-saved one is just the title part. The title is
// set only when it differs, since this runs on every timer tick.
void TFprincipal::refreshTitle() {
    if (m_closing) return;
    const bool modified = currentCombination() != m_savedCombination;
    QString title = m_partTitle;
    if (modified || !m_combinationFile.isEmpty())
        title += " - " + (m_combinationFile.isEmpty() ? QStringLiteral("Sin título")
                                                      : QFileInfo(m_combinationFile).fileName());
    if (modified) title += " *";
    if (title != windowTitle()) setWindowTitle(title);
}

// The file is read before any control changes, so a failed read leaves the window exactly as it
// was.
void TFprincipal::BoletoBase1Click() {
    if (m_busy) return;
    if (!settleUnsavedChanges()) return;
    const QString folder = m_combinationFolder.isEmpty()
                               ? fromPath(combinationStartFolder(m_camino, examplesFolder()))
                               : m_combinationFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Abrir combinación"), folder,
                                               QStringLiteral("trv|*.trv"), QStringLiteral("trv"));
    if (file.isEmpty()) return;
    m_combinationFolder = QFileInfo(file).absolutePath();
    Combination c;
    try {
        c = readCombination(toPath(file), currentCombination());
    } catch (const CombinationError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
        return;
    }
    QStringList memo;
    for (const auto& l : fixtureMemoFromNames(c.names))
        memo << qs(l);
    MPartidos->setPlainText(memo.join('\n'));
    // Both the memo and the edits are filled from the file's names, so they agree.
    for (int m = 0; m < kMatches; ++m)
        m_matchEdits[m]->setText(qs(c.names[m]));
    m_counter->state.scheme = CounterPanel::Scheme::Developed;
    m_counter->render();
    for (int i = 0; i < 3 * kMatches; ++i)
        m_boxes[i]->setChecked(c.forecast.boxes[i / 3][i % 3]);
    m_conditions = c.conditions;
    m_tabs->display();
    mNotas->setPlainText(qs(c.notes));
    // The opened forecast is developed before it is conditioned.
    m_columnsReady = false;
    updateCommands();
    namesChangedByPlayer();
    m_combinationFile = file;
    // The snapshot is taken from the controls rather than from c, so the opened file compares
    // equal to what the window now holds and shows as unmodified.
    m_savedCombination = currentCombination();
    refreshTitle();
}

// The developed viewer's analysis button raises AnalysisRequested before running conditioning. It
// is the counterpart of the menu command, which clears it.
void TFprincipal::setViewers(TFVisualizar* developed, TFvisualizar2* reduced,
                             TFrmVerOrdenadas* ordered) {
    m_viewer = developed;
    m_reducedViewer = reduced;
    m_ordered = ordered;
    connect(m_viewer, &TFVisualizar::analysisClicked, this, [this] {
        AnalysisRequested = true;
        BCondicionarClick();
    });
}

// Holds the combination file and the loaded column file, skipping empty ones, so there are 0 to 2
// paths. Output checks use them to refuse writing over the files the columns came from.
std::vector<std::filesystem::path> TFprincipal::columnSources() const {
    std::vector<std::filesystem::path> files;
    for (const QString& file : {m_combinationFile, m_loadedColumnFile})
        if (!file.isEmpty()) files.push_back(toPath(file));
    return files;
}

std::vector<std::string> TFprincipal::fixtureMemo() const {
    return memoLines(MPartidos);
}

void TFprincipal::setReductionDialog(Tdialogo* dialog) {
    m_reduction->setDialog(dialog);
}

Tdialogo* TFprincipal::reductionDialog() const {
    return m_reduction->dialog();
}

void TFprincipal::setCrystalliser(TFrmCristalizador* window) {
    m_reduction->setCrystalliser(window);
}

TFrmCristalizador* TFprincipal::crystalliser() const {
    return m_reduction->crystalliser();
}

// The drawing window opens on the analysis window's request. When either one closes, the viewer
// advances a page, except when the analysis window closes while the drawing window is still up. In
// that case the advance waits for the drawing window.
void TFprincipal::setAnalysisWindows(TFAnalisis* analysis, TFanalisisDibujo* drawings) {
    m_analysisWindow = analysis;
    m_drawingWindow = drawings;
    m_conditionRun->setAnalysisWindows(analysis, drawings);
    connect(m_analysisWindow, &TFAnalisis::drawingAnalysisRequested, m_drawingWindow,
            &QDialog::open);
    // back from the analysis windows, the viewer shows its next page
    for (QDialog* d : {static_cast<QDialog*>(analysis), static_cast<QDialog*>(drawings)})
        connect(d, &QDialog::finished, this, [this, d] {
            if (m_viewer && m_viewer->isVisible() &&
                !(d == m_analysisWindow && m_drawingWindow->isVisible()))
                m_viewer->BVisualizarClick();
        });
}

// The tabs are collected first so edits in them survive. display then rewrites the tabs from
// m_conditions, where only the base-column and group boxes were replaced.
void TFprincipal::applyGenerated(const std::array<SignBoxes, 3>& baseColumns,
                                 const std::array<SignBoxes, 2>& groups) {
    m_tabs->collect();
    for (std::size_t b = 0; b < 3; ++b)
        m_conditions.baseColumns[b].boxes = baseColumns[b];
    for (std::size_t g = 0; g < 2; ++g)
        m_conditions.groups[g].boxes = groups[g];
    m_tabs->display();
}

void TFprincipal::GenerarCondiciones1Click() {
    auto* window = new TFrmGeneradorCond(
        *this, m_settings, [this] { return fixtureMemo(); },
        [this](const auto& baseColumns, const auto& groups) {
            applyGenerated(baseColumns, groups);
        });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// Paging restarts at the first page. Passing true leaves the viewer's analysis state as it was,
// and false disables it.
void TFprincipal::showDevelopedViewer(bool analysisEnabled) {
    if (!m_viewer) return;
    m_viewer->resetPaging();
    if (!analysisEnabled) m_viewer->setAnalysisEnabled(false);
    m_viewer->open();
}

// Reopens at the first page without touching the analysis button's state.
void TFprincipal::Visualizarenpantalla1Click() {
    if (!m_viewer) return;
    m_viewer->resetPaging();
    m_viewer->open();
}

// Saves only the text of the page the viewer shows now. mayWriteOutput refuses the files the
// columns came from.
void TFprincipal::Columnas2Click() {
    if (!m_viewer) return;
    const QString folder = m_combinationFolder.isEmpty() ? fromPath(m_camino) : m_combinationFolder;
    const QString file = Dialogs::saveFileName(this, QStringLiteral("Guardar página"), folder,
                                               QStringLiteral("txt|*.txt"), QStringLiteral("txt"));
    if (file.isEmpty() || !mayWriteOutput(this, toPath(file), columnSources())) return;
    try {
        writeTextLines(toPath(file), memoLines(m_viewer->page()));
    } catch (const FileError& e) {
        Dialogs::message(this, qs(e.what()));
    }
}

void TFprincipal::Porcentajes1Click() {
    auto* window = new TFrmPorcentajes(*this, ColumnFontName, [this] { return fixtureMemo(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// The print window calls the source later, so it reads the columns and the forecast as they are
// when printing. Each column line longer than kMatches signs is cut to kMatches.
void TFprincipal::Imprimir2Click() {
    if (m_busy) return;
    const auto source = [this](bool reduced) {
        PrintoutInput in;
        in.fixture = fixtureMemo();
        const Combination combination = currentCombination();
        in.forecast = combination.forecast.boxes;
        in.conditions = combination.conditions;
        in.drawingPresent = m_conditionRun->drawingPresent();
        const std::string bytes =
            reduced ? chosenColumnBytes(m_store, std::string(), false) : liveColumnBytes(m_store);
        in.columns = splitLines(bytes);
        for (auto& column : in.columns)
            if (column.size() > std::size_t{kMatches}) column.resize(kMatches);
        if (reduced) {
            in.percentages = reducedSignPercentages(m_store);
            // With no reduction shown yet, LastEvaluation is empty and the printout has no
            // reduction figures.
            if (LastEvaluation) in.reduction = reductionFigures(*LastEvaluation);
        }
        return in;
    };
    auto* window = new TFrmOpcionesImpr(this, ColumnFontName, source);
    window->setSourceFiles([this] { return columnSources(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void TFprincipal::GenerarFicherosparaQR1Click() {
    openToolWindow(new TFrmGenerarFicherosQR(this));
}

// The fixture memo is rebuilt before the file dialog, so it reflects the name edits even if the
// load is cancelled.
void TFprincipal::CargarFichero1Click() {
    if (m_busy) return;
    rebuildFixtureMemoFromEdits();
    const QString folder = m_partidosFolder.isEmpty() ? fromPath(m_camino) : m_partidosFolder;
    const QString file = Dialogs::openFileName(this, QStringLiteral("Cargar Columnas"), folder,
                                               QStringLiteral("txt|*.txt"));
    // Cancelling leaves the current columns as they are.
    if (file.isEmpty()) return;
    m_partidosFolder = QFileInfo(file).absolutePath();
    loadColumnFileInBackground(
        runHost(), m_store, toPath(file), [this, file](bool loaded, const std::string& error) {
            if (!loaded) {
                if (!error.empty()) Dialogs::message(this, qs(error));
                // After a failed load, the columns count as ready only if they already were and
                // the store still holds some.
                m_columnsReady = m_store.DevelopedCount > 0 && m_columnsReady;
                updateCommands();
                emit columnFileLoaded();
                return;
            }
            m_loadedColumnFile = file;
            // The first 35 characters of the title part are kept, followed by the loaded file's
            // name.
            m_partTitle = m_partTitle.left(35) + "  -  " + QFileInfo(file).fileName();
            // every figure of the panel and the boxes now speaks of the
            // loaded columns
            m_counter->state = filePanel(m_store.DevelopedCount);
            m_counter->render();
            // The forecast boxes are set from the loaded columns, and the double and triple counts
            // are recomputed from that forecast.
            const BaseForecast f = forecastFromColumns(m_store);
            for (int i = 0; i < 3 * kMatches; ++i)
                m_boxes[i]->setChecked(f.boxes[i / 3][i % 3]);
            const ForecastCounts spread = countForecast(f);
            Edobles->setText(QString::number(spread.doubles));
            Etriples->setText(QString::number(spread.triples));
            refreshTitle();
            m_columnsReady = true;
            updateCommands();
            if (m_viewer) {
                m_viewer->resetPaging();
                m_viewer->open();
            }
            emit columnFileLoaded();
        });
}

void TFprincipal::BReducirClick() {
    m_reduction->start();
}

// LastEvaluation keeps shared ownership of the evaluation, so printing can still read it after
// this viewer closes.
void TFprincipal::showReducedViewer(const std::vector<std::string>& chosen,
                                    std::shared_ptr<const PrizeEvaluation> evaluation,
                                    const QStringList& notes) {
    QStringList columns;
    for (const auto& c : chosen)
        columns << qs(c);
    m_reducedViewer->setChosen(columns);
    LastEvaluation = evaluation;
    m_reducedViewer->showReduction(evaluation.get(), notes);
    m_reducedViewer->resetPaging();
    m_reducedViewer->open();
}

void TFprincipal::tbReductorMantDistClick() {
    if (m_busy) return;
    auto* window = new TFrmReductorMantDist(*this, annealingLinks());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// Each call collects the tabs and clears AnalysisRequested, so a run fed through this link never
// asks for the analysis.
std::function<ConditionSettings()> TFprincipal::conditionsLink() {
    return [this] {
        m_tabs->collect();
        AnalysisRequested = false;
        return m_conditions;
    };
}

std::function<void(std::int32_t)> TFprincipal::conditionedLink() {
    return [this](std::int32_t count) {
        setConditionedLine(m_counter->state, count);
        m_counter->render();
    };
}

// The links hold pointers to the store and to the font name, which belong to this window.
AnnealingLinks TFprincipal::annealingLinks() {
    AnnealingLinks links;
    links.store = &m_store;
    links.camino = m_camino;
    links.columnFont = &ColumnFontName;
    links.conditions = conditionsLink();
    links.conditioned = conditionedLink();
    links.showReduced = [this](const QStringList& chosen, const PrizeEvaluation* evaluation,
                               const QStringList& notes, std::function<void()> closed) {
        if (!m_reducedViewer) return;
        m_reducedViewer->OutsideSaved = true; // the crystalliser's outside candidates
        m_reducedViewer->setChosen(chosen);
        // The evaluation arrives as a plain pointer. It is copied into its own shared object, so
        // LastEvaluation does not depend on the caller keeping the original alive.
        LastEvaluation = evaluation ? std::make_shared<PrizeEvaluation>(*evaluation) : nullptr;
        m_reducedViewer->showReduction(evaluation, notes);
        m_reducedViewer->resetPaging();
        // The single-shot connection fires once, on the next close, then drops. It empties the
        // viewer's chosen columns and runs the caller's closed callback exactly once per showing.
        connect(
            m_reducedViewer, &QDialog::finished, this,
            [this, closed] {
                m_reducedViewer->setChosen({});
                closed();
            },
            Qt::SingleShotConnection);
        m_reducedViewer->open();
    };
    return links;
}

void TFprincipal::Garantas1Click() {
    openToolWindow(new TFrmGarantia(*this, ColumnFontName));
}

// The file tools: each works from file to file and never on the columns here.
void TFprincipal::RotacindeSignos1Click() {
    openToolWindow(new FrmRotacion(*this));
}

void TFprincipal::lgebra1Click() {
    openToolWindow(new TFrmAlgebra(*this));
}

void TFprincipal::SubirCategora1Click() {
    openToolWindow(new TFrmSubir(*this, m_camino));
}

void TFprincipal::CambiodeSignoMasivoygeneracinalazar1Click() {
    openToolWindow(new TFrmCambioSignoMasivo(*this, ColumnFontName));
}

void TFprincipal::InvertirFichero1Click() {
    openToolWindow(new TFrmInvertirFichero(*this));
}

void TFprincipal::PsaraASCII1Click() {
    openToolWindow(new TFrmTransformar(*this, ColumnFontName));
}

void TFprincipal::GestinPlenoaGoles1Click() {
    openToolWindow(new TFrmGestionPleno(*this, ColumnFontName));
}

void TFprincipal::Simulador2Click() {
    openToolWindow(new TFrmSimulador(*this, m_settings, m_camino));
}

void TFprincipal::Optimizacin1Click() {
    openToolWindow(new TFrmMejorador(*this, m_settings));
}

void TFprincipal::SimuladorPRO1Click() {
    openToolWindow(new TFrmSimulador2(*this, m_settings, m_camino));
}

// Unlike the windows opened through openToolWindow, this one is shown with show(), not open(), so
// it does not block its parent. The int is cast straight to TFrmEM's mode.
void TFprincipal::openEM(int mode) {
    auto* window = new TFrmEM(*this, m_settings, static_cast<TFrmEM::Mode>(mode));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TFprincipal::Actualizar1Click() {
    openToolWindow(new TFrmInsModEstadistica(*this, m_camino));
}

// Starts a companion program by name from the program folder. startCompanion handles its own
// errors.
void TFprincipal::Mantenimiento1Click() {
    startCompanion(this, "estavenca", QStringLiteral("de estadísticas"), m_camino);
}

void TFprincipal::Imprimir1Click() {
    startCompanion(this, "escrutador", QStringLiteral("de escrutinio"), m_camino);
}

} // namespace trivenca::ui
