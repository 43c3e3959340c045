#pragma once
// Where a fuzzed input becomes a file: the readers take paths, not buffers.
// One private folder per process (in /dev/shm when there is one, so that no
// disk is touched), removed with its files when the process ends.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::fuzz {

// The folder; made on first use.
const std::string& scratchFolder();

// Writes the bytes to `name` in the scratch folder and returns its path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

// A path in the scratch folder for a file the program is to write.
std::string scratchPath(const std::string& name);

}  // namespace ombrel::fuzz
