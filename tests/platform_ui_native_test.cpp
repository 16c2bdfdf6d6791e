/*
 * platform_ui_native_test.cpp: the terminal defaults of the user-interface
 * seam (built natively only; on Windows they are the real user32 and
 * kernel32 calls).
 */
#include "platform/native/native.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct BoxCase {
    UINT style;
    const char *input;
    int answer;
};

/* Runs the terminal box on `input`, keeping what it showed. */
int AskBox(const char *input, UINT style, std::string &shown, const char *caption = "Caption")
{
    std::string in = input;
    FILE *inStream = fmemopen(in.data(), in.size() + 1, "r");
    char *outText = nullptr;
    size_t outSize = 0;
    FILE *outStream = open_memstream(&outText, &outSize);
    int answer = NativeAskBox(inStream, outStream, "The text", caption, style);
    fclose(inStream);
    fclose(outStream);
    shown.assign(outText, outSize);
    free(outText);
    return answer;
}

TEST(PlatformUiTerminalBox, AnswersByWordOrNumberAndAtTheEndOfInput)
{
    const BoxCase cases[] = {
        {MB_OK, "", IDOK},
        {MB_OKCANCEL, "", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, "", IDCANCEL},
        {MB_OKCANCEL, "ok\n", IDOK},
        {MB_YESNO, "yes\n", IDYES},
        {MB_YESNOCANCEL, "  Cancel \r\n", IDCANCEL},
        {MB_ABORTRETRYIGNORE, "IGNORE\n", IDIGNORE},
        {MB_RETRYCANCEL, "retry", IDRETRY},
        {MB_OKCANCEL, "7\n", 7},
        /* Not a button of this box: asked again. */
        {MB_YESNO, "maybe\nok\n0\nno\n", IDNO},
        {MB_YESNO, "maybe\n", IDCANCEL},
        /* A number past 32 bits is none (a long is 32 bits in the i686
         * build, where strtol stops at its largest value). */
        {MB_OKCANCEL, "4294967297\nok\n", IDOK},
        {MB_OKCANCEL, "2147483648\nok\n", IDOK},
    };
    for (const BoxCase &c : cases) {
        std::string shown;
        EXPECT_EQ(c.answer, AskBox(c.input, c.style, shown)) << "style " << c.style << " input " << c.input;
    }
}

TEST(PlatformUiTerminalBox, ShowsCaptionTextAndChoices)
{
    std::string shown;
    AskBox("", MB_YESNOCANCEL | MB_ICONQUESTION, shown);
    EXPECT_NE(std::string::npos, shown.find("Caption")) << shown;
    EXPECT_NE(std::string::npos, shown.find("The text")) << shown;
    EXPECT_NE(std::string::npos, shown.find("yes/no/cancel")) << shown;
    EXPECT_NE(std::string::npos, shown.find("0x23")) << shown;

    AskBox("", MB_OK, shown, nullptr);
    EXPECT_NE(std::string::npos, shown.find("Error")) << shown;
}

TEST(PlatformUiTerminal, BeepAndDebugBreakOnlyPrint)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(MessageBeep(MB_ICONHAND));
    DebugBreak(); /* no debugger: no trap */
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, printed.find("beep: 16\n")) << printed;
    EXPECT_NE(std::string::npos, printed.find("DebugBreak")) << printed;
    EXPECT_EQ(nullptr, GetActiveWindow());
}

TEST(PlatformUiTerminalDeathTest, FatalAppExitEndsTheProcessWithStatus3)
{
    EXPECT_EXIT(FatalAppExitA(0, "the end"), testing::ExitedWithCode(3), "the end");
}

} // namespace
