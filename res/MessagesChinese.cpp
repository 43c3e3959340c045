// The Chinese texts: the window's own, byte for byte (some of them have
// always been English).

#include <iterator>

#include "text/MessageTables.h"

namespace ombrel {
namespace {

// Placeholders go by name, not position, so a sentence can place them as its grammar needs. For 3
// of 5 files converted, kBatchSummary here starts with {number2}, the 5, then {number}, the 3; the
// English text has them the other way round. A translation must keep the names but may move or
// repeat them, as kBatchFewerWorkers repeats {number}. Adjacent literals join with nothing between
// them, so the help texts need a newline escape at the end of each line, while in
// kCliStartedFromExplorer a break in the source without one does not show in the message.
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
    {MessageId::kCannotOpenFile, "无法打开文件：{path}"},
    {MessageId::kCannotReadFile, "无法打开文件：{path}\n{text}"},
    {MessageId::kIntegerPrompt, "请输入一个整数。"},
    {MessageId::kOkButton, "确定"},
    {MessageId::kSizeText, "{number} kb"},
    {MessageId::kNoDisplay, "ombrel: 没有可以打开窗口的显示器；请改用 ombrel-cli（见 --help）。"},
    {MessageId::kCloseQuestion, "转换后的图片还没有保存。关闭前要保存吗？"},
    {MessageId::kSaveButton, "保存"},
    {MessageId::kDiscardButton, "不保存"},
    {MessageId::kCancelButton, "取消"},
    {MessageId::kViewTitle, "查看图片"},
    {MessageId::kViewFit, "适合窗口"},
    {MessageId::kViewActualSize, "100 %"},
    {MessageId::kViewSizeLine, "{text} 像素，{number} 字节"},
    {MessageId::kViewPixelsLine, "{text} 像素"},
    {MessageId::kChineseLanguage, "中文"},
    {MessageId::kEnglishLanguage, "English"},
    {MessageId::kAppUsageProblem, "ombrel: {text}"},
    {MessageId::kAppUsageHint, "请尝试执行 'ombrel --help' 来获取更多信息。"},
    {MessageId::kAppUsage,
     "用法：ombrel [选项] [文件]\n"
     "打开 Ombrel 窗口，为网上报名表准备证件照片。它读取\n"
     "{text} 图片，\n"
     "并按 JPEG 的 EXIF 方向信息把照片转正。它按输入的高度和宽度或预设的照片尺寸\n"
     "（一寸、二寸、小二寸）转换，拉伸或裁剪，把 JPEG 文件保持在报名表的 KB 范围内，\n"
     "显示转换结果和文件的大小（kb），然后保存。\n"
     "\n"
     "给出文件时，窗口出现时就打开它，如同用“浏览”选择一样（文件名以 '-' 开头时\n"
     "用 \"ombrel -- 文件\"）；也可以把文件拖到窗口上。\n"
     "\n"
     "  --help     显示此帮助并退出\n"
     "  --version  显示版本并退出\n"
     "\n"
     "窗口会记住上次的文件夹、高度和宽度、“适合表格”的设置（规格、文件大小范围、\n"
     "DPI、拉伸或裁剪、平滑或双线性）和它的语言（中文或英文，从“语言/Language”\n"
     "菜单选择；起初系统语言为中文时是中文，否则是英文），保存在\n"
     "~/.config/Ombrel/ombrel.conf。写到终端的内容（如此帮助）使用区域设置\n"
     "（LC_ALL、LC_MESSAGES、LANG）的语言。ombrel-cli 不用窗口，在文件上做同样的\n"
     "转换（见 ombrel-cli --help）。\n"},
    {MessageId::kAppUnknownOption, "未知的选项 {text}"},
    {MessageId::kAppOneFileOnly, "一次只能打开一个文件；多余的 '{text}'"},
    {MessageId::kPresetCustom, "自定义"},
    {MessageId::kPresetSize, "{text}，{number} dpi"},
    {MessageId::kPresetChoice, "{text} {number}×{number2}"},
    {MessageId::kFormNumbersInvalid, "文件大小和 DPI 必须是大于0的整数，或者留空!"},
    {MessageId::kKbRangeEmpty, "文件大小的最小值不能大于最大值!"},
    {MessageId::kKbRangeReversed, "文件大小的最小值 {number} KB 大于最大值 {number2} KB！"},
    {MessageId::kKbMinInvalid, "文件大小最小值：“{text}”不是大于 0 的整数（或者留空）！"},
    {MessageId::kKbMaxInvalid, "文件大小最大值：“{text}”不是大于 0 的整数（或者留空）！"},
    {MessageId::kDpiInvalid, "DPI：“{text}”不是大于 0 的整数（或者留空）！"},
    {MessageId::kPreset1Inch, "一寸"},
    {MessageId::kPreset2Inch, "二寸"},
    {MessageId::kPresetSmall2Inch, "小二寸"},
    {MessageId::kSmoothChoiceTip, "平滑缩小：照片的每个像素都参与，头发和衣料不起颗粒、不出锯齿"},
    {MessageId::kBilinearChoiceTip, "双线性：与原来的转换相同，每个点只取最近的 2×2 个像素"},
    {MessageId::kQtFolderKind, "文件夹"},
    {MessageId::kQtDriveKind, "驱动器"},
    {MessageId::kQtShortcutKind, "快捷方式"},
    {MessageId::kQtUnknownKind, "未知"},

