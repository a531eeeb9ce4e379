#pragma once

#include <QFuture>
#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/CombinationFile.h"
#include "app/StartUp.h"
#include "common/ColumnStore.h"
#include "conditions/ConditionSettings.h"
#include "fixture/FixtureDownload.h"
#include "fixture/ui/FixtureDownloader.h"
#include "scrutiny/ui/CompanionPrograms.h"
#include "settings/ProgramSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace trivenca {
struct Combination;
struct PrizeEvaluation;
} // namespace trivenca

namespace trivenca::ui {

class TFrmCongImpresora;
class ConditionTabs;
class TFVisualizar;
class TFvisualizar2;
class TFrmVerOrdenadas;
class TFAnalisis;
class Tdialogo;
class TFrmCristalizador;
class ReductionRunner;
class ConditionRunner;
struct RunHost;
struct AnnealingLinks;
class TFanalisisDibujo;
struct CounterPanelView;

// The main window: base forecast, fixture, counter panel and condition tabs,
// with every command of the program. It owns the column store and the
// programme settings for the whole run.
class TFprincipal : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up work (memory limit, matchday, fixture) for the given
    // program folder.
    explicit TFprincipal(const std::filesystem::path& camino, QWidget* parent = nullptr);
    ~TFprincipal() override;

    ColumnStore& store() { return m_store; }
    ConditionSettings& conditions() { return m_conditions; }
    ProgramSettings& settings() { return m_settings; }
    const std::filesystem::path& camino() const { return m_camino; }
    void setSettingsWindow(TFrmCongImpresora* window) { m_settingsWindow = window; }
    void setViewers(TFVisualizar* developed, TFvisualizar2* reduced, TFrmVerOrdenadas* ordered);
    void setAnalysisWindows(TFAnalisis* analysis, TFanalisisDibujo* drawings);
    void setReductionDialog(Tdialogo* dialog);
    Tdialogo* reductionDialog() const;
    void setCrystalliser(TFrmCristalizador* window);
    TFrmCristalizador* crystalliser() const;
    // The Reducir button's run: its dialog, its progress and its result.
    ReductionRunner* reduction() const { return m_reduction; }
    // What the annealing windows take from this window.
    AnnealingLinks annealingLinks();
    // Ticks base columns A-C and groups A-B as the condition generator made them.
    void applyGenerated(const std::array<SignBoxes, 3>& baseColumns,
                        const std::array<SignBoxes, 2>& groups);
    TFVisualizar* developedViewer() const { return m_viewer; }
    TFvisualizar2* reducedViewer() const { return m_reducedViewer; }
    // The 17 lines of the fixture memo MPartidos.
    std::vector<std::string> fixtureMemo() const;
    // The files the columns in memory came from (the open combination, a
    // loaded column file): a save of those columns must not replace them.
    std::vector<std::filesystem::path> columnSources() const;

    // True while work runs off the UI thread on the column store.
    bool busy() const { return m_busy; }
    // True until the work started last has really ended (it may outlive busy()
    // for a moment when the window stops it).
    bool workRunning() const { return m_work.isRunning(); }

    // How the fixture is fetched off the UI thread; tests put in one they
    // can hold. Set it before the window is created (start-up fetches).
    using FixtureFetcher = FixtureDownloader::Fetcher;
    static FixtureFetcher& fixtureFetcher() { return FixtureDownloader::fetcher(); }

    // Where the companion programs (escrutador, estavenca) are looked for:
    // the folder of the running executable; tests point it at the build's
    // programs. How one is started: tests record the start instead.
    static QString& companionFolder() { return ui::companionFolder(); }
    static CompanionStarter& companionStarter() { return ui::companionStarter(); }

