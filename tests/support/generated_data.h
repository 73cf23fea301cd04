// The generated data for tests that run the whole game in their own process.
#pragma once
#include <string>

// The program's folder is the engine's current folder: links the generated
// data (mdl, data, se.dat, bgm.dat of ${TR2_BINARY_DIR}) beside the test
// program. False, with the reason, when the data is missing or cannot be
// linked.
bool LinkGeneratedData(std::string* why);
