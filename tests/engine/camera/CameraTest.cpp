#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Vector4.h"
#include "engine/platform/Screen.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

const float kTan30 = std::tan(30.0f * MathF::Deg2Rad);
const float kSqrt2 = std::sqrt(2.0f);

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << ::testing::PrintToString(actual);
}

// Where a ray meets the ground y = 0, the way the game finds touch points.
Vector3 Ground(const Ray& ray) {
  return ray.origin - ray.direction * (ray.origin.y / ray.direction.y);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { world.Service<Screen>().SetSize(1920, 1080); }

  // A stage camera: at (0, 10, -10), pitched 45 degrees down, so it looks at the origin.
  Camera& StageCamera(const std::string& name = "Main Camera") {
    GameObject& go = world.CreateGameObject(name);
    go.SetTag("MainCamera");
    go.GetTransform().SetPosition({0, 10, -10});
    go.GetTransform().SetRotation(Quaternion::Euler(45, 0, 0));
    return go.AddComponent<Camera>();
  }

  World world;
};

TEST_F(CameraTest, Defaults) {
  Camera& camera = world.CreateGameObject("c").AddComponent<Camera>();
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(camera.farClipPlane, 1000.0f);
  EXPECT_EQ(camera.rect, (Rect{0, 0, 1, 1}));
  EXPECT_FALSE(camera.orthographic);
  EXPECT_FLOAT_EQ(camera.PixelWidth(), 1920.0f);
  EXPECT_FLOAT_EQ(camera.PixelHeight(), 1080.0f);
  EXPECT_FLOAT_EQ(camera.Aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, ProjectsKnownPointsOfTheStageCamera) {
  Camera& camera = StageCamera();
  // The origin lies straight ahead, sqrt(200) away.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 0}), {960, 540, 10 * kSqrt2}, 1e-3f);
  ExpectNear(camera.WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10 * kSqrt2}, 1e-5f);
  // (1, 0, 0) is 1 to the right at depth sqrt(200). Half the screen width spans
  // tan 30 * aspect at depth 1, so x = 960 + 960 * 1 / (sqrt(200) tan 30 * 16/9)
  //                               = 960 + 540 / (sqrt(200) tan 30).
  ExpectNear(camera.WorldToScreenPoint({1, 0, 0}),
             {960 + 540 / (10 * kSqrt2 * kTan30), 540, 10 * kSqrt2}, 1e-2f);
  // (0, 0, 1): 1/sqrt(2) up the camera's up axis, 21/sqrt(2) along its forward axis,
  // so y = 540 + 540 * (1/21) / tan 30.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 1}), {960, 540 + 540 / (21 * kTan30), 21 / kSqrt2},
             1e-2f);
  // Behind the camera: negative depth.
  EXPECT_LT(camera.WorldToScreenPoint({0, 20, -20}).z, 0.0f);
}

TEST_F(CameraTest, ScreenRaysMeetTheGroundWhereTheGroundIsSeen) {
  Camera& camera = StageCamera();
  const Vector3 screens[] = {{960, 540}, {0, 0}, {1919, 1079}, {300, 800}, {1700, 100}};
  for (Vector3 s : screens) {
    const Ray ray = camera.ScreenPointToRay(s);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-4f);
    const Vector3 back = camera.WorldToScreenPoint(Ground(ray));
    EXPECT_NEAR(back.x, s.x, 1e-2f) << ::testing::PrintToString(s);
    EXPECT_NEAR(back.y, s.y, 1e-2f) << ::testing::PrintToString(s);
  }
  // The centre ray hits the ground at the origin; the lower screen edge is nearer.
  ExpectNear(Ground(camera.ScreenPointToRay(Vector2{960, 540})), {0, 0, 0}, 1e-3f);
  EXPECT_LT(Ground(camera.ScreenPointToRay(Vector2{960, 0})).z, -1.0f);
}

TEST_F(CameraTest, ViewportRaysAndPoints) {
  Camera& camera = StageCamera();
  const Ray centre = camera.ViewportPointToRay(Vector2{0.5f, 0.5f});
  ExpectNear(centre.direction, camera.GetTransform().Forward(), 1e-5f);
  // The top edge of the view is 30 degrees above the forward axis: 15 degrees down.
  const Ray top = camera.ViewportPointToRay(Vector3{0.5f, 1.0f, 99.0f});
  EXPECT_NEAR(std::asin(-top.direction.y) * MathF::Rad2Deg, 15.0f, 1e-3f);
  // A viewport point at depth d and back.
  const Vector3 world = camera.ViewportToWorldPoint({0.25f, 0.75f, 7});
  ExpectNear(camera.WorldToViewportPoint(world), {0.25f, 0.75f, 7}, 1e-5f);
  ExpectNear(camera.ScreenToWorldPoint({480, 810, 7}), world, 1e-4f);
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 10 * kSqrt2}), {0, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, ViewEdgesLandOnTheScreenEdgesForEveryScreenShape) {
  // A camera at the origin looking along +z: a point at depth d on the right edge of the
  // view is d tan 30 * aspect to the right, one on the top edge d tan 30 up.
  const int sizes[][2] = {{1920, 1080}, {2048, 1536}, {2400, 1080}, {1024, 768}};
  Camera& camera = world.CreateGameObject("c").AddComponent<Camera>();
  for (const auto& size : sizes) {
    world.Service<Screen>().SetSize(size[0], size[1]);
    const float w = static_cast<float>(size[0]), h = static_cast<float>(size[1]);
    EXPECT_FLOAT_EQ(camera.Aspect(), w / h);
    const float d = 5;
    ExpectNear(camera.WorldToScreenPoint({d * kTan30 * w / h, d * kTan30, d}), {w, h, d}, 1e-2f);
    ExpectNear(camera.WorldToScreenPoint({-d * kTan30 * w / h, -d * kTan30, d}), {0, 0, d}, 1e-2f);
  }
}

