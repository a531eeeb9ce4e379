/*
 * Tests mass change and the file tools. changedColumn redraws each sign of a column from per-match
 * valuations for 1, X and 2; controlledQuotas and generatedColumns cap how often each sign appears
 * at a match; massChangeProblem checks the settings; runMassChange writes numbered files or one
 * file per input, honouring a stop flag and logging each finished file. The file tools tests cover
 * reversing the line order of a file, turning vertical rows into lines, and reading a Pleno sign
 * from an answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "common/TextFile.h"
#include "operations/FileTools.h"
#include "operations/MassChange.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

using Valuations = std::array<std::array<double, 3>, kMatches>;

// Match 1 is valued 100 for "1", so its "2" becomes "1"; the other matches have all-zero
// valuations and keep their signs, and the Pleno "1M" is not in the result.
TEST(MassChange, ChangeKeepsMatchesWithoutValuations) {
    Valuations v{};
    v[0] = {100, 0, 0};
    std::mt19937_64 gen(1);
    EXPECT_EQ(changedColumn("2X21X21X21X21X1M", v, gen), "1X21X21X21X21X");
    Valuations none{};
    EXPECT_EQ(changedColumn("2X21X21X21X21X", none, gen), "2X21X21X21X21X");
    // what the valuations of a match leave goes to "2"
    Valuations low{};
    for (auto& m : low)
        m = {10, 10, 0};
    // Declared directly above the doubly nested loop that follows.
    int twos = 0;
    for (int i = 0; i < 200; ++i)
        for (char c : changedColumn("11111111111111", low, gen))
            twos += c == '2';
    EXPECT_GT(twos, 200 * 14 / 2);
}

TEST(MassChange, QuotasAndControlledShares) {
    Valuations v{};
    for (auto& m : v)
        m = {50, 30, 20};
    // Shares of 50, 30 and 20 over 100 columns give quotas of 51, 31 and 21, one above each share.
    const auto q = controlledQuotas(v, 100);
    EXPECT_EQ(q[0][0], 51);
    EXPECT_EQ(q[0][1], 31);
    EXPECT_EQ(q[0][2], 21);
    MassChangeSettings s;
    s.mode = MassChangeMode::ControlledRandom;
    s.valuations = v;
    s.columns = 100;
    // Over seeds 0 to 4, no sign at any match may appear more often than its quota.
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
        const auto cols = generatedColumns(s, seed);
        ASSERT_EQ(cols.size(), 100u);
        for (std::size_t m = 0; m < 14; ++m) {
            int c1 = 0, cx = 0, c2 = 0;
            for (const auto& c : cols) {
                c1 += c[m] == '1';
                cx += c[m] == 'X';
                c2 += c[m] == '2';
            }
            EXPECT_LE(c1, 51);
            EXPECT_LE(cx, 31);
            EXPECT_LE(c2, 21);
        }
    }
    // valuations that do not add up to 100 would never fill the file
    s.valuations[3] = {30, 30, 30};
    EXPECT_NE(massChangeProblem(s).find("partido 4 suman 90"), std::string::npos);
    s.mode = MassChangeMode::Random;
    EXPECT_EQ(massChangeProblem(s), "");
}

// With 3 files, the output name res.txt becomes res1.txt to res3.txt, each with 20 lines, and
// there is no res4.txt.
TEST(MassChange, SameSeedSameFiles) {
    const auto dir = test::freshDir("mass");
    MassChangeSettings s;
    s.mode = MassChangeMode::Random;
    for (auto& m : s.valuations)
        m = {40, 30, 30};
    s.columns = 20;
    s.files = 3;
    s.seed = 42;
    RunControl rc;
    const auto log = runMassChange(s, {}, dir / "res.txt", rc);
    ASSERT_FALSE(log.stopped);
    EXPECT_EQ(log.log.front(), "Iteracion 1");
    EXPECT_EQ(log.log.back(), "Proceso terminado.");
    const auto first = readFileBytes(dir / "res2.txt");
    EXPECT_EQ(splitLines(first).size(), 20u);
    EXPECT_FALSE(std::filesystem::exists(dir / "res4.txt"));
    // A second run with seed 42 rewrites res2.txt byte for byte, res1.txt differs from it, and
    // seed 43 gives a different res2.txt.
    ASSERT_FALSE(runMassChange(s, {}, dir / "res.txt", rc).stopped);
    EXPECT_EQ(readFileBytes(dir / "res2.txt"), first);
    EXPECT_NE(readFileBytes(dir / "res1.txt"), first);
    s.seed = 43;
    ASSERT_FALSE(runMassChange(s, {}, dir / "res.txt", rc).stopped);
    EXPECT_NE(readFileBytes(dir / "res2.txt"), first);

    // mode 0 over several inputs: one output per input, named after it
    writeFileAtomic(dir / "a.txt", "11111111111111\r\n");
    writeFileAtomic(dir / "b.txt", "22222222222222X\r\n");
    // Default settings: each input is written to the output stem plus the input stem, with its
    // Pleno kept; a single input goes to the output name itself.
    MassChangeSettings c;
    ASSERT_FALSE(runMassChange(c, {dir / "a.txt", dir / "b.txt"}, dir / "out.txt", rc).stopped);
    EXPECT_EQ(readFileBytes(dir / "outa.txt"), "11111111111111\r\n");
    EXPECT_EQ(readFileBytes(dir / "outb.txt"), "22222222222222X\r\n"); // its Pleno kept
    ASSERT_FALSE(runMassChange(c, {dir / "a.txt"}, dir / "one.txt", rc).stopped);
    EXPECT_EQ(readFileBytes(dir / "one.txt"), "11111111111111\r\n");
    // An output equal to the input is refused with FileError, as is the output name ".txt" with
    // two inputs.
    EXPECT_THROW(runMassChange(c, {dir / "a.txt"}, dir / "a.txt", rc), FileError);
    EXPECT_THROW(runMassChange(c, {dir / "a.txt", dir / "b.txt"}, dir / ".txt", rc), FileError);
    std::filesystem::remove_all(dir);
}

TEST(MassChange, StopKeepsTheFinishedFilesAndSaysWhich) {
    const auto dir = test::freshDir("mass_stop");
    const std::vector<std::filesystem::path> inputs{dir / "a.txt", dir / "b.txt", dir / "c.txt"};
    for (const auto& in : inputs)
        writeFileAtomic(in, "11111111111111\r\n");
    struct Case {
        std::size_t stopBefore; // the file at which the stop is seen
        std::vector<std::string> kept;
        std::string message;
    };
    const Case cases[] = {
        {0, {}, "Proceso interrumpido; no se ha escrito nada."},
        {1, {"outa.txt"}, "Proceso interrumpido; se conserva el fichero ya terminado outa.txt."},
        {2,
         {"outa.txt", "outb.txt"},
         "Proceso interrumpido; se conservan los 2 ficheros ya terminados, hasta outb.txt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopBefore);
        for (const char* name : {"outa.txt", "outb.txt", "outc.txt"})
            std::filesystem::remove(dir / name);
        // With stopBefore 0 the stop is set before the run starts.
        std::atomic<bool> stop = c.stopBefore == 0;
        std::size_t started = 0;
        // a file starts with its progress report; the stop is seen before the next
        RunControl rc(
            [&](const std::string&, double fraction) {
                // Only reports with a fraction below 1 count as file starts; when the count
                // reaches stopBefore the flag is raised, so the stop is seen before the next file;
                // with stopBefore 0, ++started is at least 1 and never matches.
                if (fraction < 1 && ++started == c.stopBefore) stop = true;
            },
            &stop);
        rc.interval = std::chrono::milliseconds(0);
        MassChangeSettings s;
        s.multiFile = true;
        const auto result = runMassChange(s, inputs, dir / "out.txt", rc);
        EXPECT_TRUE(result.stopped);
        std::vector<std::string> kept;
        // written lists the finished files in order; exactly those must exist on disk, and the
        // stop text names them.
        for (const auto& p : result.written)
            kept.push_back(p.filename().string());
        EXPECT_EQ(kept, c.kept);
        for (const char* name : {"outa.txt", "outb.txt", "outc.txt"})
            EXPECT_EQ(std::filesystem::exists(dir / name),
                      std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end())
                << name;
        EXPECT_EQ(massChangeStopText(result), c.message);
        // one "Proceso terminado." for each input done
        EXPECT_EQ(result.log, std::vector<std::string>(c.kept.size(), "Proceso terminado."));
    }
    // a whole run logs it after every input
    RunControl rc;
    MassChangeSettings s;
    s.multiFile = true;
    // A run without a stop logs "Proceso terminado." once per input and writes all three files.
    const auto whole = runMassChange(s, inputs, dir / "out.txt", rc);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.log, std::vector<std::string>(3, "Proceso terminado."));
    EXPECT_EQ(whole.written.size(), 3u);
    std::filesystem::remove_all(dir);
}

TEST(FileTools, InvertingTwiceGivesTheFileBack) {
    const auto dir = test::freshDir("invert");
    // Four lines, the third of them empty, all ended by CR LF.
    const std::string bytes = "a\r\nb\r\n\r\nc 1X\r\n";
    writeFileAtomic(dir / "in.txt", bytes);
    RunControl rc;
    // The count returned is the number of lines, the empty one included.
    EXPECT_EQ(invertFile(dir / "in.txt", dir / "once.txt", rc), 4u);
    EXPECT_EQ(readFileBytes(dir / "once.txt"), "c 1X\r\n\r\nb\r\na\r\n");
    EXPECT_EQ(invertFile(dir / "once.txt", dir / "twice.txt", rc), 4u);
    EXPECT_EQ(readFileBytes(dir / "twice.txt"), bytes);
    // Inverting into the input itself throws FileError and leaves the input's bytes unchanged.
    EXPECT_THROW(invertFile(dir / "in.txt", dir / "in.txt", rc), FileError);
    EXPECT_EQ(readFileBytes(dir / "in.txt"), bytes);
    std::filesystem::remove_all(dir);
}

// However the last line ends, every line comes out ended by one CR LF.
TEST(FileTools, InvertingEndsEveryLineWithOneCrLf) {
    const auto dir = test::freshDir("invert_ends");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb\r", "b\r\na\r\n"}, // a lone CR at the end
        {"a\r\nb", "b\r\na\r\n"},   // no end at all
        {"a\nb\n", "b\r\na\r\n"},   // LF alone
        {"a\r\nb\r\n", "b\r\na\r\n"},
    };
    RunControl rc;
    for (const auto& c : cases) {
        writeFileAtomic(dir / "in.txt", c.in);
        // Each input has two lines whatever its ending, and the reversed output ends every line
        // with CR LF.
        EXPECT_EQ(invertFile(dir / "in.txt", dir / "out.txt", rc), 2u) << c.in;
        EXPECT_EQ(readFileBytes(dir / "out.txt"), c.out) << c.in;
    }
    std::filesystem::remove_all(dir);
}

TEST(FileTools, VerticalToLines) {
    const std::vector<std::string> rows(14, "1X2");
    // Fourteen rows "1X2" give one line per position: the 14 signs found there, then the Pleno
    // sign 'X'.
    EXPECT_EQ(verticalToLines(rows, 'X'),
              (std::vector<std::string>{std::string(14, '1') + "X", std::string(14, 'X') + "X",
                                        std::string(14, '2') + "X"}));
    // the second line sets the width; short lines add nothing; blank
    // positions give no line
    EXPECT_EQ(verticalToLines({"1 2", "1 2X", "1"}, '1'),
              (std::vector<std::string>{"1111", "221", "X1"}));
    // A single row throws invalid_argument.
    EXPECT_THROW(verticalToLines({"1X2"}, '1'), std::invalid_argument);
    // A lower-case x is read as 'X', "2-1" gives its first sign '2', and "M" or an empty answer
    // gives none.
    EXPECT_EQ(plenoSignFromAnswer("x"), 'X');
    EXPECT_EQ(plenoSignFromAnswer("2-1"), '2');
    EXPECT_FALSE(plenoSignFromAnswer("M"));
    EXPECT_FALSE(plenoSignFromAnswer(""));
}

} // namespace
