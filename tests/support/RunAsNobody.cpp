#include "support/RunAsNobody.h"

// Users, fork and setuid are POSIX; the tests that need them are too.
#ifndef _WIN32

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrel::test {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

unsigned nobodyOrSelf() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

int exitStatusAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(255);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

}  // namespace ombrel::test

#endif
