/*
 * dialogs_windows_test.cpp: the real common dialogs and the real print-status
 * box (built on Windows only; under Wine with a display). The stand-in makes a real
 * frame window of the class "_VANTREL_Modal"; a second thread finds each
 * dialog among the windows of the test's thread, types, picks a filter and
 * presses a button, as a person would, while the test's thread sits in the
 * dialog's own modal loop or in the client's message loop.
 *
 * With FM_SHOTS set to a folder, the driver also drops the Save As
 * dialog's filter list open and, at that moment and at the print-status
 * box, takes a picture of what the test's thread shows: NAME.bmp in the
 * folder, for scripts/screenshots. The picture is put together from the
 * windows' own surfaces, which is what Windows would show; Wine without a
 * window manager does not always copy an owned window's surface to the X
 * screen, so a picture of the X screen would show it black.
 */
#include "support/dialogs_fixture.h"

#include <dlgs.h>

#include <cstdlib>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {

/* What the driver does with the dialog it finds. */
enum class Act { TypeAndOk, Cancel, PressOk, PressButton };

struct Driver {
    DWORD thread = 0;
    volatile LONG done = 0;
    const char *caption = nullptr; /* null: any dialog */
    Act act = Act::Cancel;
    const char *typed = nullptr;
    int filter = 0;              /* 1-based filter to pick, 0: keep */
    const char *shot = nullptr;  /* picture name under FM_SHOTS */
    HWND found = nullptr;
    char text[256] = "";         /* the box's control 10, or the dialog's static text */
    Strings filters;             /* the file dialog's filter list as it was shown */
    int shownFilter = 0;         /* the 1-based filter it showed first */
    HANDLE handle = nullptr;
};

struct Search {
    const char *caption;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param)
{
    Search *s = reinterpret_cast<Search *>(param);
    char cls[16], caption[256];
    if (!GetClassNameA(window, cls, sizeof cls) || strcmp(cls, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    GetWindowTextA(window, caption, sizeof caption);
    if (s->caption && strcmp(caption, s->caption) != 0)
        return TRUE;
    s->found = window;
    return FALSE;
}

struct Windows {
    HWND list[64];
    int count;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM param)
{
    Windows *w = reinterpret_cast<Windows *>(param);
    if (IsWindowVisible(window) && w->count < (int)(sizeof w->list / sizeof w->list[0]))
        w->list[w->count++] = window;
    return TRUE;
}

/* Writes a DIB section's bits, described by the header it was made from,
 * as a .bmp file. */
void WriteBitmap(const std::string &path, const BITMAPINFOHEADER &info, const void *bits)
{
    const DWORD size = (DWORD)(info.biWidth * -info.biHeight * (info.biBitCount / 8));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; /* "BM" */
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + size;
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &info, sizeof info, &written, nullptr);
    WriteFile(out, bits, size, &written, nullptr);
    CloseHandle(out);
}

/* With FM_SHOTS set, saves FM_SHOTS\NAME.bmp: the visible windows of the
 * thread, bottom first, around every window but the client's frame, with a
 * margin of the frame behind them. Nothing without FM_SHOTS. */
void Pose(DWORD thread, const char *name)
{
    const char *folder = getenv("FM_SHOTS");
    if (!folder || !name)
        return;
    Sleep(1000); /* let the windows finish drawing */
    Windows w{};
    EnumThreadWindows(thread, CollectVisible, (LPARAM)&w);
    HWND frame = StandIn_FrameWindow();
    RECT all{}, shown{};
    for (int i = 0; i < w.count; i++) {
        RECT r;
        GetWindowRect(w.list[i], &r);
        UnionRect(&all, &all, &r);
        if (w.list[i] != frame)
            UnionRect(&shown, &shown, &r);
    }
    InflateRect(&shown, 16, 16);
    IntersectRect(&shown, &shown, &all);
    const LONG width = shown.right - shown.left, height = shown.bottom - shown.top;
    if (width <= 0 || height <= 0)
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC canvas = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) {
        DeleteDC(canvas);
        return;
    }
    HGDIOBJ old = SelectObject(canvas, picture);
    /* EnumThreadWindows gives the topmost window first. */
    for (int i = w.count - 1; i >= 0; i--) {
        RECT r;
        GetWindowRect(w.list[i], &r);
        HDC dc = GetWindowDC(w.list[i]);
        BitBlt(canvas, r.left - shown.left, r.top - shown.top, r.right - r.left, r.bottom - r.top, dc, 0, 0,
               SRCCOPY);
        ReleaseDC(w.list[i], dc);
    }
    GdiFlush();
    WriteBitmap(std::string(folder) + "\\" + name + ".bmp", info.bmiHeader, bits);
    SelectObject(canvas, old);
    DeleteObject(picture);
    DeleteDC(canvas);
}

