/*
 * Renders ReportPage lists in two ways: as plain text on a character grid, and as a single-file
 * PDF 1.4. pageContent turns one page into a content stream, flipping the page's top-left
 * millimetre coordinates into PDF points measured from the bottom left. deflate compresses that
 * stream, and reportPdf numbers all objects and writes the cross-reference table from their byte
 * offsets. lineHeight and monoAdvance supply the text metrics that both the PDF and the text grid
 * use.
 */
#include "printing/ReportPage.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/TextFile.h"

namespace trivenca {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// Courier's glyphs are 0.6 em wide; a line takes 1.15 em.
constexpr double kMonoWidth = 0.6;
constexpr double kLineSpacing = 1.15;
// Distance from the top of a line to its baseline, in em.
constexpr double kAscent = 0.85;

// Two decimals with trailing zeros and any bare point cut off, so 12.50 gives "12.5", 3.00 gives
// "3", and -0.001 gives "0".
std::string pdfNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

// Converts millimetres to PDF points; the A4 width of 210 mm becomes about 595.28 pt.
double pt(double mm) {
    return mm / kMmPerPoint;
}

std::string pdfString(const std::string& utf8) {
    std::string out = "(";
    // Text goes through Windows-1252 so its bytes match the fonts' WinAnsiEncoding. Parentheses
    // and backslashes are escaped because they delimit PDF strings.
    for (const char c : cp1252FromUtf8(utf8)) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

std::string deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("No se ha podido comprimir la página.");
    out.resize(size);
    return out;
}

std::string pageContent(const ReportPage& page) {
    std::string s;
    const auto rect = [&](double x, double y, double w, double h) {
        // The PDF origin is the bottom left and rectangles grow upward, so the top edge y and
        // height h become a bottom edge at kA4Height - y - h.
        s += pdfNumber(pt(x)) + " " + pdfNumber(pt(kA4Height - y - h)) + " " + pdfNumber(pt(w)) +
             " " + pdfNumber(pt(h)) + " re\n";
    };
    s += "0 g\n";
    for (const auto& box : page.boxes)
        rect(box.x, box.y, box.width, box.height);
    // Every box rectangle joins one path, and a single fill paints them all in the black set by "0
    // g".
    if (!page.boxes.empty()) s += "f\n";
    for (const auto& image : page.images) {
        if (image.modules <= 0) continue;
        const double cell = image.size / image.modules;
        bool any = false;
        // Runs of dark modules along a row make one rectangle each.
        for (int r = 0; r < image.modules; ++r) {
            int c = 0;
            while (c < image.modules) {
                if (!image.dark[static_cast<std::size_t>(r * image.modules + c)]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < image.modules &&
                       image.dark[static_cast<std::size_t>(r * image.modules + end)])
                    ++end;
                // A row with dark modules 3, 4 and 5 gives one rectangle three cells wide instead
                // of three separate ones.
                rect(image.x + c * cell, image.y + r * cell, (end - c) * cell, cell);
                any = true;
                c = end;
            }
        }
        if (any) s += "f\n";
    }
    for (const auto& text : page.texts) {
        // F1-F4 are Courier, Courier-Bold, Helvetica and Helvetica-Bold, matching the resource
        // names that reportPdf gives each page.
        const char* font = text.font == ReportFont::Mono ? (text.bold ? "/F2" : "/F1")
                                                         : (text.bold ? "/F4" : "/F3");
        const double height = lineHeight(text.points);
        for (std::size_t i = 0; i < text.lines.size(); ++i) {
            // An empty line draws nothing but still takes its row, because the baseline is
            // computed from the index i.
            if (text.lines[i].empty()) continue;
            const double baseline =
                text.y + static_cast<double>(i) * height + text.points * kMmPerPoint * kAscent;
            s += "BT " + std::string(font) + " " + pdfNumber(text.points) + " Tf " +
                 pdfNumber(pt(text.x)) + " " + pdfNumber(pt(kA4Height - baseline)) + " Td " +
                 pdfString(text.lines[i]) + " Tj ET\n";
        }
    }
    return s;
}

} // namespace

