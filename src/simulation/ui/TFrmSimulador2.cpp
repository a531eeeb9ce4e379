/*
 * Sets up the PRO version of the simulator window on top of the classic one: it swaps in an engine
 * that runs the PRO simulation, hides the controls this version lacks, and adds a label for the
 * count of distinct draws and one for points. The engine runs off the UI thread and stores the
 * distinct-draw count in a shared atomic. finish() reads that count on the UI thread once the base
 * class has handled the result. Double-clicking the simulations edit shows the distinct-draw
 * label, and clicking the label shows or hides it.
 */
#include "simulation/ui/TFrmSimulador2.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "simulation/ProSimulator.h"
#include "simulation/ui/SimGridPanel.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TFrmSimulador2::TFrmSimulador2(QWidget& parent, const ProgramSettings& settings,
                               const std::filesystem::path& camino)
    : TFrmSimulador(parent, settings, camino, /*ownPointValues=*/true) {
    setObjectName("FrmSimulador2");
    setWindowTitle(QStringLiteral("Simulador de Escrutinios PRO"));
    // The lambda captures the shared_ptr by value, not this, so the worker thread reaches the
    // counter through its own reference; the atomic store here is what finish() loads later.
    m_engine = [distinct = m_distinct](const SimulatorSettings& s, RunControl& c) {
        ProResult r = runProSimulation(s, c);
        distinct->store(r.distinctDraws);
        // Only the common run result goes back to the base window; the distinct count travels only
        // through the counter.
        return std::move(r.run);
    };
    // What this simulator does not have.
    cbTodas14->hide();
    cbEM->hide();
    // Its draws are always random: a winners file would leave it none.
    if (auto* winners = findChild<QWidget*>("rbGanadoras")) winners->hide();
    for (const char* name : {"lbTitulo1", "lbTexto1"})
        if (auto* w = findChild<QWidget*>(name)) w->hide();

    // The result of findChild is used without a check, so the base constructor must already have
    // built "gbOpciones" with a QGridLayout.
    auto* og = qobject_cast<QGridLayout*>(findChild<QGroupBox*>("gbOpciones")->layout());
    lbSimuReales = new ClickableLabel;
    lbSimuReales->setObjectName("lbSimuReales");
    lbSimuReales->setToolTip(QStringLiteral("Sorteos distintos de la última simulación"));
    connect(lbSimuReales, &ClickableLabel::clicked, this,
            [this] { lbSimuReales->setVisible(!lbSimuReales->isVisible()); });
    // Without this filter, eventFilter below would never see double-clicks on the simulations
    // edit.
    edtSimulaciones->installEventFilter(this);
    stPuntos = new QLabel;
    stPuntos->setObjectName("stPuntos");
    og->addWidget(lbSimuReales, 4, 0, 1, 2);
    // "Analisis Múltiple" takes the place of the E.M. box
    og->removeWidget(SimuAuto);
    og->addWidget(SimuAuto, 5, 0);
    og->addWidget(new QLabel(QStringLiteral("Puntos:")), 9, 0);
    og->addWidget(stPuntos, 9, 1);
    connect(m_grid, &SimGridPanel::scored, this,
            [this](qint64 total) { stPuntos->setText(QString::number(total)); });
}

bool TFrmSimulador2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSimulaciones && event->type() == QEvent::MouseButtonDblClick)
        lbSimuReales->show();
    // The base filter always runs after this one, so its own handling of the same events is kept.
    return TFrmSimulador::eventFilter(watched, event);
}

void TFrmSimulador2::finish(const std::shared_ptr<SimulatorResult>& r) {
    // The flag is read before the base class handles the run, and the partial-run message comes
    // only after the base class's own display.
    const bool stopped = r->stopped;
    TFrmSimulador::finish(r);
    lbSimuReales->setText(QString::number(m_distinct->load()));
    stPuntos->clear();
    if (stopped) Dialogs::message(this, QString::fromUtf8(kProPartialMessage));
}

} // namespace trivenca::ui
