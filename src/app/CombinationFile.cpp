#include "app/CombinationFile.h"

#include "common/TextFile.h"

namespace trivenca {

namespace {

// Three digits per match in match order, boxes 1, X, 2, giving 42 digits; LineReader::boxes splits
// them back with i / 3 and i % 3.
void putBoxes(std::string& line, const SignBoxes& boxes) {
    for (const auto& match : boxes)
        for (bool b : match)
            line += b ? '1' : '0';
}

// Only the first count entries are written. Any indexable container whose entries convert to bool
// can be passed, so bool arrays and integer flag arrays share this helper.
template <class Flags> void putFlags(std::string& line, const Flags& flags, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        line += flags[i] ? '1' : '0';
}

void putText(std::string& line, const std::string& text) {
    // Every value ends in a space, the last one too, because LineReader::text needs a space after
    // each value to find where it ends.
    line += text;
    line += ' ';
}

// Reads the fields of one line in order and says which line is at fault.
class LineReader {
public:
    // Holds a reference to the line, so the string must outlive the reader; the line(n) lambda in
    // parseCombination builds readers over elements of the caller's vector.
    LineReader(const std::string& line, int number) : m_line(line), m_number(number) {}

    std::vector<bool> digits(std::size_t count) {
        // Length is checked before any character is read, so a short line gets the length message
        // instead of an index past the end.
        if (m_pos + count > m_line.size()) {
            fail("debe tener " + std::to_string(count) + " dígitos 0 o 1 y es más corta");
        }
        std::vector<bool> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_line[m_pos + i];
            if (c != '0' && c != '1') {
                // Positions are reported from 1: if the fifth character of the line is 'a', the
                // message names character 5.
                fail("el carácter " + std::to_string(m_pos + i + 1) + " es '" + std::string(1, c) +
                     "' y debe ser 0 o 1");
            }
            out[i] = c == '1';
        }
        m_pos += count;
        // Counted only for layout(), so end() can describe the whole line once all fields are
        // read.
        m_digits += count;
        return out;
    }

    SignBoxes boxes() {
        // Digit i goes to match i / 3 and box i % 3; digit 4, for example, is box X of the second
        // match.
        const auto d = digits(3 * kMatches);
        SignBoxes b{};
        for (int i = 0; i < 3 * kMatches; ++i)
            b[i / 3][i % 3] = d[static_cast<std::size_t>(i)];
        return b;
    }

    template <class Flags> void flags(Flags& target, std::size_t count) {
        const auto d = digits(count);
        for (std::size_t i = 0; i < count; ++i)
            target[i] = d[i] ? 1 : 0;
    }

    std::string text() {
        // A value runs up to the next space. Two spaces in a row give an empty value, and a last
        // value without its space fails.
        const std::size_t space = m_line.find(' ', m_pos);
        if (space == std::string::npos) fail("le faltan valores");
        std::string t = m_line.substr(m_pos, space - m_pos);
        m_pos = space + 1;
        ++m_texts;
        return t;
    }

    // Every field has been read: what follows may only be blanks. A line
    // longer than its layout would otherwise shift or hide what the player
    // saved, as a short line would.
    void end() const {
        for (std::size_t i = m_pos; i < m_line.size(); ++i)
            if (m_line[i] != ' ' && m_line[i] != '\t') fail(layout() + " y es más larga");
    }

    // Declared [[noreturn]], so digits and text go straight on after calling it. The number in the
    // message is the 1-based file line.
    [[noreturn]] void fail(const std::string& what) const {
        throw CombinationError("La combinación no se puede abrir: la línea " +
                               std::to_string(m_number) + " " + what + ". No se ha cambiado nada.");
    }

private:
    std::string layout() const {
        std::string what = "debe tener ";
        if (m_digits > 0) what += std::to_string(m_digits) + " dígitos 0 o 1";
        if (m_digits > 0 && m_texts > 0) what += " y ";
        if (m_texts > 0) what += std::to_string(m_texts) + " valores";
        return what;
    }

