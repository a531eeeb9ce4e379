/*
 * Tests the two settings files. config.txt is a list of CRLF lines: the left margin, a second
 * number, a start date and a font name, then the takings, the bet price and six prize shares from
 * the 15 down to the 10. The tests cover the four-line file made on a first read, the full
 * twelve-line round trip and how incomplete() and the money checks treat each field. They also
 * check that a config that cannot be read is left on disk, and they cover short dates. correo.txt
 * holds the mail server lines, and its netrc path comes from the fixture servers file.
 */
#include <gtest/gtest.h>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <unistd.h>

#include "common/TextFile.h"
#include "fixture/FixtureDownload.h"
#include "settings/ProgramSettings.h"

using namespace trivenca;
namespace fs = std::filesystem;

using trivenca::test::freshDir;

TEST(ProgramSettings, FirstReadCreatesFourLinesAndLeavesMoneyEmpty) {
    const fs::path dir = freshDir("config_first");
    bool created = false;
    const ProgramSettings s = readProgramSettings(dir, &created);
    EXPECT_TRUE(created);
    // A new file has only the four leading lines, so every money field, takings among them, reads
    // as empty.
    EXPECT_EQ(readFileBytes(dir / "config.txt"), "147\r\n365\r\n01/01/2000\r\nCourier New\r\n");
    EXPECT_EQ(s.leftMargin, "147");
    EXPECT_EQ(s.fontName, "Courier New");
    EXPECT_EQ(s.takings, "");
    // incomplete() is true here because the money fields are empty.
    EXPECT_TRUE(s.incomplete());
    // The second read finds the file the first read wrote, so created stays false.
    readProgramSettings(dir, &created);
    EXPECT_FALSE(created);
}

TEST(ProgramSettings, TwelveLinesRoundTrip) {
    const fs::path dir = freshDir("config_save");
    ProgramSettings s;
    s.takings = "11000000";
    s.betPrice = "0,5";
    s.share15 = "0,10";
    s.share14 = "0,12";
    s.share13 = "0,08";
    s.share12 = "0,08";
    s.share11 = "0,08";
    s.share10 = "0,09";
    s.fontName = "DejaVu Sans Mono";
    EXPECT_FALSE(s.incomplete());
    writeProgramSettings(dir, s);
    const auto lines = readTextLines(dir / "config.txt");
    // Index 4 holds the takings and index 11 holds the share for the 10, the last of the six
    // shares.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "11000000");
    EXPECT_EQ(lines[11], "0,09");
    const ProgramSettings back = readProgramSettings(dir);
    // Comparing lines() checks every field, the four leading ones included.
    EXPECT_EQ(back.lines(), s.lines());
}

TEST(ProgramSettings, EachEmptyMoneyFieldIsReported) {
    // fromLines takes the lines in file order; the empty seventh line is the share for the 15.
    ProgramSettings full = ProgramSettings::fromLines(
        {"147", "365", "01/01/2000", "Courier New", "1", "1", "", "1", "1", "1", "1", "1"});
    EXPECT_FALSE(full.incomplete()); // the Pleno share is not checked
    // Each pass blanks one money field in a copy of full, so each field on its own must make the
    // settings incomplete.
    for (std::string ProgramSettings::*f :
         {&ProgramSettings::takings, &ProgramSettings::betPrice, &ProgramSettings::share14,
          &ProgramSettings::share13, &ProgramSettings::share12, &ProgramSettings::share11,
          &ProgramSettings::share10}) {
        ProgramSettings s = full;
        s.*f = "";
        EXPECT_TRUE(s.incomplete());
    }
}

TEST(ProgramSettings, AConfigThatCannotBeReadIsKept) {
    const fs::path dir = freshDir("config_unreadable");
    // A folder in its place.
    fs::create_directories(dir / "config.txt" / "inside");
    // A folder named config.txt makes the read throw FileError rather than replacing it.
    EXPECT_THROW(readProgramSettings(dir), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "config.txt" / "inside"));

    // A file the player may not read.
    fs::remove_all(dir / "config.txt");
    // The folder is opened to everyone so the ordinary user can reach the file inside it.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    const std::string saved = "147\r\n365\r\n01/01/2000\r\nCourier New\r\n11000000\r\n";
    std::ofstream(dir / "config.txt", std::ios::binary) << saved;
    test::giveToOrdinaryUser((dir / "config.txt").c_str());
    // Mode 0200 lets the owner, now the ordinary user, write the file but not read it.
    ASSERT_EQ(::chmod((dir / "config.txt").c_str(), 0200), 0);
    // Outcome codes: 0 means a FileError about permission, 2 any other FileError, 3 a read that
    // recreated the file, and 1 a read that succeeded without creating it.
    const int outcome = test::asOrdinaryUser([&] {
        bool created = false;
        try {
            readProgramSettings(dir, &created);
        } catch (const FileError& e) {
            return std::string(e.what()).find("no tiene permiso") != std::string::npos ? 0 : 2;
        }
        return created ? 3 : 1;
    });
    EXPECT_EQ(outcome, 0);
    // Read access is given back so the test can show that the bytes are untouched and no default
    // file replaced them.
    ASSERT_EQ(::chmod((dir / "config.txt").c_str(), 0600), 0);
    EXPECT_EQ(readFileBytes(dir / "config.txt"), saved);
}

