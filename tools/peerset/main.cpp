// peerset: shows and writes the network settings of the game ("netcfg.ini").
//
//   peerset [--file PATH]                       shows the current settings
//   peerset [--code CODE] [--port N] [--interval N] [--side N]
//           [--bind IP|any] [--file PATH]      changes the given settings
//   peerset --encode IP[:PORT]                  prints the connection code
//   peerset --decode CODE                       prints the address
//
// The file is "netcfg.ini" in the game's save folder unless --file names
// another. Settings that are not given keep the values in the file as the
// game uses them: a value the game does not use as it is (a port out of
// range, a code that is not a connection code, a key that is none of the
// file's) is named on stderr as the game names it, and shown and written as
// the game uses it. A file without the "BODY" section, or with such a value,
// is kept aside as "netcfg.ini.bad" (or the first free "netcfg.ini.bad.N")
// before a new one is written; the new one holds no such value, so the next
// change keeps nothing aside. A file that cannot be written is said as the
// game says a failed save, with the reason. The exit code is 0 on success, 1
// when the file cannot be written, 2 on bad input.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/shell/netconfig.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"

namespace {

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: peerset [--file PATH]\n"
               "       peerset [--code CODE] [--port N] [--interval N] [--side N] [--bind IP|any] [--file PATH]\n"
               "       peerset --encode IP[:PORT]\n"
               "       peerset --decode CODE\n"
               "  CODE      six symbols of %s\n"
               "  --port    UDP port of both machines, 1..65535 (default %d)\n"
               "  --interval input delay less one, 0..%d\n"
               "  --side    the side this machine plays, 0 or 1\n"
               "  --bind    the local address to bind (\"any\": every interface)\n",
               kConnectionCodeAlphabet, kNetDefaultPort, kNetMaxInterval);
}

int Fail(const char* format, const char* value) {
  std::fprintf(stderr, "peerset: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\n");
  return 2;
}

// A whole decimal number in [low, high].
bool ParseNumber(const char* text, int low, int high, int* out) {
  if (text == nullptr || text[0] == '\0') return false;
  long v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > high) return false;
  }
  if (v < low) return false;
  *out = static_cast<int>(v);
  return true;
}

const char* CodeProblem(const char* code) {
  if (std::strlen(code) != static_cast<size_t>(kConnectionCodeLength)) return "a connection code has six symbols";
  for (const char* p = code; *p != '\0'; ++p) {
    if (std::strchr(kConnectionCodeAlphabet, *p) == nullptr) {
      return "a connection code uses only the letters A-Z and a-z, the digits 0-9, '!' and '?'";
    }
  }
  if (!IsConnectionCode(code)) return "the last symbol of a connection code is one of A, Q, g and w";
  return nullptr;
}

int Encode(const char* arg) {
  std::string text = arg;
  std::string portText;
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    portText = text.substr(colon + 1);
    text.resize(colon);
  }
  uint8_t groups[kConnectionCodeLength];
  if (!IpTextToCode(text.c_str(), groups)) {
    return Fail("'%s' is not an IPv4 address such as 192.168.0.1", arg);
  }
  int port = 0;
  if (colon != std::string::npos && !ParseNumber(portText.c_str(), 1, 65535, &port)) {
    return Fail("'%s' has no port 1..65535 after the ':'", arg);
  }
  char code[kConnectionCodeLength + 1];
  IpCodeFromGroups(groups, code);
  if (port != 0) {
    std::printf("%s --port %d\n", code, port);
  } else {
    std::printf("%s\n", code);
  }
  return 0;
}

int Decode(const char* code) {
  if (const char* problem = CodeProblem(code)) {
    std::fprintf(stderr, "peerset: '%s': %s\n", code, problem);
    return 2;
  }
  uint8_t groups[kConnectionCodeLength];
  IpCodeToGroups(code, groups);
  char text[kIpTextSize];
  CodeToIpText(groups, text);
  std::printf("%s\n", text);
  return 0;
}

