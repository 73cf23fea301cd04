// Conversion between the program's UTF-8 text and the Shift-JIS (CP932)
// bytes that the game's files and text routines hold.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// CP932 bytes of UTF-8 text. A character without a CP932 form becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);
// UTF-8 text of CP932 bytes. A byte sequence that is not CP932 becomes '?'.
std::string Cp932ToUtf8(std::string_view cp932);

}  // namespace platform
