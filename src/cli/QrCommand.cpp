/*
 * Reads a column file and splits it into QR payloads. Each payload is encoded with the chosen
 * encoding and quiet zone, and the codes are written as numbered PNG files, a PDF, or both. The
 * payloads and a summary are printed afterwards.
 */
#include <ctime>
#include <iostream>

#include "cli/Cli.h"
#include "common/TextFile.h"
#include "printing/QrCodes.h"

namespace trivenca::cli {

namespace {

// Pixels a module in the PNG files: enough for a phone's camera or a scanner
// reading the screen.
constexpr int kPngScale = 4;

// Formats the local time as dd/mm/YYYY HH:MM:SS for the PDF pages; localtime_r fills a local tm
// rather than shared storage.
std::string nowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
    return buf;
}

} // namespace

int runQr(Args args) {
    const std::string encodingName = takeOption(args, "--encoding");
    // The quiet zone is 4 modules unless --quiet-zone gives 0 to 100.
    const int quiet = static_cast<int>(integerOption(args, "--quiet-zone", 4, 0, 100));
    const std::string pdf = takeOption(args, "--pdf");
    const std::string png = takeOption(args, "--png");
    if (args.size() != 1 || (pdf.empty() && png.empty()))
        throw CliError("Uso: trivenca-cli qr COLUMNAS.txt [--encoding "
                       "auto|numeric|alphanumeric|iso-8859-1|utf-8|utf-8-bom] [--quiet-zone N] "
                       "(--pdf SALIDA.pdf | --png PREFIJO)");
    QrEncoding encoding = QrEncoding::Auto;
    if (!encodingName.empty()) {
        bool found = false;
        // The encoding is the index of the matching name among the six entries of
        // kQrEncodingOptions, so that table must list the names in QrEncoding order.
        for (int i = 0; i < 6; ++i) {
            if (encodingName == kQrEncodingOptions[i]) {
                encoding = static_cast<QrEncoding>(i);
                found = true;
            }
        }
        if (!found) throw CliError("Codificación desconocida: " + encodingName + ".");
    }
    // Only the PDF is checked at first, because the PNG names depend on how many codes the
    // encoding produces.
    checkOutputs({pdf}, {args[0]});
    const QrColumns columns = readQrColumns(args[0]);
    const auto payloads = qrPayloads(columns);
    std::vector<QrMatrix> codes;
    for (const auto& p : payloads)
        codes.push_back(encodeQr(p, encoding, quiet));
    std::vector<std::filesystem::path> pngs;
    // With the prefix 'out' and three codes, the names are out-1.png, out-2.png and out-3.png.
    for (std::size_t i = 0; i < codes.size() && !png.empty(); ++i)
        pngs.push_back(png + "-" + std::to_string(i + 1) + ".png");
    pngs.push_back(pdf);
    checkOutputs(pngs, {args[0]});
    for (std::size_t i = 0; i < codes.size() && !png.empty(); ++i)
        writeFileAtomic(png + "-" + std::to_string(i + 1) + ".png", qrPng(codes[i], kPngScale));
    if (!pdf.empty()) writeFileAtomic(pdf, reportPdf(qrPages(codes, nowText()), "QR"));
    for (const auto& p : payloads)
        std::cout << p << "\n";
    const auto summary = qrSummaryLines(codes.size(), columns.pleno);
    for (const auto& line : summary)
        std::cout << line << "\n";
    return 0;
}

} // namespace trivenca::cli
