#pragma once

#include <string>
#include <vector>

namespace trivenca {

// A printed page as the renderers draw it: positions and sizes in
// millimetres from the top left corner of an A4 portrait sheet. The same
// pages go to the preview and printer (QPainter), to PDF and to text.
inline constexpr double kA4Width = 210.0;
inline constexpr double kA4Height = 297.0;

enum class ReportFont { Mono, Sans };

struct ReportText {
    double x = 0, y = 0; // top left of the first line
    std::vector<std::string> lines;
    double points = 8;
    ReportFont font = ReportFont::Mono;
    bool bold = false;
};

// A filled black rectangle; a frame line is a thin one.
struct ReportBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// A square image of dark and light modules, stretched to its place.
struct ReportImage {
    double x = 0, y = 0, size = 0;
    int modules = 0;                 // side of the image in modules
    std::vector<unsigned char> dark; // modules x modules, row by row
};

struct ReportPage {
    std::vector<ReportText> texts; // in reading order
    std::vector<ReportBox> boxes;
    std::vector<ReportImage> images;
};

// Height of one text line, and the advance of one character of the
// monospace font, in millimetres.
double lineHeight(double points);
double monoAdvance(double points);

// The pages as plain text: each page is laid on a grid of character cells,
// from its topmost and leftmost text, of the monospace size that most of its
// lines are printed in (a text in another font or size is put on the cell
// nearest its position, a letter a cell), trailing blanks cut; pages are
// separated by a form feed line. Boxes and images are left out.
std::vector<std::string> reportTextLines(const std::vector<ReportPage>& pages);

// A PDF file of the pages: standard Courier and Helvetica fonts with the
// Windows-1252 character set (texts are UTF-8), rectangles filled in black
// and images drawn as filled modules.
std::string reportPdf(const std::vector<ReportPage>& pages, const std::string& title);

} // namespace trivenca
