/*
 * Makes a randomly named directory for a test, writes files into it and deletes it with the
 * object. Names go through u8path, so UTF-8 names also work on Windows. readFileBytes stands apart
 * from the class and reads from wherever its path points.
 */
#include "support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace ombrel::test {

// A name nobody else holds: create_directory reports whether it made the
// directory or found one there (mkdtemp exists on POSIX systems only).
TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Another name is drawn only when the directory was already there; other failures throw from
    // create_directory itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "ombrel-test-%016llx",
                      static_cast<unsigned long long>(random()));
        if (std::filesystem::create_directory(base / name)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string p = file(name);
    std::ofstream out(std::filesystem::u8path(p), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this one test covers both.
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ombrel::test
