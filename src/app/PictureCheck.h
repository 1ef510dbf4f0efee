// The checks scripted sessions make on a picture of the game: the mean colour of a region, and
// equality with a saved picture. Each says why it does not hold, in the script's own terms.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/Script.h"
#include "platform/render/Picture.h"

namespace hl {

class Engine;

// None when the region's mean colour is within the tolerance on every channel. An object's
// region is where the UI layout puts it on a screen of the picture's size; it must be on a live
// screen-space canvas.
[[nodiscard]] std::optional<std::string> CheckPixels(const PixelCheck& check,
                                                     const Picture& picture, Engine& engine);

// None when `picture` equals the PNG at `folder / check.file` pixel for pixel. When it differs,
// the picture is saved beside it with ".actual.png" added, to be looked at.
[[nodiscard]] std::optional<std::string> CheckImage(const ImageCheck& check, const Picture& picture,
                                                    const std::filesystem::path& folder);

}  // namespace hl