    {MessageId::kBatchWouldReplaceInput, "未转换：它的 JPEG 文件 {path} 会替换一个输入文件"},
    {MessageId::kBatchSameOutput, "未转换：它的 JPEG 文件 {path} 已是 {text} 的 JPEG 文件"},
    {MessageId::kBatchOutputIsLink, "未转换：{path} 是符号链接，批量转换不经由链接写入任何文件"},
    {MessageId::kBatchBrokenLink, "指向 {text} 的符号链接，而该文件不存在"},
    {MessageId::kBatchNothingFound, "ombrel-cli: 给出的输入中没有找到图片"},
    {MessageId::kBatchCannotMakeFolder, "无法创建文件夹：{reason}"},
    {MessageId::kStandardInputTooLarge, "太大：超过 {number} MiB，超过任何可读取的图片所需"},
    {MessageId::kBatchProgress, "{number}/{number2} 个文件，{text} 秒，每秒 {detail} 个"},
    {MessageId::kBatchSummary, "{number2} 个文件中 {number} 个已转换到 {path}，{number3} 个失败，用时 {text} 秒（每秒 {detail} 个）"},

    {MessageId::kErrnoReason, "{reason}"},
    {MessageId::kNotRegularFile, "不是普通文件"},
    {MessageId::kEmptyFile, "空文件"},
    {MessageId::kStandardInputName, "标准输入"},
    {MessageId::kNotThisKind, "不是 {text} 文件"},
    {MessageId::kKindNotInThisBuild, "此版本不支持 {text} 文件"},
    {MessageId::kPictureNotRead, "无法读取图片"},
    {MessageId::kPictureTooLarge, "图片太大（{text} 像素）"},
    {MessageId::kNotReadKind, "不是可以读取的图片；可以读取的种类：{text}"},
    {MessageId::kNoPixels, "图片没有可转换的像素"},
    {MessageId::kCannotWrite, "无法写入"},
    {MessageId::kCannotWriteReason, "无法写入：{reason}"},
    {MessageId::kFolderNotWritable, "无法写入：所在文件夹不可写，无法安全替换"},
    {MessageId::kNotRegularFileToWrite, "无法写入：不是普通文件"},
    {MessageId::kNameTakenMeanwhile, "未写入：写入期间另一个文件占用了此名称，该文件保持原样"},
    {MessageId::kDamagedData, "数据已损坏或不完整"},
    {MessageId::kUnsupportedCompressed, "不支持压缩的 {text} 文件"},
    {MessageId::kUnsupportedCmyk, "不支持 CMYK {text} 文件"},
    {MessageId::kUnsupportedDepth, "不支持这种位深的 {text} 文件"},
    {MessageId::kUnsupportedOldHeader, "不支持 OS/2 {text} 文件"},
    {MessageId::kUnsupportedVariant, "不支持这种 {text} 文件"},
    {MessageId::kHeifNotInstalled, "未安装 HEIF 支持：请安装 libheif1"},
    {MessageId::kTiffNotInstalled, "未安装 TIFF 支持：请安装 libtiff6"},
    {MessageId::kWebpNotInstalled, "未安装 WebP 支持：请安装 libwebp7"},
    {MessageId::kPngNotInstalled, "未安装 PNG 支持：请安装 libpng16-16"},
    {MessageId::kExifNotInstalled, "未安装 EXIF 支持：请安装 libexif12"},
    {MessageId::kLibraryNotLoaded, "无法加载读取该文件所需的库：{detail}"},
    {MessageId::kPictureBlockTooLarge, "图片太大：{text} 需要 {bytes}，上限为 {bytes2}"},
    {MessageId::kFileTooLarge, "文件太大：{bytes}，上限为 {bytes2}"},
    {MessageId::kTooLargeUnsized, "图片太大"},
    {MessageId::kPictureTooLargeForFile, "已拒绝：{bytes} 的文件声称有 {text} 像素的图片，远超这样的文件所能容纳（可能是解压炸弹）"},
    {MessageId::kTargetTooLarge, "尺寸 {text} 太大：需要 {bytes}，上限为 {bytes2}。"},
    {MessageId::kOnlyJpegWritten, "未保存：{path}\n只能保存 JPEG 文件，请用以 .jpg 或 .jpeg 结尾的文件名，不要用其他图片格式的扩展名。"},

