// The reasons a file cannot be opened or written that a user meets most, in
// Chinese. The system's own Chinese texts are usually not installed.

#include <cerrno>
#include <iterator>

#include "text/MessageTables.h"

namespace ombrel {
namespace {

const ErrnoReasonEntry kReasons[] = {
    {ENOENT, "没有那个文件或目录"},
    {EACCES, "权限不够"},
    {EISDIR, "是一个目录"},
    {ENOTDIR, "不是目录"},
    {ENOSPC, "设备上没有空间"},
    {EROFS, "只读文件系统"},
    {ENAMETOOLONG, "文件名过长"},
    {ELOOP, "符号链接的层数过多"},
    {EIO, "输入/输出错误"},
};

}  // namespace

const ErrnoReasonTable kChineseErrnoReasons = {kReasons, std::size(kReasons)};

}  // namespace ombrel
