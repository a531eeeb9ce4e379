/*
 * Tests how output file names are cut and where tool outputs land. The first test checks
 * outputPrefix and outputWithoutLastFour against a table of paths. The second builds a folder
 * named "a.txt" and runs an algebra split, a per-input mass change and a random mass change. It
 * then checks that each output is named from the chosen output file inside that folder, never from
 * the folder's own name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TextFile.h"
#include "operations/Algebra.h"
#include "operations/MassChange.h"
#include "operations/ToolFiles.h"
#include "support/TempFolder.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// One table row: a chosen output path and what each of the two name cutters must return for it.
struct PrefixCase {
    const char* output;
    const char* prefix;      // outputPrefix
    const char* withoutFour; // outputWithoutLastFour
};

TEST(ToolFiles, OutputNamesAreCutInTheFileNameOnly) {
    // Only the last path component is cut. For "/d/res.txt.bak", outputPrefix stops at the first
    // ".txt" ("/d/res") and outputWithoutLastFour drops ".bak" ("/d/res.txt"). For "/d/res.csv",
    // only the second one cuts.
    const PrefixCase cases[] = {
        {"/d/res.txt", "/d/res", "/d/res"},
        {"/d/RES.TXT", "/d/RES", "/d/RES"},
        // a folder whose name holds ".txt" stays as it is
        {"/d/a.txt/res.txt", "/d/a.txt/res", "/d/a.txt/res"},
        {"/d/a.txt/res", "/d/a.txt/res", "/d/a.txt/res"},
        // a name without an extension loses nothing
        {"/d/a.txt/resul", "/d/a.txt/resul", "/d/a.txt/resul"},
        {"/d/partes", "/d/partes", "/d/partes"},
        {"/d/a.txt/x", "/d/a.txt/x", "/d/a.txt/x"},
        {"a.txt/b.txt/c.txt", "a.txt/b.txt/c", "a.txt/b.txt/c"},
        // the first ".txt" of the name; the last four characters of it
        {"/d/res.txt.bak", "/d/res", "/d/res.txt"},
        {"/d/res.csv", "/d/res.csv", "/d/res"},
        {"/d/.txt", "/d/", "/d/"},
        {"/tmp/x", "/tmp/x", "/tmp/x"},
    };
    for (const auto& c : cases) {
        // Tags any failing expectation with the path under test, so a failure in the loop points
        // to its row.
        SCOPED_TRACE(c.output);
        EXPECT_EQ(outputPrefix(c.output), c.prefix);
        EXPECT_EQ(outputWithoutLastFour(c.output), c.withoutFour);
    }
}

TEST(ToolFiles, OutputsStayInAFolderNamedLikeAFile) {
    const fs::path dir = test::freshDir("tool_files_folder");
    const fs::path folder = dir / "a.txt";
    fs::create_directories(folder);
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::string(14, "1X2"[i % 3]) + "\r\n";
    writeFileAtomic(folder / "in.txt", ten);
    RunControl rc;

    // split parts beside the chosen output, not beside the folder
    AlgebraSettings split;
    split.operation = AlgebraOperation::Split;
    split.parts = 3;
    split.pleno.clear();
    runAlgebra(folder / "in.txt", {}, folder / "x.txt", split, rc);
    for (const char* part : {"x_1.txt", "x_2.txt", "x_3.txt"})
        EXPECT_TRUE(fs::exists(folder / part)) << part;
    // Ten lines split in three parts leave four lines in the last part: 4 × 16 bytes.
    EXPECT_EQ(readFileBytes(folder / "x_3.txt").size(), 4u * 16u);
    // A part named from the folder stem "a" would show the cut had been made in the folder name.
    EXPECT_FALSE(fs::exists(dir / "a_1.txt"));

    // mass change, one output per input and numbered outputs
    MassChangeSettings change;
    change.multiFile = true;
    // With multiFile the output name joins the output stem "out" and the input name, giving
    // "outin.txt". With default settings its bytes equal the input's.
    ASSERT_FALSE(runMassChange(change, {folder / "in.txt"}, folder / "out.txt", rc).stopped);
    EXPECT_EQ(readFileBytes(folder / "outin.txt"), ten);
    MassChangeSettings random;
    random.mode = MassChangeMode::Random;
    // Every match gets the valuations 40, 30, 30.
    for (auto& m : random.valuations)
        m = {40, 30, 30};
    random.columns = 5;
    random.files = 2;
    // No input files: random mode draws 5-column files and numbers them from the output stem,
    // res1.txt and res2.txt.
    ASSERT_FALSE(runMassChange(random, {}, folder / "res.txt", rc).stopped);
    EXPECT_TRUE(fs::exists(folder / "res1.txt"));
    EXPECT_TRUE(fs::exists(folder / "res2.txt"));
    EXPECT_FALSE(fs::exists(dir / "a1.txt"));
    // Removes the temporary folder so later runs of freshDir start empty.
    fs::remove_all(dir);
}

} // namespace