/* The control that takes the file name: the combo box of the newer
 * dialogs, the edit of the older. */
HWND FileNameControl(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? combo : GetDlgItem(dialog, edt1);
}

DWORD WINAPI Drive(LPVOID param)
{
    Driver *d = static_cast<Driver *>(param);
    Search s{d->caption, nullptr};
    for (int tries = 0; tries < 1500 && !d->done && !s.found; tries++) {
        EnumThreadWindows(d->thread, FindDialog, (LPARAM)&s);
        if (!s.found)
            Sleep(20);
    }
    d->found = s.found;
    if (!s.found)
        return 0;
    HWND dialog = s.found;
    /* The window exists before its controls: wait for the button. */
    for (int tries = 0; tries < 500 && !d->done && !GetDlgItem(dialog, d->act == Act::PressButton ? IDCANCEL : IDOK);
         tries++)
        Sleep(10);
    Sleep(200);
    switch (d->act) {
    case Act::TypeAndOk: {
        HWND list = GetDlgItem(dialog, cmb1);
        d->shownFilter = (int)SendMessageA(list, CB_GETCURSEL, 0, 0) + 1;
        for (int i = 0, n = (int)SendMessageA(list, CB_GETCOUNT, 0, 0); i < n; i++) {
            char entry[256] = "";
            if (SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof entry)
                SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)entry);
            d->filters.push_back(entry);
        }
        if (d->filter) {
            HWND types = GetDlgItem(dialog, cmb1);
            SendMessageA(types, CB_SETCURSEL, (WPARAM)(d->filter - 1), 0);
            /* Windows acts on the change, Wine on the end of the selection. */
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)types);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
            if (d->shot) {
                SendMessageA(types, CB_SHOWDROPDOWN, TRUE, 0);
                Pose(d->thread, d->shot);
                SendMessageA(types, CB_SHOWDROPDOWN, FALSE, 0);
            }
        }
        SetWindowTextA(FileNameControl(dialog), d->typed);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        break;
    }
    case Act::Cancel:
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
        break;
    case Act::PressOk:
        GetDlgItemTextA(dialog, 0xFFFF, d->text, sizeof d->text);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        break;
    case Act::PressButton:
        for (int tries = 0; tries < 500 && GetDlgItemTextA(dialog, 10, d->text, sizeof d->text) == 0; tries++)
            Sleep(10);
        Pose(d->thread, d->shot);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
        break;
    }
    return 0;
}

void Start(Driver &d)
{
    d.thread = GetCurrentThreadId();
    d.handle = CreateThread(nullptr, 0, Drive, &d, 0, nullptr);
    ASSERT_NE(nullptr, d.handle);
}

void Finish(Driver &d)
{
    InterlockedExchange(&d.done, 1);
    WaitForSingleObject(d.handle, INFINITE);
    CloseHandle(d.handle);
}

class DialogsRealTest : public DialogTest {
protected:
    std::string folder;

    void SetUp() override
    {
        DialogTest::SetUp();
        FmUi = FmUiDefaults;
        ASSERT_EQ(1, StandIn_UseRealWindows(1));
        frameWindow = StandIn_FrameWindow();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "fmdialogs";
        CreateDirectoryA(folder.c_str(), nullptr);
        DeleteFileA((folder + "\\LETTER.TXT").c_str());
        DeleteFileA((folder + "\\NOTES.DOC").c_str());
    }

