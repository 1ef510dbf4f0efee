// Measuring pictures for scripted sessions.
#include "app/PictureCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Expectations.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace hl {
namespace {

// Alpha is shown just when the check compares it, so a message lists the channels that were
// judged.
std::string Show(const Color& c, bool alpha) {
    return alpha ? fmt::format("[{:.3f}, {:.3f}, {:.3f}, {:.3f}]", c.r, c.g, c.b, c.a)
                 : fmt::format("[{:.3f}, {:.3f}, {:.3f}]", c.r, c.g, c.b);
}

// The index is the byte offset of the pixel's red value, not a pixel number; the four bytes from
// there on must exist.
std::string ShowPixel(const Picture& p, std::size_t index) {
    const std::uint8_t* px = &p.rgba[index];
    return fmt::format("[{}, {}, {}, {}]", px[0], px[1], px[2], px[3]);
}

// The object's rectangle in pixels from the top left, or why it has none.
std::optional<Rect> ObjectPixels(const std::string& path, const Picture& picture, Engine& engine,
                                 std::string& why) {
    // Inactive objects are found too, which is why a missing layout element gets its own reason
    // further down.
    const GameObject* object = FindScriptObject(engine, path);
    if (!object) {
        why = "there is no such object";
        return std::nullopt;
    }
    std::vector<UiElement> elements;
    UiLayout::Lay(RenderWorld::Of(engine), picture.width, picture.height, elements);
    for (const UiElement& e : elements) {
        if (e.object != object) continue;
        // A world-space canvas is placed by the camera, so its layout rectangle says nothing about
        // pixels in the picture.
        if (e.canvas->renderMode == RenderMode::worldSpace) {
            why = "it is on a world-space canvas";
            return std::nullopt;
        }
        // Only the pixels wholly inside: the edges' pixels are partly what lies around it.
        const double x0 = std::ceil(e.rect.xMin()), x1 = std::floor(e.rect.xMax());
        // Layout rectangles measure y upwards from the bottom and pictures downwards from the top,
        // so the top edge comes from yMax. In a picture 720 high, y from 100.4 to 200.6 becomes
        // rows 520 up to 619, 99 in all.
        const double y0 = std::ceil(picture.height - e.rect.yMax());
        const double y1 = std::floor(picture.height - e.rect.yMin());
        // An element thinner than a pixel can round to a right edge left of its left edge: 10.2 to
        // 10.8 gives 11 and 10. The clamp makes that width 0 instead of -1.
        return Rect{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    }
    // The object exists but the layout produced no element for it, so the reason tells an inactive
    // object from one outside the live canvases.
    why = object->activeInHierarchy() ? "it is not on a live canvas" : "it is inactive";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckPixels(const PixelCheck& check, const Picture& picture,
                                       Engine& engine) {
    Rect pixels;
    std::string where;
    // A named object takes precedence and the region is then ignored. Without one, the region is
    // in fractions of the picture: [0.25, 0.5, 0.5, 0.25] of 1280×720 is x 320, y 360, 640 wide
    // and 180 high.
    if (check.object.empty()) {
        const Rect& f = check.region;
        pixels = {f.x * picture.width, f.y * picture.height, f.width * picture.width,
                  f.height * picture.height};
        where = fmt::format("[{}, {}, {}, {}] of the picture", f.x, f.y, f.width, f.height);
    } else {
        std::string why;
        const std::optional<Rect> found = ObjectPixels(check.object, picture, engine, why);
        if (!found)
            return fmt::format("expected the mean colour of {} to be {} within {}, {}",
                               check.object, Show(check.color, check.alpha), check.tolerance, why);
        pixels = *found;
        where = fmt::format("{} (pixels [{:.0f}, {:.0f}, {:.0f}, {:.0f}] from the top left)",
                            check.object, pixels.x, pixels.y, pixels.width, pixels.height);
    }
    const Color mean = picture.MeanColor(pixels);
    // The channel furthest off decides, so a good match on two channels cannot hide a bad third.
    // With a tolerance of 0.05, differences of 0.01, 0.02 and 0.06 fail; a difference equal to the
    // tolerance passes.
    double worst = std::max({std::abs(mean.r - check.color.r), std::abs(mean.g - check.color.g),
                             std::abs(mean.b - check.color.b)});
    if (check.alpha) worst = std::max(worst, std::abs(mean.a - check.color.a));
    if (worst <= check.tolerance) return std::nullopt;
    return fmt::format("expected the mean colour of {} to be {} within {}, it is {}", where,
                       Show(check.color, check.alpha), check.tolerance, Show(mean, check.alpha));
}

std::optional<std::string> CheckImage(const ImageCheck& check, const Picture& picture,
                                      const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / check.file;
    // The suffix is added to the full name, so "menu.png" gives "menu.png.actual.png" and the
    // expected picture is not overwritten.
    const std::filesystem::path actual = file.string() + ".actual.png";
    // When the expected picture cannot be read the check returns at once, and the actual one is
    // not saved.
    const std::optional<Picture> expected = Picture::LoadPng(file);
    if (!expected)
        return fmt::format("expected the picture to equal {}, which cannot be read", file.string());
    std::string why;
    // Sizes must agree before the pixels are compared, because the loop below uses the same byte
    // offsets in both buffers.
    if (expected->width != picture.width || expected->height != picture.height) {
        why = fmt::format("expected the picture to equal {} ({}×{}), it is {}×{}", file.string(),
                          expected->width, expected->height, picture.width, picture.height);
    } else {
        std::size_t differing = 0, first = 0;
        // Steps one RGBA pixel at a time, so a pixel counts once however many of its channels
        // differ. The offset of the first difference is kept for the message.
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
            if (!std::equal(&picture.rgba[i], &picture.rgba[i] + 4, &expected->rgba[i]))
                if (differing++ == 0) first = i;
        if (differing == 0) return std::nullopt;
        // Turns the byte offset into a pixel number, then into column and row: in a picture 1280
        // wide, offset 10256 is pixel 2564, at (4, 2).
        const std::size_t at = first / 4;
        why = fmt::format(
            "expected the picture to equal {}, {} pixel(s) differ, the first at ({}, {}) from "
            "the top left: expected {}, it is {}",
            file.string(), differing, at % static_cast<std::size_t>(picture.width),
            at / static_cast<std::size_t>(picture.width), ShowPixel(*expected, first),
            ShowPixel(picture, first));
    }
    // A failed save just leaves out the note; the mismatch is still reported.
    if (picture.SavePng(actual)) why += fmt::format(" (saved as {})", actual.string());
    return why;
}

}  // namespace hl
