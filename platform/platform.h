/*
 * platform.h: the Win32 subset that FileMgr calls, and the user-interface seam.
 *
 * On Windows this is <windows.h> and <commdlg.h>. Natively (Linux) it
 * declares our own implementation of the same calls, with the same names,
 * types and observable behaviour (results, error numbers, OFSTRUCT.nErrCode),
 * over POSIX: drive letters map to host folders (see PlatformSetDrive).
 *
 * Every call that shows something or ends the process goes through FmUi, a
 * table of functions. It defaults to the real calls on Windows and to a
 * terminal implementation natively; tests and fmclient's script mode put a
 * recorder in its place.
 */
#ifndef FM_PLATFORM_H
#define FM_PLATFORM_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commdlg.h>
#include <cderr.h>

#else /* native */

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t LONG;
typedef char CHAR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef void *HANDLE;
typedef int HFILE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;

typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef struct HDC__ *HDC;
typedef HANDLE HGLOBAL;

#define WINAPI
#define WINAPIV
#define CALLBACK
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define HFILE_ERROR ((HFILE)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

/* Windows error numbers used by the tool. */
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DATA 13
#define ERROR_SEEK 25
#define ERROR_SECTOR_NOT_FOUND 27
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_FILE_EXISTS 80
#define ERROR_BAD_DEV_TYPE 66
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_BAD_PATHNAME 161
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_DIRECTORY 267
#define ERROR_NO_MORE_FILES 18
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_WRITE_PROTECT 19

/* File attributes. Natively a file is read-only when its owner may not
 * write it; nothing else is kept. */
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

/* OpenFile styles. */
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define OFS_MAXPATHNAME 128

typedef struct _OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;

/* _lopen modes and _llseek origins. */
#define OF_READ_ONLY_ALIAS OF_READ
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

/* MessageBox styles and answers. */
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TASKMODAL 0x00002000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Window messages the tool handles. */
#define WM_DESTROY 0x0002
#define WM_ACTIVATE 0x0006
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

/* kernel32 */
HFILE WINAPI OpenFile(LPCSTR path, OFSTRUCT *of, UINT style);
HFILE WINAPI _lopen(LPCSTR path, int mode);
HFILE WINAPI _lcreat(LPCSTR path, int attributes);
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count);
UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT count);
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
HFILE WINAPI _lclose(HFILE file);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
BOOL WINAPI CreateDirectoryA(LPCSTR path, LPVOID security);
BOOL WINAPI DeleteFileA(LPCSTR path);
BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists);
BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR target);
DWORD WINAPI GetFileAttributesA(LPCSTR path);
BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes);
DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size);
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA *data);
BOOL WINAPI FindNextFileA(HANDLE search, WIN32_FIND_DATAA *data);
BOOL WINAPI FindClose(HANDLE search);

int WINAPI lstrlenA(LPCSTR s);
LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int size);
LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);

/* gdi32: printer device contexts come from the print dialog. */
BOOL WINAPI DeleteDC(HDC dc);

/* user32 */
LPSTR WINAPI CharUpperA(LPSTR s);
int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args);
int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
BOOL WINAPI MessageBeep(UINT type);
HWND WINAPI GetActiveWindow(void);
BOOL WINAPI BringWindowToTop(HWND window);
void WINAPI DebugBreak(void);
void WINAPI FatalAppExitA(UINT action, LPCSTR text);

/* comdlg32 and the dialog calls of user32. The product fills the common
 * dialogs' records in their 32-bit forms (76 and 66 bytes); natively the
 * records hold the same fields with native pointers. */
typedef INT_PTR(CALLBACK *DLGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK *LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK *LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA, OPENFILENAME_NT4A;

typedef struct tagPDA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
} PRINTDLGA;

#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_HIDEPRINTTOFILE 0x00100000
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
#define WA_INACTIVE 0

