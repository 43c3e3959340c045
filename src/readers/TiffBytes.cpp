#include "readers/TiffBytes.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "readers/TiffLibrary.h"

namespace ombrel {
namespace {

TiffBytes& bytesOf(thandle_t handle) { return *static_cast<TiffBytes*>(handle); }

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t size) {
    TiffBytes& file = bytesOf(handle);
    const uint64_t length = file.size;
    const uint64_t available = file.position < length ? length - file.position : 0;
    uint64_t count = size < 0 ? 0 : static_cast<uint64_t>(size);
    if (count > available) {
        file.readPastEnd = true;
        count = available;
    }
    if (count > 0 && file.data) {
        std::memcpy(buffer, file.data + file.position, static_cast<size_t>(count));
    } else if (count > 0 &&
               !file.source->readAt(static_cast<int64_t>(file.position), buffer, static_cast<size_t>(count))) {
        // The device failed (errno says how), or the file ended first.
        if (errno != 0)
            file.deviceError = errno;
        else
            file.readPastEnd = true;
        return 0;
    }
    file.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekBytes(thandle_t handle, toff_t offset, int whence) {
    TiffBytes& file = bytesOf(handle);
    uint64_t from = 0;
    if (whence == SEEK_CUR) from = file.position;
    if (whence == SEEK_END) from = file.size;
    // Past the end is allowed, as for a file; a read there gets nothing.
    if (offset > UINT64_MAX / 2 || from + offset > UINT64_MAX / 2) return static_cast<toff_t>(-1);
    file.position = from + offset;
    return file.position;
}

int closeNothing(thandle_t) { return 0; }

toff_t sizeOfBytes(thandle_t handle) { return bytesOf(handle).size; }

int mapBytes(thandle_t handle, void** base, toff_t* size) {
    TiffBytes& file = bytesOf(handle);
    if (!file.data) return 0;  // a file is never mapped
    *base = const_cast<uint8_t*>(file.data);
    *size = file.size;
    return 1;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff gives every directory it reads fresh tag procedures, then calls the
// process's tag extender: ours puts a watcher in front of the procedure that
// sets tags, for the TIFFs this reader opens (the window's toolkit may open
// others with libtiff).
TIFFExtendProc previousExtender = nullptr;

int watchTag(TIFF* tiff, uint32_t tag, va_list values) {
    TiffBytes& file = bytesOf(libtiff().clientdata(tiff));
    if (tag == TIFFTAG_PHOTOMETRIC) {
        va_list copy;
        va_copy(copy, values);
        file.claimedPhotometric = static_cast<uint16_t>(va_arg(copy, int));
        va_end(copy);
    }
    return file.setTag(tiff, tag, values);
}

void watchTags(TIFF* tiff) {
    if (previousExtender) previousExtender(tiff);
    if (libtiff().getReadProc(tiff) != readBytes) return;
    TIFFTagMethods* methods = libtiff().accessTagMethods(tiff);
    bytesOf(libtiff().clientdata(tiff)).setTag = methods->vsetfield;
    methods->vsetfield = watchTag;
}

void watchTagsOnce() {
    static const bool installed = (previousExtender = libtiff().setTagExtender(watchTags), true);
    (void)installed;
}

}  // namespace

TIFF* openTiffBytes(TiffBytes& file, const char* name, bool mapped, TIFFOpenOptions* options) {
    watchTagsOnce();
    file.position = 0;
    file.claimedPhotometric = 0;
    return libtiff().clientOpenExt(name, mapped && file.data ? "r" : "rm", &file, readBytes, writeNothing, seekBytes,
                                   closeNothing, sizeOfBytes, mapBytes, unmapNothing, options);
}

}  // namespace ombrel
