/*
 * Turns the world's canvases into coloured and textured triangles in a DrawList. Draw finds the UI
 * system's special pieces, passes the root canvases in stacking order to a single CanvasPainter,
 * then adds the open drop-down lists and finally the fade. The painter walks each object tree
 * depth first: it builds a projection per object, shapes the graphics in local units, maps their
 * corners to output pixels and emits them. The walk's output shares one layer, so the order of
 * calls decides what covers what. Paint sets the camera and canvas size for a whole walk, and
 * list_ is redirected while a turning page is painted.
 */
#include "app/render/UiDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/render/BalloonDrawer.h"
#include "app/render/CameraView.h"
#include "app/render/DropdownDrawer.h"
#include "app/render/PageCurl.h"
#include "app/render/Renderer2D.h"
#include "app/render/SoftShapes.h"
#include "app/render/TextDrawer.h"
#include "app/render/UiProjection.h"
#include "app/render/UiSystemParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageCurlBook.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"

namespace app {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

// Half a step of an 8-bit channel, about 0.002: an alpha below it is nearest to 0 of 255, so its
// triangles would show nothing.
constexpr float kInvisible = 0.5f / 255.0f;
constexpr int kUiLayer = static_cast<int>(DrawLayer::Ui);

// The selectable that tints this graphic, if it is a button.
const engine::Button* ButtonOf(const engine::Graphic& graphic) {
  // Only buttons on the graphic's own object are searched, and the first enabled one that targets
  // this graphic wins; a graphic targeted from another object counts as plain.
  for (const engine::Button* b : graphic.GetGameObject().GetComponents<engine::Button>()) {
    if (b->IsEnabled() && b->targetGraphic.Get() == &graphic) return b;
  }
  return nullptr;
}

// Alpha stays as it is, so the lip of a half-transparent button is as transparent as its body.
Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// One painter serves all canvases of a frame, because openLists_ gathers drop-downs across them.
// It holds references and plain pointers to the world, list, font, textures and parts, which must
// outlive it.
class CanvasPainter {
 public:
  CanvasPainter(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
                TextureLibrary* textures, const UiSystemParts& parts)
      : world_(world),
        list_(&list),
        scale_(pixelScale),
        font_(font),
        textures_(textures),
        parts_(parts),
        balloons_(pixelScale),
        dropdowns_(pixelScale) {}

  void Paint(const engine::Canvas& root) {
    // Without the reset, a canvas that has no event camera would be projected through the camera
    // of the canvas painted before it.
    camera_.reset();
    if (const engine::Camera* camera = root.EventCamera()) {
      camera_ = CameraView::From(*camera, scale_);
    }
    const engine::RectTransform* rootRect = root.GetComponent<engine::RectTransform>();
    // In the root's local units; DrawImage compares rectangles with it to recognise a backdrop.
    canvasSize_ = rootRect ? rootRect->GetRect().size() : root.Size();
    Walk(root.GetGameObject());
  }

  // The lists of open drop-downs, over every canvas painted so far.
  void PaintOpenLists() {
    // Call this after the last Paint. Each list uses the projection saved during the walk, since
    // camera_ by now belongs to the last canvas.
    for (const auto& [dropdown, projection] : openLists_) {
      dropdowns_.DrawOpenList(*dropdown, projection, font_, *list_, kUiLayer);
    }
    openLists_.clear();
  }