TEST_F(CameraTest, CameraRectPlacesTheViewOnPartOfTheScreen) {
  Camera& camera = world.CreateGameObject("c").AddComponent<Camera>();
  camera.rect = Rect{0.5f, 0, 0.5f, 1};  // the right half
  EXPECT_EQ(camera.PixelRect(), (Rect{960, 0, 960, 1080}));
  EXPECT_FLOAT_EQ(camera.Aspect(), 960.0f / 1080.0f);
  ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {1440, 540, 5}, 1e-3f);
  ExpectNear(camera.WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-5f);
  ExpectNear(camera.ScreenPointToRay(Vector2{1440, 540}).direction, {0, 0, 1}, 1e-5f);
  // A rect reaching off the screen is clipped to it.
  camera.rect = Rect{0.5f, -0.5f, 1, 1};
  EXPECT_EQ(camera.PixelRect(), (Rect{960, 0, 960, 540}));
}

TEST_F(CameraTest, OrthographicView) {
  Camera& camera = world.CreateGameObject("c").AddComponent<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 5;
  camera.GetTransform().SetPosition({1, 2, 3});
  const float aspect = 1920.0f / 1080.0f;
  // Depth does not shrink anything: the view is 10 high and 10 * aspect wide everywhere.
  ExpectNear(camera.WorldToScreenPoint({1 + 5 * aspect, 7, 13}), {1920, 1080, 10}, 1e-2f);
  ExpectNear(camera.WorldToScreenPoint({1 + 5 * aspect, 7, 103}), {1920, 1080, 100}, 1e-2f);
  const Ray ray = camera.ScreenPointToRay(Vector2{0, 540});
  ExpectNear(ray.direction, {0, 0, 1}, 1e-6f);
  ExpectNear(ray.origin, {1 - 5 * aspect, 2, 3.3f}, 1e-4f);
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
  Camera& camera = StageCamera();
  const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  for (Vector3 p : {Vector3{1, 0, 0}, Vector3{-3, 1, 4}, Vector3{2, -1, -5}}) {
    const Vector4 clip = viewProjection * Vector4::Point(p);
    const Vector3 viewport = camera.WorldToViewportPoint(p);
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
    EXPECT_NEAR(clip.w, viewport.z, 1e-4f);  // w is the depth along forward
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  world.CreateGameObject("untagged").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& disabled = StageCamera("disabled");
  disabled.SetEnabled(false);
  StageCamera("inactive").GetGameObject().SetActive(false);
  Camera& second = StageCamera("second");
  Camera& third = StageCamera("third");
  EXPECT_EQ(Camera::Main(), &second);

  disabled.SetEnabled(true);
  EXPECT_EQ(Camera::Main(), &disabled);
  world.DestroyImmediate(disabled.GetGameObject());
  EXPECT_EQ(Camera::Main(), &second);
  second.GetGameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(), &third);
}

// Main keeps its answer between changes; each change below must be seen at once.
TEST_F(CameraTest, MainIsFoundAgainWhenCamerasOrTagsChange) {
  Camera& first = StageCamera("first");
  ASSERT_EQ(Camera::Main(), &first);
  first.GetGameObject().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(), nullptr) << "a changed tag";
  Camera& second = StageCamera("second");
  EXPECT_EQ(Camera::Main(), &second) << "a new camera";
  first.GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &first) << "the tag back: the first in creation order";
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second) << "a disabled camera";
  first.SetEnabled(true);
  ASSERT_EQ(Camera::Main(), &first);
  world.Destroy(first.GetGameObject());
  world.Step();
  EXPECT_EQ(Camera::Main(), &second) << "a destroyed camera";
  Camera& spare = second.GetGameObject().AddComponent<Camera>();
  world.Destroy(second);
  world.Step();
  EXPECT_EQ(Camera::Main(), &spare) << "a destroyed camera component";
  spare.GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr) << "an inactive object";
  GameObject& bare = world.CreateGameObject("bare");
  bare.SetTag("MainCamera");
  ASSERT_EQ(Camera::Main(), nullptr);
  Camera& late = bare.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &late) << "a camera added to a tagged object";
  GameObject& holder = world.CreateGameObject("holder");
  holder.SetActive(false);
  bare.GetTransform().SetParent(&holder.GetTransform());
  EXPECT_EQ(Camera::Main(), nullptr) << "moved under an inactive parent";
}

}  // namespace
}  // namespace engine
