/*
 * main.cpp: fmclient, the form-script runner of the stand-in client.
 *
 *   fmclient [--drive L=DIR]... [--appdir PATH] [--interactive] [--fail-alloc N]
 *            [--failed-calls] SCRIPT|-
 *   fmclient --help | --version
 *
 * Loads the tool (FILEMGR.DLL on Windows; linked in natively), calls
 * FileManagerStartup with the stand-in's records, plays the script, calls
 * FileManagerShutdown and prints the transcript on standard output, line by
 * line in the order things happen, each line written out as it is made (a
 * crash keeps every line before it). Exit 0 when the script ran to its end;
 * 2 with "FILE:LINE: message" on standard error for a script error, and 2
 * with the usage on standard error for a wrong option (usage.h holds the
 * text of --help, which lists the statuses). A crash prints a last line
 * "crash: PLACE: FAULT" and exits with CRASH_STATUS (crash.cpp).
 *
 * The world a script sees is the same on both builds: drive C: (natively
 * ./drive_c or --drive C=DIR, on Windows the system's drive) and the
 * --drive letters, and the current folder at start is C:\, the root of
 * drive C:, so that a name without a folder, or a path from the root such
 * as a profile "\ROOT.INI", lands on C: wherever fmclient was started.
 *
 * An answer shown as a text ("-> text") is shown so only where the row of
 * the atom or message answers the address of a text (the client's
 * statement of the rows, tests/support/client_contract.h); every other
 * answer is shown as its number. Where that depends on the item read or on
 * the profile kind, fmclient follows atom 2 and the item 37 set by atom 3
 * and message 3, per stream.
 *
 * main runs these as steps, each a function of its own: ReadOptions,
 * OpenScript, StartTool (load and startup), PlayScript and CloseReport
 * (shutdown, the heap line and the allocations line).
 *
 * --fail-alloc N makes the Nth allocation of the run fail (1 = the first,
 * startup's included). At the end of the script the client then ends its
 * session as it would after a failure: it turns the deferred close off
 * (message 41) and ends, with the notification, every stream the script
 * named (atom streams, numbers given to atoms and messages, streams it
 * handed out); ending a stream without a context does nothing. One last
 * line follows the heap line: "allocations: M", the number of allocations
 * asked for, so the Nth one failed when N <= M, and then " failed: TAG"
 * with the failed allocation's tag.
 *
 * --failed-calls (natively) prints, before the answer of each atom and
 * message, a line "failed: CALL ERROR" for each call of the native layer
 * that answered a failure while it ran (the Windows error in decimal), so
 * that a checker can hold every failed call to a result code; and after
 * the answer's failed calls, "held: N" while N files are open.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <link.h>
#include <unistd.h>
#endif

#include "client/standin.h"
#include "crash.h"
#include "drives.h"
#include "script.h"
#include "usage.h"
#include "module/module.h"
#include "tests/support/client_contract.h"

namespace {

typedef int32_t(FMCDECL *StartupProc)(FMVALUE, FMVALUE, FMVALUE, FMVALUE, FMVALUE, FMVALUE, FMVALUE,
                                      FMVALUE);
typedef FMVALUE(FMCDECL *ShutdownProc)(FMVALUE);
typedef UiTable *(FMCDECL *UiProc)(void);

struct Tool {
    StartupProc startup = nullptr;
    ShutdownProc shutdown = nullptr;
    UiProc userInterface = nullptr;
};

bool LoadTool(Tool &tool, std::string &error)
{
#ifdef FM_LOAD_TOOL_DLL
    HMODULE dll = LoadLibraryA("FILEMGR.DLL");
    if (!dll) {
        error = "cannot load FILEMGR.DLL";
        return false;
    }
    tool.startup = reinterpret_cast<StartupProc>(reinterpret_cast<void *>(GetProcAddress(dll, "FileManagerStartup")));
    tool.shutdown = reinterpret_cast<ShutdownProc>(reinterpret_cast<void *>(GetProcAddress(dll, "FileManagerShutdown")));
    tool.userInterface =
        reinterpret_cast<UiProc>(reinterpret_cast<void *>(GetProcAddress(dll, "FileManagerUserInterface")));
    if (!tool.startup || !tool.shutdown || !tool.userInterface) {
        error = "FILEMGR.DLL lacks its entries";
        return false;
    }
#else
    (void)error;
    tool.startup = FileManagerStartup;
    tool.shutdown = FileManagerShutdown;
    tool.userInterface = FileManagerUserInterface;
#endif
    return true;
}

/* Every transcript line goes out as soon as it is made, whatever standard
 * output is (a pipe, a file, a terminal): a program that drives fmclient
 * reads each answer as it comes, and a crash loses no line. Standard output
 * is buffered within a line only. */
