// A linked pair of shaders. The bodies are written once in the common subset of GLSL 3.30 core
// and GLSL ES 3.00; the version line (and the ES precision) is chosen from the current context.
#pragma once

#include <string>
#include <string_view>

#include "platform/render/gl/GlApi.h"

namespace hl {

class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when a stage does not compile or link.
    GlProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    // -1 for a uniform the program does not use (the driver may drop unused ones).
    [[nodiscard]] GLint Uniform(const char* name) const;

    // True when the current context is OpenGL ES.
    [[nodiscard]] static bool ContextIsEs();

private:
    GLuint program_ = 0;
};

}  // namespace hl
