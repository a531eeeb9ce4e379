#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "simulation/PrizeModel.h"

namespace trivenca {

struct ProgramSettings;

// A money figure or a valuation that is not a number; what() is the message.
class MoneyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The money figures of a pool: takings, the price of one bet and the share of
// each category as a fraction of the takings.
struct MoneySettings {
    double takings = 11000000;
    double betPrice = 0.5;
    std::array<double, 5> shares{0.12, 0.08, 0.08, 0.08, 0.09}; // 14..10
    double share15 = 0.10;
};

// The figures of the programme settings; `takings` replaces the settings'
// takings when not empty (the window's own field). Throws MoneyError naming
// the field when one is empty (only the 15 share may be: it is then 0), not a
// number or out of its range; a settings field's message also says it is set
// in Configurar > Programa.
MoneySettings moneyFromSettings(const ProgramSettings& settings, const std::string& takings = {});

// Bets in the pool, truncated (the simulator) or to the nearest (the others);
// 0 when the price is not above 0.
double truncatedBets(const MoneySettings& money);
double nearestBets(const MoneySettings& money);

// The simulator counts money: pools are takings x share, the 14 and Pleno
// prizes are whole euros and a 10-hit prize below 1.5 is not paid. Its winners
// offset is 0.5 in E.M. mode, else 1.5.
PrizeModelParams simulatorPrizeParams(const MoneySettings& money, double winnersOffset,
                                      double plenoPublicShare);

// The expected value and the optimiser count bets (one bet is worth 1): pools
// are bets x share, nothing is rounded and a 10-hit prize below 2 is not paid.
PrizeModelParams betPrizeParams(const MoneySettings& money, double winnersOffset);

// The optimiser's figures: the bet model with winners = Int(expected + 1.5),
// the 14-hit prize at most its whole pool and a 10-hit prize below 2 bets not
// paid.
inline PrizeModelParams optimiserPrizeParams(const MoneySettings& money) {
    return betPrizeParams(money, 1.5);
}

} // namespace trivenca
