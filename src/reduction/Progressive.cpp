/*
 * Orders the surviving rows of a ColumnStore, then walks them to pick a reduced set of columns.
 * Each row gets a key from the chosen order, and the rows are sorted ascending by key so the most
 * preferred one ends last. An ordered listing can be written at this point. The walk then goes
 * from the last row down and accepts each row still marked '0' whose Hamming distance to every
 * accepted column lies within the current stage's band. Accepted rows, starting with the nodriza,
 * get 'R' in the status cell. Errors while ordering become a message, and the walk runs on the
 * list as it stands.
 */
#include "reduction/Progressive.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Numbers.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "common/ValuationFile.h"
#include "reduction/ExchangeSort.h"
#include "scrutiny/Statistics.h"

namespace trivenca {

namespace fs = std::filesystem;

// A value outside the four cases gives an empty caption.
const char* orderCaption(ProgressiveOrder order) {
    switch (order) {
    case ProgressiveOrder::Nodriza:
        return "Proximidad a Columna Nodriza";
    case ProgressiveOrder::Valuation:
        return "Valoración de signos";
    case ProgressiveOrder::Prize:
        return "Probabilidad de Premio";
    case ProgressiveOrder::None:
        return "No Ordenar";
    }
    return "";
}

// Reads 14 rows of three values. A value that is not a number throws, and one of 0 or below is
// stored as 1.0.
SignValuations valuationTableFromFile(const fs::path& file) {
    const ValuationRows rows = readValuationFile(file, valuationLayout(14));
    SignValuations v{};
    for (std::size_t m = 0; m < kMatches; ++m)
        for (std::size_t s = 0; s < 3; ++s) {
            const auto value = parseDecimal(rows[m][s]);
            if (!value) throw ProgressiveError("'" + rows[m][s] + "' no es un número válido.");
            v[m][s] = *value > 0 ? *value : 1.0;
        }
    return v;
}

namespace {

// "#,##0": thousands grouped with the separator the decimal one is not
std::string grouped(double v) {
    // Rounds to an integer and inserts the separator every three digits from the right, never
    // right after a minus sign. For example, 1234567 with a ',' decimal separator gives
    // "1.234.567", and -123 stays "-123".
    std::string digits = std::to_string(static_cast<long long>(std::llround(v)));
    const char sep = decimalSeparator() == ',' ? '.' : ',';
    std::string out;
    int count = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        if (++count % 3 == 0 && i > 0 && digits[i - 1] != '-') out.insert(out.begin(), sep);
    }
    return out;
}

struct WinningColumns {
    std::vector<std::string> columns;
    std::string kind;
};

WinningColumns winningColumns(const ProgressiveSettings& s) {
    WinningColumns w;
    std::error_code ec;
    // The .dat file is preferred over the text file. A missing file, an unreadable date or a
    // FileError all become the same ProgressiveError.
    const fs::path dat = s.camino / "Estadistica.dat";
    const fs::path txt = s.camino / "Ganadoras1x2.txt";
    const char* missing = "No se ha encontrado fichero de columnas ganadoras";
    try {
        if (fs::exists(dat, ec)) {
            w.kind = "DAT";
            // Only dated records later than today minus 1850 days are kept. Undated records are
            // skipped.
            const Date limit = addDays(s.today, -1850);
            const auto later = [](const Date& a, const Date& b) {
                return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
            };
            for (const auto& r : readStatisticRecords(dat)) {
                // Only the first kHistoryCapacity columns, in file order, are kept.
                if (w.columns.size() >= kHistoryCapacity) break;
                if (r.date.empty()) continue;
                const auto d = parseShortDate(r.date);
                if (!d) throw ProgressiveError(missing);
                if (later(*d, limit)) w.columns.push_back(r.column);
            }
        } else if (fs::exists(txt, ec)) {
            w.kind = "TXT";
            for (const auto& line : readTextLines(txt)) {
                if (w.columns.size() >= kHistoryCapacity) break;
                // Each text line contributes only its first kMatches characters.
                w.columns.push_back(line.substr(0, kMatches));
            }
        } else {
            throw ProgressiveError(missing);
        }
    } catch (const FileError&) {
        throw ProgressiveError(missing);
    }
    return w;
}

// "Calculando Distancias... accepted/walked"
std::string distancesText(std::size_t accepted, std::int32_t walked) {
    return "Calculando Distancias... " + std::to_string(accepted) + "/" + std::to_string(walked);
}

// Counts the positions where both columns have the same sign. Positions beyond b's length count as
// disagreements.
int agreements(const char* a, const std::string& b) {
    int n = 0;
    for (std::size_t m = 0; m < kMatches; ++m)
        n += m < b.size() && a[m] == b[m];
    return n;
}

} // namespace

