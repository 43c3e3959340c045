// Windows: the path is UTF-8 and opened by its wide form (text/Utf16.h).
// Folders, devices (NUL, CON, COM1) and pipes are refused like on POSIX.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "image/RegularFile.h"
#include "text/Utf16.h"

namespace ombrel {

ReadOutcome openRegularDescriptor(const char* path, int& fd) {
    fd = -1;
    const std::wstring wide = utf16FromUtf8(path ? path : "");
    if (wide.empty()) return ReadOutcome::failed(ReadStatus::kCannotOpen, ENOENT);
    // A folder cannot be opened as a file at all; say what it is instead.
    struct _stat64 named {};
    if (_wstat64(wide.c_str(), &named) == 0 && (named.st_mode & _S_IFMT) == _S_IFDIR)
        return ReadOutcome::failed(ReadStatus::kNotRegularFile);

    fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    struct _stat64 st {};
    ReadOutcome outcome = ReadOutcome::done();
    if (_fstat64(fd, &st) != 0)
        outcome = ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    else if ((st.st_mode & _S_IFMT) != _S_IFREG)
        outcome = ReadOutcome::failed(ReadStatus::kNotRegularFile);
    if (!outcome.ok()) {
        _close(fd);
        fd = -1;
    }
    return outcome;
}

}  // namespace ombrel
