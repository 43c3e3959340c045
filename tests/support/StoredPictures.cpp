/*
 * Turns a width and height into a stored file's name: 4 and 3 give "gradient-4x3.heic".
 */
#include "support/StoredPictures.h"

namespace ombrel::test {

const std::vector<uint8_t>& storedGradientHeic(int width, int height) {
    return storedPicture("gradient-" + std::to_string(width) + "x" + std::to_string(height) + ".heic");
}

}  // namespace ombrel::test
