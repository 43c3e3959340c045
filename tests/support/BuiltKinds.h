#pragma once
// The kinds this build reads (the options OMBREL_WITH_*), as the reader
// table names them, for texts that list them.

#include <string>

namespace ombrel::test {

inline std::string kindsReadList() {
    std::string list = "BMP, JPEG";
    if (OMBREL_WITH_PNG) list += ", PNG";
    if (OMBREL_WITH_WEBP) list += ", WebP";
    if (OMBREL_WITH_HEIF) list += ", HEIF (HEIC, AVIF)";
    if (OMBREL_WITH_TIFF) list += ", TIFF";
    return list;
}

}  // namespace ombrel::test