 private:
  // Paints an object and then its children, so children cover their parent. An inactive object or
  // a UI system part ends its whole branch, while one with no rectangle or no projection merely
  // paints nothing itself and its children are still visited.
  void Walk(const engine::GameObject& object) {
    if (!object.ActiveInHierarchy() || parts_.IsPart(object)) return;
    const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
    if (rect) {
      if (auto projection =
              UiProjection::Of(object.GetTransform(), camera_ ? &*camera_ : nullptr, scale_)) {
        // The tail is emitted before the images and the arrows after them, so the card overlaps
        // the tail and the arrows stay on top of the card.
        std::vector<DrawVertex> balloon;
        balloons_.DrawTail(object, rect->GetRect(), *projection, balloon);
        if (!balloon.empty()) Emit(balloon);
        for (const engine::Image* image : object.GetComponents<engine::Image>()) {
          if (image->IsEnabled()) DrawImage(*image, rect->GetRect(), *projection);
        }
        // The buffer is reused for the arrows; uncleared, it would emit the tail a second time,
        // over the card.
        balloon.clear();
        balloons_.DrawArrow(object, rect->GetRect(), *projection, balloon);
        for (const engine::Dropdown* dropdown : object.GetComponents<engine::Dropdown>()) {
          if (!dropdown->IsEnabled()) continue;
          dropdowns_.DrawArrow(rect->GetRect(), *projection,
                               engine::CanvasGroup::GetEffectiveAlpha(object), balloon);
          // Only noted here, with a copy of the projection: drawn at once, the list would be
          // covered by whatever is painted later.
          if (dropdown->IsExpanded()) openLists_.emplace_back(dropdown, *projection);
        }
        if (!balloon.empty()) Emit(balloon);
        for (const engine::RawImage* raw : object.GetComponents<engine::RawImage>()) {
          if (raw->IsEnabled()) DrawRawImage(*raw, rect->GetRect(), *projection);
        }
        for (const engine::TextGraphic* text : object.GetComponents<engine::TextGraphic>()) {
          if (text->IsEnabled()) DrawText(*text, *projection);
        }
      }
    }
    const engine::Transform& t = object.GetTransform();
    const engine::PageCurlBook* book = object.GetComponent<engine::PageCurlBook>();
    // An enabled book paints its own children, so the return keeps the loop below from painting
    // them again.
    if (book && book->IsEnabled()) {
      PaintBook(*book);
      return;
    }
    for (int i = 0; i < t.ChildCount(); ++i) Walk(t.GetChild(i).GetGameObject());
  }

  // The book's children in order, its lying pages veiled where masked; the turning paper
  // last, over everything else of the book, bent by the curl.
  void PaintBook(const engine::PageCurlBook& book) {
    const engine::Transform& t = book.GetTransform();
    const auto& turn = book.CurrentTurn();
    // A turn whose paper index lies outside the book counts as no turn, and all children are then
    // painted flat.
    const engine::BookPaper* turning = turn && turn->paper >= 0 && turn->paper < book.PaperCount()
                                           ? &book.Papers()[turn->paper]
                                           : nullptr;
    for (int i = 0; i < t.ChildCount(); ++i) {
      const engine::GameObject& child = t.GetChild(i).GetGameObject();
      // Both sides of the turning paper are held back, or they would also show lying flat beneath
      // the curl.
      if (turning && (turning->front.Get() == &child || turning->back.Get() == &child)) continue;
      Walk(child);
      // The veil follows the page's whole branch, so that it covers the page's contents too.
      if (auto page = book.PageOf(child); page && book.IsPageMasked(*page)) Veil(child);
    }
    if (!turning) return;
    const auto frame = FrameOf(book);
    if (!frame) return;
    // Each side paints flat into a list of its own, then bends onto the frame's.
    DrawList front;
    DrawList back;
    // The side lists take the main list's size because the pages are projected into the same
    // output pixels.
    front.Reset(list_->Width(), list_->Height());
    back.Reset(list_->Width(), list_->Height());
    PaintAside(book, turning->front, front);
    PaintAside(book, turning->back, back);
    const PageCurl curl(*frame, turn->progress, turn->forward);
    // The order of the sides follows the direction: in a backward turn the paper's back takes the
    // place its front has in a forward one.
    if (turn->forward) {
      curl.Draw(front, back, *list_, kUiLayer);
    } else {
      curl.Draw(back, front, *list_, kUiLayer);
    }
  }

