// The key-binding file (exoption.txt) the build writes from the manifest.
#pragma once
#include <string>

#include "tools/datagen/manifest.h"

namespace datagen {

// Writes the key-binding file k into folder: the game's defaults with the
// manifest's bindings over them, in the layout the game reads. A key code
// outside the file's 01..FE or not on the keyboard, a threshold outside
// 1..65535, an unknown row or a key serving two bindings is refused (false,
// error says which). A file already there that holds other bindings is the
// player's own and is kept (said on stdout); an empty one is written anew.
// The file is written whole (platform::ReplaceFile): a write cut off leaves
// no file cut short.
bool WriteKeyFile(const std::string& folder, const KeyFile& k, std::string* error);

}  // namespace datagen
