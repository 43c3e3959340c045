// ombrel-cli started from Explorer (a photo dropped on it, or a double
// click): the arguments Explorer gives, and on Windows the box shown in
// place of a console window that would close unread.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ExplorerStart.h"

namespace ombrel::cli {
namespace {

TEST(ExplorerStart, ExplorerGivesNamesOnlyOrNothing) {
    const struct {
        std::vector<std::string> arguments;
        bool asExplorerGives;
    } cases[] = {
        {{}, true},                                          // double-clicked
        {{"C:\\Users\\u\\Pictures\\photo.jpg"}, true},       // one photo dropped
        {{"C:\\a.jpg", "C:\\b.jpg"}, true},                  // several
        {{"-o", "out.jpg", "C:\\a.jpg"}, false},             // typed at a prompt
        {{"C:\\a.jpg", "--kb", "20-50"}, false},
        {{"-"}, false},                                      // standard input
        {{""}, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(argumentsAsExplorerGives(c.arguments), c.asExplorerGives) << shown;
    }
}

}  // namespace
}  // namespace ombrel::cli
