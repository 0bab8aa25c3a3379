/*
 * Default driver behaviour: no modes listed, a zero desktop size, and titles ignored.
 */
#include "platform/gl/GLX_Driver.h"

GLX_Driver::~GLX_Driver() = default;

int GLX_Driver::listModes(TKAL::VideoMode*, int)
{
    return 0;
}

void GLX_Driver::desktopMode(int& width, int& height, int& depth)
{
    width = 0;
    height = 0;
    depth = 0;
}

void GLX_Driver::setTitle(const char*) {}
