/*
 * Tests the column algebra: combineColumns over in-memory lists for union, difference,
 * concatenation, intersection, cut and split, each checked against the reference
 * test::plainAlgebra; then runAlgebra over real files for its status texts, summary, the Pleno
 * code written after the signs, and its refusals. Rows are compared only on their first 14
 * characters, the signs, so a Pleno suffix never decides a result. rowsOf flattens every output
 * file of a result, in order, into one list, so a split compares as the concatenation of its
 * parts. Disk tests work in a fresh folder from test::freshDir and remove it at the end; the one
 * that sets the decimal separator to '.' sets it back to ',' before leaving.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <fstream>
#include <random>

#include "common/ColumnFile.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "operations/Algebra.h"
#include "support/PlainAlgebra.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

// B and C differ from A only in the first sign, so each pair of A, B and C is a distinct column; D
// is a fourth, unrelated column.
const std::string A = "11111111111111";
const std::string B = "X1111111111111";
const std::string C = "21111111111111";
const std::string D = "1X21X21X21X21X";
// not true signs: compared as text
const std::string L = "x1111111111111";

// One table row: the operation, both inputs, the expected signs of the output in order, and the
// repeat count, which is checked only for Union.
struct AlgebraCase {
    const char* name;
    AlgebraOperation op;
    std::vector<std::string> file1, file2;
    std::vector<std::string> expected;
    std::size_t repeats;
};

// substr(0, 14) drops any Pleno suffix; a row shorter than 14 characters is kept whole, since
// substr stops at the end.
std::vector<std::string> rowsOf(const AlgebraResult& r) {
    std::vector<std::string> out;
    for (const auto& file : r.files)
        for (auto v : file)
            out.emplace_back(v.substr(0, 14));
    return out;
}

// Cuts the reference rows the same way so both sides compare only signs.
std::vector<std::string> signs(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.substr(0, 14));
    return out;
}

// Shown by name when a case fails, not as bytes.
void PrintTo(const AlgebraCase& c, std::ostream* os) {
    *os << c.name;
}

class AlgebraTable : public ::testing::TestWithParam<AlgebraCase> {};

// Each case must match both the hand-written expectation and the reference, and finalCount must
// equal the number of expected rows.
TEST_P(AlgebraTable, SameLinesAndOrderAsThePlainReading) {
    const auto& c = GetParam();
    AlgebraSettings s;
    s.operation = c.op;
    RunControl rc;
    const auto got = combineColumns(c.file1, c.file2, s, rc);
    const auto plain = test::plainAlgebra(c.file1, c.file2, s);
    EXPECT_EQ(rowsOf(got), c.expected);
    EXPECT_EQ(rowsOf(got), signs(plain.rows));
    EXPECT_EQ(got.finalCount, c.expected.size());
    // Example from the table: {A, B} with {B, C} gives A, B, C and 1 repeat; {A} with {C, C} keeps
    // both C and counts 0; {A, A} with {A} gives A, A and counts 1. So only a file-2 column
    // already present in file 1 is dropped and counted, while repeats inside either file stay.
    if (c.op == AlgebraOperation::Union) {
        EXPECT_EQ(got.repeats, c.repeats);
        EXPECT_EQ(plain.repeats, c.repeats);
    }
}

// The Pleno code after the signs never takes part ("...1M" equals "...").
INSTANTIATE_TEST_SUITE_P(
    Cases, AlgebraTable,
    ::testing::Values(
        AlgebraCase{"union", AlgebraOperation::Union, {A, B}, {B, C}, {A, B, C}, 1},
        AlgebraCase{"union_repeat_in_2", AlgebraOperation::Union, {A}, {C, C}, {A, C, C}, 0},
        AlgebraCase{"union_repeat_in_1", AlgebraOperation::Union, {A, A}, {A}, {A, A}, 1},
        AlgebraCase{
            "union_pleno_ignored", AlgebraOperation::Union, {A + "1M"}, {A, B + "X"}, {A, B}, 1},
        AlgebraCase{"union_odd_text",
                    AlgebraOperation::Union,
                    {L, A},
                    {L, "x111111111111X"},
                    {L, A, "x111111111111X"},
                    1},
        AlgebraCase{"union_empty", AlgebraOperation::Union, {}, {D, D}, {D, D}, 0},
        AlgebraCase{"difference", AlgebraOperation::Difference, {A, B}, {B, C}, {A}, 0},
        AlgebraCase{"difference_keeps_repeats",
                    AlgebraOperation::Difference,
                    {D, A, D, B},
                    {B},
                    {D, A, D},
                    0},
        AlgebraCase{"difference_odd_text", AlgebraOperation::Difference, {L, A}, {L}, {A}, 0},
        AlgebraCase{"concat", AlgebraOperation::Concatenation, {A, B}, {B, C}, {A, B, B, C}, 0},
        AlgebraCase{"intersection", AlgebraOperation::Intersection, {A, B}, {B, C}, {B}, 0},
        AlgebraCase{
            "intersection_repeats", AlgebraOperation::Intersection, {B, A, B}, {B, B}, {B, B}, 0},
        AlgebraCase{"intersection_none", AlgebraOperation::Intersection, {A}, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixed seed 7 makes every run draw the same files.
TEST(Algebra, RandomFilesMatchThePlainReading) {
    std::mt19937 gen(7);
    const auto column = [&] {
        std::string s(14, '1');
        for (auto& c : s)
            c = "1X2"[gen() % 3];
        // After this and the loop below only matches 2 to 4 vary, so there are at most 3 × 3 × 3 =
        // 27 distinct columns and repeats are likely.
        s[0] = '1'; // few distinct columns, so repeats happen
        for (int m = 4; m < 14; ++m)
            s[static_cast<std::size_t>(m)] = '1';
        return s;
    };
    for (int round = 0; round < 20; ++round) {
        // Each file gets 0 to 39 columns, so empty inputs are drawn too.
        std::vector<std::string> f1(gen() % 40), f2(gen() % 40);
        for (auto& c : f1)
            c = column();
        for (auto& c : f2)
            c = column();
        for (auto op : {AlgebraOperation::Union, AlgebraOperation::Difference,
                        AlgebraOperation::Concatenation, AlgebraOperation::Intersection}) {
            AlgebraSettings s;
            s.operation = op;
            RunControl rc;
            const auto got = combineColumns(f1, f2, s, rc);
            const auto plain = test::plainAlgebra(f1, f2, s);
            // The streamed number names the operation that failed; repeats must agree for every
            // operation, not only union.
            ASSERT_EQ(rowsOf(got), plain.rows) << static_cast<int>(op);
            ASSERT_EQ(got.repeats, plain.repeats);
        }
    }
}

// Ten columns that differ only in the last sign, cycling 1, X, 2, so every row is distinct and its
// order is visible.
TEST(Algebra, CutBoundsAndSplitParts) {
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(std::string(13, '1') + "1X2"[i % 3]);
    RunControl rc;
    struct CutCase {
        long long from, to;
        std::size_t count;
    };
    // The cut bounds are 1-based and inclusive: {2, 4} keeps 3, {10, 10} keeps 1, {3, 2} keeps
    // none, a start below 1 acts as 1 so {-5, 1} keeps 1, {11, 20} lies past the end and keeps
    // none, and an end far past the last row keeps all 10.
    for (const auto& cut : {CutCase{3, 2, 0}, CutCase{1, 4782969, 10}, CutCase{2, 4, 3},
                            CutCase{-5, 1, 1}, CutCase{10, 10, 1}, CutCase{11, 20, 0}}) {
        AlgebraSettings s;
        s.operation = AlgebraOperation::Cut;
        s.from = cut.from;
        s.to = cut.to;
        const auto got = combineColumns(ten, {}, s, rc);
        EXPECT_EQ(rowsOf(got), test::plainAlgebra(ten, {}, s).rows);
        EXPECT_EQ(got.finalCount, cut.count);
    }
    AlgebraSettings s;
    s.operation = AlgebraOperation::Split;
    s.parts = 3;
    // Ten columns into 3 parts come out as 3, 3 and 4: the remainder goes to the last part, and
    // the order across parts is unchanged.
    const auto got = combineColumns(ten, {}, s, rc);
    ASSERT_EQ(got.files.size(), 3u);
    EXPECT_EQ(got.files[0].size(), 3u);
    EXPECT_EQ(got.files[1].size(), 3u);
    EXPECT_EQ(got.files[2].size(), 4u);
    EXPECT_EQ(rowsOf(got), ten);
    // Zero parts and more parts than columns both throw invalid_argument, while exactly as many
    // parts as columns gives one column per part.
    s.parts = 0;
    EXPECT_THROW(combineColumns(ten, {}, s, rc), std::invalid_argument);
    s.parts = 10; // one column a part
    EXPECT_EQ(combineColumns(ten, {}, s, rc).files.size(), 10u);
    s.parts = 11;
    EXPECT_THROW(combineColumns(ten, {}, s, rc), std::invalid_argument);
    // Part names put "_N" (1-based) before the extension and add ".txt" when the path has none.
    const auto names = splitPartPaths("/tmp/x.txt", 3);
    EXPECT_EQ(names[0], std::filesystem::path("/tmp/x_1.txt"));
    EXPECT_EQ(names[2], std::filesystem::path("/tmp/x_3.txt"));
    EXPECT_EQ(splitPartPaths("/tmp/x", 1)[0], std::filesystem::path("/tmp/x_1.txt"));
    EXPECT_EQ(splitPartPaths("/tmp/partes", 1)[0], std::filesystem::path("/tmp/partes_1.txt"));
}

// More parts than the input has columns would only be empty files: the
// count is refused (naming the most) before any part is named or written.
TEST(Algebra, SplitPartsAreBoundByTheColumns) {
    // An empty refusal means the count is accepted; one part of an empty file is allowed, two are
    // not, and the message names the largest count allowed.
    struct Case {
        long long parts;
        std::size_t columns;
        const char* refusal;
    };
    const Case cases[] = {
        {1, 0, ""},
        {2, 0, "El fichero tiene 0 columnas: no se puede trocear en 2 partes; como mucho en 1."},
        {2, 2, ""},
        {1000000, 2,
         "El fichero tiene 2 columnas: no se puede trocear en 1000000 partes; como mucho en 2."},
        {0, 2, "El número de partes debe ser 1 o más."},
        {-3, 2, "El número de partes debe ser 1 o más."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitPartsRefusal(c.parts, c.columns), c.refusal) << c.parts << " " << c.columns;
}

// Every line, the last included, ends with CR LF, and the file is written whole through
// writeFileAtomic.
void writeLines(const std::filesystem::path& p, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    writeFileAtomic(p, bytes);
}

// Read at "Confirmar", the files tell their counts, and union and difference
// their running figures, in the status.
TEST(Algebra, StatusTextsOfTheRun) {
    // Input a has 2 columns and b has 3, with C repeated, so the read counts differ and show which
    // file each text is about.
    const auto dir = test::freshDir("algebra_status");
    writeLines(dir / "a.txt", {A, B});
    writeLines(dir / "b.txt", {B, C, C});
    const struct {
        AlgebraOperation operation;
        std::vector<std::string> texts; // in order, among the others
    } cases[] = {
        {AlgebraOperation::Union,
         {"Columnas leídas: 2", "Columnas leídas: 3", "Pasando Combinación1 a la final",
          "Encontradas: 2"}},
        {AlgebraOperation::Difference,
         {"Columnas leídas: 2", "Columnas leídas: 3",
          "Buscando Columnas de Comb1 que estén en la Comb2", "Admitidas: 1"}},
        {AlgebraOperation::Cut, {"Columnas leídas: 2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        // The callback keeps every status text in the order it arrives; the fraction is ignored.
        RunControl rc([&seen](const std::string& text, double) { seen.push_back(text); });
        rc.interval = std::chrono::milliseconds(0);
        AlgebraSettings s;
        s.operation = c.operation;
        runAlgebra(dir / "a.txt", dir / "b.txt", dir / "out.txt", s, rc);
        // Each search starts at the previous hit, so the expected texts must appear in this order,
        // with any other texts allowed between them.
        auto at = seen.begin();
        for (const std::string& t : c.texts) {
            at = std::find(at, seen.end(), t);
            EXPECT_NE(at, seen.end()) << t;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Algebra, FilesSummaryPlenoAndRefusals) {
    // With '.' as the separator the percentages read "50.00"; the separator is set back to ',' at
    // the end.
    setDecimalSeparator('.');
    const auto dir = test::freshDir("algebra");
    writeLines(dir / "a.txt", {A, B + "1M"});
    writeLines(dir / "b.txt", {B, C});
    RunControl rc;
    AlgebraSettings s;
    s.operation = AlgebraOperation::Intersection;
    s.pleno = "1M";
    // Only B is in both files, 1 of 2 columns in each, hence 50.00 against both; the written row
    // carries the Pleno from the settings.
    auto run = runAlgebra(dir / "a.txt", dir / "b.txt", dir / "out.txt", s, rc);
    EXPECT_EQ(readFileBytes(dir / "out.txt"), B + "1M\r\n");
    EXPECT_EQ(run.summary, (std::vector<std::string>{"Columnas de la Combinación 1: 2",
                                                     "Columnas de la Combinación 2: 2",
                                                     "Columnas de la Combinación FINAL: 1", "",
                                                     "Porcentaje respecto Columnas1: 50.00",
                                                     "Porcentaje respecto Columnas2: 50.00"}));
    // With an empty Pleno the "1M" on a's row of B is not written, so the Pleno comes from the
    // settings and not from the input; B, found in both, counts as the one repeat.
    s.operation = AlgebraOperation::Union;
    s.pleno = "";
    run = runAlgebra(dir / "a.txt", dir / "b.txt", dir / "out.txt", s, rc);
    EXPECT_EQ(readFileBytes(dir / "out.txt"), A + "\r\n" + B + "\r\n" + C + "\r\n");
    EXPECT_EQ(run.summary.back(), "Número de Columnas Repetidas: 1");

    // the output may not be an input: the input stays whole
    const std::string before = readFileBytes(dir / "b.txt");
    // The output is refused both when spelled the same as an input and when spelled through ".",
    // and the input's bytes stay as they were.
    EXPECT_THROW(runAlgebra(dir / "a.txt", dir / "b.txt", dir / "b.txt", s, rc), FileError);
    EXPECT_THROW(runAlgebra(dir / "a.txt", dir / "b.txt", dir / "." / "a.txt", s, rc), FileError);
    EXPECT_EQ(readFileBytes(dir / "b.txt"), before);
    // a part of a split may not be the input either
    writeLines(dir / "c_1.txt", {A});
    s.operation = AlgebraOperation::Split;
    EXPECT_THROW(runAlgebra(dir / "c_1.txt", {}, dir / "c.txt", s, rc), FileError);
    // a split into more parts than columns writes nothing, and quickly
    const auto started = std::chrono::steady_clock::now();
    s.parts = 1000000;
    try {
        runAlgebra(dir / "a.txt", {}, dir / "d.txt", s, rc);
        ADD_FAILURE() << "a split into 1000000 parts of 2 columns was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "El fichero tiene 2 columnas: no se puede trocear en 1000000 partes; como "
                  "mucho en 2.");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(std::filesystem::exists(dir / "d_1.txt"));
    // a stop while the parts are named writes none of them
    s.parts = 2;
    // The stop flag is already set, so the run reports stopped and leaves no part on disk.
    std::atomic<bool> stop{true};
    RunControl stopping({}, &stop);
    EXPECT_TRUE(runAlgebra(dir / "a.txt", {}, dir / "d.txt", s, stopping).stopped);
    EXPECT_FALSE(std::filesystem::exists(dir / "d_1.txt"));
    s.parts = 1;
    // neither may a Pleno text that is not a Pleno code
    s.operation = AlgebraOperation::Cut;
    // "2-1" is refused as a Pleno code with invalid_argument, and no output file is created.
    s.pleno = "2-1";
    EXPECT_THROW(runAlgebra(dir / "a.txt", {}, dir / "cut.txt", s, rc), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.txt"));
    // a row is never re-cut: its 14 characters stay, blanks included, so the
    // Pleno cannot slide into the signs and make another column
    EXPECT_EQ(algebraFileBytes({std::string_view(" 1111111111111")}, "X"), " 1111111111111X\r\n");
    writeLines(dir / "blank.txt", {"1111111111111 "});
    s.operation = AlgebraOperation::Cut;
    s.pleno = "21";
    // The trailing blank stays the 14th character, so the Pleno "21" follows it, and reading the
    // first kMatches characters back gives the same 14, blank included.
    runAlgebra(dir / "blank.txt", {}, dir / "cut.txt", s, rc);
    EXPECT_EQ(readFileBytes(dir / "cut.txt"), "1111111111111 21\r\n");
    EXPECT_EQ(readColumnLines(dir / "cut.txt", kMatches),
              std::vector<std::string>{"1111111111111 "});
    setDecimalSeparator(',');
    std::filesystem::remove_all(dir);
}

} // namespace
