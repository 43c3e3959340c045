#include "jpeg/ExifOrientation.h"

#include <limits>
#include <memory>

#include <libexif/exif-data.h>

#include "image/Orientation.h"

namespace ombrel {
namespace {

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int32_t orientationOfExif(const uint8_t* payload, size_t bytes) {
    // An APP1 segment holds at most 65533 bytes; anything claiming more was
    // not one.
    if (!isExifPayload(payload, bytes) || bytes > std::numeric_limits<uint16_t>::max()) return kOrientationUpright;
    std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
    if (!data) return kOrientationUpright;
    // Read the tags as they are: libexif's "follow the standard" option
    // would add missing tags with default values and "fix" others.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), payload, static_cast<unsigned int>(bytes));
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->data == nullptr ||
        entry->size < 2)
        return kOrientationUpright;
    const int32_t value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return isOrientation(value) ? value : kOrientationUpright;
}

}  // namespace ombrel
