#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace trivenca {

// Where the program's mail goes out: a submission server of the player's. The
// password is never a setting: the transfer library reads it from the netrc
// file named here or from the user's own (~/.netrc), in the line
// "machine <server> login <account> password <...>".
struct MailSettings {
    std::string server;    // host name or address, no scheme
    int port = 587;        // 465 means TLS from the start; any other, STARTTLS
    std::string account;   // login; empty = the login of the server's netrc line
    std::string sender;    // From address; empty = the account when it is an address
    std::string caFile;    // certificates to trust; empty = the system's
    std::string netrcFile; // empty = the user's own netrc file
};

struct MailMessage {
    std::vector<std::string> to; // addresses, as parseRecipients gives them
    std::string subject;         // UTF-8, one line (line breaks become spaces)
    std::string body;            // UTF-8; any line end becomes CR LF
};

enum class MailStatus { Sent, ConnectFailed, SendFailed, DisconnectFailed };

// Sends one message through the server: TLS is required (the connection is
// dropped when the server offers no STARTTLS), the server's certificate and
// name are checked, and the account logs in with its netrc password. A
// recipient or sender that is not a plain address is refused before anything
// is sent (SendFailed). Nothing is logged. Blocks for the network (timeouts
// of some seconds); may run off the UI thread.
MailStatus sendMail(const MailSettings& settings, const MailMessage& message);

// "" for Sent, else the message that ends the work that mailed:
// "Error al conectar con el servidor.", "Error al enviar el mensaje.",
// "Error al desconectar del servidor.".
std::string mailStatusText(MailStatus status);

// The addresses of a list separated by ";", trimmed, empty entries dropped;
// "Name <address>" gives the address.
std::vector<std::string> parseRecipients(const std::string& text);

// A plain ASCII address local@domain (dot-atom local part, host name or
// [address literal] domain) with nothing that could break a mail header.
bool isMailAddress(const std::string& address);

// A server setting the mail can use: a host name or an [address literal]
// (a plain IPv4 address is a host name here).
bool isMailServerName(const std::string& server);

// What is wrong with a recipient list, in plain Spanish naming the first bad
// address ("La dirección de correo 'x' no es válida."), or that it is empty;
// "" when every address is good.
std::string recipientsProblem(const std::string& text);

// The whole message as it goes to the server: Date (local time of `now`),
// From, To, Subject (an RFC 2047 encoded word when it is not plain short
// ASCII), Message-ID, MIME headers and the body, 7-bit when it is plain ASCII
// with short lines, else base64 UTF-8. Lines end with CR LF.
std::string composeMail(const std::string& sender, const MailMessage& message, std::time_t now);

// How a failed transfer reads to the player: failures before the message is
// handed over (name, connection, TLS, certificate, login) are ConnectFailed,
// the rest (sender, recipients or data refused) SendFailed. `code` is the
// transfer library's result; `messageStarted` tells whether the message text
// had begun to go.
MailStatus mailStatusForTransfer(int code, bool messageStarted);

} // namespace trivenca