TEST(ProgramSettings, MoneyFieldsMustBeNumbersInRange) {
    struct Case {
        MoneyField field;
        const char* text;
        const char* problem; // "" when fine
    };
    // A comma is the decimal sign and surrounding spaces are trimmed. The takings and the bet
    // price must be above 0, with the takings also bounded above, as the 24-digit case shows. A
    // share must lie between 0 and 1 inclusive, and a '%' sign makes the text not a number.
    const Case cases[] = {
        {MoneyField::Takings, "11000000", ""},
        {MoneyField::Takings, " 1,5 ", ""},
        {MoneyField::Takings, "abc", "el valor de Recaudación ('abc') no es un número."},
        {MoneyField::Takings, "", "el valor de Recaudación está vacío."},
        {MoneyField::Takings, "0", "el valor de Recaudación ('0') debe ser mayor que 0"},
        {MoneyField::Takings, "-11000000", "el valor de Recaudación ('-11000000') debe ser mayor"},
        {MoneyField::Takings, "100000000000000000000000",
         "el valor de Recaudación ('100000000000000000000000') debe ser mayor que 0 y como mucho"},
        {MoneyField::BetPrice, "0,5", ""},
        {MoneyField::BetPrice, "0", "el valor de Importe Apuesta ('0') debe ser mayor que 0"},
        {MoneyField::BetPrice, "-0,5", "el valor de Importe Apuesta ('-0,5') debe ser mayor"},
        {MoneyField::Share15, "0", ""},
        {MoneyField::Share14, "1", ""},
        {MoneyField::Share14, "0,12", ""},
        {MoneyField::Share14, "1,2", "el valor de Para el 14 ('1,2') debe estar entre 0 y 1"},
        {MoneyField::Share10, "-0,09", "el valor de Para el 10 ('-0,09') debe estar entre 0 y 1"},
        {MoneyField::Share13, "12%", "el valor de Para el 13 ('12%') no es un número."},
    };
    for (const auto& c : cases) {
        const std::string problem = moneyFieldProblem(c.field, c.text);
        // An empty expected text must match exactly; otherwise rfind at 0 returns 0 only if the
        // problem starts with the expected prefix.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;

        // The base settings are all valid, with takings and bet price at 1 and every share at 0,
        // so only the field under test can fail.
        ProgramSettings s = ProgramSettings::fromLines(
            {"147", "365", "01/01/2000", "Courier New", "1", "1", "0", "0", "0", "0", "0", "0"});
        // Writes the case's text into the chosen field, so firstMoneyProblem and moneyValue below
        // see it.
        const_cast<std::string&>(moneyFieldText(s, c.field)) = c.text;
        const auto first = firstMoneyProblem(s);
        // firstMoneyProblem reports a badly written field with the same message as
        // moneyFieldProblem, but it passes over an empty one.
        if (*c.problem == '\0' || *c.text == '\0') {
            EXPECT_FALSE(first) << c.text; // an empty field waits for the start-up check
        } else {
            ASSERT_TRUE(first) << c.text;
            EXPECT_EQ(first->field, c.field);
            EXPECT_EQ(first->message, problem);
        }
        // moneyValue returns a value of at least 0 for good text. For any problem, an empty field
        // included, it throws a SettingsError whose text adds a file prefix and a hint.
        try {
            const double v = moneyValue(s, c.field);
            EXPECT_EQ(problem, "") << c.text;
            EXPECT_GE(v, 0);
        } catch (const SettingsError& e) {
            // and where the player mends it
            EXPECT_EQ(e.what(), "config.txt: " + problem +
                                    (*c.text == '\0' ? " Indíquelo en Configurar > Programa."
                                                     : " Corríjalo en Configurar > Programa."));
        }
    }
}

