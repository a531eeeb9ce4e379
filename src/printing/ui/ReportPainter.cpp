#include "printing/ui/ReportPainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "ui/ColumnMemo.h"
#include "ui/Text.h"

namespace trivenca::ui {

namespace {

void paintPage(QPainter& painter, const ReportPage& page, const QString& monoFont, double dpmm) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const auto& b : page.boxes)
        painter.drawRect(QRectF(b.x * dpmm, b.y * dpmm, b.width * dpmm, b.height * dpmm));
    for (const auto& image : page.images) {
        if (image.modules <= 0) continue;
        const double cell = image.size * dpmm / image.modules;
        for (int r = 0; r < image.modules; ++r)
            for (int c = 0; c < image.modules; ++c)
                if (image.dark[static_cast<std::size_t>(r * image.modules + c)])
                    // a hair larger, so neighbouring modules leave no seam
                    painter.drawRect(QRectF(image.x * dpmm + c * cell, image.y * dpmm + r * cell,
                                            cell + 0.5, cell + 0.5));
    }
    painter.setPen(Qt::black);
    for (const auto& text : page.texts) {
        QFont font = text.font == ReportFont::Mono ? columnFont(monoFont) : QFont("Arial");
        font.setPointSizeF(text.points);
        font.setBold(text.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const double step = lineHeight(text.points) * dpmm;
        for (std::size_t i = 0; i < text.lines.size(); ++i)
            painter.drawText(QPointF(text.x * dpmm, text.y * dpmm + static_cast<double>(i) * step +
                                                        metrics.ascent()),
                             qs(text.lines[i]));
    }
    painter.restore();
}

} // namespace

void paintReport(QPainter& painter, QPagedPaintDevice& device, const std::vector<ReportPage>& pages,
                 const QString& monoFont) {
    const double dpmm = device.logicalDpiX() / 25.4;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) device.newPage();
        paintPage(painter, pages[p], monoFont, dpmm);
    }
}

QString writeReportPdf(const QString& path, const std::vector<ReportPage>& pages,
                       const QString& monoFont, const QString& title) {
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setResolution(300);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("No se puede escribir el fichero %1.").arg(path);
    paintReport(painter, writer, pages, monoFont);
    painter.end();
    return {};
}

ReportPrinter::ReportPrinter() {
    m_printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    m_printer.setFullPage(true);
}

ReportPreview::ReportPreview(std::vector<ReportPage> pages, const QString& monoFont,
                             QWidget* parent)
    : QPrintPreviewDialog(&m_printer, parent), m_pages(std::move(pages)), m_font(monoFont) {
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        QPainter painter(target);
        paintReport(painter, *target, m_pages, m_font);
    });
}

void ReportPreview::run() {
    if (testHook()) {
        testHook()(*this);
        deleteLater();
        return;
    }
    exec();
}

std::function<void(ReportPreview&)>& ReportPreview::testHook() {
    static std::function<void(ReportPreview&)> hook;
    return hook;
}

} // namespace trivenca::ui