double lineHeight(double points) {
    // At 8 pt a line takes about 3.25 mm and a Courier character about 1.69 mm.
    return points * kMmPerPoint * kLineSpacing;
}

double monoAdvance(double points) {
    return points * kMmPerPoint * kMonoWidth;
}

std::vector<std::string> reportTextLines(const std::vector<ReportPage>& pages) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const ReportPage& page = pages[p];
        // A line holding only a form feed separates pages.
        if (p > 0) out.push_back("\f");
        // The grid of the size most lines are printed in: a title in a
        // larger size is put on the cells nearest its letters.
        double points = 8;
        std::size_t most = 0;
        for (const auto& text : page.texts) {
            if (text.font != ReportFont::Mono) continue;
            std::size_t lines = 0;
            for (const auto& other : page.texts)
                if (other.font == ReportFont::Mono && other.points == text.points)
                    lines += other.lines.size();
            // Sizes are compared by their total line count; on a tie the size met first stays, and
            // a page with no monospace text keeps the 8 pt grid.
            if (lines > most) {
                most = lines;
                points = text.points;
            }
        }
        const double cellWidth = monoAdvance(points);
        const double cellHeight = lineHeight(points);
        // The margins are paper, not text.
        double left = kA4Width, top = kA4Height;
        for (const auto& text : page.texts) {
            left = std::min(left, text.x);
            top = std::min(top, text.y);
        }
        std::vector<std::u32string> grid;
        for (const auto& text : page.texts) {
            // Positions round to the nearest cell and clamp at 0, so a text half a cell off still
            // lands on a whole cell.
            const auto col =
                static_cast<std::size_t>(std::max(0.0, std::round((text.x - left) / cellWidth)));
            const auto row0 =
                static_cast<std::size_t>(std::max(0.0, std::round((text.y - top) / cellHeight)));
            for (std::size_t i = 0; i < text.lines.size(); ++i) {
                // Work on code points so an accented letter takes one cell.
                std::u32string line;
                const std::string& u = text.lines[i];
                for (std::size_t k = 0; k < u.size();)
                    line += nextCodePoint(u, k);
                const std::size_t row = row0 + i;
                if (grid.size() <= row) grid.resize(row + 1);
                std::u32string& target = grid[row];
                if (target.size() < col + line.size()) target.resize(col + line.size(), U' ');
                for (std::size_t k = 0; k < line.size(); ++k)
                    if (line[k] != U' ') target[col + k] = line[k];
            }
        }
        for (auto& row : grid) {
            while (!row.empty() && row.back() == U' ')
                row.pop_back();
            std::string u;
            for (const char32_t cp : row)
                appendUtf8(u, cp);
            out.push_back(u);
        }
    }
    return out;
}

std::string reportPdf(const std::vector<ReportPage>& pages, const std::string& title) {
    // Objects: 1 catalog, 2 page tree, 3-6 fonts, 7 info, then per page its
    // page object and its content stream.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t p = 0; p < pages.size(); ++p)
        kids += std::to_string(8 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(pages.size()) + " >>");
    for (const char* name : {"Courier", "Courier-Bold", "Helvetica", "Helvetica-Bold"})
        objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name +
                          " /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Title " + pdfString(title) + " /Producer (Trivenca) >>");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfNumber(pt(kA4Width)) +
                          " " + pdfNumber(pt(kA4Height)) +
                          "] /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R >> "
                          ">> /Contents " +
                          std::to_string(9 + 2 * p) + " 0 R >>");
        const std::string stream = deflate(pageContent(pages[p]));
        // /Length is the size of the compressed stream, the bytes that actually sit between
        // "stream" and "endstream".
        objects.push_back("<< /Length " + std::to_string(stream.size()) +
                          " /Filter /FlateDecode >>\nstream\n" + stream + "\nendstream");
    }
    // The comment line of bytes above 127 marks the file as binary for programs that check it.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before it is written; the xref table needs these
        // exact offsets.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Object 0 is the free head of the list, so the table and /Size count one entry more than
    // there are objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t off : offsets) {
        char buf[24];
        // Each xref entry is exactly 20 bytes: a 10-digit offset, a generation of 0 and "n".
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace trivenca
