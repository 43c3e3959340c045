#include "cli/WildcardArguments.h"

#include <algorithm>

namespace ombrel::cli {
namespace {

// Where the folder part ends: after the last separator of either kind, or
// after a drive's colon ("C:*.jpg" is a pattern in drive C's current
// folder).
size_t nameStart(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator != std::string::npos) return separator + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// As Explorer lists them: letters of either case together.
std::string foldedAscii(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool sortsBefore(const std::string& a, const std::string& b) {
    const std::string foldedA = foldedAscii(a), foldedB = foldedAscii(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

}  // namespace

bool isWildcardPattern(const std::string& argument) {
    // The '?' of a long path's prefix ("\\?\C:\...") is no wildcard.
    const size_t first = argument.find_first_of("*?", argument.rfind("\\\\?\\", 0) == 0 ? 4 : 0);
    return first != std::string::npos && first >= nameStart(argument);
}

std::vector<std::string> expandWildcards(const std::string& argument, const FolderListing& folders) {
    if (!isWildcardPattern(argument) || folders.exists(argument)) return {argument};
    std::vector<std::string> names;
    for (const FolderEntry& entry : folders.matching(argument))
        if (!entry.hidden && entry.name != "." && entry.name != "..") names.push_back(entry.name);
    if (names.empty()) return {argument};
    std::sort(names.begin(), names.end(), sortsBefore);
    const std::string folder = argument.substr(0, nameStart(argument));
    for (std::string& name : names) name = folder + name;
    return names;
}

}  // namespace ombrel::cli