    void TearDown() override
    {
        StandIn_UseRealWindows(0);
        DialogTest::TearDown();
    }
};

TEST_F(DialogsRealTest, SaveAsTakesItsTypeFromThePickedFilter)
{
    const uint16_t doc = Type("DOC", "Word Documents");
    const uint16_t txt = Type("TXT", "Text Files");
    List({doc, txt});
    FmCopyText(ctx->directory, folder.c_str());
    FmCopyText(ctx->fileName, "NOTES.DOC");

    Driver d;
    d.caption = "Save the letter";
    d.act = Act::TypeAndOk;
    d.typed = "LETTER";
    d.filter = 3; /* Text Files */
    d.shot = "save-as";
    Start(d);
    uint16_t code = DoFileDialog(ctx, "Save the letter", SAVE_AS_DIALOG);
    Finish(d);

    ASSERT_NE(nullptr, d.found) << "no Save As dialog appeared";
    EXPECT_EQ(FMERR_OK, code);
    EXPECT_STREQ(folder.c_str(), ctx->directory);
    EXPECT_STRCASEEQ("LETTER.TXT", ctx->fileName); /* the picked filter's extension */
    EXPECT_EQ(txt, ctx->typeId);
    EXPECT_STREQ("TXT", ctx->extension);
    /* The frame is the client's modal window: brought back, nobody told. */
    EXPECT_EQ(0, Received(40, 1, 0));
}

/* A group without members and a type without a description: the dialog
 * shows every listed type after them, the index it is given is the place of
 * the proposed name's type in what it shows, and the place picked names
 * the type shown there. */
TEST_F(DialogsRealTest, SaveAsShowsEveryTypeBehindAnEmptyGroupAndItsIndexNamesTheTypeShown)
{
    const uint16_t txt = Type("TXT", "Text");
    const uint16_t empty = Group("Empty group");
    const uint16_t wri = Type("WRI", "Documents");
    const uint16_t md = Type("MD", "");
    List({txt, empty, wri, md});
    FmCopyText(ctx->directory, folder.c_str());
    FmCopyText(ctx->fileName, "LETTER.WRI");
    DeleteFileA((folder + "\\NOTE.MD").c_str()); /* no question whether to replace it */

    Driver d;
    d.caption = "Save the letter";
    d.act = Act::TypeAndOk;
    d.typed = "NOTE";
    d.filter = 4; /* *.MD */
    d.shot = "save-as-filter";
    Start(d);
    uint16_t code = DoFileDialog(ctx, "Save the letter", SAVE_AS_DIALOG);
    Finish(d);

    ASSERT_NE(nullptr, d.found) << "no Save As dialog appeared";
    EXPECT_EQ((Strings{"All Files (*.*)", "Text", "Documents", "*.MD"}), d.filters);
    EXPECT_EQ(3, d.shownFilter); /* Documents, the type of LETTER.WRI */
    EXPECT_EQ(FMERR_OK, code);
    EXPECT_STRCASEEQ("NOTE.MD", ctx->fileName);
    EXPECT_EQ(md, ctx->typeId);
    EXPECT_STREQ("MD", ctx->extension);
    DeleteFileA((folder + "\\NOTE.MD").c_str());
}

TEST_F(DialogsRealTest, AnOpenDialogCancelledLeavesTheContext)
{
    FmCopyText(ctx->directory, folder.c_str());
    FmCopyText(ctx->fileName, "A.TXT");
    Driver d;
    d.caption = "Open a file";
    d.act = Act::Cancel;
    Start(d);
    uint16_t code = DoFileDialog(ctx, "Open a file", OPEN_DIALOG);
    Finish(d);
    ASSERT_NE(nullptr, d.found) << "no Open dialog appeared";
    EXPECT_EQ(FMERR_CANCELLED, code);
    EXPECT_STREQ("A.TXT", ctx->fileName);
    EXPECT_STREQ(folder.c_str(), ctx->directory);
}