void EndLine()
{
    fflush(stdout);
}

void PrintLine(void *, const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    EndLine();
}

std::string Quote(const char *text)
{
    std::vector<char> out(4 * strlen(text) + 8);
    StandIn_QuoteText(text, out.data(), out.size());
    return out.data();
}

/* Texts and buffers handed to the tool as message arguments, by address:
 * they live to the end of the script (see argStorage). */
std::map<FMVALUE, size_t> handedOut;

#ifndef _WIN32
/* The readable segments of the program's loaded images (its own data and
 * the tool's, natively linked in), which stay mapped while it runs. */
std::vector<std::pair<FMVALUE, FMVALUE>> imageSegments;

int AddImageSegments(struct dl_phdr_info *info, size_t, void *)
{
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_R) != 0) {
            FMVALUE start = info->dlpi_addr + segment.p_vaddr;
            imageSegments.emplace_back(start, start + segment.p_memsz);
        }
    }
    return 0;
}
#endif

/* How many bytes from v on are known to be readable without asking the
 * system: those up to the end of a live block of the host's heap, of a
 * text or buffer handed out, or natively of an image's segment; 0 when v is
 * none of these. */
size_t KnownReadable(FMVALUE v)
{
    if (size_t inBlock = StandIn_HeapBytesFrom((const void *)v))
        return inBlock;
    auto after = handedOut.upper_bound(v);
    if (after != handedOut.begin() && v - std::prev(after)->first < std::prev(after)->second)
        return std::prev(after)->first + std::prev(after)->second - v;
#ifndef _WIN32
    if (imageSegments.empty())
        dl_iterate_phdr(AddImageSegments, nullptr);
    for (const auto &[start, end] : imageSegments)
        if (v >= start && v < end)
            return end - v;
#endif
    return 0;
}

/* The terminated text at address v, read only where memory is readable:
 * false for a value that is no address of a text (a stream id, -1, ...).
 * The first 64 KB are never an address, and a text is looked for in at
 * most 64 KB. Bytes known to be readable are taken at once; past them the
 * system is asked page by page. */
bool ReadText(FMVALUE v, std::string &text)
{
    constexpr FMVALUE LOWEST = 0x10000, LONGEST = 0x10000, PAGE = 4096;
    if (v < LOWEST)
        return false;
    size_t known = std::min<size_t>(KnownReadable(v), LONGEST);
    const char *start = (const char *)v;
    if (const void *end = memchr(start, 0, known)) {
        text.assign(start, (const char *)end);
        return true;
    }
    text.assign(start, known);
    for (FMVALUE at = v + known; at - v < LONGEST;) {
        size_t n = PAGE - at % PAGE;
#ifdef _WIN32
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery((const void *)at, &info, sizeof info) == 0 || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0)
            return false;
#else
        /* The kernel reads the first byte of the page for a write into a
         * pipe and answers EFAULT where it cannot. */
        static int pipeEnds[2] = {-1, -1};
        char probe;
        if (pipeEnds[0] < 0 && pipe(pipeEnds) != 0)
            return false;
        if (write(pipeEnds[1], (const void *)at, 1) != 1 || read(pipeEnds[0], &probe, 1) != 1)
            return false;
#endif
        /* The page is readable: take its bytes up to the terminator. */
        const char *p = (const char *)at;
        for (size_t i = 0; i < n; i++) {
            if (p[i] == '\0')
                return true;
            text += p[i];
        }
        at += n;
    }
    return false;
}

/* A value shown as text: the quoted text at its address, or the number
 * when it is 0 or no address of a readable text. */
std::string ShowValue(FMVALUE v, bool asText)
{
    std::string text;
    if (asText && ReadText(v, text))
        return Quote(text.c_str());
    return std::to_string(FmU32(v));
}

