/*
 * Holds the single definition of each message; the included extern declarations give these const
 * pointers external linkage.
 */
#include "jpeg/JpegMessages.h"

namespace ombrel {

const char* const kJpegInitFailedMessage = "初始化失败!";
const char* const kJpegHeaderFailedMessage = "读取文件头失败!";
const char* const kJpegStoreFailedMessage = "Error storing JPEG file";

}  // namespace ombrel
