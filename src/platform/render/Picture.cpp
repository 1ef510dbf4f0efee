// PNG through stb's single-file coders, and region means.
#include "platform/render/Picture.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace hl {

Color Picture::MeanColor(const Rect& pixels) const {
    // The rectangle is widened to whole pixels and the end is exclusive: x from 1.2 to 3.5 gives
    // x0 = 1 and x1 = 4, so columns 1, 2 and 3 count in full.
    const int x0 = std::max(0, static_cast<int>(std::floor(pixels.xMin())));
    const int y0 = std::max(0, static_cast<int>(std::floor(pixels.yMin())));
    const int x1 = std::min(width, static_cast<int>(std::ceil(pixels.xMax())));
    const int y1 = std::min(height, static_cast<int>(std::ceil(pixels.yMax())));
    // Also keeps the divisor below from being zero.
    if (x1 <= x0 || y1 <= y0) return Color::clear;
    double sum[4] = {0, 0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    // Folds the byte range into the pixel count: a 2 by 2 region divides by 1020, so a channel sum
    // of 510 gives 0.5.
    const double n = 255.0 * (x1 - x0) * (y1 - y0);
    return {sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n};
}

bool Picture::SavePng(const std::filesystem::path& file) const {
    if (width <= 0 || height <= 0) return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

std::optional<Picture> Picture::LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, while channels receives the
    // file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    // The pixels are copied into the vector before stb's buffer is released.
    Picture p{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(data);
    return p;
}

}  // namespace hl
