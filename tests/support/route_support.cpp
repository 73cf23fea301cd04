#include "support/route_support.h"

#include <fstream>
#include <iterator>

namespace enginerun {

namespace {

const ButtonWord* g_keys = nullptr;

int KeyDown(int vk) {
  static constexpr ButtonWord kRowBits[KEY_ROW_INPUT_BORDER] = {
      BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_WA,    BUTTON_WB,
      BUTTON_SP, BUTTON_DASH, BUTTON_GUARD, BUTTON_HYPER, BUTTON_PAUSE};
  if (g_keys == nullptr) return 0;
  for (int r = 0; r < KEY_ROW_INPUT_BORDER; ++r)
    if (KeyTable[r][0] == vk && (*g_keys & kRowBits[r]) != 0) return 1;
  return 0;
}
void UpdateInput() {}
int Active() { return 1; }
int Joystick(int, kiva::JoystickState*) { return 0; }
constexpr PadInputBackend kScripted = {&UpdateInput, &Active, &Joystick, &KeyDown};

}  // namespace

const PadInputBackend* ScriptedKeyboard(const ButtonWord* keys) {
  g_keys = keys;
  return &kScripted;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LogFailureLines(const std::string& log) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = log.find("▲", at)) != std::string::npos) {
    const size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(begin, end - begin);
    at = end == std::string::npos ? log.size() : end;
    if (line.find("外部オプションファイル") != std::string::npos) continue;  // no exoption.txt: defaults
    if (line.find("コンフィグファイルの読み込み") != std::string::npos) continue;  // first start: no game.cfg yet
    // The selection loads the battle's stage at its hand-over and the battle
    // start asks for it again: the stage manager notes it and reloads.
    if (line.find("既にロード済み") != std::string::npos) continue;
    out.push_back(line);
  }
  return out;
}

}  // namespace enginerun
