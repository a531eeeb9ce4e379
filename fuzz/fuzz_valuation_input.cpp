// The valuation tables of the simulators and the E.M. tool, loaded from a
// 15-line valuation file and read as the windows read their boxes. A file is
// refused with a message, or a value is not a number (the window names it),
// or every value is a number; then the shares the prize model works with are
// finite and above 0, and the prizes and winners it estimates for a few
// outcomes are finite, the prizes at least 0 and the winners at least 1.

#include <cmath>

#include "FuzzSupport.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "simulation/ExpectedValue.h"
#include "simulation/Money.h"

using namespace trivenca;
using namespace trivenca::fuzz;

namespace {

void checkPrizes(const SignShares& shares, const PrizeModelParams& params, OutcomeIndex winner,
                 const std::string& what) {
    const OutcomePrize p = outcomePrize(winner, shares, params);
    const std::string detail = what + " outcome " + std::to_string(winner);
    for (int k = 0; k < kCategories; ++k) {
        FUZZ_CHECK(std::isfinite(p.prize[k]) && p.prize[k] >= 0,
                   detail + " prize " + std::to_string(p.prize[k]));
        FUZZ_CHECK(std::isfinite(p.winners[k]) && p.winners[k] >= 1,
                   detail + " winners " + std::to_string(p.winners[k]));
    }
    FUZZ_CHECK(std::isfinite(p.pleno) && p.pleno >= 0,
               detail + " Pleno " + std::to_string(p.pleno));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ValuationRows rows;
    try {
        rows = readValuationFile(writeScratch("valoraciones.txt", bytes), valuationLayout(15));
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refusal without a message");
        return 0;
    }
    Percents percents{};
    for (std::size_t m = 0; m < 15; ++m)
        for (std::size_t k = 0; k < 3; ++k) {
            const auto v = parseDecimal(rows[m][k]);
            if (!v) return 0; // the window names the value and stops
            FUZZ_CHECK(std::isfinite(*v), "a value read as " + std::to_string(*v));
            percents[m][k] = *v;
        }

    const MoneySettings money;
    const SignShares em = emShares(percents);
    const SignShares simulator = sharesFromPercents(percents, 1e-15);
    for (const SignShares* s : {&em, &simulator})
        for (const auto& match : *s)
            for (double v : match)
                FUZZ_CHECK(std::isfinite(v) && v > 0, "share " + std::to_string(v));

    std::uint64_t h = 1469598103934665603ull;
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const OutcomeIndex winners[] = {0, kOutcomes - 1, static_cast<OutcomeIndex>(h % kOutcomes)};
    for (OutcomeIndex w : winners) {
        checkPrizes(em, betPrizeParams(money, 1.5), w, "E.M.");
        checkPrizes(simulator, simulatorPrizeParams(money, 1.5, simulator[14][0]), w, "simulator");
    }
    return 0;
}
