// correo.txt, the mail server the printout is sent through. It is always
// taken: each of server, account, sender and CA file is its line without
// surrounding blanks (a missing line or file gives none), the port is the
// number on line 2 when it is a port (1..65535; an empty line gives 587) and
// 0 otherwise, which the mail refuses; no setting holds a line break, and
// what is saved reads the same.

#include "FuzzSupport.h"
#include "common/Numbers.h"
#include "common/TextFile.h"
#include "settings/ProgramSettings.h"

using namespace trivenca;
using namespace trivenca::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& camino = scratchFolder();
    const auto file = writeScratch("correo.txt", bytes);
    const auto lines = readTextLines(file);
    const auto line = [&](std::size_t i) {
        return i < lines.size() ? trimmed(lines[i]) : std::string();
    };

    const MailSettings mail = readMailSettings(camino);
    const std::string* fields[] = {&mail.server, &mail.account, &mail.sender, &mail.caFile};
    const std::size_t lineOf[] = {0, 2, 3, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        FUZZ_CHECK(*fields[i] == line(lineOf[i]),
                   "line " + std::to_string(lineOf[i] + 1) + " read as " + shown(*fields[i]));
        FUZZ_CHECK(fields[i]->find('\n') == std::string::npos, "a setting holds a line feed");
    }
    FUZZ_CHECK(mail.port >= 0 && mail.port <= 65535, "port " + std::to_string(mail.port));
    const auto port = parseMailPort(line(1));
    FUZZ_CHECK(mail.port == port.value_or(0),
               "port " + std::to_string(mail.port) + " from " + shown(line(1)));
    FUZZ_CHECK(port.has_value() == mailPortProblem(line(1)).empty(),
               "port refused without a reason, or a reason for a port taken: " + shown(line(1)));
    if (!port) FUZZ_CHECK(validUtf8(mailPortProblem(line(1))), "reason is not text");

    writeMailSettings(camino, mail);
    const MailSettings again = readMailSettings(camino);
    FUZZ_CHECK(again.server == mail.server && again.port == mail.port &&
                   again.account == mail.account && again.sender == mail.sender &&
                   again.caFile == mail.caFile && again.netrcFile == mail.netrcFile,
               "saved settings read otherwise");
    return 0;
}
