/*
 * Tests the file and number layer: Windows-1252 text with CR LF line ends, whole-file replacement
 * by writeTextLines and writeFileAtomic, and the Spanish messages carried by FileError. It also
 * covers decimal parsing and formatting under a process-wide decimal separator, rounding of
 * decimal halves, and reading valuation files into fixed rows of fields. Each file test works in
 * its own folder from freshDir and then inspects what is left on disk, so stray temporary files,
 * lost modes or replaced links show up as changed entries. Tests that change the separator set it
 * back to ',' before they end.
 */
#include <gtest/gtest.h>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "common/DecimalRounding.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

using trivenca::test::asOrdinaryUser;
using trivenca::test::freshDir;
using trivenca::test::giveToOrdinaryUser;

namespace {

// Writes raw bytes with no line-end conversion, to set up files that the code under test must then
// replace or read.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Returns only the permission bits, including setuid, setgid and sticky; if stat fails, the zeroed
// struct gives 0.
mode_t modeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

// What a reader says, or "" when it read without complaint.
template <class F> std::string refusal(F read) {
    try {
        read();
    } catch (const FileError& e) {
        return e.what();
    }
    return {};
}

} // namespace

// Each character here has a one-byte code, so the byte count equals the UTF-8 character count; 'ñ'
// is the third byte and '€' the tenth. A character with no code, such as the arrow, becomes '?'.
TEST(TextFile, Windows1252RoundTripKeepsAccentsAndEuro) {
    const std::string text = "Peña Año € ÁÉÍÓÚ ñÑ ü ¿¡ Álgebra";
    const std::string bytes = cp1252FromUtf8(text);
    EXPECT_EQ(bytes.size(), utf8Length(text));
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF1); // ñ
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 0x80); // €
    EXPECT_EQ(utf8FromCp1252(bytes), text);
    EXPECT_EQ(cp1252FromUtf8("a→b"), "a?b");
}

// Every line ends in CR LF, the last included. splitLines accepts LF or CR LF and drops the empty
// remainder after a final line end, so "a\n" is one line while "\r\n\r\n" is two empty ones.
TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
    const fs::path dir = freshDir("lines");
    writeTextLines(dir / "a.txt", {"Cádiz", "", "Último"});
    EXPECT_EQ(readFileBytes(dir / "a.txt"), "C\xE1"
                                            "diz\r\n\r\n\xDAltimo\r\n");
    EXPECT_EQ(readTextLines(dir / "a.txt"), (std::vector<std::string>{"Cádiz", "", "Último"}));

    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes;
}

// Writing over an existing file replaces its whole content. The two failing writes below must not
// leave a temporary file behind, and the final count of entries checks that.
TEST(TextFile, FailedReplaceLeavesNoTemporaryFile) {
    const fs::path dir = freshDir("atomic");
    writeTextLines(dir / "config.txt", {"old"});
    writeTextLines(dir / "config.txt", {"new", "lines"});
    EXPECT_EQ(readTextLines(dir / "config.txt"), (std::vector<std::string>{"new", "lines"}));

    fs::create_directories(dir / "busy" / "inside"); // a non-empty folder cannot be replaced
    EXPECT_THROW(writeTextLines(dir / "busy", {"x"}), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
    // A path whose folder does not exist is refused as well.
    EXPECT_THROW(writeTextLines(dir / "missing" / "f.txt", {"x"}), FileError);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2); // config.txt and busy, nothing left over
}

