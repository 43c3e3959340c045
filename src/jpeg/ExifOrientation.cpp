#include "jpeg/ExifOrientation.h"

#include <limits>
#include <memory>

#include "image/Orientation.h"
#include "jpeg/ExifLibrary.h"

namespace ombrel {
namespace {

struct ExifDataDeleter {
    const ExifFunctions* exif;
    void operator()(ExifData* data) const { exif->dataUnref(data); }
};

}  // namespace

int32_t orientationOfExif(const uint8_t* payload, size_t bytes) {
    // An APP1 segment holds at most 65533 bytes; anything claiming more was
    // not one.
    if (!isExifPayload(payload, bytes) || bytes > std::numeric_limits<uint16_t>::max()) return kOrientationUpright;
    const ExifFunctions* const exif = exifLibrary().functions;
    if (!exif) return kExifNotRead;
    std::unique_ptr<ExifData, ExifDataDeleter> data(exif->dataNew(), ExifDataDeleter{exif});
    if (!data) return kOrientationUpright;
    // Read the tags as they are: libexif's "follow the standard" option
    // would add missing tags with default values and "fix" others.
    exif->dataUnsetOption(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif->dataLoadData(data.get(), payload, static_cast<unsigned int>(bytes));
    ExifEntry* entry = exif->contentGetEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->data == nullptr ||
        entry->size < 2)
        return kOrientationUpright;
    const int32_t value = exif->getShort(entry->data, exif->dataGetByteOrder(data.get()));
    return isOrientation(value) ? value : kOrientationUpright;
}

}  // namespace ombrel
