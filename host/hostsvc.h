/*
 * hostsvc.h: what FileMgr imports from HOSTSVC.DLL, the client's shared
 * services library, and the value type that crosses every door of the tool.
 *
 * FMVALUE is a 32-bit value that is sometimes a number and sometimes an
 * address (atom values, message arguments and results, item data,
 * notification arguments). It is pointer-sized: exactly 32 bits in the
 * product, wide enough for an address natively. Numbers keep their 32- and
 * 16-bit meaning: take FmLow16() of an atom, message, item or type id, and
 * FmU32() of a stream id or a count.
 *
 * On Windows these functions are imported from HOSTSVC.DLL (by ordinal where
 * the client fixes one, see client/hostsvc.def); natively the stand-in client
 * (client/) links them in. All use the C calling convention (FMCDECL).
 */
#ifndef FM_HOST_HOSTSVC_H
#define FM_HOST_HOSTSVC_H

#include "host/numbers.h"
#include "platform/platform.h"

typedef uintptr_t FMVALUE;

inline uint16_t FmLow16(FMVALUE v) { return (uint16_t)(v & 0xFFFF); }
inline uint32_t FmU32(FMVALUE v) { return (uint32_t)v; }
template <class T>
inline FMVALUE FmAddr(T *p) { return (FMVALUE)(uintptr_t)p; }
template <class T>
inline T *FmPtr(FMVALUE v) { return (T *)(uintptr_t)v; }

/* Every handler the tool registers has this shape: atom handler (atom,
 * status, reserved, AtomRecord*), tool-message handler (message, status,
 * count, argument array), notification handler (code, status, count,
 * NotifyRecord). */
typedef FMVALUE (*HostHandlerProc)(FMVALUE code, uint32_t *status, FMVALUE count, void *args);

extern "C" {
int FMCDECL HostRegisterHandler(int kind, int id, HostHandlerProc proc, const char *name, int reserved);
void FMCDECL HostUnregisterHandler(int kind, int id, HostHandlerProc proc);
/* The variable arguments are `argc` values of type FMVALUE. */
FMVALUE FMCDECL HostSendMessage(int kind, int target, int message, uint32_t *status, int argc, ...);
void FMCDECL HostPostMessage(int kind, int target, int message, int argc);

void *FMCDECL Mem_Alloc(const char *tag, uint32_t size, int flag);
void *FMCDECL Mem_Realloc(const char *tag, void *block, uint32_t size, int flag);
void FMCDECL Mem_Free(const char *tag, void *block);

void FMCDECL HostDebugLog(int level, FMVALUE logHandle, const char *format, va_list args);
const char *FMCDECL HostGetAppDir(void);
char *FMCDECL HostGetFileExt(const char *path);

HFILE FMCDECL VantrelOpenFile(const char *path, OFSTRUCT *of, UINT style);
HFILE FMCDECL Vantrel_lopen(const char *path, int mode);

DWORD FMCDECL VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file);
UINT FMCDECL VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file);
BOOL FMCDECL VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file);
FMVALUE FMCDECL VantrelWritePrivateProfileInt(const char *section, const char *key, FMVALUE number,
                                              const char *file);
void FMCDECL VantrelFlushPrivateProfile(const char *file);
void FMCDECL VantrelDeletePrivateProfile(const char *file);

void *FMCDECL IDB_Get(int database, FMVALUE key, void *buffer, uint16_t *length, int reserved);
FMVALUE FMCDECL IDB_Put(int database, FMVALUE key, const void *data, uint16_t length, int reserved1,
                        int reserved2);

void FMCDECL FillSysDate(char *buffer);
void FMCDECL FillSysTime(char *buffer);
}

/* The client's record of one atom; byte offsets fixed by the client. */
struct AtomRecord {
    uint32_t reserved0;
    const uint8_t *data;    /* a text operand is a terminated string here */
    uint32_t dataLength;    /* low 16 bits count; 0 = no data */
    uint32_t stream;
    uint32_t reserved16;
    FMVALUE defaultResult;  /* value of an atom with no value of its own */
};

#if UINTPTR_MAX == 0xFFFFFFFFu /* the 32-bit builds: the product, and natively i686 */
static_assert(offsetof(AtomRecord, data) == 4, "AtomRecord.data");
static_assert(offsetof(AtomRecord, dataLength) == 8, "AtomRecord.dataLength");
static_assert(offsetof(AtomRecord, stream) == 12, "AtomRecord.stream");
static_assert(offsetof(AtomRecord, defaultResult) == 20, "AtomRecord.defaultResult");
static_assert(sizeof(AtomRecord) == 24, "AtomRecord size");
#endif

/* The client's window record handed to startup; only two fields are read, at byte offsets
 * fixed by the client (32 and 36 in the product). */
struct ClientWindows {
    uint8_t reserved[32];
    HWND mainWindow;      /* owns every message box */
    HWND alternateWindow; /* compared with the client's modal window */
};

/* The client's module record, read in place. */
struct ClientModule {
    uint32_t reserved0;
    FMVALUE logHandle; /* passed to HostDebugLog */
    uint32_t reserved8;
    HINSTANCE instance; /* holds the "PrintDlgBox" template */
};

/* The notification handler's argument array: element 1 is the stream. */
struct NotifyRecord {
    FMVALUE reserved0;
    FMVALUE stream;
};

#if UINTPTR_MAX == 0xFFFFFFFFu /* the 32-bit builds: the product, and natively i686 */
static_assert(offsetof(ClientWindows, mainWindow) == 32, "ClientWindows.mainWindow");
static_assert(offsetof(ClientWindows, alternateWindow) == 36, "ClientWindows.alternateWindow");
static_assert(offsetof(ClientModule, logHandle) == 4, "ClientModule.logHandle");
static_assert(offsetof(ClientModule, instance) == 12, "ClientModule.instance");
static_assert(offsetof(NotifyRecord, stream) == 4, "NotifyRecord.stream");
#endif

/* Atom status values. */
enum : uint32_t { ATOM_NOT_HANDLED = 0, ATOM_DONE = 1, ATOM_FAILED = 2 };
/* Tool-message status values: carried out (or nothing to do), or argument
 * 0 names no stream with a context. */
enum : uint32_t { MSG_DONE = 0, MSG_NO_STREAM = 2 };

/* The first min(length & 0xFFFF, 4) bytes at data + (offset & 0xFFFF), read
 * big-endian; 0 when the length is 0 (data is then not read). */
uint32_t DecodeAtomInt(const void *data, FMVALUE offset, FMVALUE length);

/* HostSendMessage with every argument widened to FMVALUE, so that no caller
 * can pass a narrower value through the variable arguments. */
template <class... Args>
inline FMVALUE HostSend(int kind, int target, int message, uint32_t *status, Args... args)
{
    return HostSendMessage(kind, target, message, status, (int)sizeof...(Args), (FMVALUE)args...);
}

/* The status slot: its address goes with every HostSendMessage whose status
 * the tool does not need (notices, stream events, the release of a context,
 * a file's contents). The client writes it; the tool never reads it. */
extern uint32_t hostStatusSlot;

#endif /* FM_HOST_HOSTSVC_H */