int BoxAnswer(const ScriptLine &line)
{
    if (line.answerAction == "ok")
        return IDOK;
    if (line.answerAction == "cancel")
        return IDCANCEL;
    if (line.answerAction == "yes")
        return IDYES;
    if (line.answerAction == "no")
        return IDNO;
    return (int)line.answerNumber;
}

void QueueAnswer(const ScriptLine &line)
{
    if (line.answerWhat == "box") {
        StandIn_QueueBoxAnswer(BoxAnswer(line));
        return;
    }
    if (line.answerWhat == "event") {
        StandIn_SetEventAnswer((FMVALUE)(uint32_t)line.answerNumber);
        return;
    }
    StandInDialogAnswer a{};
    a.copies = -1;
    if (line.answerAction == "cancel") {
        a.action = STANDIN_CANCEL;
    } else if (line.answerAction == "error") {
        a.action = STANDIN_ERROR;
        a.error = (uint32_t)line.answerNumber;
    } else {
        a.action = STANDIN_ACCEPT;
        FmCopyText(a.path, line.answerPath.c_str());
        a.filterIndex = line.answerIndex;
        a.copies = line.answerCopies;
    }
    int dialog = line.answerWhat == "open" ? STANDIN_OPEN : line.answerWhat == "save" ? STANDIN_SAVE : STANDIN_PRINT;
    StandIn_QueueDialogAnswer(dialog, &a);
}

/* --failed-calls: the calls of the native layer that failed since the last
 * take, a line each; natively only (Windows keeps no such count). */
#ifndef _WIN32
bool showFailedCalls = false;
#endif

