// Kiva generated models: billboard, planes, box, ellipsoid and a height
// field cut into cell meshes under a culling quadtree.
#pragma once
#include "engine/app/app.h"
#include "engine/model/model.h"

namespace kiva {

class Surface;

Model* CreateBillboardModel(float width, float height, ProgressCallback progress);
// Columns and rows count vertices (at least 2 each).
Model* CreatePlaneModelXY(float width, float height, int columns, int rows, float uvScale, ProgressCallback progress);
Model* CreatePlaneModelXZ(float width, float height, int columns, int rows, float uvScale, ProgressCallback progress);
Model* CreateCubeModel(float width, float height, float depth, ProgressCallback progress);
Model* CreateSphereModel(float radiusX, float radiusY, float radiusZ, int rings, int segments,
                         ProgressCallback progress);
// Heights from the red channel of a FORMAT_WIDEUSE surface of n * k + 1
// pixels square; n cells per side (a power of two).
Model* CreateHeightFieldModel(Surface* surface, int cellsPerSide, float width, float depth, float heightScale,
                              int uvRepeat, ProgressCallback progress);

}  // namespace kiva