// Both readers must name the refused path and the reason, and a folder, a device, a FIFO and a
// missing path each give their own reason.
TEST(TextFile, ReadersRefuseWhatIsNotARegularFileWithTheReason) {
    const fs::path dir = freshDir("not_regular");
    fs::create_directory(dir / "config.txt");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "config.txt", "es una carpeta"},
        {"/dev/zero", "no es un fichero normal"},
        {dir / "fifo.txt", "no es un fichero normal"}, // no writer: must not wait for one
        {dir / "missing.txt", "no existe"},
    };
    for (const auto& c : cases) {
        for (const std::string& message :
             {refusal([&] { readFileBytes(c.path); }), refusal([&] { readTextLines(c.path); })}) {
            EXPECT_NE(message.find(pathText(c.path)), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

// One byte past kMaxFileBytes must be refused from the size alone. Shrinking the same file to 3
// bytes lets it be read, with its two zero bytes returned as they are.
TEST(TextFile, AFileLargerThanAnyOfTheProgramsIsNotRead) {
    const fs::path dir = freshDir("too_big");
    // Sparse: takes no disk space, yet reports its full size.
    { std::ofstream(dir / "huge.txt", std::ios::binary) << "1"; }
    fs::resize_file(dir / "huge.txt", kMaxFileBytes + 1);
    const std::string message = refusal([&] { readFileBytes(dir / "huge.txt"); });
    EXPECT_NE(message.find("pasa de 2048 MB"), std::string::npos) << message;
    fs::resize_file(dir / "huge.txt", 3);
    EXPECT_EQ(readFileBytes(dir / "huge.txt"), std::string("1\0\0", 3));
}

// The errno number and the std::error_code forms map to the same text. A failed open joins "No se
// puede abrir el fichero", the path and that text.
TEST(TextFile, SystemErrorsInPlainSpanish) {
    struct Case {
        int err;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "no existe."},           {EACCES, "no tiene permiso."},
        {EPERM, "no tiene permiso."},     {EISDIR, "es una carpeta, no un fichero."},
        {ENOSPC, "el disco está lleno."}, {EROFS, "el disco es de sólo lectura."}};
    for (const auto& c : cases) {
        EXPECT_EQ(systemErrorText(c.err), c.text) << c.err;
        EXPECT_EQ(systemErrorText(std::make_error_code(static_cast<std::errc>(c.err))), c.text);
    }
    const std::string message = refusal([] { readFileBytes("/nonexistent/jornada.txt"); });
    EXPECT_EQ(message, "No se puede abrir el fichero /nonexistent/jornada.txt: no existe.");
}

// The replacement is a new file, so each mode set on the old one, including one that group and
// others may write, must be carried over to it.
TEST(TextFile, ReplacingKeepsTheModeOfTheOldFile) {
    const fs::path dir = freshDir("mode");
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0666}}) {
        writeBytes(dir / "f.txt", "old");
        ASSERT_EQ(::chmod((dir / "f.txt").c_str(), mode), 0);
        writeFileAtomic(dir / "f.txt", "new");
        EXPECT_EQ(readFileBytes(dir / "f.txt"), "new");
        EXPECT_EQ(modeOf(dir / "f.txt"), mode) << std::oct << mode;
    }
}

// The folder lets anyone rename in it, so the refusal must come from the file's own read-only
// mode. The lambda runs under asOrdinaryUser and reports back as a number: 0 for the expected
// message, 1 when nothing was refused, and 2 for any other message.
TEST(TextFile, AWriteProtectedFileIsRefusedAndKept) {
    const fs::path dir = freshDir("read_only");
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0); // the folder lets anyone rename in it
    const fs::path file = dir / "config.txt";
    writeBytes(file, "old\r\n");
    giveToOrdinaryUser(file.c_str());
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const int outcome = asOrdinaryUser([&] {
        const std::string message = refusal([&] { writeTextLines(file, {"new"}); });
        if (message.empty()) return 1;
        return message ==
                       "No se puede escribir el fichero " + pathText(file) + ": no tiene permiso."
                   ? 0
                   : 2;
    });
    EXPECT_EQ(outcome, 0);
    // Content, mode and kind of the file stay as they were, and it is still the only entry in the
    // folder.
    EXPECT_EQ(readFileBytes(file), "old\r\n");
    EXPECT_EQ(modeOf(file), 0444u);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A FIFO is refused rather than renamed over, and it stays a FIFO.
TEST(TextFile, ANonRegularFileIsNotReplaced) {
    const fs::path dir = freshDir("write_fifo");
    ASSERT_EQ(::mkfifo((dir / "jornada.txt").c_str(), 0644), 0);
    const std::string message = refusal([&] { writeTextLines(dir / "jornada.txt", {"01"}); });
    EXPECT_NE(message.find("no es un fichero normal"), std::string::npos) << message;
    EXPECT_FALSE(fs::is_regular_file(dir / "jornada.txt"));
}

// Writing through a link writes the file that the link names, whether the link is relative,
// absolute or chained through another link. A dangling link gets its target created. The link
// itself stays, with its target text unchanged.
TEST(TextFile, ALinkIsFollowedAndStaysALink) {
    const fs::path dir = freshDir("links");
    fs::create_directories(dir / "real");
    writeBytes(dir / "real" / "config.txt", "old");
    struct Case {
        fs::path link;
        fs::path target; // as written in the link
        fs::path file;   // what it names
    };
    const Case cases[] = {
        {dir / "relative.txt", "real/config.txt", dir / "real" / "config.txt"},
        {dir / "absolute.txt", dir / "real" / "config.txt", dir / "real" / "config.txt"},
        {dir / "chain.txt", "relative.txt", dir / "real" / "config.txt"},
        {dir / "dangling.txt", "real/new.txt", dir / "real" / "new.txt"},
    };
    for (const auto& c : cases) {
        fs::create_symlink(c.target, c.link);
        writeTextLines(c.link, {c.link.filename().string()});
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(c.link), c.target);
        EXPECT_EQ(readTextLines(c.file), std::vector<std::string>{c.link.filename().string()});
    }
    // Nothing but the links, the folder and what they name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
    // The folder "real" holds config.txt and new.txt, the second created through the dangling
    // link.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 2);
}

