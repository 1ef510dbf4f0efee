// Axis-aligned rectangle from a corner (x, y) and a size; camera viewports use screen fractions.
#pragma once

#include "platform/math/Vector2.h"

namespace hl {

struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    [[nodiscard]] constexpr double xMin() const { return width < 0.0 ? x + width : x; }
    [[nodiscard]] constexpr double yMin() const { return height < 0.0 ? y + height : y; }
    [[nodiscard]] constexpr double xMax() const { return width < 0.0 ? x : x + width; }
    [[nodiscard]] constexpr double yMax() const { return height < 0.0 ? y : y + height; }
    [[nodiscard]] constexpr Vector2 position() const { return {x, y}; }
    [[nodiscard]] constexpr Vector2 size() const { return {width, height}; }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width / 2.0, y + height / 2.0}; }

    // Closed on the minimum edges and open on the maximum ones, so tiled rects never share a point.
    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    [[nodiscard]] constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace hl