TEST(ProgramSettings, ShortDates) {
    // Dates are dd/mm/yyyy: 29/02 is valid in 2024 but not in 2023, and any text after the year is
    // refused.
    EXPECT_EQ(parseShortDate("01/01/2000"), (Date{2000, 1, 1}));
    EXPECT_EQ(parseShortDate("29/02/2024"), (Date{2024, 2, 29}));
    EXPECT_EQ(parseShortDate("29/02/2023"), std::nullopt);
    EXPECT_EQ(parseShortDate("hoy"), std::nullopt);
    EXPECT_EQ(parseShortDate("01/01/2000x"), std::nullopt);
    EXPECT_EQ(formatShortDate({2000, 1, 1}), "01/01/2000");
    // 1000 days back from 01/01/2000: 270 days from 06/04/1997 reach 01/01/1998, and 365 + 365
    // more reach 2000.
    EXPECT_EQ(addDays({2000, 1, 1}, -1000), (Date{1997, 4, 6}));
}

TEST(MailSettingsFile, RoundTripsAndTakesTheNetrcFileOfTheFixtureServers) {
    const fs::path dir = freshDir("mail_settings");
    // Without correo.txt every text is empty and the port falls back to 587.
    const MailSettings none = readMailSettings(dir);
    EXPECT_EQ(none.server, "");
    EXPECT_EQ(none.port, 587);
    EXPECT_EQ(none.netrcFile, "");

    // The fourth fixture server entry is the netrc path.
    writeFixtureServers(dir, {"", "", "", "/home/pepe/.netrc"});
    MailSettings m;
    m.server = "smtp.ejemplo.es";
    m.port = 465;
    m.account = "pepe@ejemplo.es";
    m.sender = "quiniela@ejemplo.es";
    m.caFile = "/etc/ssl/ca.pem";
    m.netrcFile = "/otro/netrc"; // not this file's to keep
    writeMailSettings(dir, m);
    // Five CRLF lines hold the server, port, account, sender and CA file; the netrc path is not
    // written.
    EXPECT_EQ(
        readFileBytes(dir / "correo.txt"),
        "smtp.ejemplo.es\r\n465\r\npepe@ejemplo.es\r\nquiniela@ejemplo.es\r\n/etc/ssl/ca.pem\r\n");
    const MailSettings back = readMailSettings(dir);
    EXPECT_EQ(back.server, m.server);
    EXPECT_EQ(back.port, 465);
    EXPECT_EQ(back.account, m.account);
    EXPECT_EQ(back.sender, m.sender);
    EXPECT_EQ(back.caFile, m.caFile);
    // The read takes the netrc path from the fixture servers file, not the one set in m.
    EXPECT_EQ(back.netrcFile, "/home/pepe/.netrc");
}

TEST(MailSettingsFile, PortsAndProblems) {
    struct Case {
        const char* text;
        int port; // 0: refused
    } cases[] = {{"", 587},    {" 25 ", 25},   {"587", 587}, {"65535", 65535},
                 {"0", 0},     {"65536", 0},   {"-1", 0},    {"5x", 0},
                 {"587.0", 0}, {"0000587", 0}, {"1e3", 0},   {"99999999999", 0}};
    for (const Case& c : cases) {
        // Empty text gives 587 and spaces are trimmed. Only plain digits from 1 to 65535 pass, so
        // leading zeros, decimals, exponents and overflow are refused.
        EXPECT_EQ(parseMailPort(c.text).value_or(0), c.port) << c.text;
        // mailPortProblem is empty exactly when the port is accepted.
        EXPECT_EQ(mailPortProblem(c.text).empty(), c.port != 0) << c.text;
    }
    // A port line that is not a number reads as 0, which cannot be saved or used.
    const fs::path dir = freshDir("mail_port");
    // Only two lines are written, and "abc" on the port line reads as 0.
    writeTextLines(dir / "correo.txt", {"smtp.ejemplo.es", "abc"});
    EXPECT_EQ(readMailSettings(dir).port, 0);
    EXPECT_EQ(mailSettingsProblem(readMailSettings(dir)),
              "el puerto del servidor de correo ('0') debe ser un número entre 1 y 65535.");

    MailSettings good;
    EXPECT_EQ(mailSettingsProblem(good), ""); // nothing set: the mail is optional
    // A bracketed IPv6 literal is accepted as the server.
    good.server = "[::1]";
    good.sender = "a@b.es";
    EXPECT_EQ(mailSettingsProblem(good), "");
    MailSettings badServer;
    // A server followed by ":port" is refused.
    badServer.server = "smtp.ejemplo.es:587";
    EXPECT_NE(mailSettingsProblem(badServer), "");
    MailSettings badSender;
    // A CR LF inside the sender is refused.
    badSender.sender = "a@b.es\r\nBcc: c@d.es";
    EXPECT_NE(mailSettingsProblem(badSender), "");
}
