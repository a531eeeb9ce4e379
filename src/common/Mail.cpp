/*
 * Builds one plain-text mail and sends it over SMTP with libcurl. The checks (parseRecipients,
 * isMailAddress, isMailServerName) vet addresses and the server before anything touches the
 * network. composeMail repairs invalid UTF-8, writes the headers and picks 7bit or base64 for the
 * body. sendMail validates the settings, puts the account into the URL for the netrc lookup, and
 * feeds the composed text to curl through readUpload. It then maps curl's result to a MailStatus
 * with mailStatusForTransfer, which also uses whether readUpload ever ran; curl's global setup
 * happens once per process, before the first handle is made.
 */
#include "common/Mail.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>

#include <curl/curl.h>

#include "common/Numbers.h"

namespace trivenca {

namespace {

// plainSevenBit compares each body line with this; a body with a longer line goes as base64
// instead of 7bit.
constexpr std::size_t kMaxLine = 998; // longest line a mail may carry, without CR LF

// Spelled out instead of std::isalnum, whose answer depends on the C locale.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    // Requires i < text.size(). The lead byte fixes the length and the bits it adds to the code
    // point. For example, E2 82 AC builds 0x2, then 0x82, then 0x20AC, which is at least 0x800, so
    // the result is 3.
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    char32_t min = 0;
    char32_t cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below the minimum 0x80), values past U+10FFFF and
    // UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD,
// so the charset the message declares is true.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each bad byte is replaced on its own and the scan resumes at the next byte, so two bytes of
    // a cut three-byte sequence give two replacement characters.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 0) {
            // These three bytes are longer than the one byte they replace, so the output can
            // outgrow the reserve.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// Standard base64 alphabet with '=' padding; empty input gives an empty string.
std::string base64(std::string_view bytes) {
    static const char* const digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Reserves the exact output size: 4 characters for every started group of 3 bytes.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One byte left gives two digits and "==": "M" (0x4D) gives "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A subject as one header value: line breaks and other control characters
// become spaces (a header must stay one line, whatever was pasted into it);
// anything but short printable ASCII goes as encoded words of whole
// characters, each at most 75 characters long, on folded lines.
std::string subjectHeader(const std::string& subject) {
    // Repairing first guarantees that utf8SequenceLength never returns 0 below, so the chunk loop
    // always advances.
    std::string text = validUtf8(subject);
    // Control bytes are all below 0x80, so replacing them cannot split a multi-byte character.
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
    // "=?" is kept out of plain subjects because it opens an encoded word. The 900-byte cap keeps
    // "Subject: " plus the text under kMaxLine. An empty subject gives "Subject: ".
    bool plain = text.size() <= 900 && text.find("=?") == std::string::npos;
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80) plain = false;
    if (plain) return "Subject: " + text + "\r\n";

    // 60 characters plus the 10 of "=?UTF-8?B?" and the 2 of "?=" make 72, within the 75 an
    // encoded word may take.
    constexpr std::size_t kChunk = 45; // bytes: 60 base64 characters inside =?UTF-8?B?...?=
    std::string out = "Subject:";
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        // Adds whole characters while the chunk stays within 45 bytes. A 4-byte character starting
        // at byte 43 of a chunk would reach 47, so it opens the next word. No character exceeds 4
        // bytes, so each word holds at least one.
        while (end < text.size()) {
            const std::size_t n = utf8SequenceLength(text, end);
            if (end + n - i > kChunk) break;
            end += n;
        }
        // Every word after the first goes on a folded continuation line that starts with a space.
        if (i > 0) out += "\r\n";
        out += " =?UTF-8?B?" + base64(std::string_view(text).substr(i, end - i)) + "?=";
        i = end;
    }
    return out + "\r\n";
}

std::string dateHeader(std::time_t now) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    // tm_gmtoff is the local offset in seconds east of UTC. For example, -16200 gives offset -270
    // minutes and prints "-0430".
    localtime_r(&now, &t);
    // Names are written here rather than by strftime, whose names follow the
    // program's locale (Spanish), which a mail date may not use.
    const long offset = t.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    char text[64];
    // The "% 7" and "% 12" keep the name lookups inside the arrays.
    std::snprintf(text, sizeof text, "Date: %s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld\r\n",
                  days[t.tm_wday % 7], t.tm_mday, months[t.tm_mon % 12], t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec, offset < 0 ? '-' : '+', absOffset / 60,
                  absOffset % 60);
    return text;
}

std::string messageId(const std::string& sender, std::time_t now) {
    std::random_device device;
    // Two 32-bit draws from random_device make a 64-bit seed, and the id is the time in hex, a dot
    // and 16 hex digits of the generator.
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    char text[80];
    std::snprintf(text, sizeof text, "%llx.%016llx", static_cast<unsigned long long>(now),
                  static_cast<unsigned long long>(random()));
    // The domain is whatever follows the last '@' of the sender; a sender without one falls back
    // to "localhost".
    const auto at = sender.rfind('@');
    const std::string domain = at == std::string::npos ? "localhost" : sender.substr(at + 1);
    return "Message-ID: <" + std::string(text) + "@" + domain + ">\r\n";
}

