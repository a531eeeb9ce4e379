#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/ColumnStore.h"
#include "common/RunControl.h"

namespace trivenca {

// The player's base forecast: per match the boxes of '1', 'X' and '2'
// (index 0, 1, 2). Match 1 is index 0.
struct BaseForecast {
    std::array<std::array<bool, 3>, kMatches> boxes{};
    bool operator==(const BaseForecast&) const = default;
};

// Doubles and triples of a forecast and the columns it develops into
// (2^doubles x 3^triples). A match with no box ticked counts as neither.
struct ForecastCounts {
    int doubles = 0;
    int triples = 0;
    std::int32_t columns = 1;
};
ForecastCounts countForecast(const BaseForecast& forecast);

// The signs a match develops into, in development order ("1X2", "1X", "12",
// "X2", one sign, or "1" when no box is ticked).
std::string matchSigns(const std::array<bool, 3>& boxes);

enum class DevelopOutcome { Done, Cancelled, OutOfMemory };

// Replaces the store's columns with every single column of the forecast, in
// development order: match 1 varies fastest, each match through its signs in
// the order of matchSigns. Rows are built by block copies, one pass over
// memory. Both lists get count + 10 rows, the reduction list is emptied, all
// rows are live. On cancel or lack of memory the store is left empty. Polls
// the stop flag once per match; may run off the UI thread.
DevelopOutcome develop(const BaseForecast& forecast, ColumnStore& store, RunControl& control);

// Base forecast from 42 digits '0'/'1' (per match the boxes 1, X, 2), as line 2
// of a combination file holds them. nullopt when the text is not 42 such digits
// (characters after the 42nd are ignored).
std::optional<BaseForecast> forecastFromDigits(std::string_view digits);
std::string forecastDigits(const BaseForecast& forecast);

// Base forecast from 14 sign sets separated by commas, e.g.
// "1X2,1,X2,12,1,1,1,1,1,1,1,1,1,1". On failure returns nullopt and sets error
// to a message for the player.
std::optional<BaseForecast> forecastFromSignSets(std::string_view text, std::string& error);

} // namespace trivenca
