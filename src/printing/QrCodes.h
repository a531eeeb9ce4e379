#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "printing/ReportPage.h"

namespace trivenca {

inline constexpr int kColumnsPerCode = 8;

// The columns of a file meant for the betting terminal's scanner and the
// Pleno al 15 of its first line.
struct QrColumns {
    std::vector<std::string> columns; // 14 signs each
    std::string pleno;                // characters 15 and 16 of the first line
};

// Text of a refused line: "Las columnas deben traer el Pleno al 15" for a
// line shorter than 16 characters; a sign other than 1, X or 2 is refused
// too, since the terminal would misread the bet, and so is a first line
// whose Pleno is not two goal marks 0, 1, 2 or M. All name the line.
class QrFileError : public FileError {
public:
    using FileError::FileError;
};

// Reads the lines of a column file by the common rule and checks each for
// the scanner; a fault refuses the whole file (QrFileError), a file that
// cannot be read throws FileError.
QrColumns qrColumnsFromLines(const std::vector<std::string>& lines);
// A file without a column (empty, or blank lines only) is refused too, with
// kQrNoColumnsMessage: there is no bet to print.
QrColumns readQrColumns(const std::filesystem::path& path);
extern const char* const kQrNoColumnsMessage;

// One payload per eight columns: "P=3;W=0;", then per column ".", its number
// within the code, "=" and its signs, the Pleno (":" a "-" b) after the
// first column of each code only, and ";" at the end.
std::vector<std::string> qrPayloads(const QrColumns& columns);

// How the encoder is asked to store the text, in the order of the window's
// list.
enum class QrEncoding { Auto, Numeric, Alphanumeric, Latin1, Utf8, Utf8Bom };
inline constexpr const char* kQrEncodingNames[] = {
    "Auto", "Numeric", "Alphanumeric", "ISO-8859-1", "UTF-8 without BOM", "UTF-8 with BOM"};
// The CLI's names: auto, numeric, alphanumeric, iso-8859-1, utf-8, utf-8-bom.
inline constexpr const char* kQrEncodingOptions[] = {"auto",       "numeric", "alphanumeric",
                                                     "iso-8859-1", "utf-8",   "utf-8-bom"};

// The quiet zone typed by the player: 4 when the text is not a number, the
// previous value when it is outside 0..100.
int quietZoneFrom(const std::string& text, int previous);

// A QR symbol with its quiet zone: side x side modules, row by row, true
// for dark.
struct QrMatrix {
    int side = 0;
    std::vector<unsigned char> dark;
    bool isDark(int row, int col) const {
        return dark[static_cast<std::size_t>(row * side + col)] != 0;
    }
};

// The message when the chosen encoding cannot hold the text.
inline constexpr const char* kQrEncodingRefused =
    "La codificación elegida no admite el texto del QR; elija Auto.";

// Encodes at error correction level L in the smallest version that holds the
// text. Throws std::invalid_argument (kQrEncodingRefused) when the encoding
// cannot hold the text.
QrMatrix encodeQr(const std::string& text, QrEncoding encoding, int quietZone);

// "Se han generado N QR" and "El Pleno al 15 sera: " + Pleno.
std::vector<std::string> qrSummaryLines(std::size_t codes, const std::string& pleno);

// The print pages: five codes a page at their places (39.7 mm squares) and
// the date and time of printing at the bottom right of every page.
std::vector<ReportPage> qrPages(const std::vector<QrMatrix>& codes, const std::string& printedAt);

// A PNG file of a code, `scale` pixels a module, black on white.
std::string qrPng(const QrMatrix& code, int scale);

} // namespace trivenca
