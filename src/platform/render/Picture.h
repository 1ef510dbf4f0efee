// A picture read back from a view: RGBA bytes, rows from the top. Screenshots are saved and read
// as PNG, and scripted sessions measure regions of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace hl {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The mean colour (0…1 per channel) of a rectangle in pixels from the top left, clipped to
    // the picture; black with alpha 0 when nothing of it lies inside.
    [[nodiscard]] Color MeanColor(const Rect& pixels) const;

    // False when the file cannot be written.
    [[nodiscard]] bool SavePng(const std::filesystem::path& file) const;
    [[nodiscard]] static std::optional<Picture> LoadPng(const std::filesystem::path& file);
};

}  // namespace hl