  // Paints one page into another list by pointing list_ at it for the length of the walk, since
  // all painting goes through that pointer. It must be put back before leaving, so an early return
  // after the swap would send the rest of the canvas to the wrong list. A page that is gone leaves
  // the list empty.
  void PaintAside(const engine::PageCurlBook& book, const engine::Ref<engine::GameObject>& page,
                  DrawList& into) {
    const engine::GameObject* go = page.Get();
    if (!go) return;
    DrawList* main = list_;
    list_ = &into;
    Walk(*go);
    if (auto number = book.PageOf(*go); number && book.IsPageMasked(*number)) Veil(*go);
    list_ = main;
  }

  // The book's spine and page size in output pixels, from its own rectangle.
  std::optional<BookFrame> FrameOf(const engine::PageCurlBook& book) const {
    const engine::RectTransform* rect = book.GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const auto projection =
        UiProjection::Of(book.GetTransform(), camera_ ? &*camera_ : nullptr, scale_);
    if (!projection) return std::nullopt;
    const Rect r = rect->GetRect();
    const Vector2 a = projection->Map(r.min());
    const Vector2 b = projection->Map(r.max());
    // A mirrored rectangle can swap its corners, hence min and max. Corners at x 100 and 900 put
    // the spine at 500 and make each page 400 wide.
    const float left = std::min(a.x, b.x);
    const float right = std::max(a.x, b.x);
    return BookFrame{(left + right) * 0.5f, (right - left) * 0.5f, std::min(a.y, b.y),
                     std::max(a.y, b.y)};
  }

  // A masked page lies under a pale veil.
  void Veil(const engine::GameObject& page) {
    // Walk passes over an inactive page without telling its caller, so the check is repeated here;
    // otherwise a veil would hang where no page was painted.
    if (!page.ActiveInHierarchy()) return;
    const engine::RectTransform* rect = page.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto projection =
        UiProjection::Of(page.GetTransform(), camera_ ? &*camera_ : nullptr, scale_);
    if (!projection) return;
    Color veil{0.93f, 0.92f, 0.96f, 0.72f};
    // The veil fades along with its page: in a group at half alpha its 0.72 becomes 0.36.
    veil.a *= engine::CanvasGroup::GetEffectiveAlpha(page);
    if (veil.a <= kInvisible) return;
    // Rounded as the page's own card is.
    const Rect r = rect->GetRect();
    std::vector<DrawVertex> v;
    soft_shapes::AddFan(v, projection->Map(r.center()),
                        Mapped(soft_shapes::RoundedRect(r, CornerRadius(r, false)), *projection),
                        veil);
    Emit(v);
  }

  void Emit(const std::vector<DrawVertex>& vertices, TextureId texture = kWhiteTexture) {
    list_->AddTriangles(vertices, texture, kUiLayer, 0.0f);
  }

  // The rounding of a card's corners (a button's rounder).
  static float CornerRadius(Rect r, bool button) {
    // The radius follows the shorter side up to a cap. A 100 by 40 card gets 8.8 and a button of
    // that size 12.8; the caps of 28 and 40 take over at short sides of about 127 and 125.
    return std::min(std::min(r.width, r.height) * (button ? 0.32f : 0.22f), button ? 40.0f : 28.0f);
  }

