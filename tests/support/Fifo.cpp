#include "support/Fifo.h"

#include <stdexcept>

#ifdef _WIN32

#include <filesystem>

namespace ombrel::test {

void makeFifo(const std::string& path) {
    if (!std::filesystem::create_directory(std::filesystem::u8path(path)))
        throw std::runtime_error("cannot make the folder " + path);
}

// Nothing at a folder's name can wait for a writer.
bool returnsWithoutAWriter(const std::string&, const std::function<void()>& read) {
    read();
    return true;
}

}  // namespace ombrel::test

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace ombrel::test {

void makeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
}

bool returnsWithoutAWriter(const std::string& path, const std::function<void()>& read) {
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Opening for writing releases a reader blocked in open; closing again
    // gives it the end of the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    done.get();
    return false;
}

}  // namespace ombrel::test

#endif
