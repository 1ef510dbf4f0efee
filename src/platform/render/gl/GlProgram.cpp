// Compiling and linking shader pairs for the context at hand.
#include "platform/render/gl/GlProgram.h"

#include <cstring>
#include <stdexcept>

namespace hl {
namespace {

// Builds a GL program from two shader bodies that carry no version line of their own. The
// constructor compiles the vertex stage, then the fragment stage, links them and keeps only the
// program. Each failure path deletes the GL objects made so far before throwing, since a
// destructor does not run for an object whose constructor threw. A GL context must be current for
// all of it, as the header is picked by asking that context.
const char* Header() {
    return GlProgram::ContextIsEs() ? "#version 300 es\nprecision highp float;\n"
                                    : "#version 330 core\n";
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view body) {
    // GLSL wants the version line before anything else, so the header goes in front of the body.
    const std::string source = std::string(Header()) + std::string(body);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The log length can be 0, so the buffer gets at least one character.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string(name) +
                             (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log);
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexBody,
                     std::string_view fragmentBody) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexBody);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Deleting an attached shader only marks it; GL frees it when the program that holds it goes,
    // so the program needs no further cleanup of its stages.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return;
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    glDeleteProgram(program_);
    throw std::runtime_error(std::string(name) + " shaders do not link: " + log);
}

GlProgram::~GlProgram() {
    glDeleteProgram(program_);
}

GLint GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

bool GlProgram::ContextIsEs() {
    // glGetString may return null, which counts as desktop GL here.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

}  // namespace hl
