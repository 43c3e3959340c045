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

    {MessageId::kSupportedFilesLabel, "所支持的文件"},
    {MessageId::kBmpFilesLabel, "位图文件"},
    {MessageId::kJpegFilesLabel, "JPEG文件"},
    {MessageId::kPngFilesLabel, "PNG文件"},
    {MessageId::kWebpFilesLabel, "WebP文件"},
    {MessageId::kHeifFilesLabel, "HEIF文件"},
    {MessageId::kTiffFilesLabel, "TIFF文件"},
    {MessageId::kSaveTitle, "图片另存为"},
    {MessageId::kTargetTooSmall, "图像高度和宽度必须是大于0的整数!"},
    {MessageId::kNothingToSave, "请先打开一幅图片!"},
    {MessageId::kCannotOpenFile, "无法打开文件: {path}"},
    {MessageId::kCannotReadFile, "无法打开文件: {path}\n{text}"},
    {MessageId::kIntegerPrompt, "请输入一个整数。"},
    {MessageId::kOkButton, "确定"},
    {MessageId::kSizeText, "{number} kb"},
    {MessageId::kNoDisplay, "ombrel：没有可以打开窗口的显示器；请改用 ombrel-cli（见 --help）。"},

    {MessageId::kBatchWouldReplaceInput, "未转换：它的 JPEG 文件 {path} 会替换一个输入文件"},
    {MessageId::kBatchSameOutput, "未转换：它的 JPEG 文件 {path} 已是 {text} 的 JPEG 文件"},
    {MessageId::kBatchNothingFound, "ombrel-cli: 给出的输入中没有找到图片"},
    {MessageId::kBatchCannotMakeFolder, "无法创建文件夹：{reason}"},
    {MessageId::kStandardInputTooLarge, "太大：超过 {number} MiB，超过任何可读取的图片所需"},
    {MessageId::kBatchProgress, "{number}/{number2} 个文件，{text} 秒，每秒 {detail} 个"},
    {MessageId::kBatchSummary, "{number2} 个文件中 {number} 个已转换到 {path}，{number3} 个失败，用时 {text} 秒（每秒 {detail} 个）"},

    {MessageId::kErrnoReason, "{reason}"},
    {MessageId::kNotRegularFile, "不是普通文件"},
    {MessageId::kNotThisKind, "不是 {text} 文件"},
    {MessageId::kPictureNotRead, "无法读取图片"},
    {MessageId::kPictureTooLarge, "图片太大（{text} 像素）"},
    {MessageId::kNotReadKind, "不是可以读取的图片；可以读取的种类：{text}"},
    {MessageId::kNoPixels, "图片没有可转换的像素"},
    {MessageId::kCannotWrite, "无法写入"},
    {MessageId::kCannotWriteReason, "无法写入：{reason}"},
    {MessageId::kFolderNotWritable, "无法写入：所在文件夹不可写，无法安全替换"},
    {MessageId::kNotRegularFileToWrite, "无法写入：不是普通文件"},

    {MessageId::kCliFileProblem, "ombrel-cli: {path}: {text}"},
    {MessageId::kCliUsageProblem, "ombrel-cli: {text}"},
    {MessageId::kCliUsageHint, "请尝试执行 'ombrel-cli --help' 来获取更多信息。"},
    {MessageId::kCliUsage,
     "用法：ombrel-cli [选项]... 输入文件\n"
     "像 Ombrel 窗口一样，把图片转换为精确的尺寸，\n"
     "并显示其 JPEG 文件的大小（例如 \"58 kb\"，1000 字节为 1 kb，再加一）。\n"
     "\n"
     "  --width N        目标宽度，单位为像素（默认 300）\n"
     "  --height N       目标高度，单位为像素（默认 400）\n"
     "  --size WxH       同时给出宽度和高度，宽度在前，例如 300x400\n"
     "  --method M       1 最近邻，2 双线性（默认），3 双三次；调色板\n"
     "                   图片总是按最近邻取样\n"
     "  -o, --output FILE  把 JPEG 保存到该文件（没有扩展名的文件名\n"
     "                   加上 \".jpg\"；已有的文件被替换）\n"
     "  --bmp-out FILE   另外把转换后的图片按其原有位深写成未压缩的 BMP，\n"
     "                   以便精确检查结果\n"
     "  -q, --quiet      不显示大小\n"
     "  --help           显示此帮助并退出\n"
     "  --version        显示版本并退出\n"
     "\n"
     "输入文件按其内容读取，与文件名无关：{text}。\n"
     "透明的像素合成在白色背景上。\n"
     "错误写到标准错误，每个文件一行：\"ombrel-cli: 文件: 原因\"，使用区域设置\n"
     "（LC_ALL、LC_MESSAGES、LANG）的语言。\n"
     "退出状态：成功为 0，文件被拒绝或无法写入为 1，用法错误为 2。\n"},
    {MessageId::kCliBadWidth, "--width 需要一个至少为 1 的整数像素值：'{text}'"},
    {MessageId::kCliBadHeight, "--height 需要一个至少为 1 的整数像素值：'{text}'"},
    {MessageId::kCliBadSize, "--size 需要 宽x高 的像素值，每个至少为 1：'{text}'"},
    {MessageId::kCliBadMethod, "--method 必须是 1（最近邻）、2（双线性）或 3（双三次）：'{text}'"},
    {MessageId::kCliNeedsValue, "选项 {text} 需要一个值"},
    {MessageId::kCliUnknownOption, "未知或不完整的选项 {text}"},
    {MessageId::kCliNoInput, "没有给出输入文件"},
    {MessageId::kCliBadJobs, "-j 需要同时处理的文件数，从 1 到 256 的整数：'{text}'"},
    {MessageId::kCliOutputWithFolder, "{text} 指定一个文件；使用 -d 时每个输入文件的 JPEG 都写到该文件夹"},
    {MessageId::kCliStandardInputAlone, "'-'（标准输入）只能作为唯一的输入，不能与 -d 一起使用"},
    {MessageId::kCliOneInputOnly, "一次只能处理一个输入文件，多个文件请用 -d 文件夹；多余的 '{text}'"},
    {MessageId::kCliSameOutputs, "-o 和 --bmp-out 指的是同一个文件"},
};

}  // namespace

const MessageTable kChineseMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel::res
