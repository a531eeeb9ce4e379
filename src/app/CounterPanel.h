#pragma once

#include <cstdint>
#include <string>

#include "app/Development.h"

namespace trivenca {

// What the main window's counter panel shows: line 1 after a development or a
// file load, line 2 after a condition run, and the colours of the panel.
struct CounterPanel {
    enum class Scheme { Developed, File }; // yellow with black text / red with white
    Scheme scheme = Scheme::Developed;
    std::string label1;  // Memo2 line 1
    std::string number1; // Memo6 line 1
    bool hasLine2 = false;
    std::string label2;
    std::string number2;
};

inline CounterPanel developedPanel(const ForecastCounts& counts) {
    CounterPanel p;
    p.scheme = CounterPanel::Scheme::Developed;
    p.label1 = std::to_string(counts.doubles) + " dobles + " + std::to_string(counts.triples) +
               " triples = ";
    p.number1 = std::to_string(counts.columns);
    return p;
}

inline CounterPanel filePanel(std::int32_t lines) {
    CounterPanel p;
    p.scheme = CounterPanel::Scheme::File;
    p.label1 = "Fichero = ";
    p.number1 = std::to_string(lines);
    return p;
}

inline void setConditionedLine(CounterPanel& p, std::int32_t conditioned) {
    p.hasLine2 = true;
    p.label2 = " Condicionadas = ";
    p.number2 = std::to_string(conditioned);
}

} // namespace trivenca
