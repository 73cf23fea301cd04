// What the tests that run the whole game along a route share: the first
// player's keyboard driven by a scripted key word, and the failure lines of
// the engine's log.
#pragma once
#include <string>
#include <vector>

#include "game/shell/padinput.h"

namespace enginerun {

// A pad backend whose keyboard holds, through the first player's key
// bindings, the buttons of *keys (read at every poll; no joysticks).
const PadInputBackend* ScriptedKeyboard(const ButtonWord* keys);

// The whole file as text, or an empty string.
std::string ReadText(const std::string& path);

// Log lines with the failure mark, but for the files a fresh install lacks
// (the key-binding file, the configuration) and the stage the selection loads
// before the battle asks for it again.
std::vector<std::string> LogFailureLines(const std::string& log);

}  // namespace enginerun