BOOL WINAPI GetOpenFileNameA(OPENFILENAMEA *dialog);
BOOL WINAPI GetSaveFileNameA(OPENFILENAMEA *dialog);
BOOL WINAPI PrintDlgA(PRINTDLGA *dialog);
DWORD WINAPI CommDlgExtendedError(void);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int control, LPCSTR text);

/* The terminal's print-status box: the user presses the button of the
 * newest box that is up. False when none is. */
bool PlatformPressDialogButton(void);

/* Native drive table: drive letter -> host folder. Drive C: defaults to the
 * folder "drive_c" in the current directory, made when first used. A null
 * folder removes the drive (for C:, brings the default back). */
void PlatformSetDrive(char letter, const char *hostFolder);
/* Host path of a Windows path (drive, "..", case-insensitive lookup of each
 * existing component). Returns false when it does not fit or names no drive. */
bool PlatformHostPath(const char *winPath, char *hostPath, size_t size);
struct stat;
/* The same, with the host's stat of the path from the lookup itself, so
 * that a caller need not ask again: `info` is zeroed (st_nlink 0) when the
 * path does not exist. */
bool PlatformHostPathInfo(const char *winPath, char *hostPath, size_t size, struct stat *info);
/* The current directory, a Windows path; default "C:\". Unlike
 * SetCurrentDirectoryA it does not ask whether the folder exists. */
void PlatformSetCurrentDirectory(const char *winPath);
/* The C runtime's rename on Windows paths: MoveFileA, with errno set from
 * the Windows error as the runtime does (ENOENT for a missing source, EEXIST
 * for a target that exists, EACCES, ...). Call it as FmRename. */
int PlatformRename(const char *from, const char *to);
/* Test faults of the file calls: the nth following call of the kind (1 =
 * the next one) fails; 0 turns the fault off. A short write writes half of
 * its bytes and answers that count; a short read reads half of what it was
 * asked for and answers that count; a failed _llseek answers HFILE_ERROR
 * and keeps the position; a failed _lclose answers HFILE_ERROR and leaves
 * the handle open; a refused RENAME_NOREPLACE takes the rename's fallback
 * for such file systems; a refused open (OpenFile in every style, _lopen,
 * _lcreat) answers HFILE_ERROR with ERROR_ACCESS_DENIED, as a folder that
 * does not let the caller in would, and touches nothing. */
enum PlatformFault {
    PLATFORM_FAULT_SHORT_WRITE,
    PLATFORM_FAULT_SEEK,
    PLATFORM_FAULT_CLOSE,
    PLATFORM_FAULT_NOREPLACE,
    PLATFORM_FAULT_SHORT_READ,
    PLATFORM_FAULT_OPEN,
    PLATFORM_FAULT_KINDS
};
void PlatformInjectFault(PlatformFault fault, unsigned nth);
/* The calls of this layer that answered a failure, for checks from outside
 * (fmclient --failed-calls): each call's name and the error it set, in
 * order. Copies at most `size` of those noted since the last take into
 * `out`, forgets them all and answers how many were noted. */
struct PlatformFailedCall {
    const char *call;
    DWORD error;
};
size_t PlatformTakeFailedCalls(PlatformFailedCall *out, size_t size);
/* How many file handles of OpenFile are open now, for checks from outside
 * (fmclient --failed-calls prints it once every stream has ended). */
size_t PlatformOpenFileHandles(void);

/* What a Windows path names for a caller that reads and writes a file
 * whole (the private profiles), under the file calls' own rules: a file,
 * there or not yet; no file at all (a root, a name ending in a separator
 * or in a name of dots, a path the file calls refuse); the null device;
 * another DOS device. A folder is a file here: its caller finds out. */
enum PlatformNamed {
    PLATFORM_NAMES_FILE,
    PLATFORM_NAMES_NO_FILE,
    PLATFORM_NAMES_NULL_DEVICE,
    PLATFORM_NAMES_DEVICE,
};
PlatformNamed PlatformNameOf(const char *winPath);
/* The ANSI code page's character (a UTF-16 code unit) of a byte, and the
 * byte of a character, '?' for one outside the code page. */
unsigned PlatformAnsiCharacter(unsigned char byte);
char PlatformAnsiByte(unsigned character);