    const std::string& m_line;
    int m_number;
    // Cursor into m_line; each field starts where the previous one stopped.
    std::size_t m_pos = 0;
    std::size_t m_digits = 0;
    std::size_t m_texts = 0;
};

// The numeric settings must be numbers the window's controls hold as they
// are written: a spin edit would clamp 20 to 14 or turn "abc" into 0, a
// symmetry edit would cut 100 to 10, so that the opened file would differ
// from the window without a word.
void checkNumbers(const ConditionSettings& s) {
    using F = NumberField::Family;
    for (const NumberField& field : numberFields(s)) {
        // The first refused field throws. The rest are not looked at.
        const std::string refused = checkNumberField(field, true);
        if (refused.empty()) continue;
        // Gives the file line that stores the field: symmetry values on 7, group bounds on 11,
        // base-column limits on 15. Other families go to 18 when which is 0 or 1, where valuations
        // 0 and 1 keep their limits, and to 24 otherwise.
        const int line = field.family == F::Symmetry     ? 7
                         : field.family == F::Group      ? 11
                         : field.family == F::BaseColumn ? 15
                         : field.which < 2               ? 18
                                                         : 24;
        throw CombinationError("La combinación no se puede abrir: en la línea " +
                               std::to_string(line) + ", " + refused + " No se ha cambiado nada.");
    }
}

// Trailing blanks are tolerated after the last field, as on any other line.
std::string withoutTrailingBlanks(std::string line) {
    // Only the drawing switch line uses this, since it is read without a LineReader.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

constexpr int kLines = 31;

} // namespace

// Sections are written in the order parseCombination reads them, so the two functions must change
// together.
std::vector<std::string> combinationLines(const Combination& c) {
    const ConditionSettings& s = c.conditions;
    std::vector<std::string> lines(kLines);

    for (int m = 0; m < kMatches; ++m) {
        lines[0] += c.names[static_cast<std::size_t>(m)] + "*";
        // An extra '*' after matches 4, 8 and 11 leaves an empty entry there. Splitting gives the
        // 17-entry memo that namesFromFixtureMemo expects, with those three blank entries skipped.
        if (m == 3 || m == 7 || m == 10) lines[0] += "*";
    }
    putBoxes(lines[1], c.forecast.boxes);
    putFlags(lines[2], s.VariantsAccepted, 15);
    putFlags(lines[2], s.EquisAccepted, 15);
    putFlags(lines[2], s.DosAccepted, 15);
    putFlags(lines[3], s.InterruptionsAccepted, 15);
    for (const CountFlags* f :
         {&s.RunOnesAccepted, &s.RunEquisAccepted, &s.RunDosAccepted, &s.RunVariantsAccepted})
        putFlags(lines[4], *f, 15);
    for (const auto& row : s.PairFormatAccepted)
        putFlags(lines[5], row, 8);
    // Seven digits come first, then the symmetry text values. parseCombination reads one value for
    // each entry of symmetryMatches.
    putFlags(lines[6], s.SymmetryAccepted, 7);
    for (const auto& t : s.symmetryMatches)
        putText(lines[6], t);
    for (int g = 0; g < 3; ++g)
        putBoxes(lines[static_cast<std::size_t>(7 + g)],
                 s.groups[static_cast<std::size_t>(g)].boxes);
    // The bounds of all three groups share one line, group by group.
    for (const auto& g : s.groups)
        for (const auto& b : g.bounds)
            putText(lines[10], b);
    for (int b = 0; b < 3; ++b)
        putBoxes(lines[static_cast<std::size_t>(11 + b)],
                 s.baseColumns[static_cast<std::size_t>(b)].boxes);
    // Each base column contributes a minimum followed by its maximum.
    for (const auto& b : s.baseColumns) {
        putText(lines[14], b.minimum);
        putText(lines[14], b.maximum);
    }
    for (int t = 0; t < 2; ++t)
        for (const auto& row : s.valuations[static_cast<std::size_t>(t)].values)
            for (const auto& v : row)
                putText(lines[static_cast<std::size_t>(15 + t)], v);
    // The sums flag is written as "-1" or "0". On reading, only "-1" means true.
    putText(lines[17], s.valuations[0].sums ? "-1" : "0");
    putText(lines[17], s.valuations[1].sums ? "-1" : "0");
    for (int t = 0; t < 2; ++t) {
        putText(lines[17], s.valuations[static_cast<std::size_t>(t)].minimum);
        putText(lines[17], s.valuations[static_cast<std::size_t>(t)].maximum);
    }
    // Writes 225 digits at slot x * 15 + y. Cells with x + y above 14 are always '0': x = 10 and y
    // = 5 give slot 155, written '0' whatever is stored.
    for (int x = 0; x <= 14; ++x)
        for (int y = 0; y <= 14; ++y)
            lines[18] += (x + y <= 14 && s.DrawingAccepted[static_cast<std::size_t>(x * 15 + y)])
                             ? '1'
                             : '0';
    lines[19] = s.drawingActive ? "1" : "0";
    putFlags(lines[20], s.pairFigures, 15);
    lines[20] += s.pairFiguresActive ? '1' : '0';
    putFlags(lines[21], s.trioFigures, 7);
    lines[21] += s.trioFiguresActive ? '1' : '0';
    for (const auto& row : s.valuations[2].values)
        for (const auto& v : row)
            putText(lines[22], v);
    putText(lines[23], s.valuations[2].minimum);
    putText(lines[23], s.valuations[2].maximum);
    putBoxes(lines[24], s.baseColumns[3].boxes);
    for (int r = 0; r < 4; ++r)
        putBoxes(lines[static_cast<std::size_t>(25 + r)],
                 s.relatedColumns[static_cast<std::size_t>(r)]);
    for (const auto& list : s.RelatedListAccepted)
        putFlags(lines[29], list, 15);
    // Notes of several lines keep their breaks, as CR LF like every line end.
    // A CR that ends no line is the notes' own text (opened from a file) and
    // stays, so opening and saving leaves the notes as they were.
    std::string notes;
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        const char ch = c.notes[i];
        // The CR of a CR LF pair is dropped and each LF gets a CR in front, so "a\r\nb\nc" becomes
        // "a\r\nb\r\nc". A CR on its own passes through unchanged.
        if (ch == '\r' && i + 1 < c.notes.size() && c.notes[i + 1] == '\n') continue;
        if (ch == '\n') notes += '\r';
        notes += ch;
    }
    lines[30] = notes;
    return lines;
}

