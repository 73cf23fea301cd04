// Fuzzes "netcfg.ini" and the connection codes: the input is the file. The
// settings the game takes from it are always in range.
#include <cstring>
#include <string>

#include "game/shell/netconfig.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteTemp("netcfg.ini", data, size);
  if (path.empty()) return 0;
  NetworkConfigSetDefaults();
  // Settings start from the defaults before loading, so a file that sets nothing must still pass
  // the range checks below.
  NetworkConfigLoadFile(path.c_str());
  fuzz::Check(NetConfig.port >= 1 && NetConfig.port <= 65535, "port out of range");
  fuzz::Check(NetConfig.inputDelay >= 1 && NetConfig.inputDelay <= 30, "input delay out of range");
  fuzz::Check(NetConfig.playSide == 0 || NetConfig.playSide == 1, "play side out of range");
  fuzz::Check(std::memchr(NetConfig.peerAddress, '\0', sizeof NetConfig.peerAddress) != nullptr,
              "peer address not terminated");
  fuzz::Check(std::memchr(NetConfig.bindAddress, '\0', sizeof NetConfig.bindAddress) != nullptr,
              "bind address not terminated");
  NetConfigFile file;
  // Reads the same file again through the raw reader, so its code and bind address can be tested
  // on their own.
  ReadNetConfigFile(path.c_str(), &file);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string value;
  // Looks the code up in the raw input text; the result is only parsed, to exercise the INI
  // helpers on hostile text.
  IniFindValue(text, kNetConfigSection, kNetKeyCode, &value);
  IniParseInt(value);
  // Only strings accepted as connection codes are decoded, and each decoded code must read back as
  // an IP address.
  if (IsConnectionCode(file.code.c_str())) {
    uint8_t groups[kConnectionCodeLength];
    IpCodeToGroups(file.code.c_str(), groups);
    char ip[kIpTextSize];
    CodeToIpText(groups, ip);
    uint32_t address = 0;
    fuzz::Check(ParseIpAddress(ip, &address), "a decoded code is no address");
  }
  uint32_t address = 0;
  // A bind address that parses is formatted back to text, so the formatter sees every value the
  // parser accepts.
  if (ParseIpAddress(file.bindAddress.c_str(), &address)) {
    char ip[kIpTextSize];
    FormatIpAddress(address, ip);
  }
  return 0;
}
