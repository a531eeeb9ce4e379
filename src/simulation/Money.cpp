#include "simulation/Money.h"

#include <cmath>

#include "common/Nearest.h"
#include "common/Numbers.h"
#include "printing/ProgramSettings.h"

namespace trivenca {

namespace {
double number(const std::string& text, const char* what) {
    if (auto v = parseDecimal(text)) return *v;
    throw MoneyError(std::string("El valor de ") + what + " ('" + text + "') no es un número.");
}
} // namespace

MoneySettings moneyFromSettings(const ProgramSettings& s, const std::string& takings) {
    MoneySettings m;
    m.takings = number(takings.empty() ? s.takings : takings, "Recaudación");
    m.betPrice = number(s.betPrice, "Importe Apuesta");
    m.shares = {number(s.share14, "Para el 14"), number(s.share13, "Para el 13"),
                number(s.share12, "Para el 12"), number(s.share11, "Para el 11"),
                number(s.share10, "Para el 10")};
    m.share15 = s.share15.empty() ? 0 : number(s.share15, "Para el 15");
    if (m.betPrice <= 0) throw MoneyError("El importe de la apuesta debe ser mayor que 0.");
    return m;
}

double truncatedBets(const MoneySettings& money) {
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
