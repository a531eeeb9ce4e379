/*
 * Checks the mail helpers without a server: splitting and checking recipient lists, composing
 * messages, mapping libcurl results to MailStatus and its texts, and sendMail refusing bad
 * settings or recipients. The helpers in the unnamed namespace split a composed message on CR LF,
 * take the header block up to the first empty line and count headers by name, so every test checks
 * the message as separate lines.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Mail.h"

using namespace trivenca;

namespace {

// Lines of a composed message without their CR LF; fails on a bare CR or LF.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // A trailing piece without CR LF is reported and dropped, so each returned line was ended
        // by CR LF.
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            break;
        }
        const std::string line = text.substr(start, end - start);
        // Any CR or LF still inside a line is a bare line break, which a composed message must not
        // hold.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare line break: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> headerLines(const std::string& mail) {
    std::vector<std::string> headers;
    for (const std::string& line : crlfLines(mail)) {
        // The first empty line ends the header block; whatever follows is body.
        if (line.empty()) break;
        headers.push_back(line);
    }
    return headers;
}

int headersNamed(const std::vector<std::string>& headers, const std::string& name) {
    int n = 0;
    // A header matches only at the start of a line and with its colon, so a folded continuation
    // line, which starts with a space, is never counted.
    for (const std::string& h : headers)
        n += h.rfind(name + ":", 0) == 0;
    return n;
}

std::string bodyOf(const std::string& mail) {
    // The body is everything after the first CR LF CR LF, which every composed message is expected
    // to have.
    return mail.substr(mail.find("\r\n\r\n") + 4);
}

MailMessage sample(std::string subject, std::string body) {
    // Two recipients, so the To header has to list and fold both.
    return {{"ana@ejemplo.test", "luis@ejemplo.test"}, std::move(subject), std::move(body)};
}

} // namespace

TEST(MailRecipients, ListsSplitOnSemicolons) {
    struct Case {
        const char* text;
        std::vector<std::string> addresses;
    } cases[] = {
        {"", {}},
        {" ; ;", {}},
        {"ana@ejemplo.test", {"ana@ejemplo.test"}},
        {" ana@ejemplo.test ;luis@ejemplo.test; ", {"ana@ejemplo.test", "luis@ejemplo.test"}},
        {"Ana Pérez <ana@ejemplo.test>;<luis@ejemplo.test>",
         {"ana@ejemplo.test", "luis@ejemplo.test"}},
        {"ana@ejemplo.test,luis@ejemplo.test", {"ana@ejemplo.test,luis@ejemplo.test"}},
    };
    // Entries are split on semicolons only and trimmed; empty entries vanish, a display name goes
    // with its angle brackets, and a comma stays inside one entry.
    for (const Case& c : cases)
        EXPECT_EQ(parseRecipients(c.text), c.addresses) << c.text;
}

TEST(MailRecipients, OnlyPlainAddressesPass) {
    struct Case {
        std::string address;
        bool good;
    } cases[] = {
        {"ana@ejemplo.test", true},
        {"ana.perez+quiniela@correo.ejemplo.es", true},
        {"o'neil@ejemplo.test", true},
        {"root@localhost", true},
        {"ana@[127.0.0.1]", true},
        {"", false},
        {"ana", false},
        {"@ejemplo.test", false},
        {"ana@", false},
        {"ana..perez@ejemplo.test", false},
        {".ana@ejemplo.test", false},
        {"ana.@ejemplo.test", false},
        {"ana@-ejemplo.test", false},
        {"ana@ejemplo..test", false},
        {"ana pérez@ejemplo.test", false},
        {"peña@ejemplo.test", false},
        {"ana@ejemplo.test\r\nBcc: otro@ejemplo.test", false},
        {"ana@ejemplo.test\n", false},
        {"ana@ejemplo.test>", false},
        {"<ana@ejemplo.test>", false},
        {"ana@ejemplo.test,luis@ejemplo.test", false},
        {"\"ana\"@ejemplo.test", false},
        {std::string(65, 'a') + "@ejemplo.test", false},
        {"ana@" + std::string(64, 'b') + ".test", false},
    };
    // Refused: empty parts, leading, trailing or doubled dots, a label starting with a hyphen,
    // spaces, non-ASCII, line breaks, brackets, commas, quotes, a 65-character local part and a
    // 64-character label.
    for (const Case& c : cases)
        EXPECT_EQ(isMailAddress(c.address), c.good) << c.address;
}

TEST(MailRecipients, TheProblemNamesTheFirstBadAddress) {
    // An empty result means the list can be used; otherwise the text names only the first bad
    // address, so 'eva' is not reported.
    EXPECT_EQ(recipientsProblem("ana@ejemplo.test; luis@ejemplo.test"), "");
    EXPECT_EQ(recipientsProblem("ana@ejemplo.test; luis; eva"),
              "La dirección de correo 'luis' no es válida.");
    EXPECT_EQ(recipientsProblem(" ; "),
              "No hay ninguna dirección de correo a la que enviar el mensaje.");
}

TEST(MailCompose, HeadersAreOneOfEachAndEveryLineEndsInCrLf) {
    const std::string mail =
        composeMail("avisos@ejemplo.test", sample("Mejoras (3)", "Hola\n"), 1'700'000'000);
    // A fixed timestamp makes the Date header predictable enough to check its month and year.
    const std::vector<std::string> headers = headerLines(mail);
    for (const char* name : {"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                             "Content-Type", "Content-Transfer-Encoding"})
        EXPECT_EQ(headersNamed(headers, name), 1) << name;
    EXPECT_EQ(headersNamed(headers, "From"), 1);
    EXPECT_NE(std::find(headers.begin(), headers.end(), "From: avisos@ejemplo.test"),
              headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Subject: Mejoras (3)"), headers.end());
    // The To header is folded: the first address and a comma on the header line, the second on a
    // continuation line starting with a space.
    EXPECT_NE(std::find(headers.begin(), headers.end(), "To: ana@ejemplo.test,"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), " luis@ejemplo.test"), headers.end());
    // English day and month names whatever the locale, and the zone offset.
    bool date = false;
    for (const std::string& h : headers)
        if (h.rfind("Date: ", 0) == 0) {
            date = true;
            // The month must be the English abbreviation under any locale, and the header must end
            // with a signed zone offset.
            EXPECT_NE(h.find(" Nov 2023 "), std::string::npos) << h;
            EXPECT_TRUE(h.find(" +") != std::string::npos || h.find(" -") != std::string::npos);
        }
    EXPECT_TRUE(date);
}

TEST(MailCompose, SubjectsStayOneHeaderLine) {
    struct Case {
        const char* subject;
        const char* header; // the whole Subject header as written, lines joined by '|'
    } cases[] = {
        {"Mejoras (3)", "Subject: Mejoras (3)"},
        {"", "Subject: "},
        {"Línea\r\nBcc: otro@ejemplo.test",
         "Subject: =?UTF-8?B?TMOtbmVhICBCY2M6IG90cm9AZWplbXBsby50ZXN0?="},
        {"uno\ndos", "Subject: uno dos"},
        {"=?UTF-8?B?QQ==?=", "Subject: =?UTF-8?B?PT9VVEYtOD9CP1FRPT0/PQ==?="},
        {"Peña", "Subject: =?UTF-8?B?UGXDsWE=?="},
        {"\xF1", "Subject: =?UTF-8?B?77+9?="}, // not UTF-8: the replacement character
        // 44 bytes of "a" then "ñ": the two bytes of ñ never split between words.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xC3\xB1",
         "Subject: =?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE=?=| "
         "=?UTF-8?B?w7E=?="},
    };
    // CR LF in a subject forces an encoded word, so no Bcc line can appear; a lone LF becomes a
    // space, text that already looks like an encoded word is encoded again, and a byte that is not
    // UTF-8 becomes the replacement character.
    for (const Case& c : cases) {
        const std::vector<std::string> headers =
            headerLines(composeMail("avisos@ejemplo.test", sample(c.subject, "x"), 0));
        std::string subject;
        bool inSubject = false;
        // Continuation lines are joined to the Subject line with '|' so the whole folded header
        // compares as one string.
        for (const std::string& h : headers) {
            if (h.rfind("Subject:", 0) == 0) {
                inSubject = true;
                subject = h;
            } else if (inSubject && h.rfind(" ", 0) == 0) {
                subject += "|" + h;
            } else {
                inSubject = false;
            }
            EXPECT_LE(h.size(), 998u);
        }
        EXPECT_EQ(subject, c.header) << c.subject;
        EXPECT_EQ(headersNamed(headers, "Bcc"), 0);
    }
}

TEST(MailCompose, BodiesArePlainWhenTheyCanBeAndBase64Otherwise) {
    struct Case {
        std::string body;
        const char* encoding;
        std::string sent;
    } cases[] = {
        {"uno\ndos\r\ntres\rcuatro", "7bit", "uno\r\ndos\r\ntres\r\ncuatro\r\n"},
        {"", "7bit", "\r\n"},
        {".\n", "7bit", ".\r\n"},
        {"Mejoras: 3\r\n", "7bit", "Mejoras: 3\r\n"},
        {"Actualización", "base64", "QWN0dWFsaXphY2nDs24NCg==\r\n"},
        {std::string(999, 'x'), "base64", ""},
    };
    // Every kind of line end becomes CR LF and a final CR LF is added, so an empty body is one CR
    // LF; non-ASCII text or a 999-character line goes as base64, and for that long line only the
    // encoding and line lengths are checked.
    for (const Case& c : cases) {
        const std::string mail = composeMail("avisos@ejemplo.test", sample("s", c.body), 0);
        const std::vector<std::string> headers = headerLines(mail);
        EXPECT_NE(std::find(headers.begin(), headers.end(),
                            std::string("Content-Transfer-Encoding: ") + c.encoding),
                  headers.end())
            << c.body;
        EXPECT_NE(
            std::find(headers.begin(), headers.end(), "Content-Type: text/plain; charset=UTF-8"),
            headers.end());
        if (!c.sent.empty()) {
            EXPECT_EQ(bodyOf(mail), c.sent);
        }
        for (const std::string& line : crlfLines(mail))
            EXPECT_LE(line.size(), 998u);
    }
}

TEST(MailStatus, TransferFailuresReadAsTheStepThatFailed) {
    struct Case {
        CURLcode code;
        bool started;
        MailStatus status;
    } cases[] = {
        {CURLE_OK, true, MailStatus::Sent},
        {CURLE_COULDNT_RESOLVE_HOST, false, MailStatus::ConnectFailed},
        {CURLE_COULDNT_CONNECT, false, MailStatus::ConnectFailed},
        {CURLE_LOGIN_DENIED, false, MailStatus::ConnectFailed},
        {CURLE_USE_SSL_FAILED, false, MailStatus::ConnectFailed},
        {CURLE_PEER_FAILED_VERIFICATION, false, MailStatus::ConnectFailed},
        {CURLE_SSL_CACERT_BADFILE, false, MailStatus::ConnectFailed},
        {CURLE_OPERATION_TIMEDOUT, false, MailStatus::ConnectFailed},
        {CURLE_SEND_ERROR, false, MailStatus::SendFailed},
        {CURLE_OPERATION_TIMEDOUT, true, MailStatus::SendFailed},
        {CURLE_RECV_ERROR, true, MailStatus::SendFailed},
        {CURLE_WEIRD_SERVER_REPLY, true, MailStatus::SendFailed},
    };
    // The started flag separates the phases: a timeout before the transfer started is
    // ConnectFailed, after it SendFailed, while a send error counts as SendFailed even with
    // started false.
    for (const Case& c : cases)
        EXPECT_EQ(mailStatusForTransfer(c.code, c.started), c.status) << c.code << " " << c.started;
}

TEST(MailStatus, Texts) {
    // Sent has no text, so an empty string stands for success.
    EXPECT_EQ(mailStatusText(MailStatus::Sent), "");
    EXPECT_EQ(mailStatusText(MailStatus::ConnectFailed), "Error al conectar con el servidor.");
    EXPECT_EQ(mailStatusText(MailStatus::SendFailed), "Error al enviar el mensaje.");
    EXPECT_EQ(mailStatusText(MailStatus::DisconnectFailed), "Error al desconectar del servidor.");
}

TEST(MailSend, BadSettingsAreRefusedBeforeAnyConnection) {
    struct Case {
        const char* name;
        MailSettings settings;
        MailMessage message;
        MailStatus status;
    } cases[] = {
        {"no server",
         {"", 587, "a@b.test", "a@b.test", "", ""},
         sample("s", "b"),
         MailStatus::ConnectFailed},
        {"server with a path",
         {"smtp.test/x", 587, "a@b.test", "", "", ""},
         sample("s", "b"),
         MailStatus::ConnectFailed},
        {"port 0",
         {"smtp.test", 0, "a@b.test", "", "", ""},
         sample("s", "b"),
         MailStatus::ConnectFailed},
        {"port too high",
         {"smtp.test", 65536, "a@b.test", "", "", ""},
         sample("s", "b"),
         MailStatus::ConnectFailed},
        {"no sender and an account that is not an address",
         {"smtp.test", 587, "ana", "", "", ""},
         sample("s", "b"),
         MailStatus::SendFailed},
        {"no recipient",
         {"smtp.test", 587, "a@b.test", "", "", ""},
         {{}, "s", "b"},
         MailStatus::SendFailed},
        {"a bad recipient",
         {"smtp.test", 587, "a@b.test", "", "", ""},
         {{"ana@ejemplo.test", "x\r\nBcc: y@z.test"}, "s", "b"},
         MailStatus::SendFailed},
    };
    // Problems with the server name or port give ConnectFailed; with the sender empty, an account
    // that is not an address gives SendFailed, as do a missing recipient and a recipient carrying
    // a line break.
    for (const Case& c : cases)
        EXPECT_EQ(sendMail(c.settings, c.message), c.status) << c.name;
}
