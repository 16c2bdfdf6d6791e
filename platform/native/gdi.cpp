/*
 * gdi.cpp: the graphics calls natively. There is no printer here: device
 * contexts are the opaque values that the (recorded) print dialog hands out,
 * and deleting one has nothing to release.
 */
#include "platform/platform.h"

BOOL WINAPI DeleteDC(HDC dc)
{
    return dc != nullptr;
}
