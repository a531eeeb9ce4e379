#pragma once

#include <QChartView>

#include <array>
#include <cstdint>

class QBarSet;
class QValueAxis;

namespace trivenca::ui {

// The text window of the prize summary grid: the columns in each range of
// their estimated 14 prize ("Resumen de PREMIOS"), in `font` (Courier New
// when empty). Shown beside the simulator, closed with it.
void showPrizeSummary(QWidget* parent, const std::array<std::int64_t, 5>& buckets,
                      const QString& font);

// The same summary as bars: how many columns fall in each range of their
// estimated 14 prize, so a set leaning to small or large prizes shows at once.
class PrizeBucketChart : public QChartView {
    Q_OBJECT
public:
    explicit PrizeBucketChart(QWidget* parent = nullptr);
    void setBuckets(const std::array<std::int64_t, 5>& buckets);
    // The counts drawn, for the tests.
    std::array<std::int64_t, 5> buckets() const { return m_buckets; }
    // Small by default: the window gives it the height beside the grid.
    QSize sizeHint() const override { return {330, 180}; }

private:
    std::array<std::int64_t, 5> m_buckets{};
    QBarSet* m_set = nullptr;
    QValueAxis* m_axisY = nullptr;
};

} // namespace trivenca::ui
