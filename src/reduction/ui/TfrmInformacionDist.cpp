/*
 * Loads columns from a chosen file, then, on a worker, counts how many columns lie at each
 * distance 0 to 14 and shows the counts both as text lines and as a 15-bar chart. The Entrada
 * button fills m_columns, and Confirmar hands a copy of them to nearestDistances through runWork.
 * Progress comes back to the status bar as queued calls, and the finishing callback updates the
 * memo and chart. The Parar button and the worker share the m_stop flag, and a run can only start
 * once at least two columns have been read.
 */
#include "reduction/ui/TfrmInformacionDist.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "reduction/ui/ToolWindowParts.h"
#include "ui/Background.h"
#include "ui/ColumnMemo.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace trivenca::ui {

TfrmInformacionDist::TfrmInformacionDist(QWidget& parent, const QString& fontName)
    : WorkDialog(parent, QStringLiteral("frmInformacionDist"),
                 QStringLiteral("Información Distancias de una Combinación")) {
    btnEntrada = new QPushButton(QStringLiteral("Entrada:"));
    btnEntrada->setObjectName("btnEntrada");
    btnConfirmar = makeConfirmButton(QStringLiteral("Confirmar"));
    btnParar = new QPushButton(QStringLiteral("Parar"));
    btnParar->setObjectName("btnParar");
    btnParar->setEnabled(false);
    keepDuringWork({btnParar});
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    styleColumnMemo(Memo1, fontName);
    QPalette plain = Memo1->palette(); // a report, not a page of columns: plain colours
    plain.setColor(QPalette::Base, Qt::white);
    plain.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(plain);
    Memo1->setFixedWidth(150);

    m_bars = new QBarSet(QStringLiteral("Columnas"));
    auto* series = new QBarSeries;
    series->append(m_bars);
    m_chart = new QChart;
    m_chart->addSeries(series);
    m_chart->setTitle(QStringLiteral("Columnas por distancia a la más cercana"));
    m_chart->legend()->hide();
    auto* axisX = new QBarCategoryAxis;
    QStringList categories;
    // One category per distance 0 to 14, and each bar starts at 0 so showCounts can replace any
    // index without appending.
    for (int d = 0; d <= 14; ++d) {
        categories << QString::number(d);
        m_bars->append(0);
    }
    axisX->append(categories);
    axisX->setTitleText(QStringLiteral("Distancia"));
    QFont small = axisX->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    axisX->setLabelsFont(small);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
    // The starting range 0 to 4 with five ticks matches the shape that showCounts later rescales
    // to, which is a multiple of four.
    axisY->setRange(0, 4);
    axisY->setTickCount(5);
    m_chart->addAxis(axisX, Qt::AlignBottom);
    m_chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    auto* view = new QChartView(m_chart);
    view->setObjectName("chtDistancias");
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(600, 340);

    m_status = new QStatusBar;
    m_status->setSizeGripEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEntrada);
    buttons->addWidget(btnConfirmar);
    buttons->addWidget(btnParar);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(Memo1);
    body->addWidget(view, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(buttons);
    v->addLayout(body, 1);
    v->addWidget(m_status);

    connect(btnEntrada, &QPushButton::clicked, this, &TfrmInformacionDist::btnEntradaClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmInformacionDist::btnConfirmarClick);
    // Only sets the shared flag; the worker sees it through the RunControl built from stop.get()
    // and reports info.cancelled.
    connect(btnParar, &QPushButton::clicked, this, [this] { *m_stop = true; });
}

void TfrmInformacionDist::btnEntradaClick() {
    const QString file = chooseInputFile(this);
    // A cancelled file choice leaves the memo, columns and status as they were.
    if (file.isEmpty()) return;
    Memo1->clear();
    m_status->showMessage(QStringLiteral("Tratando fichero..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the read so that a FileError leaves no columns, and the status then reports 0
    // read.
    m_columns.clear();
    QString error;
    try {
        m_columns = readColumnLines(toPath(file), kMatches);
    } catch (const FileError& e) {
        error = qs(e.what());
    }
    // The wait cursor is restored before any error message is shown, so the modal message does not
    // appear under it.
    QApplication::restoreOverrideCursor();
    m_status->showMessage(QStringLiteral("%1 columnas leídas.").arg(m_columns.size()));
    if (!error.isEmpty()) Dialogs::message(this, error);
}

void TfrmInformacionDist::btnConfirmarClick() {
    // A second click while a count is running is ignored.
    if (m_work.isRunning()) return;
    if (m_columns.size() < 2) {
        Dialogs::message(this, QStringLiteral("Hacen falta al menos dos columnas para medir "
                                              "distancias."));
        return;
    }
    *m_stop = false;
    btnConfirmar->setEnabled(false);
    btnEntrada->setEnabled(false);
    btnParar->setEnabled(true);
    beginWork();
    m_status->showMessage(QStringLiteral("Calculando..."));
    // The worker gets its own copy of the columns and of the stop pointer, and reaches the status
    // bar only through a QPointer that becomes null if the bar is destroyed.
    const auto columns = m_columns;
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    QPointer<QStatusBar> status = m_status;
    m_work = runWork(
        [columns, stop, status] {
            RunControl control(
                [status](const std::string&, double fraction) {
                    // The null check is repeated inside the queued call because the bar may go
                    // away between posting and running.
                    if (status)
                        QMetaObject::invokeMethod(status, [status, fraction] {
                            // A report of completion (fraction 1) is skipped, so the progress text
                            // stops short of 100 % and the finishing message takes its place.
                            if (status && fraction < 1)
                                status->showMessage(QStringLiteral("Calculando... %1 %")
                                                        .arg(static_cast<int>(fraction * 100)));
                        });
                },
                stop.get());
            return nearestDistances(columns, control);
        },
        [this](const DistanceInfo& info) {
            endWork();
            if (m_closing) return;
            leaveWork();
            // A stopped run keeps the previous counts and chart.
            if (info.cancelled) {
                m_status->showMessage(QStringLiteral("Proceso parado"));
                return;
            }
            m_counts = info.counts;
            showCounts();
            m_status->showMessage(QStringLiteral("Proceso terminado"));
            emit countFinished();
        });
}

void TfrmInformacionDist::leaveWork() {
    btnConfirmar->setEnabled(true);
    btnEntrada->setEnabled(true);
    btnParar->setEnabled(false);
}

// Puts the buttons back as after a finished run and clears the progress text.
void TfrmInformacionDist::workFailed() {
    leaveWork();
    m_status->clearMessage();
}

void TfrmInformacionDist::showCounts() {
    // the list is appended, so a second count sits below the first
    for (const auto& line : distanceLines(m_counts))
        Memo1->appendPlainText(qs(line));
    // Starting at 1 keeps the axis at least 0 to 4 when every count is zero.
    std::int64_t top = 1;
    for (int d = 0; d <= 14; ++d) {
        m_bars->replace(d, static_cast<qreal>(m_counts[static_cast<std::size_t>(d)]));
        top = std::max(top, m_counts[static_cast<std::size_t>(d)]);
    }
    // whole numbers on the five ticks of the count axis
    const std::int64_t step = (top + 3) / 4;
    // Example: a largest count of 10 gives step (10+3)/4 = 3 and range 0 to 12, so the ticks fall
    // at 0, 3, 6, 9 and 12; a largest count of 4 gives step 1 and range 0 to 4.
    const auto axes = m_chart->axes(Qt::Vertical);
    if (!axes.isEmpty()) axes.first()->setRange(0, static_cast<qreal>(step * 4));
}

} // namespace trivenca::ui
