// QSV files: small fixed-size records stored with a magic, their length and
// their bytes scrambled by position, so the file is not plain data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/app.h"

namespace kiva {

// The bytes before the record: the magic and the record's length.
constexpr int kDataFileHeaderSize = 8;

// Writes the record to path, whole as every save (platform::ReplaceFile: a
// new temporary beside it that then replaces the target, so a failed save
// leaves the old file as it was). The progress callback is called with 0
// after each block of the record is scrambled, the blocks leaving a multiple
// of 64 KiB still to do. Returns 1, or 0 when anything could not be written:
// errno holds the reason and *failedAt (when given) the file that failed,
// the temporary or path.
int SaveDataFile(const char* path, const void* data, int length, ProgressCallback progress,
                 std::string* failedAt = nullptr);

// Reads a record of exactly `length` bytes, after making the program's folder
// the current directory. Returns 1 when the record was read; on any failure
// (missing file, wrong magic, other length, file cut short) returns 0 and
// leaves the buffer untouched.
int LoadDataFile(const char* path, void* buffer, int length, ProgressCallback progress);

// The same check and unscrambling of a file's bytes already read: 1 when they
// hold a record of exactly `length` bytes (written into buffer), else 0 with
// the buffer untouched. Bytes after the record are not looked at.
int DecodeDataFile(const void* bytes, size_t size, void* buffer, int length, ProgressCallback progress);

// The machine's total and available physical memory in bytes; either may be
// null.
void GetMemoryStatus(uint64_t* total, uint64_t* available);

}  // namespace kiva
