/*
 * Reads and writes the programs' text files and turns system errors into Spanish messages. Text is
 * kept on disk as Windows-1252 with CRLF line ends. readTextLines reads a file with size and type
 * checks, splits it into lines and converts each line to UTF-8. writeTextLines converts each line
 * back, ends it with CRLF and replaces the file through AtomicFileWriter. The UTF-8 helpers work
 * one code point at a time, and a character with no Windows-1252 byte is written as '?'.
 */
#include "common/TextFile.h"

#include "common/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trivenca {

void appendUtf8(std::string& out, char32_t cp) {
    // Code points below 0x80 take one byte, below 0x800 two, below 0x10000 three, and four
    // otherwise: 'é' (0xE9) becomes C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads the code point that starts at s[i] and moves i past it; i must be below s.size().
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte or an invalid lead byte yields U+FFFD and advances one byte.
        ++i;
        return 0xFFFD;
    }
    // A sequence cut short by the end of the text consumes the rest of it and yields U+FFFD.
    if (i + extra >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // On a bad continuation byte only the lead byte is skipped, so the next call reads the
            // bad byte afresh.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 defines no character
// (those bytes map to the C1 control of the same value).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string systemErrorText(int err) {
    switch (err) {
    case ENOENT:
        return "no existe.";
    case EACCES:
    case EPERM:
        return "no tiene permiso.";
    case EISDIR:
        return "es una carpeta, no un fichero.";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta.";
    case ENOSPC:
    case EDQUOT:
        return "el disco está lleno.";
    case EROFS:
        return "el disco es de sólo lectura.";
    case ETXTBSY:
    case EBUSY:
        return "el fichero está en uso.";
    case ELOOP:
        return "demasiados enlaces simbólicos.";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo.";
    case EFBIG:
        return "el fichero es demasiado grande.";
    case EIO:
        return "error de lectura o escritura del disco.";
    case EEXIST:
        return "ya existe.";
    case ENOTEMPTY:
        return "es una carpeta que no está vacía.";
    case EXDEV:
        return "está en otro disco.";
    case EINVAL:
        return "el nombre no es válido.";
    case EMFILE:
    case ENFILE:
        return "hay demasiados ficheros abiertos.";
    case ENOMEM:
        return "no hay memoria suficiente.";
    default:
        // the system's own text would come in English
        return "error del sistema número " + std::to_string(err) + ".";
    }
}

std::string systemErrorText(const std::error_code& ec) {
    // Errors of other categories get the numeric text even when their value matches an errno,
    // since the value is not an errno there.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return systemErrorText(ec.value());
    return "error del sistema número " + std::to_string(ec.value()) + ".";
}

std::string utf8FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            const char32_t cp = kHigh[b - 0x80];
            // A byte with no Windows-1252 character keeps its own value, so 0x81 becomes U+0081
            // and is written back as 0x81.
            appendUtf8(out, cp ? cp : b);
        } else {
            // Bytes 0xA0..0xFF stand for the code points of the same value.
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string cp1252FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        // ASCII and U+00A0..U+00FF map to the byte of the same value; every other code point is
        // looked up in kHigh.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == cp || (kHigh[k] == 0 && cp == static_cast<char32_t>(0x80 + k))) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

std::string utf8Left(std::string_view utf8, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // Cuts before the lead byte of character n+1, so a multi-byte character is never
            // split; n = 0 gives an empty text.
            if (count == n) return std::string(utf8.substr(0, i));
            ++count;
        }
    }
    return std::string(utf8);
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::size_t stop = end;
        // Only a CR right before an LF is dropped; a last line without an LF keeps a trailing CR.
        // A text ending in LF yields no empty last line: "a\r\nb\n" gives "a" and "b", and an
        // empty text gives no lines.
        if (lf != std::string_view::npos && stop > start && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(bytes.substr(start, stop - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::string readFileBytes(const std::filesystem::path& path) {
    const auto fail = [&](const char* what, const std::string& why) {
        return FileError(std::string(what) + pathText(path) + ": " + why);
    };
    // Without O_NONBLOCK a fifo with no writer would hold the open for ever;
    // it is refused below before anything is read.
    Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) throw fail("No se puede abrir el fichero ", systemErrorText(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        throw fail("No se puede abrir el fichero ", systemErrorText(errno));
    // Opening a folder read-only can succeed, so folders are caught here.
    if (S_ISDIR(st.st_mode)) throw fail("No se puede abrir el fichero ", systemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode)) {
        throw fail("No se puede abrir el fichero ",
                   "no es un fichero normal (es un dispositivo, una tubería o algo parecido).");
    }
    const auto tooBig = [&] {
        return fail("No se puede leer el fichero ",
                    "pasa de " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                        " MB, más de lo que ocupa cualquier fichero del programa.");
    };
    // The size from fstat is checked first, so an oversized file is refused before any memory is
    // reserved.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) throw tooBig();
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            throw fail("Error al leer el fichero ", systemErrorText(errno));
        }
        // The file may grow while it is read.
        if (data.size() + static_cast<std::size_t>(n) > kMaxFileBytes) throw tooBig();
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

std::vector<std::string> readTextLines(const std::filesystem::path& path) {
    auto lines = splitLines(readFileBytes(path));
    for (auto& l : lines)
        l = utf8FromCp1252(l);
    return lines;
}

void writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter out(path);
    out.append(bytes);
    // commit is the last step; an exception from append leaves it uncalled.
    out.commit();
}

std::string encodeTextLines(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t size = 0;
    // Reserves the UTF-8 size plus two bytes for each CRLF; the Windows-1252 text is never longer,
    // since each code point becomes one byte.
    for (const auto& l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const auto& l : lines) {
        out += cp1252FromUtf8(l);
        // Every line, the last one included, ends with CRLF.
        out += "\r\n";
    }
    return out;
}

void writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    writeFileAtomic(path, encodeTextLines(lines));
}

std::string pathText(const std::filesystem::path& path) {
    return path.string();
}

} // namespace trivenca
