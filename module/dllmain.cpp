/*
 * dllmain.cpp: the library's own Windows entry point. It does no work: all
 * set-up happens in FileManagerStartup, when the client asks for it.
 */
#include "platform/platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
