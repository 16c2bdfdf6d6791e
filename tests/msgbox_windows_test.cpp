/*
 * msgbox_windows_test.cpp: a real message box (Windows, under Wine): shown
 * through atom 6's check of the result and answered from a second thread.
 */
#include <cstring>

#include "context/stream.h"
#include "support/msgbox_fixture.h"

namespace {

/* The real user interface. A second thread looks among the windows of the
 * test's thread for the box (dialog class "#32770"), keeps its text and
 * presses OK; it gives up when the box's caller has returned. */
struct BoxPresser {
    DWORD thread;
    volatile LONG done;
    HWND box;
    char text[256];
};

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    char cls[16];
    if (GetClassNameA(window, cls, sizeof cls) && strcmp(cls, "#32770") == 0) {
        reinterpret_cast<BoxPresser *>(param)->box = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI PressOk(LPVOID param)
{
    BoxPresser *p = static_cast<BoxPresser *>(param);
    for (int tries = 0; tries < 1500 && !p->done && !p->box; tries++) {
        EnumThreadWindows(p->thread, FindBox, (LPARAM)p);
        if (!p->box)
            Sleep(20);
    }
    if (p->box) {
        /* The box's window exists before its controls do: wait for the
         * static text to be there before reading it and pressing OK. */
        for (int tries = 0; tries < 500 && !p->done; tries++) {
            if (GetDlgItemTextA(p->box, 0xFFFF, p->text, sizeof p->text) > 0)
                break;
            Sleep(10);
        }
        PostMessageA(p->box, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

TEST_F(MsgBoxTest, RealBoxThroughCheckResultIsAnsweredFromAnotherThread)
{
    FmUi = FmUiDefaults;
    /* The stand-in's windows are not real: the box gets no owner. */
    const ClientWindows *kept = clientWindows;
    clientWindows = nullptr;
    StreamContext *ctx = Open(5);
    ASSERT_NE(ctx, nullptr);
    ctx->resultCode = FMERR_FILE_NOT_FOUND;
    Clear();

    BoxPresser presser{GetCurrentThreadId(), 0, nullptr, ""};
    HANDLE thread = CreateThread(nullptr, 0, PressOk, &presser, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    int result = CheckResult(CHECK_SHOW | CHECK_STOP | CHECK_EVENT, ctx);
    InterlockedExchange(&presser.done, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    clientWindows = kept;

    ASSERT_NE(presser.box, nullptr) << "no message box appeared";
    EXPECT_STREQ(presser.text, "The specified file could not be found.");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], NOTICE_BEFORE);
    EXPECT_EQ(lines[1], NOTICE_CLIENT);
    EXPECT_EQ(lines[2], NOTICE_AFTER);
    EXPECT_EQ(lines[3].rfind("send: kind 11 target 8 msg 8 args 5 0 ", 0), 0u) << lines[3];
}

} // namespace
