#pragma once

#include <string>
#include <vector>

#include "app/Development.h"

namespace trivenca::test {

// The columns, in development order, of a forecast with the first `triples`
// matches triple, the last `doubles` matches the double "1","2", and the
// rest "1".
inline std::vector<std::string> developedTexts(int triples, int doubles = 0) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m)
        f.boxes[static_cast<std::size_t>(m)] = {true, m < triples,
                                                m < triples || m >= kMatches - doubles};
    ColumnStore s;
    RunControl rc;
    develop(f, s, rc);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(s.DevelopedCount));
    for (std::int32_t r = 1; r <= s.DevelopedCount; ++r)
        out.emplace_back(&s.DevelopedList[r][1], kMatches);
    return out;
}

} // namespace trivenca::test