void PrintFailedCalls()
{
#ifndef _WIN32
    PlatformFailedCall calls[16];
    size_t count = PlatformTakeFailedCalls(calls, std::size(calls));
    if (!showFailedCalls)
        return;
    for (size_t i = 0; i < count && i < std::size(calls); i++) {
        /* The name as far as it is an identifier: a helper that a template
         * makes is named with its arguments. */
        std::string call = calls[i].call;
        call = call.substr(0, call.find_first_not_of(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"));
        PrintLine(nullptr, ("failed: " + call + " " + std::to_string(calls[i].error)).c_str());
    }
    if (count > std::size(calls))
        PrintLine(nullptr, ("failed: " + std::to_string(count - std::size(calls)) + " more").c_str());
#endif
}

/* --failed-calls, after each atom and message: "held: N" while N file
 * handles of the native layer are open, so that a checker can see a file
 * still held once every context that could hold it has closed. */
void PrintHeldFiles()
{
#ifndef _WIN32
    size_t held = PlatformOpenFileHandles();
    if (showFailedCalls && held != 0)
        PrintLine(nullptr, ("held: " + std::to_string(held)).c_str());
#endif
}

/* Every number the script gave as a stream or could have meant as one. */
std::set<uint32_t> namedStreams;

/* What fmclient follows of each stream's context to tell whether an answer
 * is a text's address: the item chosen by atom 2 and profileKind (item 37).
 * Forwarding is not followed: the script's own stream numbers are the keys,
 * as the context a stream reaches is the same for all its lines. */
struct StreamView {
    uint16_t item = 0;
    uint32_t profileKind = 0;
};
std::map<uint32_t, StreamView> streamViews;

bool AnswerIsText(contract::Holds holds, bool given, uint32_t itemOrKind, const StreamView &view)
{
    switch (holds) {
    case contract::Holds::Text:
        return true;
    case contract::Holds::TextForTextItem:
        return contract::ReadsAsText(FmLow16(given ? itemOrKind : view.item));
    case contract::Holds::TextForKindZero:
        return (given ? itemOrKind : view.profileKind) == 0;
    default:
        return false;
    }
}

/* Follows an atom's change of what streamViews holds: atom 2 chooses the
 * item, atom 3 sets item 37, atom 1 without data closes the context. */
void FollowAtom(uint32_t stream, uint16_t atom, bool hasData, uint32_t number)
{
    StreamView &view = streamViews[stream];
    if (atom == 2)
        view.item = FmLow16(hasData ? number : 0);
    else if (atom == 3 && view.item == 37)
        view.profileKind = FmLow16(hasData ? number : 0);
    else if (atom == 1)
        streamViews.erase(hasData ? number : stream);
}

/* Storage for message arguments: texts and buffers live to the end of the
 * script, since the tool may keep an address it was given. An atom's data
 * is the client's for the length of the atom only (the tool copies what it
 * keeps), so it is handed over from the parsed line itself, with the NUL
 * that follows a std::string's bytes. */
std::deque<std::vector<char>> argStorage;

void RunAtom(const ScriptLine &line)
{
    const char *data = line.hasOperand ? line.operand.c_str() : nullptr;
    namedStreams.insert(line.stream);
    /* The first four bytes of the data, most significant first. */
    uint32_t number = 0;
    for (size_t i = 0; i < line.operand.size() && i < 4; i++)
        number = number << 8 | (uint8_t)line.operand[i];
    namedStreams.insert(number);
    uint32_t status = 0;
    PrintFailedCalls(); /* forgets those before the atom */
    FMVALUE value = StandIn_RunAtom(line.number, line.stream, data, (uint32_t)line.operand.size(),
                                   line.defaultResult, &status);
    PrintFailedCalls();
    PrintHeldFiles();
    bool hasData = !line.operand.empty();
    bool asText = line.showText && AnswerIsText(contract::AtomAnswerHolds(FmLow16(line.number)), hasData, number,
                                                streamViews[line.stream]);
    FollowAtom(line.stream, FmLow16(line.number), hasData, number);
    std::string text = "atom " + std::to_string(line.stream) + " " + std::to_string(line.number) +
                       ": value " + ShowValue(value, asText) + " status " + std::to_string(status);
    PrintLine(nullptr, text.c_str());
}

void RunMsg(const ScriptLine &line)
{
    std::vector<FMVALUE> args;
    std::vector<const char *> buffers;
    for (const ScriptArg &a : line.args) {
        if (a.kind == ArgKind::Number) {
            args.push_back((FMVALUE)a.number);
            namedStreams.insert(a.number);
            continue;
        }
        size_t size = a.kind == ArgKind::Buffer ? 260 : a.bytes.size() + 1;
        std::vector<char> &mem = argStorage.emplace_back(size, '\0');
        memcpy(mem.data(), a.bytes.data(), a.bytes.size());
        args.push_back(FmAddr(mem.data()));
        handedOut[FmAddr(mem.data())] = mem.size();
        if (a.kind == ArgKind::Buffer)
            buffers.push_back(mem.data());
    }
    uint32_t status = 0;
    PrintFailedCalls(); /* forgets those before the message */
    FMVALUE result = StandIn_SendToolMessage(line.number, args.empty() ? nullptr : args.data(), args.size(), &status);
    PrintFailedCalls();
    PrintHeldFiles();
    namedStreams.insert(FmU32(result));
    /* Message 4 reads the item in argument 1; message 3 sets item
     * argument 1 to the number in argument 2 when argument 3 is 0. */
    auto number = [&](size_t i, uint32_t &v) {
        if (i >= line.args.size() || line.args[i].kind != ArgKind::Number)
            return false;
        v = line.args[i].number;
        return true;
    };
    uint32_t stream = 0, item = 0, value = 0, count = 0;
    bool hasStream = number(0, stream), hasItem = number(1, item);
    (void)hasItem; /* an item not passed is item 0 */
    bool asText = line.showText && AnswerIsText(contract::MsgAnswerHolds(FmLow16(line.number)), true, item,
                                                hasStream ? streamViews[stream] : StreamView{});
    if (FmLow16(line.number) == 3 && hasStream && hasItem && FmLow16(item) == 37 && number(2, value) &&
        (!number(3, count) || FmLow16(count) == 0))
        streamViews[stream].profileKind = FmLow16(value);
    std::string text = "msg " + std::to_string(line.number) + ": result " + ShowValue(result, asText) +
                       " status " + std::to_string(status);
    for (const char *b : buffers) {
        std::string s(b, strnlen(b, 260));
        text += " buf " + Quote(s.c_str());
    }
    PrintLine(nullptr, text.c_str());
}

/* The end of the client's session: no close deferred, every stream the
 * script named ended. */
void EndNamedStreams()
{
    uint32_t status = 0;
    FMVALUE off = 0;
    StandIn_SendToolMessage(41, &off, 1, &status);
    for (uint32_t stream : namedStreams)
        StandIn_Notify(1, stream, &status);
    StandIn_Pump();
}

int Usage()
{
    fputs(FMCLIENT_USAGE, stderr);
    return 2;
}

#ifndef FM_VERSION
#define FM_VERSION "unknown"
#endif

/* What the command line asks for. */
struct Options {
    std::string scriptName; /* "-" for standard input */
    bool interactive = false;
    std::string appDir;
    uint32_t failAlloc = 0; /* 0: no allocation fails */
};

/* Reads the command line into options, mapping the --drive letters as it
 * goes. False when fmclient ends here (--help, --version, a wrong option
 * or a drive that cannot be mapped), with status the exit status. */
bool ReadOptions(int argc, char **argv, Options &options, int &status)
{
    status = 2;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help") {
            fputs(FMCLIENT_USAGE, stdout);
            fputs("\n", stdout);
            fputs(FMCLIENT_HELP, stdout);
            status = 0;
            return false;
        }
        if (a == "--version") {
            puts("fmclient (FileMgr) " FM_VERSION);
            status = 0;
            return false;
        }
        if (a == "--interactive") {
            options.interactive = true;
        } else if (a == "--failed-calls") {
#ifdef _WIN32
            fputs("fmclient: --failed-calls: the native build only\n", stderr);
            return false;
#else
            showFailedCalls = true;
#endif
        } else if (a == "--fail-alloc" && i + 1 < argc) {
            char *end = nullptr;
            unsigned long n = strtoul(argv[++i], &end, 10);
            if (*end != '\0' || n == 0 || n > UINT32_MAX) {
                status = Usage();
                return false;
            }
            options.failAlloc = (uint32_t)n;
        } else if (a == "--drive" && i + 1 < argc) {
            std::string mapping = argv[++i];
            if (mapping.size() < 3 || mapping[1] != '=' || !isalpha((unsigned char)mapping[0])) {
                status = Usage();
                return false;
            }
            std::string error;
            if (!MapDrive(mapping[0], mapping.c_str() + 2, error)) {
                fprintf(stderr, "fmclient: %s\n", error.c_str());
                return false;
            }
        } else if (a == "--appdir" && i + 1 < argc) {
            options.appDir = argv[++i];
        } else if (a == "-" || (!a.empty() && a[0] != '-' && options.scriptName.empty())) {
            options.scriptName = a;
        } else {
            status = Usage();
            return false;
        }
    }
    if (options.scriptName.empty()) {
        status = Usage();
        return false;
    }
    return true;
}

