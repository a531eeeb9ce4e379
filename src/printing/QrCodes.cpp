/*
 * Checks a column file's lines for the betting terminal's scanner, turns the columns into QR
 * payload texts of eight columns each, encodes those texts as module matrices, and lays the
 * matrices out as print pages or PNG files. readQrColumns (or qrColumnsFromLines directly) yields
 * a QrColumns. qrPayloads turns it into texts, and encodeQr turns each text into a QrMatrix. Those
 * matrices feed either qrPages, for printing or PDF through ReportPage, or qrPng. Only the first
 * line supplies the Pleno, and every payload repeats it after its first column.
 */
#include "printing/QrCodes.h"

#include <qrencode.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "common/ColumnFile.h"
#include "common/TextFile.h"

namespace trivenca {

namespace {

constexpr double kPlaceLeft = 10.0 + 2.1; // margin + offset in the band, mm
constexpr double kPlaceSize = 39.7;
// Tops of the five places on a page, in mm below the 10 mm margin that qrPages adds.
constexpr double kPlaceTops[] = {1.3, 57.9, 118.0, 175.9, 236.0};
constexpr int kPlacesPerPage = 5;

// Deleters let unique_ptr release libqrencode objects with the library's own free functions,
// including when an exception leaves encodeQr.
struct CodeDeleter {
    void operator()(QRcode* c) const { QRcode_free(c); }
};
struct InputDeleter {
    void operator()(QRinput* i) const { QRinput_free(i); }
};

// Appends one PNG chunk: the big-endian length of the data, the four-letter type and the data,
// then the CRC-32 of type plus data, as the PNG format requires.
void pngChunk(std::string& out, const char* type, const std::string& data) {
    const auto put32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>((v >> s) & 0xFF);
    };
    put32(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

const char* const kQrNoColumnsMessage =
    "El fichero no tiene ninguna columna: no hay nada que pasar a QR.";

// Messages name lines from 1, so the third line of the vector is reported as "línea 3".
QrColumns qrColumnsFromLines(const std::vector<std::string>& lines) {
    QrColumns out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = " (línea " + std::to_string(i + 1) + ").";
        // a short line, a blank one among the columns included, has no Pleno
        if (line.size() < 16 || line.find_first_not_of(" \t") == std::string::npos)
            throw QrFileError("Las columnas deben traer el Pleno al 15" + where);
        // Only the first kMatches characters are checked as signs; characters 15 and 16 are the
        // Pleno, and anything after them is ignored.
        for (int m = 0; m < kMatches; ++m) {
            const char c = line[static_cast<std::size_t>(m)];
            if (!isSign(c))
                throw QrFileError("El partido " + std::to_string(m + 1) +
                                  " no lleva 1, X ni 2: la columna no se puede apostar" + where);
        }
        // Only the first line's Pleno is checked and kept; later lines need 16 characters but
        // their Pleno is not read.
        if (i == 0) {
            // The terminal reads the Pleno as two goal marks; anything else
            // would be a bet it refuses or misreads.
            for (const char c : line.substr(14, 2))
                if (c != '0' && c != '1' && c != '2' && c != 'M')
                    throw QrFileError("El Pleno al 15 debe ser de dos goles 0, 1, 2 o M" + where);
            out.pleno = line.substr(14, 2);
        }
        out.columns.push_back(line.substr(0, kMatches));
    }
    return out;
}

QrColumns readQrColumns(const std::filesystem::path& path) {
    const std::string bytes = readFileBytes(path);
    std::vector<std::string> lines;
    // Each line is cut to 16 characters, the 14 signs and the Pleno, so trailing text never
    // reaches the checks.
    const auto keep = [&](std::string_view line) { lines.emplace_back(line.substr(0, 16)); };
    try {
        forEachColumnLine(bytes, pathText(path.filename()), keep);
    } catch (const ColumnFileError&) {
        // The common refusal of a short line would hide that a code needs the
        // Pleno, and a faulty line before it must be the one named: the lines
        // taken so far and the refused one are judged as the scanner would.
        const std::vector<std::string> all = splitLines(bytes);
        // Adds the line the common reader refused, then re-runs the checks, so the QrFileError
        // that names the first faulty line is the one that escapes.
        if (lines.size() < all.size()) keep(all[lines.size()]);
        qrColumnsFromLines(lines);
        throw; // never reached: a line the common rule refuses has no column
    }
    if (lines.empty()) throw QrFileError(kQrNoColumnsMessage);
    return qrColumnsFromLines(lines);
}

std::vector<std::string> qrPayloads(const QrColumns& in) {
    std::vector<std::string> payloads;
    // Ten columns give two payloads: the first holds columns 1-8, and the second holds columns 9
    // and 10, numbered 1 and 2.
    for (std::size_t first = 0; first < in.columns.size(); first += kColumnsPerCode) {
        std::string p = "P=3;W=0;";
        for (std::size_t j = 0; j < kColumnsPerCode && first + j < in.columns.size(); ++j) {
            p += ".";
            p += std::to_string(j + 1);
            p += "=";
            p += in.columns[first + j];
            // With Pleno "1M" the first entry reads ".1=<signs>:1-M". An empty Pleno leaves ":-".
            if (j == 0) {
                p += ":";
                p += in.pleno.size() > 0 ? in.pleno.substr(0, 1) : std::string();
                p += "-";
                p += in.pleno.size() > 1 ? in.pleno.substr(1, 1) : std::string();
            }
        }
        p += ";";
        payloads.push_back(p);
    }
    return payloads;
}

// Blank or non-numeric text gives 4, as does a number followed by other characters. For example,
// "7" gives 7, "abc" gives 4, and "150" or "-3" keep the previous value.
int quietZoneFrom(const std::string& text, int previous) {
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return 4;
    const std::string t = text.substr(b, e - b + 1);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (*end != '\0' || end == t.c_str()) return 4;
    if (errno == ERANGE || v < 0 || v > 100) return previous;
    return static_cast<int>(v);
}

QrMatrix encodeQr(const std::string& text, QrEncoding encoding, int quietZone) {
    std::unique_ptr<QRcode, CodeDeleter> code;
    const auto withMode = [&](QRencodeMode mode, const std::string& bytes) {
        std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(0, QR_ECLEVEL_L));
        if (!input) throw std::bad_alloc();
        if (QRinput_append(input.get(), mode, static_cast<int>(bytes.size()),
                           reinterpret_cast<const unsigned char*>(bytes.data())) != 0)
            throw std::invalid_argument(kQrEncodingRefused);
        code.reset(QRcode_encodeInput(input.get()));
    };
    switch (encoding) {
    case QrEncoding::Auto:
        // Version 0 asks libqrencode for the smallest version that fits; the final 1 keeps letter
        // case, and QR_MODE_8 is only the hint for text that fits no denser mode.
        code.reset(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
        break;
    case QrEncoding::Numeric:
        withMode(QR_MODE_NUM, text);
        break;
    case QrEncoding::Alphanumeric:
        withMode(QR_MODE_AN, text);
        break;
    case QrEncoding::Latin1:
        withMode(QR_MODE_8, cp1252FromUtf8(text));
        break;
    case QrEncoding::Utf8:
        withMode(QR_MODE_8, text);
        break;
    case QrEncoding::Utf8Bom:
        // The UTF-8 byte order mark is prefixed to the bytes so the reader can tell the encoding.
        withMode(QR_MODE_8, "\xEF\xBB\xBF" + text);
        break;
    }
    if (!code) throw std::invalid_argument(kQrEncodingRefused);
    QrMatrix m;
    // The symbol is centred in a light border of quietZone modules on every side; a 21-module
    // symbol with a zone of 4 gives a side of 29.
    m.side = code->width + 2 * quietZone;
    m.dark.assign(static_cast<std::size_t>(m.side) * static_cast<std::size_t>(m.side), 0);
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            m.dark[static_cast<std::size_t>((r + quietZone) * m.side + c + quietZone)] =
                code->data[r * code->width + c] & 1;
    return m;
}

std::vector<std::string> qrSummaryLines(std::size_t codes, const std::string& pleno) {
    return {"Se han generado " + std::to_string(codes) + " QR", "El Pleno al 15 sera: " + pleno};
}

std::vector<ReportPage> qrPages(const std::vector<QrMatrix>& codes, const std::string& printedAt) {
    std::vector<ReportPage> pages;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A new page starts at every fifth code, and each page gets the print time; seven codes
        // give two pages, with 5 and 2 codes.
        if (i % kPlacesPerPage == 0) {
            pages.emplace_back();
            pages.back().texts.push_back({163.0, 281.5, {printedAt}, 10, ReportFont::Sans, false});
        }
        pages.back().images.push_back({kPlaceLeft, 10.0 + kPlaceTops[i % kPlacesPerPage],
                                       kPlaceSize, codes[i].side, codes[i].dark});
    }
    return pages;
}

std::string qrPng(const QrMatrix& code, int scale) {
    const int side = code.side * scale;
    std::string raw;
    // Each row holds one filter byte plus its pixels, so a 29-module code at scale 4 gives 116
    // rows of 117 bytes.
    raw.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side + 1));
    for (int y = 0; y < side; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < side; ++x)
            raw += code.isDark(y / scale, x / scale) ? '\0' : '\xFF';
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("No se ha podido comprimir la imagen.");
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    for (const std::uint32_t v :
         {static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side)})
        for (int s = 24; s >= 0; s -= 8)
            header += static_cast<char>((v >> s) & 0xFF);
    // Bit depth 8, colour type 0 (greyscale), the default compression and filter methods, and no
    // interlace.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", packed);
    pngChunk(png, "IEND", {});
    return png;
}

} // namespace trivenca
