/*
 * msgbox.cpp: every message box of the tool. RunMessageBox is the core:
 * it picks the owner (mainWindow of the client's window record, or none),
 * tells the client before and after the box, and brings the window that was
 * active before the box back to the top. Around it:
 *
 *   ShowMessage           caller's text, caption and style; notice to 0
 *   ShowFormattedMessage  printf-style, beeps first; notice to 0
 *   ShowInfoMessage       printf-style, "Vantrel", information icon
 *   ShowErrorMessage      printf-style, "Vantrel", error icon
 *   AskQuestion           printf-style, "Vantrel", Yes/No
 *   ReportAssertion       "Assertion failed in %s, line %d."; OK breaks
 *                         into the debugger, anything else ends the process
 *
 * Every box and beep goes through the user-interface seam (FmUi). Formatted
 * texts are cut to their 512-byte buffer.
 */
#include "base/base.h"

/* Each printf-style box formats into a buffer of this size (511 characters
 * and the terminator). */
enum { BOX_TEXT_SIZE = 512 };

static const char AssertionCaption[] = "Vantrel for Windows";

static constexpr UINT INFO_STYLE = MB_TASKMODAL | MB_ICONINFORMATION | MB_OK;       /* 0x2040 */
static constexpr UINT ERROR_STYLE = MB_TASKMODAL | MB_ICONERROR | MB_OK;            /* 0x2010 */
static constexpr UINT QUESTION_STYLE = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO;   /* 0x2024 */
static constexpr UINT ASSERTION_STYLE = MB_TASKMODAL | MB_ICONERROR | MB_OKCANCEL;  /* 0x2011 */

int RunMessageBox(const char *text, const char *caption, UINT style, int notifyClient)
{
    HWND owner = clientWindows ? clientWindows->mainWindow : nullptr;

    HostSend(HOST_KIND_TOOLMSG, HOST_BOX_COMPONENT, HOST_BOX_NOTICE, &hostStatusSlot, (FMVALUE)0);
    if (notifyClient)
        HostSend(HOST_KIND_TOOLMSG, HOST_CLIENT_COMPONENT, HOST_CLIENT_NOTICE, &hostStatusSlot);

    HWND previous = FmUi.GetActiveWindow();
    int result = FmUi.MessageBoxA(owner, text, caption, style);
    if (previous)
        FmUi.BringWindowToTop(previous);

    HostSend(HOST_KIND_TOOLMSG, HOST_BOX_COMPONENT, HOST_BOX_NOTICE, &hostStatusSlot, (FMVALUE)1);
    return result;
}

int ShowMessage(const char *text, const char *caption, UINT style)
{
    return RunMessageBox(text, caption, style, 1);
}

int ShowFormattedMessage(const char *caption, UINT style, const char *format, ...)
{
    if (!caption || !format)
        return 0;
    char text[BOX_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int n = FmFormatV(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return 0;
    /* The icon bits choose the sound: hand, question, exclamation, asterisk,
     * or the default beep for none. */
    FmUi.MessageBeep(style & 0xF0);
    return ShowMessage(text, caption, style);
}

/* The information, error and question boxes: the product caption, no beep,
 * no notice to component 0. The answer, or 0 when nothing was shown. */
static int ProductBox(UINT style, const char *format, va_list args)
{
    if (!format)
        return 0;
    char text[BOX_TEXT_SIZE];
    if (FmFormatV(text, sizeof text, format, args) < 0)
        return 0;
    return RunMessageBox(text, HOST_CAPTION, style, 0);
}

void ShowInfoMessage(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    ProductBox(INFO_STYLE, format, args);
    va_end(args);
}

void ShowErrorMessage(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    ProductBox(ERROR_STYLE, format, args);
    va_end(args);
}

int AskQuestion(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int answer = ProductBox(QUESTION_STYLE, format, args);
    va_end(args);
    return answer == IDYES ? 1 : 0;
}

void ReportAssertion(const char *fileName, int line)
{
    int answer = ShowFormattedMessage(AssertionCaption, ASSERTION_STYLE, "Assertion failed in %s, line %d.",
                                      fileName ? fileName : "", line);
    if (answer == IDOK) {
        FmUi.DebugBreak();
        return;
    }
    FmUi.FatalAppExitA(0, "The application has been terminated.");
}
