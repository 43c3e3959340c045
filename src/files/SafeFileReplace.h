#pragma once
// Writing a file so that a failure never harms what was there before: the
// contents go to a new file beside the destination, which is renamed over the
// destination only when everything was written, flushed and closed without
// error; otherwise the new file is removed and the destination is untouched.

#include <cstdio>
#include <functional>

namespace ombrel {

// Calls `writeContents` with a stream open on the new file; it returns
// whether it wrote everything. Returns true when the destination now holds
// the new contents.
//
// The destination keeps what a user expects of a file saved in place: a
// symbolic link stays a link and its target gets the contents; an existing
// file keeps its permission bits; a new file gets the usual ones (umask).
// A destination that is not a regular file, or an existing file we may not
// write, is refused as a direct write would refuse it.
bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents);

}  // namespace ombrel
