// Turning UI elements into quads.
#include "platform/render/gl/UiBatch.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

// A caption fills this much of its image's height, narrower when it would not fit the width.
constexpr double kCaptionHeight = 0.55;
// The share of the width a caption may take before Laid sets it smaller; up to this share it keeps
// the size it got from the height.
constexpr double kCaptionWidth = 0.9;

// A plain rect leaves the switch by its break, so it and any value outside the enum both end up as
// UiQuadKind::rect.
UiQuadKind KindOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::roundedRect:
            return UiQuadKind::roundedRect;
        case SpriteShape::circle:
            return UiQuadKind::circle;
        case SpriteShape::ring:
            return UiQuadKind::ring;
        case SpriteShape::diamond:
            return UiQuadKind::diamond;
        case SpriteShape::rect:
            break;
    }
    return UiQuadKind::rect;
}

// The tint a live button on the object gives its image.
Color ButtonTint(const UiParts& parts) {
    // A live Button wins over a HoldButton on the same object; a disabled one is passed over, so
    // the next can still give its tint.
    if (const Button* b = parts.button; b && b->isActiveAndEnabled()) return b->tint();
    if (const HoldButton* h = parts.hold; h && h->isActiveAndEnabled()) return h->tint();
    return Color::white;
}

Color Faded(Color c, double alpha) {
    c.a *= alpha;
    return c;
}

}  // namespace

// Walks the elements in order, which is also the paint order, as UiPass draws without a depth
// test. Within one element the image comes first, then its caption, the slider and the text.
// Vertices and runs start afresh, but laid_ is kept and only its cursor returns to zero, so each
// text meets the slot it had in the last build.
void UiBatch::Build(const std::vector<UiElement>& elements, const CameraView* mainView,
                    const FontAtlas& font) {
    vertices_.clear();
    runs_.clear();
    nextLaid_ = 0;
    for (const UiElement& e : elements) {
        if (e.alpha <= 0) continue;
        Rect rect = e.rect;
        Rect clip = e.clip;
        double pixelsPerUnit = e.scale;
        if (e.canvas->renderMode == RenderMode::worldSpace) {
            if (!mainView) continue;
            rect = UiLayout::ProjectWorldElement(e, *mainView);
            // The projected size must be positive, and the element's own height too, because the
            // next line divides by it.
            if (rect.width <= 0 || rect.height <= 0 || e.rect.height <= 0) continue;
            // Font sizes are in canvas units, so the scale comes from the projection: an element 2
            // units high that covers 60 pixels gives 30 pixels per unit.
            pixelsPerUnit = rect.height / e.rect.height;
            if (e.clipped) {
                // The clip rectangle goes through the same projection as the element, by way of a
                // copy whose rect is the clip, so both land in the same screen pixels.
                UiElement clipElement = e;
                clipElement.rect = e.clip;
                clip = UiLayout::ProjectWorldElement(clipElement, *mainView);
            }
        }
        if (rect.width <= 0 || rect.height <= 0) continue;
        // Must come before any Quad, which counts into the last run.
        StartRun(e.clipped, clip);

        if (const Image* image = e.parts.image; image && image->isActiveAndEnabled()) {
            const Sprite* sprite = image->sprite.get();
            Color color = image->color * ButtonTint(e.parts);
            if (sprite) color = color * sprite->color;
            color = Faded(color, e.alpha);
            const UiQuadKind kind = sprite ? KindOf(sprite->shape) : UiQuadKind::rect;
            const double fill = image->fillAmount();
            // Only the drawn part shrinks; the full rect still goes to Quad as the whole shape. A
            // 200 pixel wide image filled to 0.25 becomes a 50 pixel quad with u from 0 to 0.25,
            // so its left corners keep their shape and the right side is a straight cut.
            Rect shown = rect;
            float u1 = 1, v1 = 1, radial = 1;
            if (image->fillMethod == FillMethod::horizontal) {
                shown.width *= fill;
                u1 = static_cast<float>(fill);
            } else if (image->fillMethod == FillMethod::vertical) {
                shown.height *= fill;
                v1 = static_cast<float>(fill);
            } else {
                // Any other fill method keeps the full quad and leaves the cut to the shader,
                // which discards by angle.
                radial = static_cast<float>(fill);
            }
            if (fill > 0 && color.a > 0) Quad(shown, 0, 0, u1, v1, color, kind, radial, rect);
            // The caption stands outside the fill test, so an image filled to 0 still shows it. It
            // fades with the image's own alpha and the element's, not with the button tint.
            if (sprite && !sprite->text.empty())
                Caption(sprite->text, rect, Faded(sprite->textColor, image->color.a * e.alpha),
                        font);
        }
        if (const Slider* slider = e.parts.slider; slider && slider->isActiveAndEnabled()) {
            Quad(rect, 0, 0, 1, 1, Faded(slider->backgroundColor, e.alpha), UiQuadKind::rect, 1,
                 rect);
            // The track is already down, so the filled part paints over it from the left; at 0 the
            // track stands alone.
            const double v = slider->normalizedValue();
            if (v > 0) {
                Rect filled = rect;
                filled.width *= v;
                Quad(filled, 0, 0, static_cast<float>(v), 1, Faded(slider->fillColor, e.alpha),
                     UiQuadKind::rect, 1, rect);
            }
        }
        if (const Text* text = e.parts.text; text && text->isActiveAndEnabled()) {
            if (!text->text().empty() && text->color.a * e.alpha > 0) {
                const LaidText& laid =
                    Laid(font.face(text->bold), text->text(), rect,
                         {text->fontSize * pixelsPerUnit, text->alignment, text->wrap}, false);
                Glyphs(laid.glyphs, Faded(text->color, e.alpha));
            }
        }
    }
    // Runs that ended up with no quads are dropped.
    std::erase_if(runs_, [](const Run& r) { return r.quadCount == 0; });
}

