/*
 * Tests rotation: rotateLine moves the sign of each match to its target match and maps it through
 * that destination's change table, keeping the text after the signs. validTransposition checks the
 * targets form a permutation of 1 to 14, repeatedSignMatch finds a change table that maps two
 * signs to one, rotationPercentages gives whole-number shares per match, and runRotation applies
 * the settings to a file line by line.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/TextFile.h"
#include "operations/Rotation.h"
#include "support/TempFolder.h"

using namespace trivenca;

namespace {

TEST(Rotation, IdentityCopiesAndKeepsThePlenoAsWritten) {
    // Default settings copy the signs, and a lower-case x among them is kept.
    RotationSettings s;
    struct Case {
        const char* in;
        const char* out;
    };
    // Pleno texts "1M", "M1", "X" and "21" are kept as written, while " x" is dropped.
    for (const auto& c :
         {Case{"1X21X21X21X21X", "1X21X21X21X21X"}, Case{"1X21X21X21X21X1M", "1X21X21X21X21X1M"},
          Case{"1X21X21X21X21XM1", "1X21X21X21X21XM1"}, Case{"1X21X21X21X21XX", "1X21X21X21X21XX"},
          Case{"1X21X21X21X21X21", "1X21X21X21X21X21"}, Case{"1X21X21X21X21X x", "1X21X21X21X21X"},
          Case{"1x21X21X21X21X", "1x21X21X21X21X"}})
        EXPECT_EQ(rotateLine(c.in, s), c.out);
}

TEST(Rotation, SignChangeLooksUpTheDestinationMatch) {
    RotationSettings s;
    // Match 5 maps 1 to 2, X to X and 2 to 1.
    s.change[4] = {kAway, kDraw, kHome}; // match 5: 1 <-> 2
    EXPECT_EQ(rotateLine("11112111111111", s), "11111111111111");
    EXPECT_EQ(rotateLine("1111X111111111", s), "1111X111111111");
    // Without a repeated sign there is no match; match 7 maps both 1 and X to X, and the 1-based
    // number 7 is returned.
    EXPECT_FALSE(repeatedSignMatch(s));
    s.change[6] = {kDraw, kDraw, kAway};
    EXPECT_EQ(repeatedSignMatch(s), 7);
    // with a transposition, match 1 goes to match 5 and takes its change
    RotationSettings t;
    // Targets are 1-based: match 1 goes to match 5 and match 5 to match 1.
    t.target[0] = 5;
    t.target[4] = 1;
    t.change[4] = {kAway, kDraw, kHome};
    EXPECT_TRUE(validTransposition(t));
    // The "1" of match 1 lands on match 5 and takes match 5's change, 1 to 2; the "X" of match 5
    // lands on match 1, whose change is the default, so it stays X.
    EXPECT_EQ(rotateLine("1111X111111111", t), "X111211111111" + std::string("1"));
}

TEST(Rotation, TranspositionRoundTrip) {
    std::mt19937 gen(3);
    for (int round = 0; round < 50; ++round) {
        RotationSettings forward, back;
        std::array<int, 14> perm{};
        for (int i = 0; i < 14; ++i)
            perm[static_cast<std::size_t>(i)] = i + 1;
        // Each round draws a new permutation of matches 1 to 14 for the forward step.
        std::shuffle(perm.begin(), perm.end(), gen);
        forward.target = perm;
        // back.target is the inverse permutation: the match a sign landed on sends it back where
        // it came from.
        for (int a = 0; a < 14; ++a)
            back.target[static_cast<std::size_t>(perm[static_cast<std::size_t>(a)] - 1)] = a + 1;
        // a sign rotation per match and its inverse
        for (std::size_t m = 0; m < 14; ++m) {
            // Each match's change is a rotation of 1, X, 2, so it is one-to-one and has an
            // inverse.
            std::array<char, 3> rot{kHome, kDraw, kAway};
            std::rotate(rot.begin(), rot.begin() + static_cast<long>(gen() % 3), rot.end());
            forward.change[m] = rot;
        }
        // the inverse change sits at the match the backward step writes to
        for (std::size_t a = 0; a < 14; ++a) {
            const auto b = static_cast<std::size_t>(forward.target[a] - 1);
            for (std::size_t s = 0; s < 3; ++s)
                back.change[a][static_cast<std::size_t>(signDigit(forward.change[b][s]))] =
                    digitSign(static_cast<int>(s));
        }
        std::string col(14, '1');
        for (auto& c : col)
            c = "1X2"[gen() % 3];
        const std::string line = col + "X";
        // Fifty random columns with the Pleno "X" must come back unchanged after the forward and
        // backward steps.
        ASSERT_EQ(rotateLine(rotateLine(line, forward), back), line);
    }
    RotationSettings bad;
    // A target repeating match 1, and target 15 past the last match, are both rejected.
    bad.target[1] = 1;
    EXPECT_FALSE(validTransposition(bad));
    bad.target[1] = 15;
    EXPECT_FALSE(validTransposition(bad));
}

TEST(Rotation, PercentagesAndFiles) {
    // Match 1 has "1" in 2 of 3 lines, giving 67, and "X" in 1, giving 33.
    const auto pct = rotationPercentages({"11111111111111", "11111111111111", "X1111111111111"});
    EXPECT_EQ(pct[0][0], 67);
    EXPECT_EQ(pct[0][1], 33);
    EXPECT_EQ(pct[0][2], 0);
    EXPECT_EQ(rotationPercentages({})[3][0], 0);
    // 1 of 8 is 12.5: the half goes to the even neighbour
    std::vector<std::string> eight(7, "11111111111111");
    eight.push_back("21111111111111");
    EXPECT_EQ(rotationPercentages(eight)[0][2], 12);
    // 7 of 8 is 87.5 and 1 of 8 is 12.5, which become 88 and 12, the even neighbours.
    EXPECT_EQ(rotationPercentages(eight)[0][0], 88);

    const auto dir = test::freshDir("rotation");
    writeFileAtomic(dir / "in.txt", "12111111111111\r\n21111111111111M1\r\n");
    RotationSettings s;
    // Swapping matches 1 and 2 exchanges their signs, and the second line keeps its Pleno "M1".
    s.target[0] = 2;
    s.target[1] = 1;
    RunControl rc;
    EXPECT_EQ(runRotation(dir / "in.txt", dir / "out.txt", s, rc), 2u);
    EXPECT_EQ(readFileBytes(dir / "out.txt"), "21111111111111\r\n12111111111111M1\r\n");
    // The output may not be the input.
    EXPECT_THROW(runRotation(dir / "in.txt", dir / "in.txt", s, rc), FileError);
    // Both matches now target 2, an invalid transposition, so the run throws and no output file is
    // created.
    s.target[1] = 2;
    EXPECT_THROW(runRotation(dir / "in.txt", dir / "x.txt", s, rc), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
    std::filesystem::remove_all(dir);
}

} // namespace
