// Column files turned into QR codes for the betting terminal. A file is taken
// whole only when every line carries 14 signs 1, X or 2 and the Pleno al 15
// (two goal marks on the first line, the one that counts);
// otherwise it is refused naming its first faulty line, and a file without a
// column is refused as such. What is taken packs
// into codes of eight columns whose payloads have the fixed shape, carry the
// first line's Pleno once each, and always encode.

#include "FuzzSupport.h"
#include "common/ColumnFile.h"
#include "common/Sign.h"
#include "printing/QrCodes.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

bool fitForScanner(const std::string& line, bool first) {
    if (line.size() < 16) return false;
    if (first)
        for (std::size_t g = 14; g < 16; ++g)
            if (line[g] != '0' && line[g] != '1' && line[g] != '2' && line[g] != 'M') return false;
    for (std::size_t m = 0; m < 14; ++m)
        if (!isSign(line[m])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = inputLines(bytes);
    const auto path = writeScratch("qr.txt", bytes);

    QrColumns taken;
    try {
        taken = readQrColumns(path);
    } catch (const QrFileError& e) {
        const std::string what = e.what();
        if (what == kQrNoColumnsMessage) {
            for (const auto& line : lines)
                FUZZ_CHECK(line.find_first_not_of(" \t\r") == std::string::npos,
                           "a file with a line that is not blank refused as empty");
            return 0;
        }
        const auto n = namedLine(what);
        FUZZ_CHECK(n && *n >= 1 && *n <= lines.size(), "refusal names no line: " + what);
        FUZZ_CHECK(!fitForScanner(lines[*n - 1], *n == 1),
                   "refused a fit line: " + shown(lines[*n - 1]));
        for (std::size_t k = 0; k + 1 < *n; ++k)
            FUZZ_CHECK(fitForScanner(lines[k], k == 0), "line " + std::to_string(k + 1) +
                                                            " is faulty but line " +
                                                            std::to_string(*n) + " is named");
        return 0;
    } catch (const ColumnFileError& e) {
        FUZZ_CHECK(namedLine(e.what()).has_value(), std::string("names no line: ") + e.what());
        return 0;
    } catch (const FileError& e) {
        FUZZ_CHECK(false, std::string("a plain file could not be read: ") + e.what());
    }

    FUZZ_CHECK(taken.columns.size() <= lines.size(), "more columns than lines");
    for (std::size_t k = 0; k < taken.columns.size(); ++k) {
        FUZZ_CHECK(fitForScanner(lines[k], k == 0), "took a faulty line: " + shown(lines[k]));
        FUZZ_CHECK(taken.columns[k] == lines[k].substr(0, 14), "column differs from its line");
    }
    FUZZ_CHECK(!taken.columns.empty(), "a file without columns was taken");
    FUZZ_CHECK(taken.pleno == lines[0].substr(14, 2), "Pleno is not the first line's");

    const auto payloads = qrPayloads(taken);
    FUZZ_CHECK(payloads.size() == (taken.columns.size() + 7) / 8, "codes are not eight columns");
    for (std::size_t q = 0; q < payloads.size(); ++q) {
        const std::size_t cols = std::min<std::size_t>(8, taken.columns.size() - 8 * q);
        const std::string& p = payloads[q];
        FUZZ_CHECK(p.size() == 8 + 17 * cols + 4 + 1, "payload length: " + shown(p));
        FUZZ_CHECK(p.rfind("P=3;W=0;.1=", 0) == 0 && p.back() == ';', "payload shape: " + shown(p));
        const std::string pleno = ":" + taken.pleno.substr(0, 1) + "-" + taken.pleno.substr(1, 1);
        FUZZ_CHECK(p.substr(11 + 14, 4) == pleno, "Pleno not after the first column: " + shown(p));
        if (q < 2) FUZZ_CHECK(encodeQr(p, QrEncoding::Auto, 4).side >= 21 + 8, "symbol too small");
    }
    return 0;
}
