/*
 * Converts text between UTF-8 and CP932 with iconv; both public functions call Convert with the
 * two encoding names swapped. Convert feeds the input through a 256-byte output buffer, appending
 * each filled chunk, turns every unconvertible byte into '?', and ends with a flush call that
 * writes any closing shift bytes.
 */
#include "platform/textcode.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

std::string Convert(const char* to, const char* from, std::string_view text) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter only plain ASCII goes through.
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return out;
  }
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* dst = buffer;
    size_t outLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    // E2BIG only means the buffer filled; any other failure, including a cut sequence at the end,
    // drops one byte and resets the converter's state.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An unconvertible or broken sequence: one '?' for its first byte.
      out.push_back('?');
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &outLeft);
  out.append(buffer, sizeof buffer - outLeft);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }
std::string Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

}  // namespace platform
