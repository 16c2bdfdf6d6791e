/*
 * print.cpp: the Print and Print Setup dialogs and the print-status box.
 *
 * The printer choice (savedDevMode, savedDevNames) is the tool's, not a
 * stream's: every Print dialog starts from the one the last dialog
 * returned, on success or not. The box is modeless: it lives on after
 * DoPrintDialog, its messages come through the client's message loop, and
 * when it is destroyed it posts message 42 to the tool, which completes a
 * deferred close once the box is gone.
 */
#include "dialogs/dialogs.h"

#include "context/stream.h"
#include "context/table.h"
#include "context/events.h"

#include <cstring>

#include "fileops/fileops.h"
#include "base/base.h"

HGLOBAL savedDevMode;
HGLOBAL savedDevNames;
HWND printBox;
uint32_t boxStream;

namespace {

enum : DWORD {
    /* 66 bytes in its 32-bit form (a 64-bit Windows build takes its own). */
#ifdef _WIN64
    PRINTDLG_RECORD_SIZE = sizeof(PRINTDLGA),
#else
    PRINTDLG_RECORD_SIZE = 66,
#endif
    PRINT_FLAGS = PD_COLLATE | PD_RETURNDC | PD_HIDEPRINTTOFILE,
    NO_PAGE_FLAGS = PD_NOSELECTION | PD_NOPAGENUMS,
};
static_assert(PRINT_FLAGS == 1048848 && PD_PRINTSETUP == 64 && NO_PAGE_FLAGS == 12, "print flags");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PRINTDLGA) == PRINTDLG_RECORD_SIZE, "PRINTDLGA");
#endif

enum : int { BOX_PRESSED_EVENT = 10 };

PRINTDLGA printDialog;

void BoxNotice(FMVALUE up)
{
    HostSend(HOST_KIND_TOOLMSG, HOST_MODAL_COMPONENT, HOST_MODAL_NOTICE, &hostStatusSlot, up);
}

void EndBox(void)
{
    BoxNotice(0);
    FmUi.EnableWindow(frameWindow, TRUE);
    FmUi.DestroyWindow(printBox);
    printBox = nullptr;
}

uint16_t CloseBox(StreamContext *ctx)
{
    EndBox();
    ctx->resultCode = FMERR_OK;
    return FMERR_OK;
}

/* At most one box is up, so printBox and boxStream always name the box on
 * screen and the stream it answers for: a box still up is closed first,
 * as kind 3 closes it, before the new one opens. */
uint16_t OpenBox(StreamContext *ctx)
{
    if (printBox)
        EndBox();
    FmUi.EnableWindow(frameWindow, FALSE);
    printBox = FmUi.CreateDialogParamA(clientModule ? clientModule->instance : nullptr, HOST_PRINT_BOX_TEMPLATE, frameWindow,
                                       PrintBoxProc, (LPARAM)ctx->streamId);
    FmUi.SetDlgItemTextA(printBox, HOST_PRINT_BOX_STATUS, ctx->statusText);
    ctx->resultCode = FMERR_OK;
    return FMERR_OK;
}

uint16_t FailureCode(void)
{
    switch (FmUi.CommDlgExtendedError()) {
    case 0:
        return FMERR_CANCELLED;
    case PDERR_NODEFAULTPRN:
        return FMERR_NO_DEFAULT_PRINTER;
    case PDERR_NODEVICES:
        return FMERR_NO_PRINTER_DRIVERS;
    default:
        return FMERR_FAILED;
    }
}

uint16_t RunPrintDialog(StreamContext *ctx, uint32_t kind, const char *title)
{
    memset(&printDialog, 0, sizeof printDialog);
    printDialog.lStructSize = PRINTDLG_RECORD_SIZE;
    printDialog.hwndOwner = frameWindow;
    printDialog.hDevMode = savedDevMode;
    printDialog.hDevNames = savedDevNames;
    printDialog.Flags = PRINT_FLAGS;
    if (kind != PRINT_DIALOG)
        printDialog.Flags |= PD_PRINTSETUP;
    if (ctx->minPage == 0)
        printDialog.Flags |= NO_PAGE_FLAGS;
    FmCopyText(ctx->printTitle, title);
    printDialog.nFromPage = ctx->fromPage;
    printDialog.nToPage = ctx->toPage;
    printDialog.nMinPage = ctx->minPage;
    printDialog.nMaxPage = ctx->maxPage;
    printDialog.nCopies = ctx->copies;
    printDialog.hInstance = clientModule ? clientModule->instance : nullptr;
    printDialog.lCustData = (LPARAM)FmAddr(ctx);
    ctx->resultCode = FMERR_OK;

    BOOL done = FmUi.PrintDlgA(&printDialog);
    /* The printer choice and the copies come back whatever the outcome. */
    savedDevMode = printDialog.hDevMode;
    savedDevNames = printDialog.hDevNames;
    ctx->copies = printDialog.nCopies;
    if (done) {
        /* The device context held before may still be the client's: it is
         * not deleted here. */
        ctx->printerDC = FmAddr(printDialog.hDC);
        return ctx->resultCode;
    }
    if (ctx->resultCode == FMERR_OK)
        ctx->resultCode = FailureCode();
    return ctx->resultCode;
}

} // namespace

uint16_t DoPrintDialog(StreamContext *ctx, uint32_t kind, const char *title)
{
    switch (kind) {
    case PRINT_BOX_CLOSE:
        return CloseBox(ctx);
    case PRINT_BOX_OPEN:
        return OpenBox(ctx);
    default:
        return RunPrintDialog(ctx, kind, title);
    }
}

INT_PTR CALLBACK PrintBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        boxStream = (uint32_t)lParam;
        HostSend(HOST_KIND_EVENT, HOST_ATOM_PROTOCOL, HOST_FORM_PRINT_BOX, &hostStatusSlot, FmLow16(FmAddr(box)));
        BoxNotice(1);
        return TRUE;
    case WM_ACTIVATE:
        /* Losing activation, not minimized: stay above the client's windows. */
        if (wParam == WA_INACTIVE)
            FmUi.BringWindowToTop(box);
        return TRUE;
    case WM_COMMAND:
        if (StreamContext *ctx = GetContext(boxStream)) {
            SendStreamEvent(BOX_PRESSED_EVENT, ctx);
            if (CloseIsDeferred()) {
                SetDeferredClose(0);
                CloseContext(ctx->streamId);
            }
        }
        FmUi.EnableWindow(frameWindow, TRUE);
        FmUi.DestroyWindow(box);
        BoxNotice(0);
        printBox = nullptr;
        return TRUE;
    case WM_DESTROY:
        HostPostMessage(HOST_KIND_TOOLMSG, HOST_TOOL_COMPONENT, HOST_TOOLMSG_PRINT_BOX_GONE, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