    {MessageId::kCliFileProblem, "ombrel-cli: {path}: {text}"},
    {MessageId::kCliUsageProblem, "ombrel-cli: {text}"},
    {MessageId::kCliUsageHint, "请尝试执行 'ombrel-cli --help' 来获取更多信息。"},
    {MessageId::kCliUsage,
     "用法：ombrel-cli [选项]... 输入文件\n"
     "  或：ombrel-cli [选项]... -d 文件夹 输入...\n"
     "像 Ombrel 窗口一样，把图片转换为精确的尺寸，\n"
     "并显示其 JPEG 文件的大小（例如 \"58 kb\"，1000 字节为 1 kb，再加一）。\n"
     "\n"
     "  --width N           目标宽度，单位为像素（默认 300）\n"
     "  --height N          目标高度，单位为像素（默认 400）\n"
     "  --size WxH          同时给出宽度和高度，宽度在前：300x400、300X400、\n"
     "                      300*400 或 300×400；每边最多 65500 像素，这是 JPEG\n"
     "                      文件的上限\n"
     "  --method M          nearest（1，最近邻）、bilinear（2，双线性）、\n"
     "                      bicubic（3，双三次）或 smooth（4，平滑）。\n"
     "                      普通转换与窗口一样按双线性取样，调色板图片则按\n"
     "                      最近邻取样。适配表单时（给出 --preset、--kb、\n"
     "                      --quality、--dpi、--fit、--crop 中任一项）按平滑\n"
     "                      缩小：照片的每个像素都计入，头发和衣料不会变成\n"
     "                      颗粒，同样的 KB 能保留更高的质量。\n"
     "                      此时 --method bilinear 得到窗口的取样方式\n"
     "  -o, --output FILE   把 JPEG 保存到该文件；已有的文件被替换。\n"
     "                      只写 JPEG：以 .jpg 或 .jpeg 结尾的文件名照原样使用，\n"
     "                      没有扩展名的文件名加上 \".jpg\"，其他图片格式的扩展名\n"
     "                      （.png、.bmp 等）被拒绝，其余文件名照原样使用。\n"
     "                      已有的文件夹（末尾有无 / 均可）\n"
     "                      得到与输入文件同名的 .jpg 文件；- 表示标准输出，\n"
     "                      此时把文件的大小输出到标准错误；标准输出须重定向，不能是终端\n"
     "  --bmp-out FILE      另外把转换后的图片按其原有位深写成未压缩的 BMP，\n"
     "                      以便精确检查结果\n"
     "  --no-auto-orient    保持图片的存储方向；默认情况下，EXIF 方向表明是\n"
     "                      侧着拍的 JPEG 会被转正\n"
     "  --fit MODE          crop：先裁出目标形状的最大居中区域，脸不会被压扁\n"
     "                      （表单的照片检查会拒绝压扁的脸），适配表单时默认\n"
     "                      如此；stretch：整张图片缩放到目标尺寸，其他情况下\n"
     "                      的默认方式\n"
     "  --crop X,Y,W,H      先裁出此区域（像素，从转正后图片的左上角算起）\n"
     "  --kb MAX, --kb MIN-MAX, --kb MIN-\n"
     "                      保存文件不超过 MAX KB 的最高质量，且不小于 MIN KB\n"
     "                      （不足时填充）。表单可能按 1000 或 1024 字节计 1 KB，\n"
     "                      因此文件保持在 MIN x 1024 与 MAX x 1000 字节之间，\n"
     "                      两种算法都符合；显示所选的字节数和质量。\n"
     "                      可按表单的写法给出：50、50k、50KB、20-50、20KB-50KB、\n"
     "                      20~50、20–50，大小写均可，可带空格；MIN-（如 60-）\n"
     "                      只给下限。MIN 和 MAX 最多为 100000\n"
     "  --quality N         按质量 N（1-100）编码，设置与 --kb 相同\n"
     "  --dpi N             在文件中写入每英寸 N 点\n"
     "  --preset NAME       标准证件照尺寸及其 dpi（见下文）\n"
     "  -d, --output-dir DIR\n"
     "                      按上述选项转换每个输入（一个文件，或一个文件夹中\n"
     "                      直接包含的图片），把 JPEG 写成 DIR/名称.jpg；从不\n"
     "                      替换输入文件。在终端上显示进度行，最后显示一行汇总\n"
     "  -r, --recursive     与 -d 一起使用：也转换子文件夹中的图片，JPEG 写到\n"
     "                      DIR 中同名的子文件夹\n"
     "  -j, --jobs N        与 -d 一起使用：同时转换 N 个文件（默认每个核心一个）\n"
     "  -q, --quiet         不显示大小（使用 -d 时不显示汇总）\n"
     "  -h, --help          显示此帮助并退出\n"
     "  -V, --version       显示版本并退出\n"
     "\n"
     "输入文件按其内容读取，与文件名无关：{text}。\n"
     "透明的像素合成在白色背景上。输入文件 '-' 表示标准输入。\n"
     "错误写到标准错误，每个文件一行：\"ombrel-cli: 文件: 原因\"，使用区域设置\n"
     "（LC_ALL、LC_MESSAGES、LANG）的语言。\n"
     "退出状态：成功为 0，文件被拒绝或无法写入、或没有质量能满足 --kb 上限为 1，\n"
     "用法错误为 2。\n"},
    {MessageId::kCliBadWidth, "--width 需要一个至少为 1 的整数像素值：'{text}'"},
    {MessageId::kCliBadHeight, "--height 需要一个至少为 1 的整数像素值：'{text}'"},
    {MessageId::kCliBadSize, "--size 需要 宽x高 的像素值，每个至少为 1，中间用 x、X、* 或 × 连接：'{text}'"},
    {MessageId::kCliBadMethod, "--method 必须是 nearest（1）、bilinear（2）、bicubic（3）或 smooth（4）：'{text}'"},
    {MessageId::kCliNeedsValue, "选项 {text} 需要一个值"},
    {MessageId::kCliUnknownOption, "未知或不完整的选项 {text}"},
    {MessageId::kCliNoInput, "没有给出输入文件"},
    {MessageId::kCliBadJobs, "-j 需要同时处理的文件数，从 1 到 256 的整数：'{text}'"},
    {MessageId::kCliOutputWithFolder, "{text} 指定一个文件；使用 -d 时每个输入文件的 JPEG 都写到该文件夹"},
    {MessageId::kCliStandardInputAlone, "'-'（标准输入）只能作为唯一的输入，不能与 -d 一起使用"},
    {MessageId::kCliOneInputOnly, "一次只能处理一个输入文件，多个文件请用 -d 文件夹；多余的 '{text}'"},
    {MessageId::kCliSameOutputs, "-o 和 --bmp-out 指的是同一个文件"},
    {MessageId::kCliWouldReplaceInput, "{text} 会替换输入文件 {path}；请给输出另取一个名字"},
    {MessageId::kCliOutputNotJpeg, "-o {text}：只写 JPEG 文件，而这是其他图片格式的文件名；请给出以 .jpg 或 .jpeg 结尾的文件名，或不带扩展名的文件名（加上 \".jpg\"）"},
    {MessageId::kCliBadKb, "--kb 需要 MAX、MIN-MAX 或 MIN-（整数 KB，例如 50、20-50、20KB~50KB、60-；MAX 至少为 1，MIN 不大于 MAX）：'{text}'"},
    {MessageId::kCliKbTooLarge, "--kb {text}：文件大小范围最多为 {number} KB"},
    {MessageId::kCliSideBeyondJpeg, "{text}：JPEG 文件的宽度和高度最多为 {number} 像素"},
    {MessageId::kCliEmptyName, "{text} 需要一个名称，不能为空"},
    {MessageId::kCliSizeNotWritten, "ombrel-cli: 无法写出大小：{reason}"},
    {MessageId::kCliSummaryNotWritten, "ombrel-cli: 无法写出汇总：{reason}"},
    {MessageId::kCliSystemRefused, "系统拒绝了转换所需的线程或其他资源：{reason}"},
    {MessageId::kCliNeedsBatch, "{text} 用于批处理：请用 -d 文件夹 给出输出文件夹"},
    {MessageId::kCliFolderNeedsBatch, "不是普通文件；转换文件夹请用 -d"},
    {MessageId::kCliStandardOutputTerminal, "-o -：标准输出是终端，JPEG 字节会把它弄乱；请重定向（> photo.jpg）或给出文件名"},
    {MessageId::kCliOutOfMemory, "超出可用内存（{text} 像素）"},
    {MessageId::kCliOutOfMemoryUnsized, "超出可用内存"},
    {MessageId::kCliTargetTooLarge, "尺寸 {text} 太大：需要 {bytes}，上限为 {bytes2}"},
    {MessageId::kCliJpegNotMade, "无法生成 JPEG 文件"},
    {MessageId::kCliStartedFromExplorer,
     "ombrel-cli 是命令行程序：请在命令提示符中运行它，选项见 \"ombrel-cli --help\"；"
     "由资源管理器打开的窗口会在您读到内容之前关闭。\n\n"
     "要用鼠标转换照片，请用同一文件夹中的 ombrel.exe 打开它：把照片拖到 ombrel.exe 上，"
     "或者启动 Ombrel 后点击“浏览”。没有转换任何文件。"},
    {MessageId::kCliBoxTitle, "ombrel-cli"},
    {MessageId::kCliUsageWindows,
     "\n"
     "在 Windows 上，INPUT 名称最后一部分中的通配符星号和问号代表与之匹配的文件，\n"
     "因为 cmd.exe 把它们留给程序处理，加不加引号都一样（不含隐藏文件和\n"
     "系统文件；没有匹配的名称按输入原样处理）。\n"
     "在资源管理器中拖到 ombrel-cli.exe 上的照片不会被转换：程序会提示\n"
     "用窗口程序 ombrel.exe 打开它。\n"},
    {MessageId::kBatchFolderNotWritable, "无法在此文件夹中新建文件（{reason}），因此没有转换任何文件"},
    {MessageId::kBatchProgressNoRate, "{number}/{number2} 个文件，{text} 秒"},
    {MessageId::kBatchSummaryNoRate, "{number2} 个文件中 {number} 个已转换到 {path}，{number3} 个失败，用时 {text} 秒"},
    {MessageId::kBatchInterrupted, "ombrel-cli: 已中断：{number} 个文件中已处理 {text} 个"},
    {MessageId::kBatchFewerWorkers, "ombrel-cli: {number2} 个工作线程中只能启动 {number} 个（{reason}）；批处理以 {number} 个继续"},
    {MessageId::kCliBadQuality, "--quality 需要 1 到 100 之间的整数：'{text}'"},
    {MessageId::kCliBadDpi, "--dpi 需要 1 到 65535 之间的整数：'{text}'"},
    {MessageId::kCliBadFit, "--fit 必须是 stretch 或 crop：'{text}'"},
    {MessageId::kCliBadCrop, "--crop 需要 X,Y,W,H 的整数像素值，例如 100,0,600,800：'{text}'"},
    {MessageId::kCliBadPreset, "--preset '{text}' 不是 --help 列出的预设之一"},
    {MessageId::kCliKbAndQuality, "--kb 和 --quality 不能同时使用：--kb 会自行选择质量"},
    {MessageId::kCliCropEmpty, "--crop {text}：裁剪框没有宽度或高度"},
    {MessageId::kCliCropOutside, "--crop {text}：裁剪框不在 {number}×{number2} 像素的正向图片之内"},
    {MessageId::kCliUsagePresets, "预设（--preset 名称；--width、--height、--size 和 --dpi 优先于预设）：\n"},
    {MessageId::kCliPresetLine, "  {text}{number}×{number2} 像素，{number3} dpi（{detail}）\n"},
    {MessageId::kKbRangeOneReading,
     "{text}：没有文件能同时不小于 {count3} 字节且不大于 {count2} 字节，因此 1 KB 按 1000 字节计：{count} 到 {count2} 字节"},
    {MessageId::kFormSizeText, "{count} 字节（{detail} KiB），质量 {number2}"},
    {MessageId::kFormSizePaddedText, "{count} 字节，由 {count3} 字节填充而成，质量 {number2}"},
    {MessageId::kFormSizeBytes, "{count} 字节"},
    {MessageId::kPixelSize, "{number}×{number2}"},
    {MessageId::kCannotFit, "{text} 时最小的文件在质量 1 下为 {number} KB；上限为 {number2} KB"},