TEST_F(DialogsRealTest, WithoutAPrinterThePrintDialogWarnsAndFails)
{
    Driver d;
    d.act = Act::PressOk; /* the dialog's own "install a printer" warning */
    Start(d);
    uint16_t code = DoPrintDialog(ctx, PRINT_DIALOG, "Report");
    Finish(d);
    ASSERT_NE(nullptr, d.found) << "no warning appeared";
    EXPECT_NE(nullptr, strstr(d.text, "install a printer")) << d.text;
    /* Windows reports PDERR_NODEVICES; Wine 8.0 reports nothing, which the
     * tool can only take for a cancel. */
    DWORD error = CommDlgExtendedError();
    EXPECT_EQ(error == PDERR_NODEVICES ? FMERR_NO_PRINTER_DRIVERS : FMERR_CANCELLED, code) << "error " << error;
    EXPECT_TRUE(error == PDERR_NODEVICES || error == 0) << error;
    EXPECT_EQ(0u, ctx->printerDC);
}

TEST_F(DialogsRealTest, ThePrintBoxShowsItsStatusAndItsButtonEndsIt)
{
    FmCopyText(ctx->statusText, "Printing page 3 of 9");
    EXPECT_EQ(FMERR_OK, DoPrintDialog(ctx, PRINT_BOX_OPEN, nullptr));
    ASSERT_NE(nullptr, printBox) << "CreateDialogParamA: " << GetLastError();
    EXPECT_TRUE(IsWindow(printBox));
    EXPECT_FALSE(IsWindowEnabled(frameWindow));
    EXPECT_EQ(FmLow16(FmAddr(printBox)), Msg(40, {}));

    Driver d;
    d.caption = "Printing";
    d.act = Act::PressButton;
    d.shot = "print-box";
    Start(d);
    EXPECT_TRUE(StandIn_PressPrintBox()); /* the client's loop until the box is gone */
    Finish(d);

    EXPECT_STREQ("Printing page 3 of 9", d.text);
    EXPECT_EQ(nullptr, printBox);
    EXPECT_TRUE(IsWindowEnabled(frameWindow));
    EXPECT_EQ(1, Received(40, 1, 1));
    EXPECT_EQ(1, Received(40, 1, 0));
    Strings events = Lines("send: kind 11 ");
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0u, events[1].rfind("target 8 msg 11 args 7 ", 0)) << events[1]; /* event 10 */
    EXPECT_EQ(Strings{"kind 1 target 8 msg 42"}, Lines("post: "));
    EXPECT_EQ(0, StandIn_Pump()); /* the loop delivered it */
}

/* A second box closes the first, as kind 3 would: one real window is up at
 * a time, message 40 names it, and its button answers for the stream that
 * opened it. */
TEST_F(DialogsRealTest, ASecondPrintBoxClosesTheFirstAndAnswersForItsOwnStream)
{
    constexpr uint32_t OTHER = 9;
    StreamContext *other = Open(OTHER);
    ASSERT_NE(nullptr, other);
    FmCopyText(ctx->statusText, "First job");
    FmCopyText(other->statusText, "Second job");
    EXPECT_EQ(FMERR_OK, DoPrintDialog(ctx, PRINT_BOX_OPEN, nullptr));
    HWND first = printBox;
    ASSERT_NE(nullptr, first) << "CreateDialogParamA: " << GetLastError();
    EXPECT_EQ(FMERR_OK, DoPrintDialog(other, PRINT_BOX_OPEN, nullptr));
    HWND second = printBox;
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_FALSE(IsWindowEnabled(frameWindow));
    EXPECT_EQ(FmLow16(FmAddr(second)), Msg(40, {}));
    EXPECT_EQ(OTHER, boxStream);

    Clear();
    Driver d;
    d.caption = "Printing";
    d.act = Act::PressButton;
    Start(d);
    EXPECT_TRUE(StandIn_PressPrintBox());
    Finish(d);
    EXPECT_STREQ("Second job", d.text);
    EXPECT_EQ(nullptr, printBox);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindowEnabled(frameWindow));
    EXPECT_EQ(0u, Msg(40, {}));
    Strings events = Lines("send: kind 11 ");
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0u, events[0].rfind("target 8 msg 11 args 9 ", 0)) << events[0]; /* event 10, the second stream */
    StandIn_Pump();
}

} // namespace
