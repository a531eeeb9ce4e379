/*
 * Turns the program settings' money fields, and optionally the window's own takings text, into
 * MoneySettings. It then turns those into the prize-model parameters of two models: the
 * simulator's, whose pools are takings times share, and the bet model's, whose pools are a count
 * of bets times share.
 */
#include "simulation/Money.h"

#include <cmath>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "settings/ProgramSettings.h"

namespace trivenca {

namespace {
// The settings window is where a money field is set, so its message says so.
double settingsNumber(const ProgramSettings& s, MoneyField field) {
    const std::string& text = moneyFieldText(s, field);
    std::string problem = moneyFieldProblem(field, text);
    // Only text that moneyFieldProblem passes is parsed, so dereferencing parseDecimal's result
    // rests on that check.
    if (problem.empty()) return *parseDecimal(text);
    problem[0] = 'E';
    throw MoneyError(problem + moneySettingsHint(text));
}
} // namespace

MoneySettings moneyFromSettings(const ProgramSettings& s, const std::string& takings) {
    MoneySettings m;
    if (takings.empty()) {
        m.takings = settingsNumber(s, MoneyField::Takings);
    } else if (std::string problem = moneyFieldProblem(MoneyField::Takings, takings);
               !problem.empty()) {
        // the window's own box, mended where it stands
        problem[0] = 'E';
        // The window's own box gets no settings hint, unlike the messages of settingsNumber.
        throw MoneyError(problem);
    } else {
        m.takings = *parseDecimal(takings);
    }
    m.betPrice = settingsNumber(s, MoneyField::BetPrice);
    m.shares = {settingsNumber(s, MoneyField::Share14), settingsNumber(s, MoneyField::Share13),
                settingsNumber(s, MoneyField::Share12), settingsNumber(s, MoneyField::Share11),
                settingsNumber(s, MoneyField::Share10)};
    // Only the 15 share is tested for blank here; a blank one means 0, not an error.
    m.share15 = trimmed(s.share15).empty() ? 0 : settingsNumber(s, MoneyField::Share15);
    return m;
}

double truncatedBets(const MoneySettings& money) {
    // Takings of 10.8 at a price of 0.5 give 21.6: that is 21 bets here and 22 with nearestBets.
    return money.betPrice > 0 ? std::trunc(money.takings / money.betPrice) : 0;
}

double nearestBets(const MoneySettings& money) {
    return money.betPrice > 0 ? static_cast<double>(nearest(money.takings / money.betPrice)) : 0;
}

PrizeModelParams simulatorPrizeParams(const MoneySettings& money, double winnersOffset,
                                      double plenoPublicShare) {
    PrizeModelParams p;
    p.bets = truncatedBets(money);
    for (int k = 0; k < kCategories; ++k)
        p.pools[k] = money.takings * money.shares[k];
    p.plenoPool = money.takings * money.share15;
    p.winnersOffset = winnersOffset;
    p.roundTopPrizes = true;
    p.tenFloor = 1.5;
    p.plenoPublicShare = plenoPublicShare;
    return p;
}

PrizeModelParams betPrizeParams(const MoneySettings& money, double winnersOffset) {
    PrizeModelParams p;
    // With the default takings of 11,000,000 and a price of 0.5 there are 22,000,000 bets, so the
    // 14 pool is 2,640,000 here, against 1,320,000 in simulatorPrizeParams.
    p.bets = nearestBets(money);
    for (int k = 0; k < kCategories; ++k)
        p.pools[k] = p.bets * money.shares[k];
    p.plenoPool = p.bets * money.share15;
    p.winnersOffset = winnersOffset;
    p.roundTopPrizes = false;
    p.tenFloor = 2;
    return p;
}

} // namespace trivenca
