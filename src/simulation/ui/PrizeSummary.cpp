/*
 * Shows how many columns fall in each of five ranges of their estimated 14 prize, once as text in
 * a separate dialog and once as a horizontal bar chart. showPrizeSummary finds or builds a dialog
 * under the parent and fills it from prizeBucketLines. PrizeBucketChart keeps one set of five
 * bars, whose values and value axis setBuckets updates in place.
 */
#include "simulation/ui/PrizeSummary.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDialog>
#include <QHorizontalBarSeries>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "simulation/ResultsGrid.h"
#include "ui/Text.h"

namespace trivenca::ui {

void showPrizeSummary(QWidget* parent, const std::array<std::int64_t, 5>& buckets,
                      const QString& font) {
    // The dialog is looked up by object name among the parent's children, so repeated calls
    // refresh one window instead of opening new ones.
    auto* w = parent->findChild<QDialog*>("FrmResumenPremios");
    QPlainTextEdit* memo = nullptr;
    if (w) {
        memo = w->findChild<QPlainTextEdit*>("mResumen");
    } else {
        w = new QDialog(parent);
        w->setObjectName("FrmResumenPremios");
        w->setWindowTitle(QStringLiteral("Resumen de PREMIOS"));
        memo = new QPlainTextEdit;
        memo->setObjectName("mResumen");
        memo->setReadOnly(true);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* l = new QVBoxLayout(w);
        l->addWidget(memo);
        w->resize(420, 220);
    }
    QFont f = memo->font();
    // An empty family falls back to Courier New; the monospace hint keeps the columns of text
    // lined up.
    f.setFamily(font.isEmpty() ? QStringLiteral("Courier New") : font);
    f.setStyleHint(QFont::Monospace);
    memo->setFont(f);
    QStringList lines;
    for (const std::string& line : prizeBucketLines(buckets))
        lines << qs(line);
    memo->setPlainText(lines.join('\n'));
    w->show();
    w->raise();
}

PrizeBucketChart::PrizeBucketChart(QWidget* parent) : QChartView(parent) {
    setObjectName("chPremios14");
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8("Columnas por premio estimado del 14"));
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    // Lying bars: the ranges read whole down the side.
    auto* series = new QHorizontalBarSeries;
    m_set = new QBarSet(QStringLiteral("Columnas"));
    // Five zero bars give replace() a slot for each bucket.
    for (int k = 0; k < 5; ++k)
        *m_set << 0;
    m_set->setLabelColor(Qt::black);
    series->append(m_set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* ranges = new QBarCategoryAxis;
    ranges->append({QStringLiteral("0 - 20.000"), QStringLiteral("20.000 - 100.000"),
                    QStringLiteral("100.000 - 300.000"), QStringLiteral("300.000 - 500.000"),
                    QStringLiteral("más de 500.000")});
    chart->addAxis(ranges, Qt::AlignLeft);
    series->attachAxis(ranges);
    m_axisY = new QValueAxis;
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    // The axis shows 0 to 5 until setBuckets supplies real counts.
    m_axisY->setRange(0, 5);
    m_axisY->setTickCount(6);
    chart->addAxis(m_axisY, Qt::AlignBottom);
    series->attachAxis(m_axisY);
    QFont small = chart->titleFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    chart->setTitleFont(small);
    ranges->setLabelsFont(small);
    m_axisY->setLabelsFont(small);
    // the view made a chart of its own, which setChart lets go of without
    // deleting it
    QChart* made = this->chart();
    setChart(chart);
    delete made;
    setRenderHint(QPainter::Antialiasing);
}

void PrizeBucketChart::setBuckets(const std::array<std::int64_t, 5>& buckets) {
    m_buckets = buckets;
    std::int64_t top = 0;
    for (int k = 0; k < 5; ++k) {
        m_set->replace(k, static_cast<qreal>(buckets[static_cast<std::size_t>(k)]));
        top = std::max(top, buckets[static_cast<std::size_t>(k)]);
    }
    // room beyond the longest bar for its label
    m_axisY->setRange(0, static_cast<qreal>(std::max<std::int64_t>(1, top + top / 5 + 1)));
    m_axisY->applyNiceNumbers();
}

} // namespace trivenca::ui
