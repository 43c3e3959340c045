#pragma once
// File-dialog filters: from the "label|patterns|label|patterns||" form the
// dialog logic uses (patterns separated by ';') to Qt's "label (patterns)".

#include <QStringList>
#include <string>

namespace ombrel {

QStringList qtNameFilters(const std::string& filter);

}  // namespace ombrel
