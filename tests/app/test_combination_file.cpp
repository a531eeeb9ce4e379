/*
 * Tests the combination file: a combination written by writeCombination or combinationLines and
 * read back by readCombination or parseCombination must come back equal, its 31 lines keep a fixed
 * layout, and any faulty line makes parsing throw a CombinationError whose Spanish message names
 * the line and the field. everythingSet moves every stored field away from its default, so a round
 * trip cannot pass on defaults alone. The second argument of the readers is the current
 * combination, which supplies the fields the file does not store.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <random>

#include <unistd.h>

#include "app/CombinationFile.h"
#include "common/TextFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

// A combination with every stored field away from its default.
Combination everythingSet(unsigned seed) {
    // A fixed seed gives the same combination on every run, so a failure can be repeated with its
    // seed.
    std::mt19937 rng(seed);
    const auto bit = [&] { return static_cast<std::uint8_t>(rng() % 2); };
    // number returns the decimal text of a whole number from lo to hi inclusive; number(0, 14)
    // spans 15 values.
    const auto number = [&](int lo, int hi) {
        return std::to_string(lo + static_cast<int>(rng() % (hi - lo + 1)));
    };
    Combination c;
    for (int m = 0; m < kMatches; ++m)
        c.names[m] = "Local " + std::to_string(m + 1) + " - Visitante";
    // A name with accented letters checks that they survive writing and reading.
    c.names[2] = "Cádiz - Málaga";
    const auto boxes = [&](SignBoxes& b) {
        for (auto& m : b)
            for (auto& x : m)
                x = bit();
    };
    boxes(c.forecast.boxes);
    ConditionSettings& s = c.conditions;
    for (CountFlags* f :
         {&s.VariantsAccepted, &s.EquisAccepted, &s.DosAccepted, &s.InterruptionsAccepted,
          &s.RunOnesAccepted, &s.RunEquisAccepted, &s.RunDosAccepted, &s.RunVariantsAccepted})
        for (auto& v : *f)
            v = bit();
    for (int i = 0; i < 7; ++i)
        s.SymmetryAccepted[i] = bit();
    for (auto& t : s.symmetryMatches)
        t = number(1, 14);
    // An empty symmetry match is one value the file must carry through; parsing accepts it, as the
    // last case of NumbersOutsideTheirControlsAreRefused shows.
    s.symmetryMatches[5] = "";
    for (auto& row : s.PairFormatAccepted)
        for (auto& v : row)
            v = bit();
    for (auto& g : s.groups) {
        boxes(g.boxes);
        for (auto& b : g.bounds)
            b = number(0, 14);
    }
    for (auto& b : s.baseColumns) {
        boxes(b.boxes);
        b.minimum = number(0, 7);
        b.maximum = number(7, 14);
    }
    for (auto& v : s.valuations) {
        for (auto& row : v.values)
            for (auto& x : row)
                x = number(0, 100);
        v.setSums(bit());
        v.minimum = number(-30, 0);
        v.maximum = number(0, 3000);
    }
    // A value written with a decimal comma must come back as exactly the same text.
    s.valuations[1].values[4][2] = "12,5";
    s.pairFiguresActive = true;
    for (auto& f : s.pairFigures)
        f = bit();
    s.trioFiguresActive = true;
    for (auto& f : s.trioFigures)
        f = bit();
    for (auto& r : s.relatedColumns)
        boxes(r);
    for (auto& list : s.RelatedListAccepted)
        for (int i = 0; i < 15; ++i)
            list[i] = bit();
    // Only cells with x + y at most 14 are set, out of the 15 by 15 grid that the file stores as a
    // line of 225 digits.
    for (int x = 0; x <= 14; ++x)
        for (int y = 0; x + y <= 14; ++y)
            s.DrawingAccepted[x * 15 + y] = bit();
    s.drawingActive = true;
    c.notes = "Notas de la jornada";
    return c;
}

// One folder for the whole test program, emptied once.
fs::path freshDir() {
    static const fs::path dir = trivenca::test::freshDir("trv");
    return dir;
}

} // namespace

TEST(CombinationFile, EveryFieldRoundTrips) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Combination c = everythingSet(seed);
        // not stored: they keep what the window holds when opening
        c.conditions.valuations[2].sums = true;
        c.conditions.relatedActive = false;
        const fs::path file = freshDir() / "todo.trv";
        writeCombination(file, c);
        // With notes of one line, the file holds exactly 31 lines.
        EXPECT_EQ(readTextLines(file).size(), 31u);
        Combination current;
        // current supplies the unstored relatedActive, so it must match c for the equality below
        // to hold.
        current.conditions.relatedActive = false;
        // The seed is printed on failure so that case can be rerun alone.
        EXPECT_EQ(readCombination(file, current), c) << "seed " << seed;
    }
}

TEST(CombinationFile, LayoutOfTheLines) {
    Combination c;
    c.names[0] = "A";
    c.conditions.VariantsAccepted[0] = 1;
    // Index 2 * 15 + 3 = 33 is the cell x = 2, y = 3, which shows up as character 33, counting
    // from 0, of the drawing line.
    c.conditions.DrawingAccepted[2 * 15 + 3] = 1;
    const auto lines = combinationLines(c);
    ASSERT_EQ(lines.size(), 31u);
    // Names are joined with '*', so a default combination with only the first name set gives "A"
    // followed by 17 separators.
    EXPECT_EQ(lines[0], "A" + std::string(17, '*'));
    // 42 digits are three boxes for each of the 14 matches.
    EXPECT_EQ(lines[1], std::string(42, '0'));
    EXPECT_EQ(lines[2], "1" + std::string(44, '0'));
    // Seven symmetry flags come first, then each of the 14 symmetry matches followed by a space;
    // these are empty by default, so only the spaces remain.
    EXPECT_EQ(lines[6], "0000000" + std::string(14, ' '));
    // Every bound is followed by a space; each of the three groups writes its minimum and maximum
    // for variants, equis and doses, by default 0 and 14.
    EXPECT_EQ(lines[10], "0 14 0 14 0 14 0 14 0 14 0 14 0 14 0 14 0 14 ");
    EXPECT_EQ(lines[14], "0 14 0 14 0 14 0 14 ");
    // Valuations A and B share this line as minimum and maximum pairs, while valuation C's limits
    // have a line of their own.
    EXPECT_EQ(lines[17], "-1 -1 0 3000 0 3000 ");
    EXPECT_EQ(lines[18].size(), 225u);
    EXPECT_EQ(lines[18][33], '1');
    EXPECT_EQ(lines[19], "0");
    EXPECT_EQ(lines[20], std::string(16, '0'));
    EXPECT_EQ(lines[23], "0 3000 ");
    EXPECT_EQ(lines[29].size(), 60u);
    // Empty notes give an empty last line.
    EXPECT_EQ(lines[30], "");
}

TEST(CombinationFile, NotesOfSeveralLinesAndStarsInNames) {
    Combination c;
    c.notes = "primera\nsegunda"; // as the notes memo holds them
    const fs::path file = freshDir() / "notas.trv";
    writeCombination(file, c);
    const auto lines = readTextLines(file);
    // Notes with a newline are written as two CR LF lines, making 32 in all.
    EXPECT_EQ(lines.size(), 32u);
    EXPECT_NE(readFileBytes(file).find("primera\r\nsegunda\r\n"), std::string::npos);
    // Reading keeps only the first notes line, so "segunda" does not come back.
    EXPECT_EQ(readCombination(file, {}).notes, "primera");

    Combination star;
    star.names[0] = "Uno*Dos";
    star.names[1] = "Tres";
    // A '*' inside a name is read as a separator, so "Uno*Dos" splits into two names and "Tres"
    // moves to the third.
    const Combination back = parseCombination(combinationLines(star), {});
    EXPECT_EQ(back.names[0], "Uno");
    EXPECT_EQ(back.names[1], "Dos");
    EXPECT_EQ(back.names[2], "Tres");
}

TEST(CombinationFile, FaultyFilesAreRefusedWhole) {
    const auto good = combinationLines(everythingSet(7));
    struct Case {
        int line; // 1-based, 0: drop the last line
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {0, "",
         "La combinación no se puede abrir: tiene 30 líneas y debe tener 31. No se ha cambiado "
         "nada."},
        {3, std::string(44, '1'),
         "La combinación no se puede abrir: la línea 3 debe tener 15 dígitos 0 o 1 y es más corta. "
         "No se ha "
         "cambiado nada."},
        {2, "10X" + std::string(39, '0'),
         "La combinación no se puede abrir: la línea 2 el carácter 3 es 'X' y debe ser 0 o 1. No "
         "se ha "
         "cambiado nada."},
        {11, "0 14 0 14 ",
         "La combinación no se puede abrir: la línea 11 le faltan valores. No se ha cambiado "
         "nada."},
        {20, "2",
         "La combinación no se puede abrir: la línea 20 debe ser 0 o 1. No se ha cambiado nada."},
    };
    // Every case must throw; ADD_FAILURE flags any faulty file that parses.
    for (const Case& c : cases) {
        auto lines = good;
        if (c.line == 0) {
            lines.pop_back();
        } else {
            lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        }
        try {
            parseCombination(lines, {});
            ADD_FAILURE() << "line " << c.line << " accepted";
        } catch (const CombinationError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// A line longer than its fields is refused as a short one is, naming it;
// blanks after the last field and a last line without its CR LF are taken.
TEST(CombinationFile, LinesLongerThanTheirFieldsAreRefused) {
    const Combination saved = everythingSet(11);
    const auto good = combinationLines(saved);
    const std::string head = "La combinación no se puede abrir: la línea ";
    const std::string tail = " y es más larga. No se ha cambiado nada.";
    struct Case {
        int line; // 1-based
        std::string before, after;
        std::string message; // empty: taken
    };
    // An extra digit before or after a digit line, or an extra value on a value line, is refused
    // with the expected count in the message. Blanks or a tab after the last field leave the
    // result equal to the good file's.
    const std::vector<Case> cases = {
        {2, "1", "", head + "2 debe tener 42 dígitos 0 o 1" + tail},
        {3, "", "0", head + "3 debe tener 45 dígitos 0 o 1" + tail},
        {16, "", "5 ", head + "16 debe tener 42 valores" + tail},
        {7, "", "3 ", head + "7 debe tener 7 dígitos 0 o 1 y 14 valores" + tail},
        {18, "", "7 ", head + "18 debe tener 6 valores" + tail},
        {19, "", "1", head + "19 debe tener 225 dígitos 0 o 1" + tail},
        {30, "", "texto", head + "30 debe tener 60 dígitos 0 o 1" + tail},
        {21, "", "0", head + "21 debe tener 16 dígitos 0 o 1" + tail},
        {24, "", "0 ", head + "24 debe tener 2 valores" + tail},
        {2, "", "  \t ", ""},
        {7, "", "   ", ""},
        {19, "", " ", ""},
        {20, "", "  ", ""},
        {30, "", "\t", ""},
    };
    for (const Case& c : cases) {
        auto lines = good;
        auto& line = lines[static_cast<std::size_t>(c.line - 1)];
        line = c.before + line + c.after;
        if (c.message.empty()) {
            EXPECT_EQ(parseCombination(lines, {}), parseCombination(good, {})) << c.line;
            continue;
        }
        try {
            parseCombination(lines, {});
            ADD_FAILURE() << "line " << c.line << " accepted";
        } catch (const CombinationError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }

    // the last line without its CR LF
    std::string bytes;
    for (const auto& l : good)
        bytes += l + "\r\n";
    // Removing the last two bytes drops the final CR LF.
    bytes.resize(bytes.size() - 2);
    const fs::path file = freshDir() / "sin_final.trv";
    // The text passes through cp1252FromUtf8 before it is written, so the accented name reaches
    // the file in that code page.
    writeFileAtomic(file, cp1252FromUtf8(bytes));
    Combination current;
    // Both sides take their unstored fields from the same current, so only the missing final CR LF
    // separates the two inputs.
    current.conditions.relatedActive = saved.conditions.relatedActive;
    EXPECT_EQ(readCombination(file, current), parseCombination(good, current));
}

// Numbers the window's edits could not hold as written are refused, naming
// the line and the field; what they can hold is taken as it is written.
TEST(CombinationFile, NumbersOutsideTheirControlsAreRefused) {
    struct Case {
        std::function<void(ConditionSettings&)> set;
        std::string message; // empty: taken and read back unchanged
    };
    const std::string head = "La combinación no se puede abrir: en la línea ";
    const std::string tail = " No se ha cambiado nada.";
    // bound builds the range sentence of a message; bound("0", "14") ends with "del 0 al 14.".
    const auto bound = [](const std::string& lo, const std::string& hi) {
        return " no vale; escriba un número entero del " + lo + " al " + hi + ".";
    };
    // The cases give these ranges: group bounds -99999 to 99999, except the variants maximum at 0
    // to 14; base column hits 0 to 14; valuation limits -3000 to 3000; symmetry matches 1 to 14. A
    // sign, a decimal comma or an empty base column maximum is refused.
    const std::vector<Case> cases = {
        {[](ConditionSettings& s) { s.groups[0].bounds[1] = "20"; },
         head + "11, Grupo A, máximo de variantes: '20'" + bound("0", "14") + tail},
        {[](ConditionSettings& s) { s.groups[1].bounds[3] = "abc"; },
         head + "11, Grupo B, máximo de equis: 'abc'" + bound("-99999", "99999") + tail},
        {[](ConditionSettings& s) { s.groups[2].bounds[4] = "100000"; },
         head + "11, Grupo C, mínimo de doses: '100000'" + bound("-99999", "99999") + tail},
        {[](ConditionSettings& s) { s.groups[1].bounds[0] = "+5"; },
         head + "11, Grupo B, mínimo de variantes: '+5'" + bound("-99999", "99999") + tail},
        {[](ConditionSettings& s) { s.baseColumns[0].minimum = "-1"; },
         head + "15, C.B A, aciertos mínimos: '-1'" + bound("0", "14") + tail},
        {[](ConditionSettings& s) { s.baseColumns[3].maximum = "1,5"; },
         head + "15, C.B D, aciertos máximos: '1,5'" + bound("0", "14") + tail},
        {[](ConditionSettings& s) { s.baseColumns[2].maximum = ""; },
         head + "15, C.B C, aciertos máximos: ''" + bound("0", "14") + tail},
        {[](ConditionSettings& s) { s.valuations[0].minimum = "-3001"; },
         head + "18, Valoración A, mínimo: '-3001'" + bound("-3000", "3000") + tail},
        {[](ConditionSettings& s) { s.valuations[1].maximum = "-15,5"; },
         head + "18, Valoración B, máximo: '-15,5'" + bound("-3000", "3000") + tail},
        {[](ConditionSettings& s) { s.valuations[2].minimum = "99999999999"; },
         head + "24, Valoración C, mínimo: '99999999999'" + bound("-3000", "3000") + tail},
        {[](ConditionSettings& s) { s.symmetryMatches[2] = "100"; },
         head +
             "7, Simetría 3: el partido 100 no existe; escriba un número de partido del 1 al "
             "14." +
             tail},
        {[](ConditionSettings& s) { s.symmetryMatches[0] = "ab"; },
         head +
             "7, Simetría 1: el partido ab no existe; escriba un número de partido del 1 al "
             "14." +
             tail},
        {[](ConditionSettings& s) { s.symmetryMatches[13] = "014"; },
         head +
             "7, Simetría 14: el partido 014 no existe; escriba un número de partido del 1 al "
             "14." +
             tail},
        {[](ConditionSettings& s) { s.symmetryMatches[1] = "0"; },
         head +
             "7, Simetría 2: el partido 0 no existe; escriba un número de partido del 1 al "
             "14." +
             tail},
        {[](ConditionSettings& s) {
             // The one accepted case mixes leading zeros and range ends, each read back as the
             // same text; an empty symmetry match is taken, while an empty base column maximum is
             // refused.
             s.groups[0].bounds[0] = "00";
             s.groups[1].bounds[5] = "-99999";
             s.baseColumns[1].maximum = "014";
             s.valuations[2].maximum = "-3000";
             s.symmetryMatches[4] = "05";
             s.symmetryMatches[5] = "";
         },
         ""},
    };
    for (const Case& c : cases) {
        Combination combination = everythingSet(5);
        // These unstored fields are set to what parsing against an empty current gives, so the
        // comparison checks only stored fields.
        combination.conditions.relatedActive = true;
        combination.conditions.valuations[2].sums = true;
        c.set(combination.conditions);
        const auto lines = combinationLines(combination);
        if (c.message.empty()) {
            EXPECT_EQ(parseCombination(lines, {}), combination);
            continue;
        }
        try {
            parseCombination(lines, {});
            ADD_FAILURE() << c.message << " accepted";
        } catch (const CombinationError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}
