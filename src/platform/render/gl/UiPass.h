// Draws the UI's quads over the whole screen in one pass: shapes from their UV in the fragment
// shader, glyphs from the font atlas, one draw per clip run.
#pragma once

#include <memory>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/UiBatch.h"

namespace hl {

class FontAtlas;
class GlProgram;

class UiPass {
public:
    explicit UiPass(const FontAtlas& font);  // needs a current context; uploads the atlas
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(const UiBatch& batch, int width, int height);

private:
    void Reserve(std::size_t quads);

    std::unique_ptr<GlProgram> program_;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0, atlas_ = 0;
    std::size_t quadCapacity_ = 0;
    GLint screen_ = -1, font_ = -1;
};

}  // namespace hl
