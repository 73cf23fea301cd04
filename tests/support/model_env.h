// Shared by the model tests: the graphics device on the null backend with the
// texture, surface, camera, vertex-shader, scene and model services, and a
// camera looking down +Z from (0, 0, -10).
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "engine/model/xfile.h"
#include "engine/model/xwriter.h"
#include "support/texture_env.h"

namespace kiva::modeltest {

class ModelTest : public testenv::GfxTest {
 protected:
  void SetUp() override {
    testenv::GfxTest::SetUp();
    InitializeVertexShader();
    InitializeScene();
    InitializeModel();
    camera_ = CreateCamera();
    camera_->SetPerspective(60.0f, 1.0f, 1000.0f, 0.0f);
    const Vector3 eye{0.0f, 0.0f, -10.0f}, at{0.0f, 0.0f, 0.0f};
    camera_->LookAt(eye, at, nullptr);
    camera_->Update();
    camera_->Apply();
  }
  void TearDown() override {
    if (started_) {
      DestroyModel();
      DestroyScene();
      DestroyVertexShader();
    }
    testenv::GfxTest::TearDown();
  }

  static void ExpectVec(const Vector3& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
  }
  static void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float eps = 1e-4f) {
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c) EXPECT_NEAR(a.Get(r, c), b.Get(r, c), eps) << "at " << r << "," << c;
  }

  Camera* camera_ = nullptr;
};

}  // namespace kiva::modeltest
