// <windows.h> as every file of the back end includes it: without the min and max macros, and
// without the parts of the API that a windowing back end never uses.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
