#pragma once
// The fixed texts the JPEG bridge shows to the user (UTF-8).

namespace ombrel {

extern const char* const kJpegInitFailedMessage;    // "初始化失败!" (initialisation failed)
extern const char* const kJpegHeaderFailedMessage;  // "读取文件头失败!" (reading the header failed)
extern const char* const kJpegStoreFailedMessage;   // "Error storing JPEG file"

}  // namespace ombrel
