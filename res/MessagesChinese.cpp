// The Chinese texts: the window's own, byte for byte (some of them have
// always been English).

#include <iterator>

#include "res/MessageTables.h"

namespace ombrel::res {
namespace {

const MessageEntry kEntries[] = {
    {MessageId::kMemoryFailure, "内存分配失败"},
    {MessageId::kNotBitmap, "This is not a bitmap file!"},
    {MessageId::kJpegInitFailed, "初始化失败!"},
    {MessageId::kJpegHeaderFailed, "读取文件头失败!"},
    {MessageId::kJpegStoreFailed, "Error storing JPEG file"},

    {MessageId::kOpenFilter, "所支持的文件(*.bmp,*.jpg)|*.bmp;*.jpg|位图文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg||"},
    {MessageId::kSaveFilter, "JPEG文件(*.jpg)|*.jpg||"},
    {MessageId::kSaveTitle, "图片另存为"},
    {MessageId::kTargetTooSmall, "图像高度和宽度必须是大于0的整数!"},
    {MessageId::kNothingToSave, "请先打开一幅图片!"},
    {MessageId::kCannotOpenFile, "无法打开文件: {path}"},
    {MessageId::kIntegerPrompt, "请输入一个整数。"},
    {MessageId::kOkButton, "确定"},
    {MessageId::kSizeText, "{number} kb"},
    {MessageId::kNoDisplay, "ombrel：没有可以打开窗口的显示器；请改用 ombrel-cli（见 --help）。"},
};

}  // namespace

const MessageTable kChineseMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel::res