// accepted includes the nodriza. For example, with stage1 = 3 and stage2 = 5: 0–2 accepted use
// bands[0], 3–7 use bands[1], and 8 or more use bands[2].
const std::pair<int, int>& stageBand(const ProgressiveSettings& s, std::size_t accepted) {
    const auto c = static_cast<std::int64_t>(accepted);
    if (c < s.stage1) return s.bands[0];
    if (c < static_cast<std::int64_t>(s.stage1) + s.stage2) return s.bands[1];
    return s.bands[2];
}

ProgressiveResult runProgressive(ColumnStore& store, const ProgressiveSettings& s,
                                 RunControl& control,
                                 const std::function<void(const std::string&)>& onStatus) {
    ProgressiveResult out;
    // Survivors occupy rows 1..n, so keys is sized n + 1 and index 0 is unused.
    const std::int32_t n = store.SurvivorCount;
    std::string nodriza = s.order == ProgressiveOrder::Nodriza ? s.nodriza : std::string();
    // A nodriza of the wrong length becomes all '1' only in Nodriza order. For other orders it
    // stays empty and is taken from the top sorted row later.
    if (nodriza.size() != kMatches && s.order == ProgressiveOrder::Nodriza)
        nodriza = "11111111111111";

    // Ordering: a key per row, sorted ascending, so the most preferred column ends last.
    std::vector<double> keys(static_cast<std::size_t>(n) + 1, 0.0);
    // centralValue compares p itself with e in Nodriza order, but log(p) with central in Valuation
    // order.
    const double e = std::exp(s.central);
    // Progress is shown every 1 % of the rows, or once at row n when n is under 100.
    const std::int32_t progressStep = n / 100 > 0 ? n / 100 : std::max(n, 1);
    try {
        std::vector<std::string> winners;
        if (s.order == ProgressiveOrder::Prize) {
            const WinningColumns w = winningColumns(s);
            winners = w.columns;
            out.winningKind = w.kind;
        }
        for (std::int32_t i = 1; i <= n; ++i) {
            // Signs start at cell 1 of a row. Any sign other than '1' or 'X' is valued as '2'.
            const char* row = &store.ReductionList[i][1];
            double p = 1.0;
            for (std::size_t m = 0; m < kMatches; ++m) {
                const char c = row[m];
                p *= s.valuations[m][c == '1' ? 0 : c == 'X' ? 1 : 2] / 100.0;
            }
            double& key = keys[static_cast<std::size_t>(i)];
            switch (s.order) {
            case ProgressiveOrder::Valuation:
                // With centralValue, a log(p) closer to central gives a key nearer 0, which sorts
                // later and is preferred.
                key = s.centralValue ? -std::fabs(s.central - std::log(p)) : std::log(p);
                break;
            case ProgressiveOrder::Nodriza:
                // Each agreement with the nodriza adds a whole unit to the probability part.
                key = (s.centralValue ? -std::fabs(e - p) : p) + agreements(row, nodriza);
                break;
            case ProgressiveOrder::Prize: {
                key = p;
                for (const auto& w : winners) {
                    const int hits = agreements(row, w);
                    if (s.fromHits <= hits && hits <= s.toHits) key += 1;
                }
                break;
            }
            case ProgressiveOrder::None:
                // Keys fall as i rises, so the ascending sort reverses the stored order.
                key = (n - i) * 0.1;
                break;
            }
            if (i % progressStep == 0) {
                if (control.stopRequested()) {
                    out.cancelled = true;
                    return out;
                }
                control.progress("Obteniendo datos para ordenar... " + std::to_string(n - i),
                                 static_cast<double>(i) / n / 2);
            }
        }
        control.progress("Ordenando columnas... ", 0.5);
        // Swaps move only the sign cells of the two rows. Status cells stay at their positions.
        exchangeSort(keys, 1, n, [&](std::ptrdiff_t a, std::ptrdiff_t b) {
            char tmp[kMatches];
            std::memcpy(tmp, &store.ReductionList[static_cast<std::int32_t>(a)][1], kMatches);
            std::memcpy(&store.ReductionList[static_cast<std::int32_t>(a)][1],
                        &store.ReductionList[static_cast<std::int32_t>(b)][1], kMatches);
            std::memcpy(&store.ReductionList[static_cast<std::int32_t>(b)][1], tmp, kMatches);
        });
        out.sorted = true;
        if (s.listOrdered) {
            out.listing.push_back(std::string("Ordenación: ") + orderCaption(s.order));
            out.listing.emplace_back();
            if (s.order == ProgressiveOrder::Prize && winners.size() > 1) {
                out.listing.push_back(
                    "Nº Columnas Ganadoras Analizadas: " + std::to_string(winners.size()) +
                    " (La parte decimal es la probabilidad de salir; en caso de empate las más "
                    "probables va antes)");
                out.listing.emplace_back();
            }
            if (s.order == ProgressiveOrder::Valuation && s.centralValue) {
                out.listing.push_back("Diferencia entre " + formatGeneral(s.central) +
                                      " +- la probab. de la col.");
                out.listing.emplace_back();
            }
            // The number of bets the takings buy, truncated. It is 0 when no price is set.
            const double bets = s.betPrice > 0 ? std::trunc(s.takings / s.betPrice) : 0;
            for (std::int32_t r = n; r >= 1; --r) {
                char rank[16];
                // Rank 000001 is row n, the most preferred.
                std::snprintf(rank, sizeof rank, "%06d", n - r + 1);
                std::string line = std::string(rank) + ". " +
                                   std::string(&store.ReductionList[r][1], kMatches) + " - " +
                                   formatDecimal(keys[static_cast<std::size_t>(r)], 13) + "  ";
                if (s.order == ProgressiveOrder::Valuation && !s.centralValue) {
                    // Valuation order without centralValue has key = log(p). exp(key) * bets,
                    // rounded and at least 1, divides takings * share14.
                    const double winners1 = std::max(
                        1.0, std::floor(std::exp(keys[static_cast<std::size_t>(r)]) * bets + 0.5));
                    line += grouped(s.takings * s.share14 / winners1);
                }
                out.listing.push_back(line);
            }
            // The listing is written only when ensureFicherosFolder returns no message.
            out.message = ensureFicherosFolder(s.camino);
            if (out.message.empty())
                writeTextLines(s.camino / "ficheros" / "colOrden.txt", out.listing);
        }
    } catch (const ProgressiveError& err) {
        out.message = err.what(); // the walk goes on in the order the list has
    } catch (const FileError& err) {
        out.message = err.what();
    }

    // The status is built and sent even after a caught error.
    out.status = std::to_string(s.stage1) + " Dist. " + std::to_string(s.bands[0].first) + " / " +
                 std::to_string(s.stage2) + " Dist. " + std::to_string(s.bands[1].first) +
                 " / Resto Dist. " + std::to_string(s.bands[2].first) +
                 "\r\nOrdenación: " + orderCaption(s.order);
    if (s.order == ProgressiveOrder::Prize) out.status += " ( " + out.winningKind + ")";
    if (onStatus) onStatus(out.status);

    // When no nodriza was set, the most preferred row becomes it. With no survivors there is none,
    // and the walk is skipped.
    if (nodriza.size() != kMatches && n > 0)
        nodriza = std::string(&store.ReductionList[n][1], kMatches);
    if (nodriza.size() != kMatches) return out; // nothing survived
    std::vector<std::string> accepted{nodriza};
    out.chosen.push_back(nodriza);
    bool pending = true;
    // A row fits only if its distance to every accepted column lies within the band for the
    // current count of accepted columns. Each acceptance can therefore move the next test into a
    // later stage's band.
    const auto fits = [&](const char* row) {
        const auto& band = stageBand(s, accepted.size());
        for (const auto& a : accepted) {
            int d = 0;
            for (std::size_t m = 0; m < kMatches; ++m)
                d += row[m] != a[m];
            if (d < band.first || d > band.second) return false;
        }
        return true;
    };
    for (std::int32_t i = n; i >= 1; --i) {
        ColumnRow& row = store.ReductionList[i];
        // The first row equal to the nodriza is marked 'R' without a fit test, since the nodriza
        // is already accepted.
        if (pending && std::memcmp(&row[1], nodriza.data(), kMatches) == 0) {
            row[kStatusCell] = 'R';
            pending = false;
        }
        // Acceptance stops at s.limit or 100000 columns, counting the nodriza.
        if (row[kStatusCell] == '0' && static_cast<int>(accepted.size()) < s.limit &&
            accepted.size() < 100000 && fits(&row[1])) {
            row[kStatusCell] = 'R';
            accepted.emplace_back(&row[1], kMatches);
            out.chosen.push_back(accepted.back());
            control.progress(distancesText(accepted.size(), n - i),
                             0.5 + 0.5 * (n - i) / std::max(1, n));
        }
        // Cancellation is polled every 1024 rows by index.
        if ((i & 1023) == 0) {
            if (control.stopRequested()) {
                out.cancelled = true;
                return out;
            }
            control.progress(distancesText(accepted.size(), n - i),
                             0.5 + 0.5 * (n - i) / std::max(1, n));
        }
    }
    // When the nodriza was not among the survivors and externals is off, it overwrites the signs
    // of the highest row not marked 'R'. With externals set, the nodriza appears only in chosen.
    if (pending && !s.externals) {
        // the nodriza joins the reduced set in place of the most preferred unchosen survivor
        for (std::int32_t i = n; i >= 1; --i) {
            ColumnRow& row = store.ReductionList[i];
            if (row[kStatusCell] != 'R') {
                std::memcpy(&row[1], nodriza.data(), kMatches);
                row[kStatusCell] = 'R';
                break;
            }
        }
    }
    control.progress(distancesText(accepted.size(), n), 1.0);
    return out;
}

} // namespace trivenca
