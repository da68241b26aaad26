#pragma once

#include <vector>

#include <SDL.h>

namespace app {

// A run of triangles no two of which can paint the same pixel of SDL's software
// rasteriser, which snaps corners to whole pixels and fills the pixels whose centres lie
// inside, a centre on an edge shared by two triangles going to one of them. Blended one
// after another or all at once through one clear layer, such triangles give the same
// pixels, and the layer costs one blend instead of one scratch surface per triangle.
class DisjointTriangles {
 public:
  // Adds the triangle unless it may share a pixel with one already in, is flat, or
  // would make the run's box cover much more than its triangles do.
  bool TryAdd(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c);
  void Clear();
  int Size() const { return static_cast<int>(triangles_.size()); }
  // Every pixel the run may paint, within w x h.
  SDL_Rect Bounds(int w, int h) const;

 private:
  struct Point {
    long long x = 0;
    long long y = 0;
  };
  // Corners counter-clockwise in pixel coordinates, with their box.
  struct Triangle {
    Point p[3];
    Point min;
    Point max;
  };

  static bool Separated(const Triangle& a, const Triangle& b);

  std::vector<Triangle> triangles_;
  Point min_;
  Point max_;
  long long area_ = 0;  // of the triangles' boxes
};

}  // namespace app