#endif /* native */

#ifndef WINAPIV
#define WINAPIV
#endif

/* The C calling convention, the one of every entry between the client,
 * HOSTSVC.DLL and the tool (the client's services, the library's exports, the
 * stand-in's controls): __cdecl on Windows, the only one natively. */
#ifdef _WIN32
#define FMCDECL __cdecl
#else
#define FMCDECL
#endif

/* The C library's rename(from, to) on Windows paths. The tool calls rename
 * through this name: it is the runtime's own rename on Windows and
 * PlatformRename natively. Nonzero on failure, with errno set. */
#ifdef _WIN32
inline int FmRename(const char *from, const char *to) { return rename(from, to); }
#else
inline int FmRename(const char *from, const char *to) { return PlatformRename(from, to); }
#endif

/* Bounded wsprintf-style formatting: the conversions of wsprintfA (%s %c %d
 * %i %u %x %X with flags, width and precision, 'l' and 'h' size prefixes,
 * where 'l' is 32 bits as on Windows). Writes at most size - 1 characters and
 * always the terminator (size > 0); returns the count written. */
int FmFormatV(char *out, int size, const char *format, va_list args);
int FmFormat(char *out, int size, const char *format, ...);

/* Bounded copy of a text into a fixed field of `size` bytes: cuts the text
 * to size - 1 characters, always terminates. A null source copies "". */
void FmCopyText(char *field, const char *text, size_t size);
template <size_t N>
inline void FmCopyText(char (&field)[N], const char *text) { FmCopyText(field, text, N); }

/* What the common Open and Save As dialogs hand back when the user accepts
 * `typed` with filter `picked` (0: the filter shown when it opened), as
 * Windows computes it: a name without a folder is taken in lpstrInitialDir;
 * with lpstrDefExt set, a name without an extension gets the extension of
 * the picked filter's first pattern, or lpstrDefExt when that pattern has
 * a wildcard; then lpstrFile, lpstrFileTitle, nFileOffset, nFileExtension
 * and nFilterIndex. FALSE with *error FNERR_BUFFERTOOSMALL (the length
 * needed in lpstrFile's first two bytes) when the path does not fit. */
BOOL FmFinishFileDialog(OPENFILENAMEA *dialog, const char *typed, DWORD picked, DWORD *error);
/* The description and pattern of filter `index` (from 1) of a filter text
 * ("Desc\0Pattern\0...\0"); false when the list is shorter. */
bool FmFilterEntry(const char *filter, DWORD index, const char **description, const char **pattern);

/* The user-interface seam. */
struct UiTable {
    int(WINAPI *MessageBoxA)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
    BOOL(WINAPI *MessageBeep)(UINT type);
    HWND(WINAPI *GetActiveWindow)(void);
    BOOL(WINAPI *BringWindowToTop)(HWND window);
    void(WINAPI *DebugBreak)(void);
    void(WINAPI *FatalAppExitA)(UINT action, LPCSTR text);
    /* The common dialogs and the print-status box. */
    BOOL(WINAPI *GetOpenFileNameA)(OPENFILENAMEA *dialog);
    BOOL(WINAPI *GetSaveFileNameA)(OPENFILENAMEA *dialog);
    BOOL(WINAPI *PrintDlgA)(PRINTDLGA *dialog);
    DWORD(WINAPI *CommDlgExtendedError)(void);
    HWND(WINAPI *FindWindowA)(LPCSTR className, LPCSTR windowName);
    BOOL(WINAPI *EnableWindow)(HWND window, BOOL enable);
    HWND(WINAPI *CreateDialogParamA)(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                     LPARAM param);
    BOOL(WINAPI *DestroyWindow)(HWND window);
    BOOL(WINAPI *SetDlgItemTextA)(HWND dialog, int control, LPCSTR text);
};

extern UiTable FmUi;
/* The defaults, to put back after a test replaced entries. */
extern const UiTable FmUiDefaults;

#endif /* FM_PLATFORM_H */
