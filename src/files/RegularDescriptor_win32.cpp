// Windows: the path is UTF-8 and opened by its wide form (text/Utf16.h).
// Folders, devices (NUL, CON, COM1) and pipes are refused like on POSIX.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/ReadableFile.h"
#include "files/WindowsErrno.h"
#include "text/Utf16.h"

namespace ombrel {

FileOpening openRegularDescriptor(const char* path, int& fd, int& error) {
    fd = -1;
    error = 0;
    const std::wstring wide = utf16FromUtf8(path ? path : "");
    if (wide.empty()) {
        error = ENOENT;
        return FileOpening::kCannotOpen;
    }
    // A folder cannot be opened as a file at all; say what it is instead.
    struct _stat64 named {};
    if (_wstat64(wide.c_str(), &named) == 0 && (named.st_mode & _S_IFMT) == _S_IFDIR) return FileOpening::kNotRegular;

    fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        error = errno;
        // A name no file can have ("*.gif" that matched nothing, "a|b"): the
        // C runtime says EINVAL, the rest of the program, as the system
        // means it, that there is no such file (files/WindowsErrno.h).
        if (error == EINVAL && _doserrno == ERROR_INVALID_NAME) error = errnoFromWindowsError(ERROR_INVALID_NAME);
        return FileOpening::kCannotOpen;
    }
    struct _stat64 st {};
    FileOpening opened = FileOpening::kOpened;
    if (_fstat64(fd, &st) != 0) {
        error = errno;
        opened = FileOpening::kCannotOpen;
    } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        opened = FileOpening::kNotRegular;
    }
    if (opened != FileOpening::kOpened) {
        _close(fd);
        fd = -1;
    }
    return opened;
}

}  // namespace ombrel
