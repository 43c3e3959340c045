#pragma once
// Runs a piece of a test as an unprivileged user, for checks that root
// would pass whatever the permissions say: in a child process that, when the
// test runs as root, takes the user and group 65534 (nobody) first.

#include <functional>

namespace ombrel::test {

// The child's exit status: what `body` returned, or -1 when the child could
// not drop its rights or did not exit normally.
int exitStatusAsNobody(const std::function<int()>& body);

// The user id the body runs as.
unsigned nobodyOrSelf();

}  // namespace ombrel::test
