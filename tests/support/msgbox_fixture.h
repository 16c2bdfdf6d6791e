/*
 * msgbox_fixture.h: the fixture of the message boxes (msgbox_test.cpp,
 * msgbox_windows_test.cpp): the recorder, with the owner of the last box
 * kept, and the client's notices that come around each box.
 */
#ifndef FM_TESTS_MSGBOX_FIXTURE_H
#define FM_TESTS_MSGBOX_FIXTURE_H

#include <string>

#include "fileops/fileops.h"
#include "support/fixture.h"

inline const std::string NOTICE_BEFORE = "send: kind 1 target 35 msg 9 args 0";
inline const std::string NOTICE_AFTER = "send: kind 1 target 35 msg 9 args 1";
inline const std::string NOTICE_CLIENT = "send: kind 1 target 0 msg 2 args";

/* The owner that the last box was given: the recorder does not show it, so
 * a wrapper around the recorder's MessageBoxA keeps it. */
inline HWND lastOwner;
inline int(WINAPI *recordedBox)(HWND, LPCSTR, LPCSTR, UINT);

inline int WINAPI OwnerKeepingBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    lastOwner = owner;
    return recordedBox(owner, text, caption, style);
}

class MsgBoxTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        recordedBox = FmUi.MessageBoxA;
        FmUi.MessageBoxA = OwnerKeepingBox;
        lastOwner = (HWND)(uintptr_t)1;
        Clear();
    }
};

#endif /* FM_TESTS_MSGBOX_FIXTURE_H */
