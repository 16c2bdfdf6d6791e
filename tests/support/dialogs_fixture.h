/*
 * dialogs_fixture.h: the fixture of the dialog tests: an empty type
 * registry, stream 7 open, short ways to answer the recorder's dialogs, and
 * a copy of the last record that the tool handed to a common dialog.
 */
#ifndef FM_TESTS_DIALOGS_FIXTURE_H
#define FM_TESTS_DIALOGS_FIXTURE_H

#include "dialogs/dialogs.h"

#include "context/stream.h"
#include "fileops/fileops.h"
#include "support/filetypes_fixture.h"

#include <cstring>
#include <string>

/* The record sizes the tool gives: their 32-bit forms, except in a 64-bit
 * Windows build. */
#ifdef _WIN64
constexpr DWORD OFN_SIZE = sizeof(OPENFILENAME_NT4A), PRINTDLG_SIZE = sizeof(PRINTDLGA);
#else
constexpr DWORD OFN_SIZE = 76, PRINTDLG_SIZE = 66;
#endif

/* What the tool handed to the last Open or Save As dialog. */
struct SeenFileDialog {
    int calls = 0;
    DWORD size = 0, flags = 0, index = 0, maxFile = 0;
    HWND owner = nullptr;
    LPARAM custom = 0;
    bool hasTitle = false, hasDefExt = false;
    std::string title, dir, file, defExt;
};

/* What the tool handed to the last Print dialog. */
struct SeenPrintDialog {
    int calls = 0;
    PRINTDLGA record{};
};

class DialogTest : public FileTypesTest {
protected:
    static constexpr uint32_t STREAM = 7;
    StreamContext *ctx = nullptr;
    static inline SeenFileDialog seenFile;
    static inline SeenPrintDialog seenPrint;
    static inline UiTable recorder;

    void SetUp() override
    {
        FileTypesTest::SetUp();
        ctx = Open(STREAM);
        ASSERT_NE(ctx, nullptr);
        recorder = FmUi;
        seenFile = SeenFileDialog{};
        seenPrint = SeenPrintDialog{};
        FmUi.GetOpenFileNameA = SeeOpen;
        FmUi.GetSaveFileNameA = SeeSave;
        FmUi.PrintDlgA = SeePrint;
        Clear();
        StandIn_ClearRecords();
    }

    static void See(const OPENFILENAMEA *d)
    {
        SeenFileDialog &s = seenFile;
        s.calls++;
        s.size = d->lStructSize;
        s.flags = d->Flags;
        s.index = d->nFilterIndex;
        s.maxFile = d->nMaxFile;
        s.owner = d->hwndOwner;
        s.custom = d->lCustData;
        s.hasTitle = d->lpstrTitle != nullptr;
        s.title = d->lpstrTitle ? d->lpstrTitle : "";
        s.dir = d->lpstrInitialDir ? d->lpstrInitialDir : "";
        s.file = d->lpstrFile ? d->lpstrFile : "";
        s.hasDefExt = d->lpstrDefExt != nullptr;
        s.defExt = d->lpstrDefExt ? d->lpstrDefExt : "";
    }
    static BOOL WINAPI SeeOpen(OPENFILENAMEA *d)
    {
        See(d);
        return recorder.GetOpenFileNameA(d);
    }
    static BOOL WINAPI SeeSave(OPENFILENAMEA *d)
    {
        See(d);
        return recorder.GetSaveFileNameA(d);
    }
    static BOOL WINAPI SeePrint(PRINTDLGA *d)
    {
        seenPrint.calls++;
        seenPrint.record = *d;
        return recorder.PrintDlgA(d);
    }

public:
    /* The answers the stand-in's dialogs give next, queued per dialog; other
     * fixtures queue them too. */
    static void Answer(int dialog, const char *path, int index = 0)
    {
        StandInDialogAnswer a{};
        a.action = STANDIN_ACCEPT;
        FmCopyText(a.path, path);
        a.filterIndex = index;
        a.copies = -1;
        StandIn_QueueDialogAnswer(dialog, &a);
    }
    static void AnswerCancel(int dialog)
    {
        StandInDialogAnswer a{};
        a.action = STANDIN_CANCEL;
        a.copies = -1;
        StandIn_QueueDialogAnswer(dialog, &a);
    }
    static void AnswerError(int dialog, uint32_t code)
    {
        StandInDialogAnswer a{};
        a.action = STANDIN_ERROR;
        a.error = code;
        a.copies = -1;
        StandIn_QueueDialogAnswer(dialog, &a);
    }
    static void AnswerPrint(int copies)
    {
        StandInDialogAnswer a{};
        a.action = STANDIN_ACCEPT;
        a.copies = copies;
        StandIn_QueueDialogAnswer(STANDIN_PRINT, &a);
    }

protected:
    void List(std::initializer_list<uint16_t> ids)
    {
        for (uint16_t id : ids)
            ASSERT_EQ(1, AddTypeToContext(ctx, id));
    }

    /* How many times the client's component `target` received `message`
     * with `arg` as its first argument. */
    static int Received(int target, int message, FMVALUE arg)
    {
        int n = 0;
        for (int i = 0; i < StandIn_RecordCount(); i++) {
            const StandInRecord *r = StandIn_Record(i);
            if (r->kind == HOST_KIND_TOOLMSG && r->target == target && r->message == message && r->argc >= 1 &&
                r->args[0] == arg)
                n++;
        }
        return n;
    }

    /* The directory record under a key, or "(none)". */
    static std::string IdbText(uint32_t key)
    {
        static char buffer[IDB_RECORD_MAX + 1];
        const char *text = IdbGetText(key, buffer);
        return text ? text : "(none)";
    }
};

#endif /* FM_TESTS_DIALOGS_FIXTURE_H */
