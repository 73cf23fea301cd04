/*
 * Makes the generated game data reachable from the test program's folder. If the program does not
 * already run in TR2_BINARY_DIR, it symlinks each of four entries from there.
 */
#include "support/generated_data.h"

#include <cstdlib>
#include <filesystem>

#include "platform/sysinfo.h"

// The program's folder is the engine's current folder: the generated data
// must be found beside the test program.
bool LinkGeneratedData(std::string* why) {
  namespace fs = std::filesystem;
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) {
    *why = "TR2_BINARY_DIR not set";
    return false;
  }
  const fs::path data(bin);
  // menuMdl.dat is the marker that the data has been built.
  if (!fs::exists(data / "mdl" / "menuMdl.dat")) {
    *why = "generated data missing (build the gamedata target): " + (data / "mdl").string();
    return false;
  }
  const fs::path here = platform::GetExecutableDirectory();
  if (fs::equivalent(here, data)) return true;
  for (const char* name : {"mdl", "data", "se.dat", "bgm.dat"}) {
    std::error_code ec;
    const fs::path link = here / name;
    // An existing entry or a dangling link is left in place, so a rerun does not fail on links
    // made earlier.
    if (fs::exists(link, ec) || fs::is_symlink(link, ec)) continue;
    if (fs::is_directory(data / name)) {
      fs::create_directory_symlink(data / name, link, ec);
    } else if (fs::exists(data / name)) {
      fs::create_symlink(data / name, link, ec);
    }
    if (ec) {
      *why = "cannot link " + link.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

