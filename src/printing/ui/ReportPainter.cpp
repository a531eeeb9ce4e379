#include "printing/ui/ReportPainter.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrintPreviewWidget>
#include <QScreen>

#include "common/TextFile.h"
#include "ui/ColumnMemo.h"
#include "ui/Text.h"

#include <algorithm>

namespace trivenca::ui {

void paintReportPage(QPainter& painter, const ReportPage& page, const QString& monoFont,
                     double dpmm) {
    painter.save();
    painter.setBrush(Qt::black);
    // A cosmetic outline keeps a frame line at least a dot wide on the
    // screen, where the preview shrinks it below one; on paper it is
    // hidden inside the line.
    painter.setPen(QPen(Qt::black, 0));
    for (const auto& b : page.boxes)
        painter.drawRect(QRectF(b.x * dpmm, b.y * dpmm, b.width * dpmm, b.height * dpmm));
    painter.setPen(Qt::NoPen);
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
        const double step = lineHeight(text.points) * dpmm;
        QFont font = text.font == ReportFont::Mono ? printingFont(monoFont) : QFont("Arial");
        font.setPointSizeF(text.points);
        font.setBold(text.bold);
        if (text.font == ReportFont::Sans) {
            painter.setFont(font);
            const QFontMetricsF metrics(font, painter.device());
            for (std::size_t i = 0; i < text.lines.size(); ++i)
                painter.drawText(
                    QPointF(text.x * dpmm,
                            text.y * dpmm + static_cast<double>(i) * step + metrics.ascent()),
                    qs(text.lines[i]));
            continue;
        }
        // The page was laid out on cells of a monospace font; a font whose
        // letters are wider or taller than a cell is made smaller, so no
        // letter leaves its cell whatever font prints it.
        const double cell = monoAdvance(text.points) * dpmm;
        const QFontMetricsF first(font, painter.device());
        const double wide = first.horizontalAdvance(QLatin1Char('M'));
        const double tall = first.ascent() + first.descent();
        const double shrink = std::min({1.0, cell / wide, step / tall});
        if (shrink < 1.0) font.setPointSizeF(text.points * shrink);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        // the letters in the middle of the line's height
        const double baseline =
            (step - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        for (std::size_t i = 0; i < text.lines.size(); ++i) {
            const double y = text.y * dpmm + static_cast<double>(i) * step + baseline;
            const QString line = qs(text.lines[i]);
            // a letter a cell, so the columns line up exactly with the
            // frames laid out for them
            for (qsizetype k = 0; k < line.size(); ++k)
                if (line[k] != QLatin1Char(' '))
                    painter.drawText(QPointF(text.x * dpmm + static_cast<double>(k) * cell, y),
                                     QString(line[k]));
        }
    }
    painter.restore();
}

QFont printingFont(const QString& monoFont) {
    QFont font = columnFont(monoFont);
    // A proportional font would not keep the listing's columns in line.
    if (!QFontInfo(font).fixedPitch()) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFamily(fixed.family());
    }
    return font;
}

void paintReport(QPainter& painter, QPagedPaintDevice& device, const std::vector<ReportPage>& pages,
                 const QString& monoFont) {
    const double dpmm = device.logicalDpiX() / 25.4;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) device.newPage();
        paintReportPage(painter, pages[p], monoFont, dpmm);
    }
}

QString writeReportPdf(const QString& path, const std::vector<ReportPage>& pages,
                       const QString& monoFont, const QString& title) {
    // Drawn in memory and then written by the common writer, so a failed
    // export leaves the old file whole and a protected one is not replaced.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setResolution(300);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("No se puede escribir el fichero %1.").arg(path);
        paintReport(painter, writer, pages, monoFont);
        painter.end();
    }
    try {
        writeFileAtomic(toPath(path),
                        std::string_view(pdf.data().constData(), std::size_t(pdf.data().size())));
    } catch (const FileError& e) {
        return qs(e.what());
    }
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
    // Room for the page on the player's screen, the frame included.
    const QRect screenArea = (parent ? parent->screen() : screen())->availableGeometry();
    resize(std::min(1000, screenArea.width() - 40), screenArea.height() - 60);
    // Open at the page's width: a whole A4 page in the window is too small
    // to read. The dialog's own action, so its tool bar shows the choice.
    const QString fitWidth = QCoreApplication::translate("QPrintPreviewDialog", "Fit width");
    for (QAction* action : findChildren<QAction*>())
        if (action->text() == fitWidth) {
            action->trigger();
            break;
        }
    if (auto* widget = findChild<QPrintPreviewWidget*>())
        widget->setZoomMode(QPrintPreviewWidget::FitToWidth);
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
