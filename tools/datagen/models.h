// Model files (text X files of simple generated shapes) and text tables
// (CP932 "< KEY > < TEXT >" lines) for the data folder.
#pragma once
#include <string>

#include "tools/datagen/manifest.h"

namespace datagen {

// kind=city|tower|bridge|block (tex=NAME names the material texture, found
// in the model texture pack).
bool WriteModel(const std::string& folder, const ModelFile& model, std::string* error);
// One "< KEY > < TEXT >" line per entry in CP932 with CR LF, then
// "< DUMMY > < DUMMY >" and "[EOF]". Texts may not hold ASCII blanks.
// A form=lines table is written one text a line as it stands, then "[EOF]".
bool WriteTextTable(const std::string& folder, const TextTable& table, std::string* error);

}  // namespace datagen
