/*
 * Tests the QR export of columns. Lines of 14 signs followed by a two-character Pleno are checked
 * and turned into QrColumns, then grouped eight to a payload string. Each payload is encoded as a
 * QrMatrix at the smallest version with a quiet zone, laid out five codes to a page and written as
 * a PNG. Refused files throw QrFileError with a message that names the first faulty line, the same
 * whether the lines come from memory or from a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

#include "common/ColumnFile.h"
#include "common/TextFile.h"
#include "printing/QrCodes.h"

using namespace trivenca;

namespace {

// Column i is all 1s except match i % 14, which is X for odd i and 2 for even i, followed by a
// Pleno: firstPleno on the first line and "M0" on the rest.
std::vector<std::string> fileLines(int n, const char* firstPleno = "21") {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        std::string col(14, '1');
        col[static_cast<std::size_t>(i % 14)] = i % 2 ? 'X' : '2';
        lines.push_back(col + (i == 0 ? firstPleno : "M0"));
    }
    return lines;
}

// The payload is "P=3;W=0;", then ".j=" and the 14 signs for each column numbered from 1, with the
// Pleno's two characters joined by a dash after the first column, then ";". That gives 8 + 8 × 17
// + 4 + 1 = 149 characters.
TEST(QrPayload, EightColumnsMakeOneCodeOf149Characters) {
    const auto lines = fileLines(8);
    const auto payloads = qrPayloads(qrColumnsFromLines(lines));
    ASSERT_EQ(payloads.size(), 1u);
    std::string expected = "P=3;W=0;";
    for (int j = 0; j < 8; ++j) {
        expected +=
            "." + std::to_string(j + 1) + "=" + lines[static_cast<std::size_t>(j)].substr(0, 14);
        if (j == 0) expected += ":2-1";
    }
    expected += ";";
    EXPECT_EQ(payloads[0], expected);
    EXPECT_EQ(payloads[0].size(), 149u);
}

// 17 columns make codes of 8, 8 and 1 columns. Each code restarts its numbering at .1 and carries
// the first line's Pleno "M2" as ":M-2", and no ":M-0" from a later line appears. The 29
// characters checked are the 8-character header, ".1=", the 14 signs and the 4-character Pleno.
TEST(QrPayload, NineColumnsPutTheNinthAloneWithTheFirstLinesPleno) {
    const auto lines = fileLines(17, "M2");
    const auto payloads = qrPayloads(qrColumnsFromLines(lines));
    ASSERT_EQ(payloads.size(), 3u);
    EXPECT_EQ(payloads[1].substr(0, 29), "P=3;W=0;.1=" + lines[8].substr(0, 14) + ":M-2");
    EXPECT_EQ(payloads[2], "P=3;W=0;.1=" + lines[16].substr(0, 14) + ":M-2;");
    for (const auto& p : payloads) {
        EXPECT_EQ(p.find(":M-0"), std::string::npos);
        EXPECT_EQ(p.find(":"), p.rfind(":")); // the Pleno once a code
    }
}

// A file without a column makes no code: it is refused, not turned into
// "Se han generado 0 QR".
TEST(QrCodes, AFileWithoutColumnsIsRefused) {
    const auto dir = test::freshDir("qr_empty");
    // Files holding only line ends, blanks and tabs, in CRLF, lone CR and mixed forms, contain no
    // column and must throw the no-columns message.
    for (const std::string bytes : {"", "\r\n", " \r\n\t\r\n", "\r", "\r\n\r", " \r\r\n"}) {
        writeFileAtomic(dir / "c.txt", bytes);
        try {
            readQrColumns(dir / "c.txt");
            FAIL() << "taken: '" << bytes << "'";
        } catch (const QrFileError& e) {
            EXPECT_EQ(std::string(e.what()), kQrNoColumnsMessage);
        }
    }
}

struct RefusedCase {
    std::vector<std::string> lines;
    const char* message;
};

class QrRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// A blank line at the end of a file is dropped, so reading the file must refuse the same lines
// with the same message.
TEST_P(QrRefusedTest, TheWholeFileIsRefusedNamingTheLine) {
    try {
        qrColumnsFromLines(GetParam().lines);
        FAIL() << "taken";
    } catch (const QrFileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    // the same lines read from a file, with a blank line at its end
    const auto dir = test::freshDir("qr_refused");
    std::vector<std::string> lines = GetParam().lines;
    lines.emplace_back("");
    writeTextLines(dir / "c.txt", lines);
    try {
        readQrColumns(dir / "c.txt");
        FAIL() << "taken from the file";
    } catch (const QrFileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Lines shorter than 16 characters, blank lines among the columns included, lack the Pleno. Each
// of the 14 signs must be 1, X or 2, numbered from match 1, and each Pleno character must be 0, 1,
// 2 or M. Lines are checked in order, and the first faulty one is reported even if a later line is
// faulty in another way.
INSTANTIATE_TEST_SUITE_P(
    Files, QrRefusedTest,
    ::testing::Values(
        RefusedCase{{"1111111111111121", "111111111111112"},
                    "Las columnas deben traer el Pleno al 15 (línea 2)."},
        RefusedCase{{"11111111111111"}, "Las columnas deben traer el Pleno al 15 (línea 1)."},
        // shorter than the 14 signs, and a blank line among the columns
        RefusedCase{{"1111111111111121", "1X2"},
                    "Las columnas deben traer el Pleno al 15 (línea 2)."},
        RefusedCase{{"1111111111111121", "", "1111111111111121"},
                    "Las columnas deben traer el Pleno al 15 (línea 2)."},
        RefusedCase{
            {"1111111111111121", "1111111111111121", "                ", "1111111111111121"},
            "Las columnas deben traer el Pleno al 15 (línea 3)."},
        RefusedCase{{"1111111111111121", "1111111111111121", "11x1111111111121"},
                    "El partido 3 no lleva 1, X ni 2: la columna no se puede apostar (línea 3)."},
        RefusedCase{{"11111111111111X1", "11111111111111XX"},
                    "El Pleno al 15 debe ser de dos goles 0, 1, 2 o M (línea 1)."},
        // a faulty line before a short one is the one named
        RefusedCase{{"11x1111111111121", "1X2"},
                    "El partido 3 no lleva 1, X ni 2: la columna no se puede apostar (línea 1)."},
        RefusedCase{{"1111111111111121", "              21"},
                    "El partido 1 no lleva 1, X ni 2: la columna no se puede apostar (línea 2)."},
        RefusedCase{{"1111111111111 21"},
                    "El partido 14 no lleva 1, X ni 2: la columna no se puede apostar (línea "
                    "1)."}));

TEST(QrPayload, QuietZoneFallsBackOnTextAndKeepsThePreviousOutOfRange) {
    struct Case {
        const char* text;
        int previous, expected;
    };
    // Text that is not a whole number after trimming blanks, such as "", "abc" or "3x", falls back
    // to 4. A number outside 0 to 100, including one too large to parse, keeps previous.
    for (const Case c : {Case{"abc", 7, 4}, Case{"", 7, 4}, Case{"0", 7, 0}, Case{" 12 ", 4, 12},
                         Case{"101", 7, 7}, Case{"-1", 9, 9}, Case{"100", 4, 100},
                         Case{"99999999999999999999", 6, 6}, Case{"3x", 6, 4}})
        EXPECT_EQ(quietZoneFrom(c.text, c.previous), c.expected) << c.text;
}

// The quiet zone is added on every side, so the side is 41 + 2 × 4. The outer row and column are
// light, and (4, 4), the first module inside the zone, is the dark corner of the finder pattern.
TEST(QrEncode, SmallestVersionWithTheQuietZoneAround) {
    const std::string payload = qrPayloads(qrColumnsFromLines(fileLines(8)))[0];
    const QrMatrix m = encodeQr(payload, QrEncoding::Auto, 4);
    // 149 characters at level L need version 6 (41 modules) in byte mode.
    EXPECT_EQ(m.side, 41 + 8);
    for (int i = 0; i < m.side; ++i) {
        EXPECT_FALSE(m.isDark(0, i));
        EXPECT_FALSE(m.isDark(i, m.side - 1));
    }
    EXPECT_TRUE(m.isDark(4, 4)); // corner of the finder pattern
    EXPECT_EQ(encodeQr(payload, QrEncoding::Auto, 0).side, 41);
    // Byte mode alone needs version 7 for 149 bytes, and for the 152 with a BOM.
    EXPECT_EQ(encodeQr(payload, QrEncoding::Latin1, 0).side, 45);
    EXPECT_EQ(encodeQr(payload, QrEncoding::Utf8Bom, 0).side, 45);
}

// The payload contains '=' and ';', which are outside the alphanumeric set and, like its letters,
// outside numeric, so both modes throw std::invalid_argument; digits alone fit numeric mode.
TEST(QrEncode, NumericAndAlphanumericCannotHoldThePayload) {
    const std::string payload = qrPayloads(qrColumnsFromLines(fileLines(1)))[0];
    EXPECT_THROW(encodeQr(payload, QrEncoding::Numeric, 4), std::invalid_argument);
    EXPECT_THROW(encodeQr(payload, QrEncoding::Alphanumeric, 4), std::invalid_argument);
    EXPECT_NO_THROW(encodeQr("12345", QrEncoding::Numeric, 4));
    EXPECT_NO_THROW(encodeQr(payload, QrEncoding::Latin1, 4));
}

// Eleven codes at five to a page make pages of 5, 5 and 1. Page 2 is checked for the fifth code's
// y and the first code's x and size, and the stamp text passed in becomes the first line of the
// last page's first text block.
TEST(QrPages, FiveCodesAPageAtTheirPlaces) {
    const QrMatrix m = encodeQr("P=3;", QrEncoding::Auto, 4);
    const auto pages = qrPages(std::vector<QrMatrix>(11, m), "13/12/2026 10:00:00");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].images.size(), 5u);
    EXPECT_EQ(pages[2].images.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[1].images[4].y, 246.0);
    EXPECT_DOUBLE_EQ(pages[1].images[0].x, 12.1);
    EXPECT_DOUBLE_EQ(pages[1].images[0].size, 39.7);
    EXPECT_EQ(pages[2].texts.at(0).lines.at(0), "13/12/2026 10:00:00");
}

// Only the first 16 characters of a line count: the 14 signs and the Pleno "10", with the trailing
// "01" ignored. The Pleno comes from the first line, and qrSummaryLines reports the number of
// codes and that Pleno.
TEST(QrFile, ReadsOnlyTheFirstSixteenCharactersAndTheSummary) {
    const auto dir = test::freshDir("qr_file");
    writeTextLines(dir / "c.txt", {"1X21X21X21X21X1001", "2222222222222221"});
    const QrColumns c = readQrColumns(dir / "c.txt");
    EXPECT_EQ(c.pleno, "10");
    EXPECT_EQ(c.columns, (std::vector<std::string>{"1X21X21X21X21X", "22222222222222"}));
    EXPECT_EQ(qrSummaryLines(1, c.pleno),
              (std::vector<std::string>{"Se han generado 1 QR", "El Pleno al 15 sera: 10"}));
}

// The lines of a file end as every column reader ends them: blank lines at
// the end, lone CRs among their blanks, are an editor's and not a column
// without its Pleno.
TEST(QrFile, TrailingBlankLinesEndTheFileAsInEveryColumnReader) {
    const auto dir = test::freshDir("qr_trailing");
    struct Case {
        std::string bytes;
        std::size_t columns;
    };
    for (const Case& c :
         {Case{"1111111111111121\r\n\r", 1}, Case{"1111111111111121\r\n\r\n\r", 1},
          Case{"1111111111111121\n \t\r\n", 1}, Case{"1111111111111121\r\n2222222222222221\r", 2},
          Case{"1111111111111121\r\n2222222222222221\r\n \r", 2}}) {
        writeFileAtomic(dir / "c.txt", c.bytes);
        const QrColumns taken = readQrColumns(dir / "c.txt");
        EXPECT_EQ(taken.columns.size(), c.columns) << ::testing::PrintToString(c.bytes);
        // The count must agree with readColumnLines, the reader that the comment above compares
        // with.
        EXPECT_EQ(taken.columns.size(), readColumnLines(dir / "c.txt").size());
        EXPECT_EQ(taken.pleno, "21");
    }
}

// The first eight bytes are the PNG signature, and bytes 16 to 19 hold the big-endian width from
// the IHDR chunk, which must equal the matrix side times the scale of 3.
TEST(QrPng, SignatureAndSize) {
    const QrMatrix m = encodeQr("P=3;", QrEncoding::Auto, 2);
    const std::string png = qrPng(m, 3);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const auto width =
        (static_cast<unsigned char>(png[16]) << 24) | (static_cast<unsigned char>(png[17]) << 16) |
        (static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]);
    EXPECT_EQ(static_cast<int>(width), m.side * 3);
}

} // namespace
