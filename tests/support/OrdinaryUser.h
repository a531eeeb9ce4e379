#pragma once

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trivenca::test {

// The user the permission tests act as when they run as root, who may write
// any file whatever its mode bits say.
inline constexpr uid_t kOrdinaryUser = 65534;

// Runs fn as an ordinary user and gives back its result (0..255): directly
// when the tests do not run as root, otherwise in a child process that drops
// root's rights first, so permission checks behave as for a player. -1 when
// the child could not drop its rights or did not end normally.
inline int asOrdinaryUser(const std::function<int()>& fn) {
    if (::geteuid() != 0) return fn();
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 ||
            ::setuid(kOrdinaryUser) != 0)
            ::_exit(255);
        ::_exit(fn() & 0xFF);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code == 255 ? -1 : code;
}

// Hands a file or folder to the ordinary user when running as root, so that
// its mode bits are what decides.
inline void giveToOrdinaryUser(const char* path) {
    if (::geteuid() == 0) (void)::chown(path, kOrdinaryUser, kOrdinaryUser);
}

} // namespace trivenca::test
