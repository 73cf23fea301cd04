// Fuzzes the text-table reader and the CP932 conversions: the first byte
// picks the table's log form, the rest is the table file.
#include <string_view>

#include "game/shell/texttable.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TextTableMap map;
  const int added = TextTableParse(bytes, map, data[0] % 2 == 0 ? TextTableLog::Announce : TextTableLog::WinMessage);
  fuzz::Check(added >= 0 && static_cast<size_t>(added) == map.size(), "entry count and table differ");
  for (const auto& [key, text] : map) {
    fuzz::Check(!key.empty() && key.size() <= kTextTableWordMax, "key length out of range");
    fuzz::Check(text.size() <= kTextTableTextMax, "text longer than the limit");
    const std::string back = WideToCp932(text);
    fuzz::Check(back.size() <= 1024, "converted text longer than asked");
    WideToUtf8(text);
  }
  const std::u32string wide = Cp932ToWide(bytes, 4096);
  fuzz::Check(wide.size() <= 4096, "conversion longer than asked");
  fuzz::Check(Utf8ToWide(WideToUtf8(wide)) == wide, "UTF-8 round trip changed the text");
  return 0;
}
