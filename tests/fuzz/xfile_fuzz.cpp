// Fuzzes the text X-file reader: the input is the file. It is parsed, loaded
// as a model (frames, meshes, materials, skins, animation keys) on the null
// device, and its frames are evaluated at a few times.
#include <string>

#include "engine/model/model.h"
#include "engine/model/xfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartNullGraphics();
  kiva::XObject root;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool parsed = kiva::ParseXText(text, &root, &error);
  fuzz::Check(parsed || !error.empty(), "a refused X file without a reason");
  const std::string path = fuzz::WriteTemp("model.x", data, size);
  if (path.empty()) return 0;
  kiva::Model* model = kiva::CreateModelFromX(path.c_str(), nullptr);
  fuzz::Check(model != nullptr && model->GetFrameCount() >= 1, "no master frame");
  if (!parsed) fuzz::Check(model->GetMeshCount() == 0 && model->GetFrameCount() == 1, "a refused file loaded parts");
  for (float t : {-1.0f, 0.0f, 0.5f, 7.0f, 1e9f}) {
    model->UpdateFrames(t);
    kiva::Matrix4 m;
    for (int i = 0; i < model->GetFrameCount() && i < 8; ++i) model->GetFrameMatrix(&m, i, t);
  }
  model->Release();
  return 0;
}
