/*
 * client.cpp: the client's own records that it hands to FileManagerStartup
 * (the frame window, ClientWindows, ClientModule), and StandIn_Reset, which
 * puts every family of the stand-in back to its starting state.
 *
 * The windows are fixed fake handles: nothing in the stand-in is a real
 * window. The module's instance is the one that holds the client's dialog
 * templates: on Windows the module the stand-in is built into (HOSTSVC.DLL,
 * or the test program that links it statically), natively none.
 */
#include "client/hostsvc/internal.h"

namespace {

const HWND FRAME_WINDOW = (HWND)(uintptr_t)0x1000;
const HWND MAIN_WINDOW = (HWND)(uintptr_t)0x1010;
const HWND ALTERNATE_WINDOW = (HWND)(uintptr_t)0x1020;
enum : uint32_t { LOG_HANDLE = 7 };

ClientWindows clientWindowsRecord = {{}, MAIN_WINDOW, ALTERNATE_WINDOW};
ClientModule clientModuleRecord = {0, LOG_HANDLE, 0, nullptr};

} // namespace

HWND STANDINAPI StandIn_FrameWindow(void)
{
#ifdef _WIN32
    if (HWND real = StandInRealFrame())
        return real;
#endif
    return FRAME_WINDOW;
}

const void *STANDINAPI StandIn_ClientWindows(void)
{
    return &clientWindowsRecord;
}

const void *STANDINAPI StandIn_ClientModule(void)
{
#ifdef _WIN32
    if (!clientModuleRecord.instance) {
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCSTR)(const void *)&clientModuleRecord, &self);
        clientModuleRecord.instance = (HINSTANCE)self;
    }
#endif
    return &clientModuleRecord;
}

void STANDINAPI StandIn_Reset(void)
{
    ResetMessages();
    ResetRecorder();
    ResetHeapSettings();
    ResetIdb();
    ResetClock();
    ResetAppDir();
    ResetDialogs();
    ClearAnswers();
}