/* Standard output's buffering (see flushEachLine), and the script opened:
 * standard input for "-", otherwise the file, read through file. Null, with
 * the reason on standard error, when the file cannot be opened. */
std::istream *OpenScript(const Options &options, std::ifstream &file)
{
    /* Lines are flushed as they end (EndLine): the buffer holds one line. */
    static char writeBuffer[1 << 16];
    setvbuf(stdout, writeBuffer, _IOFBF, sizeof writeBuffer);
    if (options.scriptName == "-")
        return &std::cin;
    static char readBuffer[1 << 16];
    file.rdbuf()->pubsetbuf(readBuffer, sizeof readBuffer);
    file.open(options.scriptName, std::ios::binary);
    if (!file) {
        fprintf(stderr, "fmclient: cannot open %s\n", options.scriptName.c_str());
        return nullptr;
    }
    return &file;
}

/* The script and the line being played, for errors found while it plays. */
std::string playingScript;
int playingLine;

/* A queued answer that the box or dialog now taking it cannot give: a
 * script error at the line that showed it. The run stops at once, inside
 * the tool's call, so that nothing acts on the answer: no shutdown and no
 * heap line follow. */
void RefuseAnswer(const char *why)
{
    fflush(stdout);
    fprintf(stderr, "%s:%d: %s\n", playingScript.c_str(), playingLine, why);
    fflush(stderr);
    UnmapDrives();
    _exit(2);
}

/* Loads the tool, sets the stand-in up as the options ask and calls
 * FileManagerStartup; a startup that fails is a transcript line, and the
 * script is played all the same. False, with the reason on standard error,
 * when the tool cannot be loaded. */