  // The part of the rectangle a filled image shows along one axis.
  static Rect FilledPart(const engine::Image& image, Rect r) {
    if (image.type != engine::Image::Type::Filled) return r;
    const float fill = image.EffectiveFill();
    if (image.fillMethod == engine::Image::FillMethod::Horizontal) {
      // With r.x at 0, a width of 200 and a fill of 0.25, the part is 50 wide and starts at 0, or
      // at 150 when the origin is 1.
      const float w = r.width * fill;
      return {image.fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
    }
    if (image.fillMethod == engine::Image::FillMethod::Vertical) {
      const float h = r.height * fill;
      return {r.x, image.fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
    }
    // The radial method ends up here and keeps the whole rectangle; for images without a picture,
    // DrawImage cuts the sector itself beforehand.
    return r;
  }

  // A full turn clockwise from the top, `fill` of the way round, clipped to the rectangle.
  static std::vector<Vector2> RadialOutline(Rect r, float fill) {
    const Vector2 c = r.center();
    // The number of segments grows with the angle: 64 for a full turn, 16 for a quarter, and never
    // fewer than 2.
    const int steps = std::max(2, static_cast<int>(std::ceil(64.0f * fill)));
    std::vector<Vector2> outline;
    for (int i = 0; i <= steps; ++i) {
      // Starts at a quarter turn, which points up, and decreases, which runs clockwise. With a
      // fill of 0.25 the last point has angle 0, on the middle of the right side.
      const float a = engine::MathF::Pi * 0.5f -
                      2.0f * engine::MathF::Pi * fill * static_cast<float>(i) / steps;
      const Vector2 d{std::cos(a), std::sin(a)};
      // Out from the centre to the rectangle's edge.
      const float tx = std::fabs(d.x) > 1e-6f ? r.width * 0.5f / std::fabs(d.x) : 1e9f;
      // The nearer side stops the ray. In a 200 by 100 rectangle at 45 degrees, tx is about 141
      // and ty about 71, so the point lies on the top side, 50 right of the centre. The 1e9 stands
      // for a side the ray runs parallel to and never meets.
      const float ty = std::fabs(d.y) > 1e-6f ? r.height * 0.5f / std::fabs(d.y) : 1e9f;
      outline.push_back(c + d * std::min(tx, ty));
    }
    std::reverse(outline.begin(), outline.end());  // counter-clockwise
    return outline;
  }

  // Mapping the corners is enough, because an affine map keeps straight edges straight.
  std::vector<Vector2> Mapped(const std::vector<Vector2>& local, const UiProjection& p) const {
    std::vector<Vector2> out;
    out.reserve(local.size());
    for (Vector2 v : local) out.push_back(p.Map(v));
    return out;
  }

  // The local y axis points up while v runs down the image, so the bottom corners take uv.yMax.
  // The two triangles share the diagonal from bottom left to top right.
  void TexturedQuad(Rect r, Rect uv, Color color, TextureId texture, const UiProjection& p) {
    const engine::Color32 c = color.ToRgba8();
    const DrawVertex bl{p.Map(r.min()), c, {uv.xMin(), uv.yMax()}};
    const DrawVertex br{p.Map({r.xMax(), r.yMin()}), c, {uv.xMax(), uv.yMax()}};
    const DrawVertex tr{p.Map(r.max()), c, {uv.xMax(), uv.yMin()}};
    const DrawVertex tl{p.Map({r.xMin(), r.yMax()}), c, {uv.xMin(), uv.yMin()}};
    Emit({bl, br, tr, bl, tr, tl}, texture);
  }

  // A picture that can be found wins. Otherwise the image becomes a shape in its colour: a radial
  // sector, a button on its lip, or a plain card.
  void DrawImage(const engine::Image& image, Rect r, const UiProjection& p) {
    const Color color = image.DrawColor();
    if (color.a <= kInvisible || r.width <= 0.0f || r.height <= 0.0f) return;
    const TextureLibrary::Entry* picture =
        textures_ && !image.sprite.empty() ? textures_->Find(world_, image.sprite) : nullptr;
    if (picture) {
      DrawPicture(image, r, color, *picture, p);
      return;
    }
    const engine::Button* button = ButtonOf(image);
    // A button that cannot be interacted with is drawn raised, even while it reports a press.
    const bool pressed = button && button->IsPressed() && button->IsInteractableInHierarchy();
    const bool radial = image.type == engine::Image::Type::Filled &&
                        image.fillMethod == engine::Image::FillMethod::Radial360;
    if (radial) {
      // RadialOutline makes at least two segments even for nothing, so an empty fill has to stop
      // here.
      if (image.EffectiveFill() <= 0.0f) return;
      std::vector<DrawVertex> v;
      const auto outline = Mapped(RadialOutline(r, image.EffectiveFill()), p);
      soft_shapes::AddFan(v, p.Map(r.center()), outline, color);
      Emit(v);
      return;
    }
    const Rect shown = FilledPart(image, r);
    if (shown.width <= 0.0f || shown.height <= 0.0f) return;
    // A panel that fills the canvas is a backdrop: square, with no rim.
    const bool backdrop = r.width >= canvasSize_.x * 0.98f && r.height >= canvasSize_.y * 0.98f;
    // The backdrop test looks at the whole rectangle, not the filled part, so a canvas-sized bar
    // stays square at any fill.
    const float radius = backdrop ? 0.0f : CornerRadius(shown, button != nullptr);
    // Scaled to output pixels, because the polygons are already mapped when they are feathered;
    // the radius is applied before mapping and stays in local units.
    const float feather = backdrop ? 0.0f : 1.2f * scale_;
    std::vector<DrawVertex> v;
    if (button) {
      // The lip a button stands on; pressed, it sinks onto it.
      const float lip = std::clamp(shown.height * 0.07f, 2.0f, 8.0f);
      Rect base = shown;
      base.y -= lip;
      soft_shapes::AddSoftPolygon(v, Mapped(soft_shapes::RoundedRect(base, radius), p),
                                  Darker(color, 0.72f), feather);
      Rect body = shown;
      // Pressed, the body drops by three quarters of the lip: 3.15 of 4.2, which leaves 1.05 in
      // view.
      if (pressed) body.y -= lip * 0.75f;
      soft_shapes::AddSoftPolygon(v, Mapped(soft_shapes::RoundedRect(body, radius), p), color,
                                  feather);
    } else {
      soft_shapes::AddSoftPolygon(v, Mapped(soft_shapes::RoundedRect(shown, radius), p), color,
                                  feather);
    }
    Emit(v);
  }

  void DrawPicture(const engine::Image& image, Rect r, Color color,
                   const TextureLibrary::Entry& picture, const UiProjection& p) {
    if (image.preserveAspect && picture.width > 0 && picture.height > 0) {
      const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
      // Fits the picture inside the rectangle. One twice as wide as high in 300 by 100 gets w =
      // min(300, 200) = 200 and h = 100, and is then centred.
      const float w = std::min(r.width, r.height * aspect);
      const float h = w / aspect;
      r = {r.center().x - w * 0.5f, r.center().y - h * 0.5f, w, h};
    }
    // The fill is taken from the fitted rectangle, so it measures the picture and not the empty
    // margins. DrawImage has already turned away rectangles without area, which the divisions by
    // r.width and r.height rely on.
    const Rect shown = FilledPart(image, r);
    if (shown.width <= 0.0f || shown.height <= 0.0f) return;
    // The picture's own part of the texture (v runs down the image).
    const Rect uv =
        Rect::MinMaxRect((shown.xMin() - r.xMin()) / r.width, (r.yMax() - shown.yMax()) / r.height,
                         (shown.xMax() - r.xMin()) / r.width, (r.yMax() - shown.yMin()) / r.height);
    TexturedQuad(shown, uv, color, picture.id, p);
  }

  void DrawRawImage(const engine::RawImage& raw, Rect r, const UiProjection& p) {
    const Color color = raw.DrawColor();
    if (color.a <= kInvisible || r.width <= 0.0f || r.height <= 0.0f) return;
    const TextureLibrary::Entry* picture =
        textures_ && !raw.texture.empty() ? textures_->Find(world_, raw.texture) : nullptr;
    if (!picture) {
      // Without a picture the rectangle is filled with the plain colour, its corners square
      // because the radius is 0.
      std::vector<DrawVertex> v;
      soft_shapes::AddFan(v, p.Map(r.center()), Mapped(soft_shapes::RoundedRect(r, 0.0f), p),
                          color);
      Emit(v);
      return;
    }
    // uvRect has its origin at the bottom left; the image's rows run top down.
    const Rect uv = Rect::MinMaxRect(raw.uvRect.xMin(), 1.0f - raw.uvRect.yMax(), raw.uvRect.xMax(),
                                     1.0f - raw.uvRect.yMin());
    // For example, a uvRect covering the bottom quarter, y from 0 to 0.25, becomes v from 0.75 to
    // 1.
    TexturedQuad(r, uv, color, picture->id, p);
  }

  void DrawText(const engine::TextGraphic& text, const UiProjection& p) {
    if (!font_) return;
    Color tint = text.Tint();
    // The group alpha is applied before the visibility test, so text in a faded-out group adds no
    // glyphs.
    tint.a *= engine::CanvasGroup::GetEffectiveAlpha(text.GetGameObject());
    if (tint.a <= kInvisible) return;
    TextDrawer(*font_, scale_).DrawCharacters(*list_, text.Characters(), p, tint, kUiLayer);
  }

  engine::World& world_;
  DrawList* list_;  // where painting goes (a turning page paints aside first)
  float scale_;
  FontAtlas* font_;
  TextureLibrary* textures_;
  const UiSystemParts& parts_;
  BalloonDrawer balloons_;
  DropdownDrawer dropdowns_;
  std::vector<std::pair<const engine::Dropdown*, UiProjection>> openLists_;
  std::optional<CameraView> camera_;
  Vector2 canvasSize_;
};

// False sorts before true, so a camera canvas with sorting order 10 still lies below an overlay
// with order 0; the sorting order counts only within the same kind.
bool DrawnBelow(const engine::Canvas* a, const engine::Canvas* b) {
  return std::make_tuple(a->IsOverlay(), a->sortingOrder, a->CreationOrder()) <
         std::make_tuple(b->IsOverlay(), b->sortingOrder, b->CreationOrder());
}

}  // namespace

std::vector<const engine::Canvas*> UiDrawer::CanvasesInDrawingOrder(const engine::World& world) {
  std::vector<const engine::Canvas*> roots;
  for (const engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>()) {
    // Nested canvases are left out because Walk reaches them through their root's tree; listed
    // here as well, they would be painted twice.
    if (canvas->IsActiveAndEnabled() && !canvas->IsDead() && canvas->IsRootCanvas()) {
      roots.push_back(canvas);
    }
  }
  std::stable_sort(roots.begin(), roots.end(), DrawnBelow);
  return roots;
}

void UiDrawer::Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
                    TextureLibrary* textures) const {
  // Must live as long as the painter, which keeps a reference to it.
  const UiSystemParts parts = UiSystemParts::Find(world);
  CanvasPainter painter(world, list, pixelScale, font, textures, parts);
  for (const engine::Canvas* canvas : CanvasesInDrawingOrder(world)) painter.Paint(*canvas);
  // Has to follow the loop, or a later canvas would cover the lists.
  painter.PaintOpenLists();

  // The fade covers the whole screen, whatever its rectangle says.
  if (const engine::GameObject* panel = parts.fadePanel; panel && panel->ActiveInHierarchy()) {
    if (const engine::Image* image = panel->GetComponent<engine::Image>()) {
      const Color color = image->DrawColor();
      if (color.a > kInvisible) {
        // The walk skips the fade panel, so this is where it gets painted. Dividing by pixelScale
        // offsets the scale given to the renderer: 1920 output pixels at scale 2 are passed as
        // 960.
        Renderer2D(list, pixelScale)
            .FillRect({0.0f, 0.0f, static_cast<float>(list.Width()) / pixelScale,
                       static_cast<float>(list.Height()) / pixelScale},
                      color, static_cast<int>(DrawLayer::Fade));
      }
    }
  }
}

}  // namespace app
