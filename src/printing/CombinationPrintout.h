#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conditions/ConditionSettings.h"
#include "operations/Percentages.h"
#include "printing/ReportPage.h"
#include "reduction/Guarantee.h"

namespace trivenca {

// The result fields of the reduction window as it shows them: the share
// guaranteed for each prize and the smallest and largest number of columns
// that hit each category.
struct ReductionFigures {
    struct Range {
        std::string minimum, maximum;
    };
    std::string percent14, percent13, percent12, percent11, percent10;
    Range hits13, hits12of13, hits11of13, hits10of13;
    Range hits12, hits11of12, hits10of12;
    Range hits11, hits10of11;
    Range hits10;
};

// The figures of an evaluated reduction as the reduction window shows them;
// a range no result reached prints as 0 to 0.
ReductionFigures reductionFigures(const PrizeEvaluation& evaluation);

// Everything the summary of a combination prints; it reads nothing else.
struct PrintoutInput {
    std::string title;
    std::vector<std::string> comment;
    bool reduced = false;             // "Reducidas": reduction blocks are printed
    std::vector<std::string> fixture; // the fixture list as the main window shows it
    SignBoxes forecast{};
    ConditionSettings conditions;
    // Drawings of the columns of the last condition run.
    std::array<std::uint8_t, kDrawingSlots> drawingPresent{};
    std::vector<std::string> columns; // the columns listed after the summary
    bool listing = true;              // false: the summary only, columns unlisted
    std::optional<ReductionFigures> reduction;
    SignPercentages percentages{};
};

// "1X2", "1 2", "  2" ...: the three boxes of a match, a blank for each one
// not ticked; empty when none is.
std::string signPattern(const std::array<bool, 3>& boxes);
// "1X2", "1X ", " X2", "1  " ...: the ticked signs of a base forecast match;
// empty when none is.
std::string forecastPattern(const std::array<bool, 3>& boxes);
// "0,3,14": the accepted counts in increasing order.
std::string numberList(const std::uint8_t* flags, std::size_t count);

std::vector<std::string> groupLines(const GroupSettings& group, bool& headed);
std::vector<std::string> drawingLines(const std::array<std::uint8_t, kDrawingSlots>& accepted,
                                      const std::array<std::uint8_t, kDrawingSlots>& present);
std::vector<std::string> valuationLines(const ValuationSettings& table);
// Caption and range of a valuation table ("SUMAS A:", "10 -> 200"); both
// empty when the range is its mode's default.
std::array<std::string, 2> valuationRange(const ValuationSettings& table, int which);
// The 13 block always; the 12, 11 and 10 blocks when their share is not zero.
std::vector<std::string> reductionSummaryLines(const ReductionFigures& figures);
std::vector<std::string> signPercentageLines(const SignPercentages& pct,
                                             const std::vector<std::string>& fixture);

// The 17 lines of a column listing as the viewers show it: per match one
// line holding, for each block of eight columns, a space and their signs;
// a line of one space after matches 4, 8 and 11.
std::vector<std::string> columnBlockLines(const std::vector<std::string>& columns);

// A listing's text cut into strips of 90 characters that fit the page:
// characters 1-90 of each line; when the first line is longer than 91, two
// lines of 76 asterisks and characters 91-180; when longer than 181, again
// the asterisks and characters 181-269. A line is copied up to its first
// character that is not a space, 1, X or 2.
std::vector<std::string> listingStrips(const std::vector<std::string>& lines);

// Every page of the printout: the summary first, then the column listing
// (80 columns a strip, whole strips a page). No listing pages when there
// are no columns or the listing is left out.
std::vector<ReportPage> combinationPages(const PrintoutInput& input);

// The pages the column listing of that many columns takes, counted without
// laying them out.
std::size_t listingPageCount(std::size_t columns);

// A longer listing is printed only when the player confirms it.
inline constexpr std::size_t kListingPagesWithoutAsking = 100;

} // namespace trivenca
