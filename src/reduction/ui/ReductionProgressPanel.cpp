// The progress panel of a reduction run from the main window: its controls
// (pnProgresoReduccion, pnContadores, Edit1 to Edit4, lContador, LabelEstado)
// and what they show at the start, during and at the end of a run.
#include "reduction/ui/ReductionProgressPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "reduction/BruteForce.h"

namespace trivenca::ui {

namespace {

// The space of what comes and goes during a run is kept while it is
// hidden, so nothing moves and the main window keeps its size.
void keepSpace(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace

QString searchStatus(int wanted, int radius, int percent) {
    return QStringLiteral("Buscando %1 columnas al %2\nAsegurando el %3 %")
        .arg(wanted)
        .arg(14 - radius)
        .arg(percent);
}

ReductionProgressPanel::ReductionProgressPanel(QWidget* parent) : QWidget(parent) {
    // attempts (or seconds) / budget, best, last, and the status label under
    // them
    setObjectName("pnProgresoReduccion");
    auto* progressColumn = new QVBoxLayout(this);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(2);
    m_boxes = new QWidget;
    m_boxes->setObjectName("pnContadores");
    auto* progress = new QGridLayout(m_boxes);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setVerticalSpacing(1);
    const auto box = [](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"));
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(60);
        return e;
    };
    Edit1 = box("Edit1");
    Edit2 = box("Edit2");
    Edit3 = box("Edit3");
    Edit4 = box("Edit4");
    m_counterLabel = new QLabel(QStringLiteral("Segundos"));
    m_counterLabel->setObjectName("lContador");
    progress->addWidget(m_counterLabel, 0, 0);
    progress->addWidget(Edit1, 0, 1);
    progress->addWidget(new QLabel(QStringLiteral("/")), 0, 2);
    progress->addWidget(Edit2, 0, 3);
    progress->addWidget(new QLabel(QStringLiteral("Min. Columnas")), 1, 0);
    progress->addWidget(Edit3, 1, 1);
    progress->addWidget(new QLabel(QString::fromUtf8("Últ. Iteración")), 2, 0);
    progress->addWidget(Edit4, 2, 1);
    progress->setColumnStretch(4, 1);
    keepSpace(m_boxes);
    m_boxes->hide();
    progressColumn->addWidget(m_boxes);
    m_status = new QLabel(QStringLiteral(" "));
    m_status->setObjectName("LabelEstado");
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setWordWrap(true);
    // as wide as the forecast above it, three lines tall whatever it says
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->setFixedHeight(m_status->fontMetrics().lineSpacing() * 3 + 4);
    progressColumn->addWidget(m_status);
    keepSpace(this);
    hide();
}

void ReductionProgressPanel::setStatus(const QString& text) {
    if (m_status->text() == text) return;
    m_status->setText(text);
    emit statusShown(text);
}

void ReductionProgressPanel::startWithoutCounters(const QString& status) {
    m_off = false;
    setStatus(status);
    m_boxes->hide();
}

int ReductionProgressPanel::startBruteForce(int budget, bool timeBudget, int budgetSetting,
                                            const QString& status) {
    m_off = false;
    Edit2->setText(QString::number(budget));
    Edit1->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit4->setText(QStringLiteral("0"));
    m_counterLabel->setText(timeBudget ? QStringLiteral("Segundos") : QStringLiteral("Intentos"));
    setStatus(status);
    // minutes: 10 div (digits of the budget squared) steps a minute
    const int digits = static_cast<int>(std::to_string(budgetSetting).size());
    m_barMax = std::max(1, timeBudget ? (10 / (digits * digits)) * budgetSetting : budgetSetting);
    m_boxes->show();
    return m_barMax;
}

int ReductionProgressPanel::showProgress(const BruteForceProgress& p, int radius) {
    m_off = p.budgetSpent;
    Edit1->setText(p.budgetSpent ? QStringLiteral("OFF") : QString::number(p.counter));
    Edit3->setText(QString::number(p.best));
    Edit4->setText(QString::number(p.lastChosen));
    setStatus(p.budgetSpent ? QStringLiteral("Encontrando las %1 columnas.").arg(p.best)
                            : searchStatus(p.wanted, radius, p.percent));
    // one step a pick, starting again at the end like the bar always did
    return static_cast<int>(p.picks % (m_barMax + 1));
}

void ReductionProgressPanel::tick(int counter) {
    // past the budget the box says "OFF" until the run ends
    if (!m_off) Edit1->setText(QString::number(counter));
}

void ReductionProgressPanel::showEnd(std::int32_t best, std::int32_t lastChosen) {
    Edit3->setText(QString::number(best));
    Edit4->setText(QString::number(lastChosen));
}

void ReductionProgressPanel::finish() {
    hide();
    m_boxes->hide();
    setStatus(QStringLiteral(" "));
}

} // namespace trivenca::ui
