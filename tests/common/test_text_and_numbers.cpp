#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

using trivenca::test::freshDir;

TEST(TextFile, Windows1252RoundTripKeepsAccentsAndEuro) {
    const std::string text = "Peña Año € ÁÉÍÓÚ ñÑ ü ¿¡ Álgebra";
    const std::string bytes = cp1252FromUtf8(text);
    EXPECT_EQ(bytes.size(), utf8Length(text));
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF1); // ñ
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 0x80); // €
    EXPECT_EQ(utf8FromCp1252(bytes), text);
    EXPECT_EQ(cp1252FromUtf8("a→b"), "a?b");
}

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

TEST(TextFile, FailedReplaceLeavesNoTemporaryFile) {
    const fs::path dir = freshDir("atomic");
    writeTextLines(dir / "config.txt", {"old"});
    writeTextLines(dir / "config.txt", {"new", "lines"});
    EXPECT_EQ(readTextLines(dir / "config.txt"), (std::vector<std::string>{"new", "lines"}));

    fs::create_directories(dir / "busy" / "inside"); // a non-empty folder cannot be replaced
    EXPECT_THROW(writeTextLines(dir / "busy", {"x"}), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
    EXPECT_THROW(writeTextLines(dir / "missing" / "f.txt", {"x"}), FileError);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2); // config.txt and busy, nothing left over
}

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

    setDecimalSeparator(',');
    EXPECT_EQ(formatDecimal(75.0, 2), "75,00");
    EXPECT_EQ(formatNumber(0.12), "0,12");
    setDecimalSeparator('.');
    EXPECT_EQ(formatDecimal(0.5, 1), "0.5");
    setDecimalSeparator(',');
}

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

TEST(ValuationFile, LayoutsOf14To18Lines) {
    const fs::path dir = freshDir("valuation");
    std::vector<std::string> lines;
    for (int i = 1; i <= 18; ++i)
        lines.push_back(std::to_string(i) + ";1;2;3");
    writeTextLines(dir / "v.txt", lines);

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
