/*
 * ui.cpp: the user-interface seam's defaults on Windows, the real user32
 * and kernel32 calls. Both tables live in this one file so that FmUi is
 * copied from FmUiDefaults after the latter is set.
 */
#include "platform/platform.h"

/* Every call of the seam has its default: a missing one fails the build. */
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
const UiTable FmUiDefaults = {MessageBoxA,      MessageBeep,          GetActiveWindow,  BringWindowToTop,
                               DebugBreak,       FatalAppExitA,        GetOpenFileNameA, GetSaveFileNameA,
                               PrintDlgA,        CommDlgExtendedError, FindWindowA,      EnableWindow,
                               CreateDialogParamA, DestroyWindow,      SetDlgItemTextA};
#pragma GCC diagnostic pop
UiTable FmUi = FmUiDefaults;