    {MessageId::kWebTitle, "Ombrel：报名表用的照片"},
    {MessageId::kWebPrivacy, "照片在本设备上转换，不会发送到任何地方。"},
    {MessageId::kWebChoose, "选择照片"},
    {MessageId::kWebDropHint, "或把照片拖到这里，或粘贴"},
    {MessageId::kWebKindsNote, "可以读取 {text}（这里不读取 TIFF），像素最多 {bytes}。"},
    {MessageId::kWebPreset, "尺寸"},
    {MessageId::kWebWidth, "宽度（像素）"},
    {MessageId::kWebHeight, "高度（像素）"},
    {MessageId::kWebKbMin, "最小文件（KB）"},
    {MessageId::kWebKbMax, "最大文件（KB）"},
    {MessageId::kWebDpi, "DPI"},
    {MessageId::kWebFit, "形状"},
    {MessageId::kWebFitCrop, "裁剪成尺寸的形状"},
    {MessageId::kWebFitStretch, "拉伸整张照片"},
    {MessageId::kWebCropBox, "保留的部分：拖动它，或用方向键移动"},
    {MessageId::kWebDownload, "下载"},
    {MessageId::kWebShare, "分享"},
    {MessageId::kWebConverting, "正在转换…"},
    {MessageId::kWebPhoto, "照片"},
    {MessageId::kWebResult, "结果"},
    {MessageId::kWebLanguage, "语言"},
    {MessageId::kWebHeifLoading, "正在载入 HEIC 支持…"},
    {MessageId::kWebHeifUnavailable, "无法载入 HEIC 支持：请检查网络连接，然后重新选择照片"},
};

}  // namespace

// The count is taken from the array itself, so a row added to or removed from kEntries needs no
// second change here. This works only while kEntries is a true array defined above this line;
// std::size does not accept a plain pointer. The table holds a pointer to the rows, not a copy,
// and the rows have static storage, so the pointer stays valid for as long as the program runs.
const MessageTable kChineseMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel
