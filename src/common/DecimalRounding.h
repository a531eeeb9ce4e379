#pragma once

namespace trivenca {

// `value` rounded to `decimals` decimals (0..15) as its shortest decimal
// text reads, halves away from zero: 10.845 gives 10.85 and 44820.5 gives
// 44821, where rounding the binary value of value x 100 (10.8449999...) or
// rounding halves to even would not. The result is the double nearest to
// the rounded decimal; values whose scaled size reaches 2^53 are rounded in
// binary, non-finite values come back unchanged.
double roundDecimal(double value, int decimals);

} // namespace trivenca