// Only the last run is compared, so equal clips join when they follow each other and the paint
// order holds. For an unclipped run the rectangle is ignored and stored empty.
void UiBatch::StartRun(bool clipped, const Rect& clip) {
    if (!runs_.empty()) {
        const Run& last = runs_.back();
        if (last.clipped == clipped && (!clipped || last.clip == clip)) return;
    }
    runs_.push_back({quadCount(), 0, clipped, clipped ? clip : Rect{}});
}

// The corners go counter-clockwise from the bottom left, the order the index buffer in UiPass
// counts on. All four carry the same colour and shape data.
void UiBatch::Quad(const Rect& r, float u0, float v0, float u1, float v1, const Color& color,
                   UiQuadKind kind, float radialFill, const Rect& whole) {
    const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const auto x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
    const auto cr = static_cast<float>(color.r), cg = static_cast<float>(color.g);
    const auto cb = static_cast<float>(color.b), ca = static_cast<float>(color.a);
    // The shader compares this with literal numbers, 5 for a glyph, so the order of UiQuadKind and
    // the shader must change together.
    const auto k = static_cast<float>(kind);
    const auto w = static_cast<float>(whole.width), h = static_cast<float>(whole.height);
    vertices_.push_back({x0, y0, u0, v0, cr, cg, cb, ca, k, radialFill, w, h});
    vertices_.push_back({x1, y0, u1, v0, cr, cg, cb, ca, k, radialFill, w, h});
    vertices_.push_back({x1, y1, u1, v1, cr, cg, cb, ca, k, radialFill, w, h});
    vertices_.push_back({x0, y1, u0, v1, cr, cg, cb, ca, k, radialFill, w, h});
    ++runs_.back().quadCount;
}

void UiBatch::Caption(const std::string& text, const Rect& rect, const Color& color,
                      const FontAtlas& font) {
    const LaidText& laid =
        Laid(font.face(true), text, rect,
             {rect.height * kCaptionHeight, TextAnchor::middleCenter, false}, true);
    Glyphs(laid.glyphs, color);
}

// Returns the text in the next slot, laid again only if something it depends on has changed.
// Colour is not among those, so a fade costs no layout. The reference points into laid_, which may
// grow on the next call, so use it before then.
const UiBatch::LaidText& UiBatch::Laid(const FontAtlas::Face& face, std::string_view text,
                                       const Rect& rect, const TextLayout::Style& style, bool fit) {
    // Slots go by order of laying: when a text drops out, the later ones move up a slot, fail the
    // comparison and are laid again.
    if (nextLaid_ == laid_.size()) laid_.emplace_back();
    LaidText& laid = laid_[nextLaid_++];
    if (laid.face == &face && laid.fit == fit && laid.rect == rect &&
        laid.style.pixelSize == style.pixelSize && laid.style.alignment == style.alignment &&
        laid.style.wrap == style.wrap && laid.text == text)
        return laid;
    laid.face = &face;
    laid.text.assign(text);
    laid.rect = rect;
    // The style asked for is stored, not the smaller one a caption may end with, so the same
    // request matches next time.
    laid.style = style;
    laid.fit = fit;
    laid.glyphs.clear();
    layout_.Lay(face, text, rect, style, laid.glyphs);
    if (!fit) return laid;
    // A caption too wide for its image is set again, smaller.
    double widest = 0;
    // lines() tells of the latest Lay alone, so it is read before anything else is laid.
    for (const TextLayout::Line& line : layout_.lines()) widest = std::max(widest, line.width);
    if (widest > rect.width * kCaptionWidth) {
        TextLayout::Style smaller = style;
        smaller.pixelSize *= rect.width * kCaptionWidth / widest;
        laid.glyphs.clear();
        layout_.Lay(face, text, rect, smaller, laid.glyphs);
    }
    return laid;
}

// v1 goes to the bottom edge and v0 to the top, as the atlas runs the other way up from the
// screen.
void UiBatch::Glyphs(const std::vector<GlyphQuad>& glyphs, const Color& color) {
    for (const GlyphQuad& g : glyphs)
        Quad(g.rect, g.u0, g.v1, g.u1, g.v0, color, UiQuadKind::glyph, 1, g.rect);
}

}  // namespace hl