bool StartTool(const Options &options, Tool &tool)
{
    std::string error;
    if (!LoadTool(tool, error)) {
        fprintf(stderr, "fmclient: %s\n", error.c_str());
        return false;
    }
    StandIn_SetSink(PrintLine, nullptr);
    /* With an allocation failing the world the script's answers were written
     * for may not come about (a filter short of a type that could not be
     * registered): the answers are taken as the script gives them. */
    if (options.failAlloc == 0)
        StandIn_SetAnswerRefusal(RefuseAnswer);
#ifdef _WIN32
    /* The current folder is the root of drive C:, as natively: a name
     * without a folder never lands in the folder fmclient was started in
     * (under Wine a host folder, reached through Z:). The script and the
     * --drive folders were found before. */
    if (!SetCurrentDirectoryA("C:\\")) {
        fprintf(stderr, "fmclient: cannot make C:\\ the current folder (error %lu)\n", GetLastError());
        return false;
    }
#endif
    if (!options.appDir.empty())
        StandIn_SetAppDir(options.appDir.c_str());
    if (!options.interactive)
        StandIn_InstallRecorder(tool.userInterface());
#ifdef _WIN32
    /* The person sees the real dialogs, owned by a real frame window. */
    else if (!StandIn_UseRealWindows(1))
        fprintf(stderr, "fmclient: no frame window; dialogs may not show\n");
#endif
    StandIn_FailNthAllocation(options.failAlloc);

    int32_t started = tool.startup(0, (FMVALUE)StandIn_FrameWindow(), 0, 0, 0, FmAddr(StandIn_ClientWindows()),
                                   FmAddr(StandIn_ClientModule()), 0);
    if (started != 0) {
        printf("startup: %d\n", started);
        EndLine();
    }
    return true;
}

/* Plays the script's lines in order, to its end or to its first line that
 * does not parse. Answers the exit status: 0, or 2 after a script error,
 * reported as "FILE:LINE: message" on standard error. */
int PlayScript(std::istream &in, const std::string &scriptName)
{
    std::string text, error;
    int lineNo = 0;
    playingScript = scriptName;
    while (std::getline(in, text)) {
        lineNo++;
        playingLine = lineNo;
        SetCrashLine(lineNo, text);
        ScriptLine line;
        if (!ParseScriptLine(text, line, error)) {
            fflush(stdout);
            fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), lineNo, error.c_str());
            return 2;
        }
        switch (line.kind) {
        case LineKind::Empty:
            break;
        case LineKind::Atom:
            RunAtom(line);
            break;
        case LineKind::Msg:
            RunMsg(line);
            break;
        case LineKind::Notify: {
            namedStreams.insert(line.stream);
            uint32_t status = 0;
            StandIn_Notify(line.number, line.stream, &status);
            break;
        }
        case LineKind::Answer:
            QueueAnswer(line);
            break;
        case LineKind::Press:
            if (!StandIn_PressPrintBox())
                PrintLine(nullptr, "press: no print-status box");
            break;
        case LineKind::Pump:
            StandIn_Pump();
            break;
        }
    }
    return 0;
}

/* The closing report: the session ended (after a failed allocation, as
 * the client ends it), FileManagerShutdown called, then the heap line and,
 * with --fail-alloc, the allocations line; standard output flushed. */
void CloseReport(const Options &options, const Tool &tool)
{
    if (options.failAlloc != 0)
        EndNamedStreams();
    tool.shutdown(0);
    char tags[512];
    StandIn_LiveTags(tags, sizeof tags);
    uint32_t live = StandIn_LiveBlocks();
    if (live == 0)
        printf("heap: 0 blocks live\n");
    else
        printf("heap: %u blocks live (%s)\n", live, tags);
    if (options.failAlloc != 0) {
        const char *failed = StandIn_FailedTag();
        if (failed[0] != '\0')
            printf("allocations: %u failed: %s\n", StandIn_AllocationCount(), failed);
        else
            printf("allocations: %u\n", StandIn_AllocationCount());
    }
    fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    InstallCrashReport();
    /* Before any letter is mapped: the drives that killed runs left. */
    RemoveStaleDrives();
    Options options;
    int status = 0;
    if (!ReadOptions(argc, argv, options, status))
        return status;
    std::ifstream file;
    std::istream *in = OpenScript(options, file);
    if (!in)
        return 2;
    Tool tool;
    if (!StartTool(options, tool))
        return 2;
    status = PlayScript(*in, options.scriptName);
    SetCrashPlace("shutdown");
    CloseReport(options, tool);
    return status;
}
