#include "conditions/ConditionSettings.h"

namespace trivenca {

bool GroupSettings::active() const {
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i] != kDefaults[i]) return true;
    return false;
}

void ValuationSettings::setSums(bool sumsMode) {
    sums = sumsMode;
    minimum = sums ? "0" : "-3000";
    maximum = sums ? "3000" : "0";
}

bool ValuationSettings::active() const {
    return sums ? (minimum != "0" || maximum != "3000") : (minimum != "-3000" || maximum != "0");
}

} // namespace trivenca
