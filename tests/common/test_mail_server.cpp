/*
 * Sends real messages through a test SMTP server named by environment variables and checks what it
 * saved for each one: envelope, decoded subject, body, headers and a problems file. Every test is
 * skipped unless TRIVENCA_TEST_SMTP is set. Each delivered message adds one .envelope file to the
 * box folder, so counting envelopes before and after a send shows whether anything arrived. The
 * refusal table changes one setting or recipient at a time and expects nothing to arrive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Mail.h"
#include "common/TextFile.h"

using namespace trivenca;
namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string hostOf(const std::string& hostPort) {
    // Host and port are split at the last colon; portOf throws from std::stoi when no number
    // follows it.
    return hostPort.substr(0, hostPort.rfind(':'));
}
int portOf(const std::string& hostPort) {
    return std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
}

int received() {
    int n = 0;
    // Only .envelope files are counted, one per received message, because the other parts of a
    // message share its number.
    for (const auto& e : fs::directory_iterator(env("TRIVENCA_TEST_SMTP_BOX")))
        n += e.path().extension() == ".envelope";
    return n;
}

std::string receivedPart(int n, const char* part) {
    // Message n's parts are read from files named n plus a suffix.
    return readFileBytes(fs::path(env("TRIVENCA_TEST_SMTP_BOX")) / (std::to_string(n) + part));
}

class MailServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (env("TRIVENCA_TEST_SMTP").empty()) GTEST_SKIP() << "run through mail_server.py";
    }
    static MailSettings settings() {
        MailSettings s;
        s.server = hostOf(env("TRIVENCA_TEST_SMTP"));
        s.port = portOf(env("TRIVENCA_TEST_SMTP"));
        s.account = env("TRIVENCA_TEST_SMTP_ACCOUNT");
        s.sender = "avisos@trivenca.test";
        // The CA file lets the client trust the test server's certificate and the netrc file
        // supplies the account's password; several refusals clear or swap them.
        s.caFile = env("TRIVENCA_TEST_SMTP_CA");
        s.netrcFile = env("TRIVENCA_TEST_SMTP_NETRC");
        return s;
    }
    static MailMessage message() {
        // The bracketed recipient is reduced to a plain address by parseRecipients, and the body
        // mixes a lone-dot line, a euro sign and accented text.
        return {parseRecipients("ana@ejemplo.test; <luis@ejemplo.test>"),
                "Mejoras Jornada 12 ñ (3)",
                "DATOS COMBINACION OPTIMIZADA\n"
                "Renta media: 1.234,5 €\n.\n"
                "Actualización: 12:00:01\nMejoras: 3\n"};
    }
};

} // namespace

TEST_F(MailServer, TheMessageArrivesWithItsSubjectBodyAndRecipients) {
    const int before = received();
    ASSERT_EQ(sendMail(settings(), message()), MailStatus::Sent);
    ASSERT_EQ(received(), before + 1);
    const int n = before + 1;
    EXPECT_EQ(receivedPart(n, ".problems"), "");
    // The envelope lists the sender, then each recipient, one per line, in order.
    EXPECT_EQ(receivedPart(n, ".envelope"),
              "avisos@trivenca.test\nana@ejemplo.test\nluis@ejemplo.test\n");
    EXPECT_EQ(receivedPart(n, ".subject"), "Mejoras Jornada 12 ñ (3)");
    // The line holding a lone dot must come through whole, not end the message.
    EXPECT_EQ(receivedPart(n, ".body"), "DATOS COMBINACION OPTIMIZADA\n"
                                        "Renta media: 1.234,5 €\n.\n"
                                        "Actualización: 12:00:01\nMejoras: 3\n");
    // The saved headers use LF ends and an unfolded To header with the addresses joined by a comma
    // and a space.
    const std::string headers = receivedPart(n, ".headers");
    EXPECT_NE(headers.find("From: avisos@trivenca.test\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("To: ana@ejemplo.test, luis@ejemplo.test\n"), std::string::npos)
        << headers;
}

TEST_F(MailServer, ALongSubjectOfManyAccentsAndALongBodyComeThroughWhole) {
    MailMessage m = message();
    m.subject.clear();
    for (int i = 0; i < 30; ++i)
        m.subject += "Canción número " + std::to_string(i) + " ";
    // One 3000-character line and CR LF line ends, which the saved body shows as LF.
    m.body = std::string(3000, 'x') + "\r\núltima línea\r\n";
    const int before = received();
    ASSERT_EQ(sendMail(settings(), m), MailStatus::Sent);
    ASSERT_EQ(received(), before + 1);
    EXPECT_EQ(receivedPart(before + 1, ".problems"), "");
    EXPECT_EQ(receivedPart(before + 1, ".subject"), m.subject);
    EXPECT_EQ(receivedPart(before + 1, ".body"), std::string(3000, 'x') + "\núltima línea\n");
}

struct Refusal {
    const char* name;
    MailStatus expected;
    void (*change)(MailSettings&, MailMessage&);
};

// Authentication, TLS and connection problems give ConnectFailed; a recipient the server refuses
// and addresses that would add a header give SendFailed.
const Refusal kRefusals[] = {
    {"wrong password", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) { s.netrcFile = env("TRIVENCA_TEST_SMTP_BAD_NETRC"); }},
    {"no password for the account", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) { s.account = "otra@trivenca.test"; }},
    {"server without STARTTLS", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) {
         s.server = hostOf(env("TRIVENCA_TEST_SMTP_PLAIN"));
         s.port = portOf(env("TRIVENCA_TEST_SMTP_PLAIN"));
     }},
    {"certificate of an authority not trusted", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) { s.caFile.clear(); }},
    {"certificate for another name", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) { s.server = "localhost"; }},
    {"nothing listening", MailStatus::ConnectFailed,
     [](MailSettings& s, MailMessage&) { s.port = 1; }},
    {"a recipient refused", MailStatus::SendFailed,
     [](MailSettings&, MailMessage& m) { m.to.push_back("nadie@rechazado.test"); }},
    {"a recipient that would add a header", MailStatus::SendFailed,
     [](MailSettings&, MailMessage& m) { m.to.push_back("a@b.test\r\nBcc: c@d.test"); }},
    {"a sender that would add a header", MailStatus::SendFailed,
     [](MailSettings& s, MailMessage&) { s.sender = "a@b.test\r\nBcc: c@d.test"; }},
};

TEST_F(MailServer, RefusalsSendNothing) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        MailSettings s = settings();
        MailMessage m = message();
        // Each refusal starts from the working settings and message and changes one thing, so the
        // status names that step alone.
        r.change(s, m);
        const int before = received();
        EXPECT_EQ(sendMail(s, m), r.expected);
        // The envelope count must not change, so nothing reached the box.
        EXPECT_EQ(received(), before);
    }
    EXPECT_EQ(mailStatusText(MailStatus::ConnectFailed), "Error al conectar con el servidor.");
}
