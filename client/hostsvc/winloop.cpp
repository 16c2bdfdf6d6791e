/*
 * winloop.cpp: the stand-in client's real windows on Windows: the window
 * class "_VANTREL_Modal", a frame window of that class that the tool's
 * dialogs and boxes are owned by, and the client's message loop, which
 * dispatches window messages (the modeless print-status box's among them)
 * and delivers the tool messages posted meanwhile once the message that
 * posted them has been handled.
 *
 * Without StandIn_UseRealWindows the stand-in's windows are fake handles
 * and nothing here runs.
 */
#ifdef _WIN32

#include "client/hostsvc/internal.h"

#include <cstring>

namespace {

const char BOX_CAPTION[] = "Printing"; /* the caption of printbox.rc's template */
HWND realFrame;
bool classRegistered;

HMODULE ThisModule(void)
{
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(const void *)&realFrame, &self);
    return self;
}

BOOL CALLBACK FindPrintBox(HWND window, LPARAM param)
{
    char cls[16], caption[32];
    if (GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0 &&
        GetWindowTextA(window, caption, sizeof caption) && std::strcmp(caption, BOX_CAPTION) == 0 &&
        IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(param) = window;
        return FALSE;
    }
    return TRUE;
}

/* The print-status box of this thread, or null. */
HWND RealPrintBox(void)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPrintBox, (LPARAM)&box);
    return box;
}

} // namespace

HWND StandInRealFrame(void)
{
    return realFrame;
}

int STANDINAPI StandIn_UseRealWindows(int on)
{
    if (!on) {
        if (realFrame)
            DestroyWindow(realFrame);
        realFrame = nullptr;
        return 1;
    }
    if (realFrame)
        return 1;
    if (!classRegistered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = ThisModule();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = HOST_MODAL_CLASS;
        if (!RegisterClassA(&wc))
            return 0;
        classRegistered = true;
    }
    realFrame = CreateWindowA(HOST_MODAL_CLASS, HOST_CAPTION, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                              nullptr, ThisModule(), nullptr);
    return realFrame != nullptr;
}

int STANDINAPI StandIn_RunMessageLoop(int (*done)(void *context), void *context, DWORD timeout)
{
    DWORD start = GetTickCount();
    int dispatched = 0;
    for (;;) {
        StandIn_Pump();
        if (done && done(context))
            return dispatched;
        if (timeout != INFINITE && GetTickCount() - start >= timeout)
            return dispatched;
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        dispatched++;
        HWND box = RealPrintBox();
        if (box && IsDialogMessageA(box, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool StandInPressRealBox(void)
{
    if (!RealPrintBox())
        return false;
    StandIn_RunMessageLoop([](void *) { return RealPrintBox() == nullptr ? 1 : 0; }, nullptr, INFINITE);
    return true;
}

#endif /* _WIN32 */
