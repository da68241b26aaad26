/*
 * Checks 4x4 transforms: storage order, composition, inversion, decomposition, projection and
 * look-at. Matrices act on column vectors, so the rightmost factor of a product applies first. The
 * tests build matrices from known parts, then compare transformed points with worked coordinates,
 * with Quaternion results or with a round trip through the inverse.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

TEST(Matrix4x4Test, StorageIsColumnMajor) {
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  // Element (row, col) sits at m[col * 4 + row], so the translation fills indices 12 to 14.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t(0, 3), 1.0f);
  EXPECT_EQ(t.GetColumn(3), Vector3(1, 2, 3));
  EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(t.Transpose()(3, 0), 1.0f);
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4});
  // (1,1,1) scaled -> (2,3,4); 90 about up maps (x,y,z) -> (z,y,-x) -> (4,3,-2); + (1,2,3).
  EXPECT_EQ(m.MultiplyPoint3x4({1, 1, 1}), Vector3(5, 5, 1));
  // The bottom row of this matrix is 0, 0, 0, 1, so w stays 1 and the perspective divide changes
  // nothing.
  EXPECT_EQ(m.MultiplyPoint({1, 1, 1}), Vector3(5, 5, 1));
  // Directions skip the translation: this is the point result (5, 5, 1) less (1, 2, 3).
  EXPECT_EQ(m.MultiplyVector({1, 1, 1}), Vector3(4, 3, -2));
  EXPECT_EQ(m, Matrix4x4::Translate({1, 2, 3}) *
                   Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::Up())) *
                   Matrix4x4::Scale({2, 3, 4}));
  EXPECT_EQ(m * Vector4::Point({1, 1, 1}), (Vector4{5, 5, 1, 1}));
}

TEST(Matrix4x4Test, RotateMatchesQuaternion) {
  Quaternion q = Quaternion::Euler(30, -70, 200);
  Matrix4x4 r = Matrix4x4::Rotate(q);
  const Vector3 points[] = {Vector3::Right(), Vector3::Up(), Vector3::Forward(), {1, -2, 3}};
  for (Vector3 p : points) EXPECT_EQ(r.MultiplyVector(p), q * p);
}

TEST(Matrix4x4Test, InverseRoundTrip) {
  const Matrix4x4 matrices[] = {
      Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4}),
      Matrix4x4::TRS({-5, 0.5f, 9}, Quaternion::Euler(10, 200, -30), {0.5f, 1, 7}),
      Matrix4x4::Perspective(60, 1.5f, 0.3f, 100),  // not affine
  };
  for (const Matrix4x4& m : matrices) {
    Matrix4x4 inv = m.Inverse();
    EXPECT_EQ(m * inv, Matrix4x4::Identity());
    EXPECT_EQ(inv * m, Matrix4x4::Identity());
    Vector3 p(0.25f, -1.5f, 4);
    // Uses MultiplyPoint rather than MultiplyPoint3x4, because the perspective matrix needs the
    // divide by w in both directions.
    EXPECT_EQ(inv.MultiplyPoint(m.MultiplyPoint(p)), p);
  }
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 3, 4});
  EXPECT_EQ(m.Inverse().MultiplyPoint3x4({5, 5, 1}), Vector3(1, 1, 1));
  // The determinant is the product of the scales, 2 * 3 * 4; rotation and translation contribute a
  // factor of 1.
  EXPECT_NEAR(m.Determinant(), 24.0f, 1e-4f);
}

TEST(Matrix4x4Test, SingularHasNoInverse) {
  // Zero scale on y flattens space, which can't be undone. TryInverse reports that as an empty
  // optional, while Inverse returns the zero matrix, so a caller of Inverse has to recognise that
  // value.
  Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
  EXPECT_FALSE(flat.TryInverse().has_value());
  EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
  EXPECT_TRUE(Matrix4x4::Identity().TryInverse().has_value());
}

TEST(Matrix4x4Test, RotationAndScaleSurviveNonUniformScale) {
  const Quaternion rotations[] = {
      Quaternion::Identity(),
      Quaternion::Euler(30, 60, 10),
      Quaternion::AngleAxis(180, Vector3::Up()),           // trace -1
      Quaternion::AngleAxis(170, Vector3(1, 1, 0)),        // x/y dominant branches
      Quaternion::AngleAxis(179, Vector3(0.1f, 0.2f, 1)),  // z dominant
      Quaternion::Euler(-90, 45, 0),
  };
  const Vector3 scale(2, 0.5f, 3);
  for (const Quaternion& q : rotations) {
    // The axis columns carry lengths 2, 0.5 and 3, so the rotation comes out right only with those
    // lengths divided out.
    Matrix4x4 m = Matrix4x4::TRS({4, -1, 2}, q, scale);
    EXPECT_EQ(m.Rotation(), q);
    // Bounds the error in degrees, which the approximate equality above does not express.
    EXPECT_NEAR(Angle(m.Rotation(), q), 0.0f, 0.02f);
    EXPECT_EQ(m.LossyScale(), scale);
    EXPECT_EQ(m.GetPosition(), Vector3(4, -1, 2));
  }
}

TEST(Matrix4x4Test, PerspectiveLooksAlongPlusZ) {
  // fov 90 -> tan(45) = 1; aspect 2.
  Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 10);
  // z' = (11/9) z - 20/9, divided by w = z: at z = 2 that is 1/9.
  EXPECT_EQ(p.MultiplyPoint({2, 1, 2}), Vector3(0.5f, 0.5f, 1.0f / 9.0f));
  EXPECT_EQ(p.MultiplyPoint({0, 0, 1}), Vector3(0, 0, -1));  // near plane
  EXPECT_EQ(p.MultiplyPoint({0, 0, 10}), Vector3(0, 0, 1));  // far plane
  // At z = 1 the half height is tan(45) = 1 and the half width is 2, so (2, 1) is a corner of the
  // view.
  EXPECT_EQ(p.MultiplyPoint({2, 1, 1}), Vector3(1, 1, -1));  // top right near corner
  EXPECT_EQ(p.MultiplyPoint({-20, -10, 10}), Vector3(-1, -1, 1));
  Vector4 clip = p * Vector4::Point({0, 0, 5});
  EXPECT_FLOAT_EQ(clip.w, 5.0f);  // w positive in front of the camera
}

TEST(Matrix4x4Test, LookAtPlacesAndFaces) {
  // LookAt gives an object's placement in the world, with its +z axis turned to the target. The
  // view matrix of a camera placed there is the inverse, as used below.
  Matrix4x4 m = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0});
  EXPECT_EQ(m.MultiplyVector(Vector3::Forward()), Vector3::Right());
  Matrix4x4 view = Matrix4x4::LookAt({0, 10, 0}, {0, 0, 10}).Inverse();
  // The target ends up straight ahead of the camera, sqrt(200) away.
  EXPECT_EQ(view.MultiplyPoint3x4({0, 0, 10}), Vector3(0, 0, std::sqrt(200.0f)));
}

}  // namespace
}  // namespace engine
