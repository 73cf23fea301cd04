// Kiva X-file models: the text form of the DirectX X format ("xof 0303txt
// 0032") parsed into a tree of data objects, and the model factory that
// builds frames, meshes, materials and animation keys from it. Binary and
// compressed X files are refused.
#pragma once
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/model/model.h"

namespace kiva {

struct XValue {
  bool isString;
  double number;
  std::string text;
};

// One data object (type and optional name, its values in file order and its
// child objects), or a reference to a named object (reference set, name the
// referenced name, no type).
struct XObject {
  std::string type;
  std::string name;
  bool reference = false;
  std::vector<XValue> values;
  std::vector<XObject> children;
};

// Parses a whole X text into root.children (templates are skipped; a
// reference between the objects becomes a reference child, which the model
// loader passes over). False with a reason in error for binary or compressed
// files and malformed text.
bool ParseXText(const std::string& text, XObject* root, std::string* error);

// Never null; a model that failed to load has no meshes (master frame only).
Model* CreateModelFromX(const char* path, ProgressCallback progress);

}  // namespace kiva
