/*
 * results.cpp: the boxes that explain a result code to the user, and the
 * check of the last result that atom 6 makes.
 */
#include "fileops/fileops.h"

#include "context/stream.h"
#include "context/events.h"
#include "base/base.h"

#include <array>

namespace {

constexpr UINT WARNING_BOX = MB_ICONEXCLAMATION | MB_OK;
constexpr UINT ERROR_BOX = MB_ICONHAND | MB_OK;

#define CODE(name) name, #name

/* One row per code, in code order; codes past the end show nothing. A row
 * without a box says so with a null text. */
constexpr ResultBox resultRows[] = {
    {CODE(FMERR_OK), nullptr, nullptr, 0},
    {CODE(FMERR_CANCELLED), nullptr, nullptr, 0},
    {CODE(FMERR_FAILED), "The disk operation could not be completed.", nullptr, WARNING_BOX},
    {CODE(FMERR_BAD_FILENAME), "The filename specified is invalid.", nullptr, WARNING_BOX},
    {CODE(FMERR_DISK_FULL), "There is not enough disk space to complete the operation.", nullptr, WARNING_BOX},
    {CODE(FMERR_FILE_NOT_FOUND), "The specified file could not be found.", nullptr, WARNING_BOX},
    {CODE(FMERR_PATH_NOT_FOUND), "The given path does not exist.", nullptr, WARNING_BOX},
    {CODE(FMERR_FILE_EXISTS), "A file by that name already exists in the current directory.", nullptr, WARNING_BOX},
    {CODE(FMERR_READ_FAILED), "Unable to read from the specified file.", nullptr, WARNING_BOX},
    {CODE(FMERR_WRITE_FAILED), "Unable to write to the specified file.", nullptr, WARNING_BOX},
    {CODE(FMERR_ACCESS_DENIED), "Access to the specified file has been denied.", nullptr, WARNING_BOX},
    {CODE(FMERR_NO_DEFAULT_PRINTER), "You must declare a default printer.", nullptr, WARNING_BOX},
    {CODE(FMERR_NO_PRINTER_DRIVERS), "No printer drivers have been installed.", nullptr, WARNING_BOX},
    {CODE(FMERR_NOTHING_TO_PRINT), "You must display text or a picture before using this function.", HOST_CAPTION, ERROR_BOX},
};

#undef CODE

/* Every code below FMERR_CODE_COUNT has its row, at its own index. */
static_assert(std::size(resultRows) == FMERR_CODE_COUNT &&
                  RowsNumberedInOrder(resultRows, [](const ResultBox &r) { return r.code; }),
              "resultRows: a result code has no box row, or a row is out of order");

/* The event that tells a form its stream's last operation failed. */
constexpr FMVALUE EVENT_FAILED = 7;

} /* namespace */

const ResultBox *ResultBoxOf(FMVALUE code)
{
    return code < std::size(resultRows) ? &resultRows[code] : nullptr;
}

void ShowResultMessage(FMVALUE code)
{
    uint16_t c = FmLow16(code);
    if (c >= std::size(resultRows) || !resultRows[c].text)
        return;
    const ResultBox &box = resultRows[c];
    ShowMessage(box.text, box.caption, box.style);
}

int CheckResult(FMVALUE flags, StreamContext *ctx)
{
    if (!ctx || ctx->resultCode == FMERR_OK)
        return 0;
    if (flags & CHECK_SHOW)
        ShowResultMessage(ctx->resultCode);
    if (flags & CHECK_EVENT)
        SendStreamEvent(EVENT_FAILED, ctx);
    return (flags & CHECK_STOP) ? 1 : 0;
}
