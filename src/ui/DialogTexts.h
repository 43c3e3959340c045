#pragma once
// The fixed texts and settings of the main dialog's logic (UTF-8).

namespace ombrel {

// The open dialog: supported files first, then each kind alone.
inline constexpr const char* kOpenFilter =
    "所支持的文件(*.bmp,*.jpg)|*.bmp;*.jpg|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg||";

// The save dialog.
inline constexpr const char* kSaveFilter = "JPEG文件(*.jpg)|*.jpg||";
inline constexpr const char* kSaveTitle = "图片另存为";
inline constexpr const char* kSaveDefaultExtension = "jpg";

// The name under which a conversion measures its JPEG size, in the current
// directory, when that name is free there.
inline constexpr const char* kScratchFileName = "1.JGP";

// Convert refuses a target size below one pixel.
inline constexpr const char* kTargetTooSmallMessage = "图像高度和宽度必须是大于0的整数!";
// Save with nothing converted or opened to write.
inline constexpr const char* kNothingToSaveMessage = "请先打开一幅图片!";
// A chosen BMP file that cannot be opened for reading; the path follows.
inline constexpr const char* kCannotOpenFileMessage = "无法打开文件: ";

}  // namespace ombrel