void Show(const std::string& path, const NetConfigFile& f, bool exists) {
  std::printf("file:     %s%s\n", path.c_str(), exists ? "" : " (not written yet; defaults)");
  uint8_t groups[kConnectionCodeLength];
  IpCodeToGroups(f.code.substr(0, kConnectionCodeLength).c_str(), groups);
  char text[kIpTextSize];
  CodeToIpText(groups, text);
  std::printf("code:     %s (%s)\n", f.code.c_str(), text);
  std::printf("port:     %d\n", f.port);
  std::printf("interval: %d (input delay %d frames)\n", f.interval, f.interval + 1);
  std::printf("side:     %d\n", f.playSide);
  std::printf("bind:     %s\n", f.bindAddress.empty() ? "any" : f.bindAddress.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  SetReportProgramName("peerset");
  const char* file = nullptr;
  const char* code = nullptr;
  const char* port = nullptr;
  const char* interval = nullptr;
  const char* side = nullptr;
  const char* bind = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    }
    if (a != "--encode" && a != "--decode" && a != "--file" && a != "--code" && a != "--port" &&
        a != "--interval" && a != "--side" && a != "--bind") {
      std::fprintf(stderr, "peerset: unknown argument '%s'\n", argv[i]);
      Usage(stderr);
      return 2;
    }
    if (i + 1 >= argc) return Fail("%s needs a value", argv[i]);
    const char* v = argv[++i];
    if (a == "--encode") {
      if (argc != 3) return Fail("%s takes no other options", "--encode");
      return Encode(v);
    }
    if (a == "--decode") {
      if (argc != 3) return Fail("%s takes no other options", "--decode");
      return Decode(v);
    }
    if (a == "--file") file = v;
    if (a == "--code") code = v;
    if (a == "--port") port = v;
    if (a == "--interval") interval = v;
    if (a == "--side") side = v;
    if (a == "--bind") bind = v;
  }

  // Check every value before touching the file.
  if (code != nullptr) {
    if (const char* problem = CodeProblem(code)) {
      std::fprintf(stderr, "peerset: '%s': %s\n", code, problem);
      return 2;
    }
  }
  int portValue = 0;
  int intervalValue = 0;
  int sideValue = 0;
  if (port != nullptr && !ParseNumber(port, 1, 65535, &portValue)) return Fail("port '%s' is not 1..65535", port);
  if (interval != nullptr && !ParseNumber(interval, 0, kNetMaxInterval, &intervalValue)) {
    return Fail("interval '%s' is not 0..29", interval);
  }
  if (side != nullptr && !ParseNumber(side, 0, 1, &sideValue)) return Fail("side '%s' is not 0 or 1", side);
  std::string bindValue;
  if (bind != nullptr && std::strcmp(bind, "any") != 0) {
    uint32_t address = 0;
    if (!ParseIpAddress(bind, &address)) return Fail("bind address '%s' is not an IPv4 address or 'any'", bind);
    char text[kIpTextSize];
    FormatIpAddress(address, text);
    bindValue = text;
  }

  std::string path;
  if (file != nullptr) {
    path = file;
  } else {
    char buffer[kSavePathSize];
    if (!SavePathInit() || !MakeSaveFilePath(buffer, sizeof buffer, kNetConfigFileName)) {
      std::fprintf(stderr, "peerset: the save folder cannot be made\n");
      return 1;
    }
    path = buffer;
  }

  NetConfigFile settings;
  std::string why;
  const bool exists = ReadNetConfigFile(path.c_str(), &settings, &why);
  if (!exists && !why.empty()) {
    // Writing over a file that cannot be read would lose what it holds.
    std::fprintf(stderr, "peerset: cannot read %s: %s; nothing was changed\n", path.c_str(), why.c_str());
    return 1;
  }
  // Values of the file the game does not use as they are (a port out of
  // range, a key that is none of the file's) are named as the game names
  // them, and shown and written back as the game uses them.
  const int named = exists && settings.hasSection ? CheckNetConfigFile(path.c_str(), &settings) : 0;
  const bool change = code != nullptr || port != nullptr || interval != nullptr || side != nullptr || bind != nullptr;
  if (!change) {
    Show(path, settings, exists);
    return 0;
  }
  if (code != nullptr) settings.code = code;
  if (port != nullptr) settings.port = portValue;
  if (interval != nullptr) settings.interval = intervalValue;
  if (side != nullptr) settings.playSide = sideValue;
  if (bind != nullptr) settings.bindAddress = bindValue;
  // A file without the settings' section (not one this program wrote), or
  // holding values that were named, is kept aside rather than written over.
  bool foreign = exists && (!settings.hasSection || named > 0);
  if (!KeepRefusedFileAside(path.c_str(), &foreign)) return 1;
  std::string failedAt;
  if (!WriteNetConfigFile(path.c_str(), settings, &failedAt)) {
    const int error = errno;
    ReportSaveFailure(FullPathOf(path.c_str()).c_str(), error, FullPathOf(failedAt.c_str()).c_str());
    return 1;
  }
  Show(path, settings, true);
  return 0;
}
