/*
 * Keeps the programme settings as twelve positional lines of config.txt and the mail settings as
 * five lines of correo.txt, and checks both before they are used or saved. Money fields stay texts
 * until moneyValue or the checks parse them; firstMoneyProblem lets empty fields through, while
 * moneyValue refuses them with a SettingsError. Date helpers parse and format dd/mm/yyyy and shift
 * dates through std::chrono's calendar types.
 */
#include "settings/ProgramSettings.h"

#include <chrono>
#include <cstdio>

#include "common/Numbers.h"
#include "common/TextFile.h"
#include "fixture/FixtureDownload.h"

namespace trivenca {

namespace fs = std::filesystem;

// The order must match the indexes fromLines reads, since config.txt holds values by position
// alone; mail is not among them.
std::vector<std::string> ProgramSettings::lines() const {
    return {leftMargin, topMargin, statisticsDate, fontName, takings, betPrice,
            share15,    share14,   share13,        share12,  share11, share10};
}

ProgramSettings ProgramSettings::fromLines(const std::vector<std::string>& l) {
    // Missing lines read as empty, so the four-line file written on creation leaves every money
    // field empty; lines past the twelfth are ignored.
    const auto at = [&](std::size_t i) { return i < l.size() ? l[i] : std::string(); };
    ProgramSettings s;
    s.leftMargin = at(0);
    s.topMargin = at(1);
    s.statisticsDate = at(2);
    s.fontName = at(3);
    s.takings = at(4);
    s.betPrice = at(5);
    s.share15 = at(6);
    s.share14 = at(7);
    s.share13 = at(8);
    s.share12 = at(9);
    s.share11 = at(10);
    s.share10 = at(11);
    return s;
}

// share15 is not among the fields checked, so an empty share15 alone does not make the settings
// incomplete.
bool ProgramSettings::incomplete() const {
    for (const std::string* f :
         {&takings, &share14, &share13, &share12, &share11, &share10, &betPrice})
        if (f->empty()) return true;
    return false;
}

ProgramSettings readProgramSettings(const fs::path& camino, bool* created) {
    if (created) *created = false;
    const fs::path file = camino / "config.txt";
    try {
        return ProgramSettings::fromLines(readTextLines(file));
    } catch (const FileError&) {
        // Only a missing file may be created: one that exists but cannot be
        // read holds the player's money settings, which a default would lose.
        std::error_code ec;
        // status with an error code does not throw; any state other than not_found rethrows the
        // original FileError and leaves the file untouched.
        if (fs::status(file, ec).type() != fs::file_type::not_found) throw;
        // Only margins, date and font are written, so incomplete() is true on the settings this
        // returns.
        const std::vector<std::string> initial = {"147", "365", "01/01/2000", "Courier New"};
        writeTextLines(file, initial);
        if (created) *created = true;
        return ProgramSettings::fromLines(initial);
    }
}

const char* moneyFieldName(MoneyField field) {
    switch (field) {
    case MoneyField::Takings:
        return "Recaudación";
    case MoneyField::BetPrice:
        return "Importe Apuesta";
    case MoneyField::Share15:
        return "Para el 15";
    case MoneyField::Share14:
        return "Para el 14";
    case MoneyField::Share13:
        return "Para el 13";
    case MoneyField::Share12:
        return "Para el 12";
    case MoneyField::Share11:
        return "Para el 11";
    case MoneyField::Share10:
        return "Para el 10";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

const std::string& moneyFieldText(const ProgramSettings& s, MoneyField field) {
    switch (field) {
    case MoneyField::Takings:
        return s.takings;
    case MoneyField::BetPrice:
        return s.betPrice;
    case MoneyField::Share15:
        return s.share15;
    case MoneyField::Share14:
        return s.share14;
    case MoneyField::Share13:
        return s.share13;
    case MoneyField::Share12:
        return s.share12;
    case MoneyField::Share11:
        return s.share11;
    case MoneyField::Share10:
        // Share10 leaves the switch so that the last return also covers any other value and a
        // reference into `s` is always returned.
        break;
    }
    return s.share10;
}

std::string moneyFieldProblem(MoneyField field, const std::string& text) {
    const std::string what = std::string("el valor de ") + moneyFieldName(field);
    // Blank or whitespace text is caught first, so it gets "está vacío" rather than "no es un
    // número".
    if (trimmed(text).empty()) return what + " está vacío.";
    const auto v = parseDecimal(text);
    const std::string quoted = what + " ('" + text + "')";
    if (!v) return quoted + " no es un número.";
    switch (field) {
    case MoneyField::Takings:
        if (*v <= 0 || *v > kMaxTakings)
            return quoted + " debe ser mayor que 0 y como mucho 1000000000000.";
        break;
    case MoneyField::BetPrice:
        if (*v <= 0 || *v > kMaxBetPrice)
            return quoted + " debe ser mayor que 0 y como mucho 1000000.";
        break;
    default:
        // The six shares accept 0, unlike takings and price; 1.5 gives "debe estar entre 0 y 1".
        if (*v < 0 || *v > 1) return quoted + " debe estar entre 0 y 1 (tantos por uno).";
        break;
    }
    return {};
}

std::optional<MoneyProblem> firstMoneyProblem(const ProgramSettings& s) {
    for (MoneyField f : kMoneyFields) {
        const std::string& text = moneyFieldText(s, f);
        // Empty fields are skipped here, though moneyFieldProblem would refuse them, so a partly
        // filled form can still be saved.
        if (trimmed(text).empty()) continue;
        if (std::string m = moneyFieldProblem(f, text); !m.empty())
            return MoneyProblem{f, std::move(m)};
    }
    return std::nullopt;
}

std::string moneySettingsHint(const std::string& text) {
    return trimmed(text).empty() ? " Indíquelo en Configurar > Programa."
                                 : " Corríjalo en Configurar > Programa.";
}

double moneyValue(const ProgramSettings& s, MoneyField field) {
    const std::string& text = moneyFieldText(s, field);
    if (std::string m = moneyFieldProblem(field, text); !m.empty())
        throw SettingsError("config.txt: " + m + moneySettingsHint(text));
    // moneyFieldProblem returned empty, so parseDecimal has already succeeded on this text and the
    // optional holds a value.
    return *parseDecimal(text);
}

void writeProgramSettings(const fs::path& camino, const ProgramSettings& settings) {
    writeTextLines(camino / "config.txt", settings.lines());
}

MailSettings readMailSettings(const fs::path& camino) {
    MailSettings mail;
    // The netrc file is taken from the fixture servers even when correo.txt is missing.
    mail.netrcFile = readFixtureServers(camino).netrcFile;
    std::vector<std::string> lines;
    try {
        lines = readTextLines(camino / "correo.txt");
    } catch (const FileError&) {
        // An unreadable or missing correo.txt keeps every other field at its MailSettings default.
        return mail;
    }
    const auto line = [&](std::size_t i) {
        return i < lines.size() ? trimmed(lines[i]) : std::string();
    };
    mail.server = line(0);
    // An empty line gives the default port; a text parseMailPort refuses becomes 0.
    mail.port = parseMailPort(line(1)).value_or(0);
    mail.account = line(2);
    mail.sender = line(3);
    mail.caFile = line(4);
    return mail;
}

void writeMailSettings(const fs::path& camino, const MailSettings& mail) {
    writeTextLines(camino / "correo.txt", {mail.server, std::to_string(mail.port), mail.account,
                                           mail.sender, mail.caFile});
}

std::optional<int> parseMailPort(const std::string& text) {
    const std::string t = trimmed(text);
    if (t.empty()) return MailSettings{}.port;
    // At most five digits are accepted, so the sum below stays at or under 99999 and cannot
    // overflow an int.
    if (t.size() > 5) return std::nullopt;
    int port = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    // "70000" passes the digit loop but fails here; "00587" gives 587.
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::string mailPortProblem(const std::string& text) {
    if (parseMailPort(text)) return {};
    return "el puerto del servidor de correo ('" + text + "') debe ser un número entre 1 y 65535.";
}

std::string mailSettingsProblem(const MailSettings& mail) {
    if (!mail.server.empty() && !isMailServerName(mail.server))
        return "el servidor de correo ('" + mail.server +
               "') debe ser un nombre o una dirección, sin esquema ni puerto.";
    // The port goes back through the text check, so a 0 left by readMailSettings is refused here.
    if (std::string m = mailPortProblem(std::to_string(mail.port)); !m.empty()) return m;
    if (!mail.sender.empty() && !isMailAddress(mail.sender))
        return "la dirección del remitente ('" + mail.sender + "') no es válida.";
    return {};
}

std::optional<Date> parseShortDate(const std::string& text) {
    const std::string t = trimmed(text);
    int d = 0, m = 0, y = 0;
    char tail = 0;
    // The %c catches anything after the year: "01/01/2000x" scans 4 items and is refused,
    // "1/2/2024" scans 3.
    if (std::sscanf(t.c_str(), "%2d/%2d/%4d%c", &d, &m, &y, &tail) != 3) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                             day{static_cast<unsigned>(d)}};
    // ok() refuses dates such as 31/02/2023; y < 1 refuses year zero and negative years.
    if (!ymd.ok() || y < 1) return std::nullopt;
    return Date{y, m, d};
}

std::string formatShortDate(const Date& date) {
    char buf[16];
    // Zero-padded: {2024, 3, 5} gives "05/03/2024".
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", date.day, date.month, date.year);
    return buf;
}

Date today() {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch, so this is the UTC date, not the local one.
    const year_month_day ymd{floor<days>(system_clock::now())};
    return Date{int(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                static_cast<int>(unsigned(ymd.day()))};
}

Date addDays(const Date& date, int n) {
    using namespace std::chrono;
    const sys_days base{year{date.year} / month{static_cast<unsigned>(date.month)} /
                        day{static_cast<unsigned>(date.day)}};
    // Counting in sys_days crosses months and years: 28/02/2024 plus 1 gives 29/02/2024, and a
    // negative n goes back.
    const year_month_day ymd{base + days{n}};
    return Date{int(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                static_cast<int>(unsigned(ymd.day()))};
}

} // namespace trivenca