    // Set by F7 anywhere in the window; long searches poll it.
    std::atomic<bool> CancelRequested{false};
    // Font of every column listing, read from config.txt on each activation.
    QString ColumnFontName = QStringLiteral("Courier New");
    // Set by the viewer's analysis button; the run then ends with the analysis.
    bool AnalysisRequested = false;
    // Figures of the last reduction shown, for the printout of "Reducidas".
    std::shared_ptr<const PrizeEvaluation> LastEvaluation;

public slots:
    // Menu and tool bar commands.
    void Salir1Click();
    void Desarrollarasimples1Click();
    void Button1Click();
    void Boleto1Click();
    void DatosContacto1Click();
    void ToolButton5Click();
    void Label118Click();
    void sbTodoNadaClick();
    void sbDesmarcarClick();
    void cbJornadaChange(const QString& text);
    void Condicionar1Click();
    void BCondicionarClick();
    void BoletoBase1Click();
    void BoletoBase2Click();
    void CargarFichero1Click();
    void Visualizarenpantalla1Click();
    void Columnas2Click();
    void Porcentajes1Click();
    void Imprimir2Click();
    void GenerarFicherosparaQR1Click();
    void GenerarCondiciones1Click();
    void BReducirClick();
    void tbReductorMantDistClick();
    void Garantas1Click();
    void Optimizacin1Click();
    void Simulador2Click();
    void SimuladorPRO1Click();
    void openEM(int mode);
    void Actualizar1Click();
    void Mantenimiento1Click();
    void Imprimir1Click();
    void RotacindeSignos1Click();
    void lgebra1Click();
    void SubirCategora1Click();
    void CambiodeSignoMasivoygeneracinalazar1Click();
    void InvertirFichero1Click();
    void PsaraASCII1Click();
    void GestinPlenoaGoles1Click();

signals:
    // Work on the column store started (true) or ended (false); every window
    // that reads or writes the store follows it.
    void busyChanged(bool busy);
    // Development finished (whatever its outcome) and the window is idle again.
    void developmentFinished();
    // A fixture fetch finished and its result was applied.
    void fixtureFinished();
    // A condition run ended (completed or not) and the window is idle again.
    void conditionRunFinished();
    // Loading a column file ended (whatever its outcome).
    void columnFileLoaded();
    // A reduction ended (whatever its outcome) and its result is on screen.
    void reductionFinished();
    // The status label of a reduction (LabelEstado) got a new text.
    void reductionStatusShown(const QString& text);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void stopKey(QWidget* pressedIn);

private:
    // Lets the lower condition pages scroll when the screen is too short for
    // the whole window.
    void fitToScreen();
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    QWidget* buildForecastPanel();
    QWidget* buildFixtureBoxes();
    QWidget* buildCounterPanel();
    QWidget* buildReduction();
    // What a reduction run reads of the conditions (as the tabs hold them),
    // and how it shows the count of columns that met them.
    std::function<ConditionSettings()> conditionsLink();
    std::function<void(std::int32_t)> conditionedLink();
    // What a run on the column store borrows from this window.
    RunHost runHost();
    QWidget* buildPageControls();

    // A tool window made for one use, shown modally and freed when it closes.
    static void openToolWindow(QDialog* window);

    void FormCreate();
    void FormShow();
    void FormActivate();

    void developThen(std::function<void()> then);
    void setBusy(bool busy);
    void updateCommands();
    void showCounterPanel();
    void rebuildFixtureMemoFromEdits();
    void namesChangedByPlayer() { m_fixture->namesChanged(); }
    Combination currentCombination();
    // The caption: the program title (with a loaded column file's name) and
    // the combination's file name, marked when it has unsaved changes.
    void refreshTitle();
    // Saves through the save dialog; false when cancelled or not written.
    bool saveCombination();
    // Before the combination goes away: true when the caller may go on.
    bool settleUnsavedChanges();
    void showMessages(const QStringList& messages);
    void showDevelopedViewer(bool analysisEnabled);
    void showReducedViewer(const std::vector<std::string>& chosen,
                           std::shared_ptr<const PrizeEvaluation> evaluation,
                           const QStringList& notes);

    std::filesystem::path m_camino;
    ColumnStore m_store;
    ConditionSettings m_conditions;
    ConditionTabs* m_tabs = nullptr;
    QString m_combinationFolder;
    ProgramSettings m_settings;
    std::unique_ptr<InstanceLock> m_instanceLock;
    std::unique_ptr<CounterPanelView> m_counter;
    TFrmCongImpresora* m_settingsWindow = nullptr;
    TFVisualizar* m_viewer = nullptr;
    TFvisualizar2* m_reducedViewer = nullptr;
    TFrmVerOrdenadas* m_ordered = nullptr;
    TFAnalisis* m_analysisWindow = nullptr;
    TFanalisisDibujo* m_drawingWindow = nullptr;
    ReductionRunner* m_reduction = nullptr;
    ConditionRunner* m_conditionRun = nullptr;
    FixtureDownloader* m_fixture = nullptr;
    QPushButton* BReducir = nullptr;
    QStringList m_startupMessages;
    bool m_shown = false;
    bool m_firstStart = false; // no jornada.txt: the program never ran in this folder
    bool m_busy = false;
    bool m_closing = false;    // the window is going: finished work shows nothing
    QString m_partTitle;       // the program title, with a loaded column file's name
    QString m_combinationFile; // last opened or saved, empty before
    Combination m_savedCombination;
    QTimer* m_titleTimer = nullptr;
    bool m_columnsReady = false; // state Developed or later
    bool m_skipFetchAtStart = false;
    QString m_partidosFolder;
    QString m_loadedColumnFile; // the column file the store holds, empty once developed anew
    QFuture<void> m_work;

    // Controls named as the rest of the program knows them.
    QList<QCheckBox*> m_boxes; // cb11, cb1x, cb12, ..., cb142
    QList<QLineEdit*> m_matchEdits;
    QLineEdit* Edobles = nullptr;
    QLineEdit* Etriples = nullptr;
    QToolButton* sbTodoNada = nullptr;
    QToolButton* sbDesmarcar = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BCondicionar = nullptr;
    QProgressBar* PB = nullptr;
    QFrame* PCB = nullptr;
    QPlainTextEdit* MPartidos = nullptr;
    QPlainTextEdit* mPartidosTemp = nullptr;
    QComboBox* cbJornada = nullptr;
    QComboBox* cbAno = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QPlainTextEdit* mNotas = nullptr;
    QLabel* Label42 = nullptr;
    QLabel* Label43 = nullptr;
    QHash<QString, QAction*> m_actions;         // by handler name without "Click"
    QHash<QString, QToolButton*> m_toolButtons; // by objectName
};

} // namespace trivenca::ui
