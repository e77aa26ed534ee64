#pragma once
// The fixed-function OpenGL 1.1 and GLU headers, with the calling-convention
// macro GLU's callbacks are declared with.

#include <GL/gl.h>
#include <GL/glu.h>

#ifndef CALLBACK
#define CALLBACK
#endif