// The body with every line end as CR LF and a final line end.
std::string bodyLines(const std::string& body) {
    std::string out;
    out.reserve(body.size() + body.size() / 32 + 2);
    // CR LF, a lone CR and a lone LF each become one CR LF: "a\rb\n" gives "a\r\nb\r\n".
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch == '\r') {
            // Skips the LF of a CR LF pair so the pair yields one line end, not two.
            if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (ch == '\n') {
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    // Adds the final line end when missing; an empty body becomes a single CR LF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// Runs on bodyLines output. A byte of 0x80 or above, a NUL, or a line longer than the limit sends
// the body as base64.
bool plainSevenBit(const std::string& lines) {
    std::size_t lineLength = 0;
    for (const char ch : lines) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == 0) return false;
        if (ch == '\n') {
            lineLength = 0;
        } else if (++lineLength > kMaxLine) {
            return false;
        }
    }
    return true;
}

bool isLocalPartChar(unsigned char c) {
    // The local-part characters other than letters and digits; dots are handled by isMailAddress.
    return isAsciiAlnum(c) || std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c == '.') {
            // A dot right after another dot, at the start, or right after a hyphen ends a label
            // wrongly.
            if (label == 0 || host[i - 1] == '-') return false;
            label = 0;
        } else if (isAsciiAlnum(c) || c == '-') {
            if (label == 0 && c == '-') return false;
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    // The last label must be non-empty and must not end in a hyphen.
    return label > 0 && host.back() != '-';
}

bool isAddressLiteral(std::string_view text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isAsciiAlnum(c) && c != ':' && c != '.') return false;
    }
    return true;
}

// Owns the easy handle and the recipient list, so every return in sendMail after construction
// frees both. h is null when curl_easy_init fails, and sendMail checks it.
struct CurlHandle {
    CURL* h;
    curl_slist* recipients = nullptr;
    CurlHandle() : h(curl_easy_init()) {}
    ~CurlHandle() {
        curl_slist_free_all(recipients);
        if (h) curl_easy_cleanup(h);
    }
};

// call_once makes curl_global_init run once per process, even when several threads send at once,
// before any easy handle exists.
void ensureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The composed message and how much of it curl has taken. started records that curl asked for
// message data at all, which mailStatusForTransfer reads.
struct Upload {
    std::string text;
    std::size_t offset = 0;
    bool started = false;
};

