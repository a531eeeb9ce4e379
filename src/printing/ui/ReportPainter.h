#pragma once

#include <QFont>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QString>

#include <functional>
#include <vector>

#include "printing/ReportPage.h"

class QPagedPaintDevice;
class QPainter;

namespace trivenca::ui {

// The font a report's monospace texts are printed in: the column font, or
// the system's monospace font when the column font is proportional.
QFont printingFont(const QString& monoFont);

// Draws one page on a painter whose device has `dotsPerMm` dots a
// millimetre, the page's top left corner at the device's.
void paintReportPage(QPainter& painter, const ReportPage& page, const QString& monoFont,
                     double dotsPerMm);

// Draws report pages on a paged device (printer, PDF writer) whose page is
// the whole A4 sheet; `monoFont` is the column font (ColumnFontName).
void paintReport(QPainter& painter, QPagedPaintDevice& device, const std::vector<ReportPage>& pages,
                 const QString& monoFont);

// The pages as a PDF file through Qt's PDF writer; empty on success, else
// the reason.
QString writeReportPdf(const QString& path, const std::vector<ReportPage>& pages,
                       const QString& monoFont, const QString& title);

// The printer of a report window: A4 portrait, the sheet's own coordinates.
struct ReportPrinter {
    QPrinter m_printer{QPrinter::HighResolution};
    ReportPrinter();
};

// A report in the print preview, from which the player prints; it frees
// itself when closed. Base of the combination printout and of the QR page.
class ReportPreview : private ReportPrinter, public QPrintPreviewDialog {
public:
    ReportPreview(std::vector<ReportPage> pages, const QString& monoFont, QWidget* parent);
    const std::vector<ReportPage>& pages() const { return m_pages; }

    // Shows the preview modally and frees it when closed. Tests set the
    // hook, which then gets the preview instead of the player.
    void run();
    static std::function<void(ReportPreview&)>& testHook();

private:
    std::vector<ReportPage> m_pages;
    QString m_font;
};

} // namespace trivenca::ui
