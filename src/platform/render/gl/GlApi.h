// The one place the GL entry points come from. Desktop builds link libOpenGL and take the core
// prototypes; a GLES 3.0 build (HEISTLINE_GLES) takes the ES 3.0 header instead. Everything the
// back end calls exists in both.
#pragma once

#ifdef HEISTLINE_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