// curl's read callback copies up to size * count bytes per call. Returning 0 once offset reaches
// the end tells curl the message is complete.
size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    upload->started = true;
    const std::size_t n = std::min(size * count, upload->text.size() - upload->offset);
    std::memcpy(buffer, upload->text.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

std::string urlEscaped(CURL* h, const std::string& text) {
    char* e = curl_easy_escape(h, text.c_str(), static_cast<int>(text.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

} // namespace

std::vector<std::string> parseRecipients(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // "<=" makes the text after the last ';' an entry too. A trailing ';' or an empty text gives
    // only empty entries, which are dropped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = trimmed(std::string_view(text).substr(start, end - start));
        const auto open = entry.rfind('<');
        if (open != std::string::npos && !entry.empty() && entry.back() == '>')
            entry = trimmed(std::string_view(entry).substr(open + 1, entry.size() - open - 2));
        if (!entry.empty()) out.push_back(std::move(entry));
        start = end + 1;
    }
    return out;
}

bool isMailAddress(const std::string& address) {
    // At most 254 bytes overall and a local part of 1 to 64 bytes. rfind splits at the last '@',
    // so any earlier '@' fails the local-part character check.
    if (address.size() > 254) return false;
    const auto at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at > 64) return false;
    const std::string_view local = std::string_view(address).substr(0, at);
    const std::string_view domain = std::string_view(address).substr(at + 1);
    // The local part is non-empty here because at > 0.
    if (local.front() == '.' || local.back() == '.') return false;
    for (std::size_t i = 0; i < local.size(); ++i) {
        const auto c = static_cast<unsigned char>(local[i]);
        if (c == '.') {
            // local[i - 1] exists because the first character was shown not to be a dot; two dots
            // in a row are refused.
            if (local[i - 1] == '.') return false;
        } else if (!isLocalPartChar(c)) {
            return false;
        }
    }
    return isHostName(domain) || isAddressLiteral(domain);
}

bool isMailServerName(const std::string& server) {
    return isHostName(server) || isAddressLiteral(server);
}

// Reports only the first bad address, with the Spanish text the interface shows; an empty string
// means the list can be sent.
std::string recipientsProblem(const std::string& text) {
    const std::vector<std::string> addresses = parseRecipients(text);
    if (addresses.empty()) return "No hay ninguna dirección de correo a la que enviar el mensaje.";
    for (const std::string& a : addresses)
        if (!isMailAddress(a)) return "La dirección de correo '" + a + "' no es válida.";
    return {};
}

std::string composeMail(const std::string& sender, const MailMessage& message, std::time_t now) {
    std::string out = dateHeader(now);
    out += "From: " + sender + "\r\n";
    out += "To:";
    for (std::size_t i = 0; i < message.to.size(); ++i)
        out += (i == 0 ? " " : ",\r\n ") + message.to[i];
    out += "\r\n";
    out += subjectHeader(message.subject);
    out += messageId(sender, now);
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    // UTF-8 is repaired before line ends are normalised, so the declared charset holds for the
    // 7bit and the base64 form alike.
    const std::string lines = bodyLines(validUtf8(message.body));
    if (plainSevenBit(lines)) {
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        out += lines;
    } else {
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        const std::string encoded = base64(lines);
        // Base64 output is cut into lines of 76 characters, each ended by CR LF.
        for (std::size_t i = 0; i < encoded.size(); i += 76)
            out += encoded.substr(i, 76) + "\r\n";
    }
    return out;
}

MailStatus mailStatusForTransfer(int code, bool messageStarted) {
    if (code == CURLE_OK) return MailStatus::Sent;
    // Once curl has asked for message data, any failure is SendFailed, whatever the code.
    if (messageStarted) return MailStatus::SendFailed;
    // Codes raised while resolving, connecting, negotiating TLS or logging in mean the message
    // never got as far as the server. Any other code, such as a refused sender or recipient, falls
    // to SendFailed. DisconnectFailed never comes from here.
    switch (static_cast<CURLcode>(code)) {
    case CURLE_FAILED_INIT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return MailStatus::ConnectFailed;
    default:
        return MailStatus::SendFailed;
    }
}

MailStatus sendMail(const MailSettings& settings, const MailMessage& message) {
    const std::string host = trimmed(settings.server);
    // The server and port are checked before anything touches the network; either failing reads as
    // a connection error.
    if (!isMailServerName(host)) return MailStatus::ConnectFailed;
    if (settings.port < 1 || settings.port > 65535) return MailStatus::ConnectFailed;

    std::string sender = trimmed(settings.sender);
    // An empty sender falls back to the account, which then has to be a mail address itself.
    if (sender.empty()) sender = trimmed(settings.account);
    if (!isMailAddress(sender)) return MailStatus::SendFailed;
    if (message.to.empty()) return MailStatus::SendFailed;
    for (const std::string& a : message.to)
        if (!isMailAddress(a)) return MailStatus::SendFailed;

    // Must come before the handle is created.
    ensureGlobalInit();
    CurlHandle c;
    if (!c.h) return MailStatus::ConnectFailed;

    // The account goes in the address so that the transfer library takes
    // the password of that login from the netrc file; a user name set apart
    // from the address would make it skip the netrc file.
    const std::string account = trimmed(settings.account);
    // Port 465 speaks TLS from the first byte (smtps). Any other port uses smtp, where
    // CURLOPT_USE_SSL below forces STARTTLS.
    std::string url = settings.port == 465 ? "smtps://" : "smtp://";
    if (!account.empty()) url += urlEscaped(c.h, account) + "@";
    // host has passed isMailServerName, so an address literal already carries its brackets.
    url += host + ":" + std::to_string(settings.port);

    Upload upload;
    upload.text = composeMail(sender, message, std::time(nullptr));
    // The envelope addresses go in angle brackets, as the SMTP MAIL FROM and RCPT TO commands take
    // them.
    const std::string from = "<" + sender + ">";
    for (const std::string& a : message.to)
        c.recipients = curl_slist_append(c.recipients, ("<" + a + ">").c_str());

    curl_easy_setopt(c.h, CURLOPT_URL, url.c_str());
    // Only SMTP or SMTPS may be used, even if the URL were to name another scheme.
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals, which is required when the call runs off the main thread.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    // 15 seconds to connect, 60 for the whole transfer.
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT, 60L);
    // Never in the clear: no STARTTLS on offer means no mail.
    curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // TLS 1.2 is the lowest version accepted.
    curl_easy_setopt(c.h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes curl check that the certificate names the host, not only that one is present.
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(c.h, CURLOPT_CAINFO, settings.caFile.c_str());
    // The netrc file is used when present; without it the transfer goes on with no password.
    curl_easy_setopt(c.h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    if (!settings.netrcFile.empty())
        curl_easy_setopt(c.h, CURLOPT_NETRC_FILE, settings.netrcFile.c_str());
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.recipients);
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c.h, CURLOPT_READDATA, &upload);
    // The connection is closed after this one transfer.
    curl_easy_setopt(c.h, CURLOPT_FORBID_REUSE, 1L);

    const CURLcode code = curl_easy_perform(c.h);
    // The server's QUIT answer is not reported by the transfer library: once
    // the message is accepted, it has been sent, whatever the goodbye.
    return mailStatusForTransfer(code, upload.started);
}

// Spanish texts for the interface; Sent gives an empty string.
std::string mailStatusText(MailStatus status) {
    switch (status) {
    case MailStatus::Sent:
        return "";
    case MailStatus::ConnectFailed:
        return "Error al conectar con el servidor.";
    case MailStatus::SendFailed:
        return "Error al enviar el mensaje.";
    case MailStatus::DisconnectFailed:
        return "Error al desconectar del servidor.";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace trivenca