void writeCombination(const std::filesystem::path& path, const Combination& combination) {
    // Builds every line first, so a throw from combinationLines leaves the file alone.
    writeTextLines(path, combinationLines(combination));
}

Combination parseCombination(const std::vector<std::string>& lines, const Combination& current) {
    // More than 31 lines passes this check; only the first 31 are read below.
    if (lines.size() < kLines) {
        throw CombinationError("La combinación no se puede abrir: tiene " +
                               std::to_string(lines.size()) +
                               " líneas y debe tener 31. No se ha cambiado nada.");
    }
    // Fields the file does not store keep their current values. The caller's combination is never
    // touched, so any throw below changes nothing.
    Combination c = current;
    ConditionSettings& s = c.conditions;
    // n is the 1-based file line. It is used both to index lines and in the error text.
    const auto line = [&](int n) { return LineReader(lines[static_cast<std::size_t>(n - 1)], n); };

    std::vector<std::string> memo;
    std::string collected;
    // A piece is kept only when a '*' ends it, so any text after the last '*' is dropped.
    // "A*B*C*D**E*" gives A, B, C, D, an empty entry, E.
    for (char ch : lines[0]) {
        if (ch == '*') {
            memo.push_back(collected);
            collected.clear();
        } else {
            collected += ch;
        }
    }
    c.names = namesFromFixtureMemo(memo);

    {
        auto l = line(2);
        c.forecast.boxes = l.boxes();
        l.end();
    }
    {
        auto l = line(3);
        l.flags(s.VariantsAccepted, 15);
        l.flags(s.EquisAccepted, 15);
        l.flags(s.DosAccepted, 15);
        l.end();
    }
    {
        auto l = line(4);
        l.flags(s.InterruptionsAccepted, 15);
        l.end();
    }
    {
        auto l = line(5);
        for (CountFlags* f :
             {&s.RunOnesAccepted, &s.RunEquisAccepted, &s.RunDosAccepted, &s.RunVariantsAccepted})
            l.flags(*f, 15);
        l.end();
    }
    {
        auto l = line(6);
        for (auto& row : s.PairFormatAccepted)
            l.flags(row, 8);
        l.end();
    }
    {
        auto l = line(7);
        // Cleared first, so if the array holds more than seven entries, the ones after the seventh
        // are zero rather than carried over from current.
        s.SymmetryAccepted = {};
        l.flags(s.SymmetryAccepted, 7);
        // Reads as many values as symmetryMatches holds, matching the writer.
        for (auto& t : s.symmetryMatches)
            t = l.text();
        l.end();
    }
    for (int g = 0; g < 3; ++g) {
        auto l = line(8 + g);
        s.groups[static_cast<std::size_t>(g)].boxes = l.boxes();
        l.end();
    }
    {
        auto l = line(11);
        for (auto& g : s.groups)
            for (auto& b : g.bounds)
                b = l.text();
        l.end();
    }
    for (int b = 0; b < 3; ++b) {
        auto l = line(12 + b);
        s.baseColumns[static_cast<std::size_t>(b)].boxes = l.boxes();
        l.end();
    }
    {
        auto l = line(15);
        for (auto& b : s.baseColumns) {
            b.minimum = l.text();
            b.maximum = l.text();
        }
        l.end();
    }
    for (int t = 0; t < 2; ++t) {
        auto l = line(16 + t);
        for (auto& row : s.valuations[static_cast<std::size_t>(t)].values)
            for (auto& v : row)
                v = l.text();
        l.end();
    }
    {
        auto l = line(18);
        // Any text other than "-1" means false; it is not refused.
        s.valuations[0].sums = l.text() == "-1";
        s.valuations[1].sums = l.text() == "-1";
        for (int t = 0; t < 2; ++t) {
            s.valuations[static_cast<std::size_t>(t)].minimum = l.text();
            s.valuations[static_cast<std::size_t>(t)].maximum = l.text();
        }
        l.end();
    }
    {
        auto l = line(19);
        // All slots are read, but cells with x + y above 14 are forced to 0 even when the file has
        // a 1 there.
        const auto d = l.digits(kDrawingSlots);
        for (int x = 0; x <= 14; ++x)
            for (int y = 0; y <= 14; ++y) {
                const auto slot = static_cast<std::size_t>(x * 15 + y);
                s.DrawingAccepted[slot] = (x + y <= 14 && d[slot]) ? 1 : 0;
            }
        l.end();
    }
    const std::string drawingSwitch = withoutTrailingBlanks(lines[19]);
    if (drawingSwitch != "0" && drawingSwitch != "1") line(20).fail("debe ser 0 o 1");
    s.drawingActive = drawingSwitch == "1";
    {
        auto l = line(21);
        const auto d = l.digits(16);
        for (std::size_t i = 0; i < 15; ++i)
            s.pairFigures[i] = d[i];
        s.pairFiguresActive = d[15];
        l.end();
    }
    {
        auto l = line(22);
        const auto d = l.digits(8);
        for (std::size_t i = 0; i < 7; ++i)
            s.trioFigures[i] = d[i];
        s.trioFiguresActive = d[7];
        l.end();
    }
    {
        auto l = line(23);
        for (auto& row : s.valuations[2].values)
            for (auto& v : row)
                v = l.text();
        l.end();
    }
    {
        auto l = line(24);
        s.valuations[2].minimum = l.text();
        s.valuations[2].maximum = l.text();
        l.end();
    }
    {
        auto l = line(25);
        s.baseColumns[3].boxes = l.boxes();
        l.end();
    }
    for (int r = 0; r < 4; ++r) {
        auto l = line(26 + r);
        s.relatedColumns[static_cast<std::size_t>(r)] = l.boxes();
        l.end();
    }
    {
        auto l = line(30);
        for (auto& list : s.RelatedListAccepted) {
            // Each list is cleared before its 15 flags are read, for the same reason as
            // SymmetryAccepted above.
            list = {};
            l.flags(list, 15);
        }
        l.end();
    }
    // Runs only after every line has been taken, because the numeric settings are the text values
    // read above.
    checkNumbers(s);
    // The notes are taken as they stand, with no check.
    c.notes = lines[30];
    return c;
}

Combination readCombination(const std::filesystem::path& path, const Combination& current) {
    // A FileError from reading passes straight through to the caller.
    return parseCombination(readTextLines(path), current);
}

} // namespace trivenca