// parseDecimal takes ',' or '.', trims spaces, and refuses empty text, a second separator or
// trailing letters. parseInteger refuses a fraction and a value that is too large.
TEST(Numbers, ReadsBothSeparatorsAndWritesTheSettingOne) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {{"0,12", 0.12},        {"0.12", 0.12},       {" 11000000 ", 11000000.0},
                          {"-3,5", -3.5},        {"", std::nullopt},   {"1,2,3", std::nullopt},
                          {"12a", std::nullopt}, {"abc", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;

    EXPECT_EQ(parseInteger(" 42 "), 42);
    EXPECT_EQ(parseInteger("-3000"), -3000);
    EXPECT_EQ(parseInteger("4.5"), std::nullopt);
    EXPECT_EQ(parseInteger("99999999999"), std::nullopt);

    // The separator is a process-wide setting that every format call reads, so each figure below
    // follows the last one set.
    setDecimalSeparator(',');
    EXPECT_EQ(formatDecimal(75.0, 2), "75,00");
    EXPECT_EQ(formatNumber(0.12), "0,12");
    setDecimalSeparator('.');
    EXPECT_EQ(formatDecimal(0.5, 1), "0.5");
    setDecimalSeparator(',');
}

// What the formats write, parseDecimal reads back: no exponent, whatever the
// size, and no figure cut to "0" for want of room.
TEST(Numbers, LargeAndSmallFiguresAreWrittenInFullAndReadBack) {
    setDecimalSeparator(',');
    // formatGeneral keeps 15 significant figures, so 123456789012345678 shows as
    // 123456789012346000. formatDecimal of 1e100 with 2 decimals is 101 digits, the separator and
    // 2 decimals: 104 characters.
    EXPECT_EQ(formatGeneral(1e20), "100000000000000000000");
    EXPECT_EQ(formatGeneral(-1.5e-11), "-0,000000000015");
    EXPECT_EQ(formatGeneral(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(formatGeneral(123456789012345678.0), "123456789012346000");
    EXPECT_EQ(formatDecimal(1e100, 2).size(), 104u);
    EXPECT_EQ(formatNumber(1e300).size(), 301u);
    // formatNumber must read back to the very same double, and formatGeneral within a relative
    // 1e-14, given its 15 figures. formatDecimal only needs to parse, because 2 decimals lose tiny
    // values such as 4.9e-324.
    for (const double v : {1e20, -1.5e-11, 1e300, -1e-300, 4.9e-324, 1.7976931348623157e308,
                           0.1, 123456.789, 1e15, 1e16}) {
        const auto general = parseDecimal(formatGeneral(v));
        ASSERT_TRUE(general) << v << " " << formatGeneral(v);
        EXPECT_NEAR(*general, v, std::abs(v) * 1e-14) << formatGeneral(v);
        EXPECT_EQ(parseDecimal(formatNumber(v)), v) << formatNumber(v);
        EXPECT_TRUE(parseDecimal(formatDecimal(v, 2))) << formatDecimal(v, 2);
    }
}

// A figure that is no number is written as a word the player can read.
TEST(Numbers, AFigureThatIsNoNumberIsWrittenAsAWord) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        const char* word;
    };
    // All four formats give the same word for each of the three values.
    for (const Case& c :
         {Case{-inf, "menos infinito"}, Case{inf, "infinito"}, Case{nan, "indefinido"}}) {
        EXPECT_EQ(formatDecimal(c.value, 4), c.word);
        EXPECT_EQ(formatNumber(c.value), c.word);
        EXPECT_EQ(formatGeneral(c.value), c.word);
        EXPECT_EQ(formatPercent(c.value), c.word);
    }
}

// valuationFields splits on a single space, ';' or tab, and each separator starts a new field. A
// doubled separator leaves an empty field, which becomes "0". Fields beyond the count are dropped,
// missing ones are "0", and text that is no number is kept as written.
TEST(ValuationFile, OneSeparatorBetweenValuesAndZeroForEmpty) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"50 30 20", {"50", "30", "20"}}, {"50  30 20", {"50", "0", "30"}},
        {"45;30;25", {"45", "30", "25"}}, {"45\t30\t25", {"45", "30", "25"}},
        {"45;;25", {"45", "0", "25"}},    {"", {"0", "0", "0"}},
        {"7", {"7", "0", "0"}},           {"1,5;2.5;abc", {"1,5", "2.5", "abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valuationFields(c.line, 3), c.fields) << c.line;
}

// Each line holds four values. The first 14 rows take three fields and rows from 15 on take four,
// as rows16 shows. A short file is filled up with rows of "0", and a missing file throws
// FileError.
TEST(ValuationFile, LayoutsOf14To18Lines) {
    const fs::path dir = freshDir("valuation");
    std::vector<std::string> lines;
    for (int i = 1; i <= 18; ++i)
        lines.push_back(std::to_string(i) + ";1;2;3");
    writeTextLines(dir / "v.txt", lines);

    // Layout 14 reads only the first 14 lines and cuts each one to three fields.
    const auto rows14 = readValuationFile(dir / "v.txt", valuationLayout(14));
    ASSERT_EQ(rows14.size(), 14u);
    EXPECT_EQ(rows14[13], (std::vector<std::string>{"14", "1", "2"}));

    const auto rows16 = readValuationFile(dir / "v.txt", valuationLayout(16));
    ASSERT_EQ(rows16.size(), 16u);
    EXPECT_EQ(rows16[13].size(), 3u);
    EXPECT_EQ(rows16[15], (std::vector<std::string>{"16", "1", "2", "3"}));
    EXPECT_EQ(readValuationFile(dir / "v.txt", valuationLayout(18)).size(), 18u);

    writeTextLines(dir / "short.txt", {"50 30 20"});
    const auto rows = readValuationFile(dir / "short.txt", valuationLayout(15));
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[14], (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_THROW(readValuationFile(dir / "none.txt", valuationLayout(14)), FileError);
}

// Values from −1000000000 to 1000000000 load, and fields that are no number stay as text. A number
// beyond those limits refuses the file, naming the line, the file and the sign by its column, 1, X
// or 2.
TEST(ValuationFile, NumbersBeyondAThousandMillionRefuseTheFile) {
    const fs::path dir = freshDir("valuation_range");
    struct Case {
        const char* line2;
        const char* refusal; // part of the message, or nullptr when the file loads
    };
    const Case cases[] = {
        {"50;30;20", nullptr},
        {"1000000000;-1000000000;0", nullptr},
        {"abc;1e30;nan", nullptr}, // not numbers: left to the user of the value
        {"50;100000000000000000000000;20",
         "La línea 2 del fichero v.txt: el valor del signo X (100000000000000000000000) está "
         "fuera de los límites"},
        {"-1000000000,5 1 1", "La línea 2 del fichero v.txt: el valor del signo 1"},
        {"1 1 99999999999", "el valor del signo 2 (99999999999)"},
    };
    for (const auto& c : cases) {
        writeTextLines(dir / "v.txt", {"50;25;25", c.line2});
        const std::string message =
            refusal([&] { readValuationFile(dir / "v.txt", valuationLayout(14)); });
        if (c.refusal)
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        else
            EXPECT_EQ(message, "") << c.line2;
    }
    std::vector<std::string> lines(14, "1;1;1");
    lines.push_back("1 1 1 5000000000");
    lines.push_back("1 1 1 1");
    writeTextLines(dir / "g.txt", lines);
    EXPECT_NE(refusal([&] {
                  readValuationFile(dir / "g.txt", valuationLayout(16));
              }).find("La línea 15 del fichero g.txt: el valor de M goles (5000000000)"),
              std::string::npos);
}

// Rounding to decimals as the figure reads: halves away from zero, also for
// halves a double only comes near (10.845 is 10.8449999... in binary).
TEST(Numbers, RoundDecimalRoundsTheDecimalHalvesUp) {
    // 1.005 and 2.675 round up even though their doubles lie just below the half. 99.995 carries
    // over to 100, and 0.000001 goes to 0.
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {10.845, 2, 10.85},
        {10.844, 2, 10.84},
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {44820.5, 0, 44821},
        {44820.49, 0, 44820},
        {0.5, 0, 1},
        {-10.845, 2, -10.85},
        {-0.5, 0, -1},
        {12.3, 2, 12.3},
        {0, 2, 0},
        {99.995, 2, 100},
        {1234567.125, 2, 1234567.13},
        {0.000001, 2, 0},
        {5.5, 1, 5.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundDecimal(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    // what the figures then show
    setDecimalSeparator('.');
    // Once rounded, the figure shows its half carried up when formatted to the same decimals.
    EXPECT_EQ(formatDecimal(roundDecimal(10.845, 2), 2), "10.85");
    EXPECT_EQ(formatDecimal(roundDecimal(44820.5, 0), 0), "44821");
    setDecimalSeparator(',');
}
