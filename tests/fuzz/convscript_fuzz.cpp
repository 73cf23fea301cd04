// Fuzzes the conversation script and face-table reader: the first byte
// picks the reader (even: a script, odd: the face table), the rest is the
// file.
#include <string_view>

#include "fuzz_support.h"
#include "game/shell/convscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and without this return size - 1 below would wrap around.
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The parity of the first byte picks the reader: 4 parses a script, 7 parses the face table.
  if (data[0] % 2 == 0) {
    std::vector<ConversationAct> acts;
    std::string glyphs;
    const int n = ConversationParseScript(bytes, acts, glyphs);
    // The returned count must be non-negative and equal the number of entries in the list, which
    // starts empty.
    fuzz::Check(n >= 0 && static_cast<size_t>(n) == acts.size(), "act count and list differ");
    size_t textBytes = 0;
    for (const ConversationAct& act : acts) {
      // Each act has two sides, and both are held to the same limits.
      for (int side = 0; side < 2; ++side) {
        fuzz::Check(!act.speaker[side].empty(), "empty speaker key");
        fuzz::Check(act.text[side].size() <= kConversationTextMax, "text longer than the limit");
        fuzz::Check(act.textBytes[side].size() <= kConversationTextBytesMax, "text bytes longer than the limit");
        fuzz::Check(act.band[side] <= 1, "band flag out of range");
        textBytes += act.textBytes[side].size();
      }
    }
    // The glyph string must be exactly as long as all text bytes of every side of every act
    // together: sides of 3+0 and 2+4 bytes need 9 glyph bytes.
    fuzz::Check(glyphs.size() == textBytes, "glyphs are not the texts");
  } else {
    std::vector<ConversationFace> faces;
    const int n = ConversationParseFaces(bytes, faces);
    fuzz::Check(n >= 0 && static_cast<size_t>(n) == faces.size(), "entry count and list differ");
    // Each face entry splits into a key and a picture name, and neither may be empty.
    for (const auto& [key, picture] : faces) {
      fuzz::Check(!key.empty() && !picture.empty(), "empty key or picture");
      fuzz::Check(picture.size() <= kConversationWordMax, "picture name longer than the limit");
    }
  }
  return 0;
}
