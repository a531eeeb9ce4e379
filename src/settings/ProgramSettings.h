#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Mail.h"

namespace trivenca {

// The programme settings kept in config.txt, one value a line in this order.
// Values are the texts of the settings window's fields; the money figures are
// read with parseDecimal where they are used.
struct ProgramSettings {
    std::string leftMargin = "147";            // mm
    std::string topMargin = "365";             // mm
    std::string statisticsDate = "01/01/2000"; // dd/mm/yyyy
    std::string fontName = "Courier New";      // ColumnFontName
    std::string takings;                       // Recaudación
    std::string betPrice;                      // Importe Apuesta
    std::string share15;                       // fractions of one of the takings per category
    std::string share14;
    std::string share13;
    std::string share12;
    std::string share11;
    std::string share10;
    // The mail server, kept apart in correo.txt (readMailSettings); the
    // settings window fills it. Not part of config.txt's lines.
    MailSettings mail;

    std::vector<std::string> lines() const;
    static ProgramSettings fromLines(const std::vector<std::string>& lines);

    // True when takings, a share of 14 to 10 or the price is empty: the
    // program then asks the player to review its settings.
    bool incomplete() const;
};

// The money fields of the settings, in the window's order.
enum class MoneyField { Takings, BetPrice, Share15, Share14, Share13, Share12, Share11, Share10 };
inline constexpr MoneyField kMoneyFields[] = {
    MoneyField::Takings, MoneyField::BetPrice, MoneyField::Share15, MoneyField::Share14,
    MoneyField::Share13, MoneyField::Share12,  MoneyField::Share11, MoneyField::Share10};

// Ranges of the money fields: takings above 0 and at most a million million,
// the bet price above 0 and at most a million (both divide other figures, so
// 0 is refused), every share a fraction of one from 0 to 1.
inline constexpr double kMaxTakings = 1e12;
inline constexpr double kMaxBetPrice = 1e6;

// The field's caption in the settings window without its colon ("Recaudación",
// "Importe Apuesta", "Para el 15" ... "Para el 10").
const char* moneyFieldName(MoneyField field);
const std::string& moneyFieldText(const ProgramSettings& settings, MoneyField field);

// What is wrong with a money field's text, as a message naming the field that
// starts in lower case ("el valor de Recaudación ('abc') no es un número.");
// empty when it is a number in its range. An empty text is wrong here.
std::string moneyFieldProblem(MoneyField field, const std::string& text);

struct MoneyProblem {
    MoneyField field;
    std::string message; // as moneyFieldProblem gives it
};

// The first money field, in the window's order, that is filled in but wrong;
// empty fields pass (the start-up check asks for them). What the settings
// window checks before it saves.
std::optional<MoneyProblem> firstMoneyProblem(const ProgramSettings& settings);

// What a message about a wrong money setting adds so the player knows where
// to mend it: " Indíquelo en Configurar > Programa." for an empty text,
// " Corríjalo en Configurar > Programa." for any other.
std::string moneySettingsHint(const std::string& text);

// A money setting that cannot be used; what() starts with "config.txt: ".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number of a money field, for the tools that compute with it. Throws
// SettingsError ("config.txt: " + moneyFieldProblem + moneySettingsHint) when
// the field is empty,
// not a number or out of its range.
double moneyValue(const ProgramSettings& settings, MoneyField field);

// Reads CAMINO/config.txt; only when it does not exist is it created with the
// four lines "147", "365", "01/01/2000", "Courier New" (created is then set).
// Lines past the end read as empty. Throws FileError when it exists but cannot
// be read (the file is then left as it is) or when it cannot be created.
ProgramSettings readProgramSettings(const std::filesystem::path& camino, bool* created = nullptr);

// Writes the twelve lines through a temporary file, so a failed write leaves
// the old config.txt whole. Throws FileError.
void writeProgramSettings(const std::filesystem::path& camino, const ProgramSettings& settings);

// correo.txt: server, port, account, sender and CA file, one a line; the netrc
// file is the one of the fixture servers (servidores.txt). A missing file or
// line gives the default (port 587); a port that is not a number reads as 0,
// which the mail refuses. Never throws.
MailSettings readMailSettings(const std::filesystem::path& camino);
// Writes correo.txt (not the netrc file, which belongs to servidores.txt).
// Throws FileError.
void writeMailSettings(const std::filesystem::path& camino, const MailSettings& mail);

// The port typed in the settings window: "" (the default 587) or a whole
// number from 1 to 65535; nullopt otherwise.
std::optional<int> parseMailPort(const std::string& text);

// What is wrong with a port text ("el puerto del servidor de correo ('0') debe
// ser un número entre 1 y 65535."), "" when parseMailPort takes it.
std::string mailPortProblem(const std::string& text);

// What is wrong with the mail settings as a message that starts in lower case
// ("el puerto del servidor de correo ('0') ..."), "" when they can be saved.
// Empty fields pass: the mail is optional.
std::string mailSettingsProblem(const MailSettings& mail);

// A calendar date.
struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const Date&) const = default;
};

// "dd/mm/yyyy" (one- or two-digit day and month); nullopt when not a real date.
std::optional<Date> parseShortDate(const std::string& text);
std::string formatShortDate(const Date& date);
Date today();
Date addDays(const Date& date, int days);

} // namespace trivenca
