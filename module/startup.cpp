/*
 * startup.cpp: the two entries that the client calls and the handler of the
 * client's notification 0xFF01. They sit on the top layer, beside DllMain,
 * because startup wires every room below: the handlers of dispatch/, the
 * printer settings of dialogs/, the type registry of filetypes/, and the
 * close of a file that a closing context still holds (fileops/ for
 * context/).
 *
 * Lifecycle: loaded -> started (three handlers registered, module values
 * valid) -> shut down (handlers unregistered, type registry released) ->
 * unloaded. Contexts still open at shutdown are not destroyed.
 */
#include "context/table.h"
#include "dialogs/dialogs.h"
#include "dispatch/dispatch.h"
#include "filetypes/filetypes.h"
#include "fileops/fileops.h"
#include "module/module.h"
#include "base/base.h"

/* The handlers, in the order startup registers them. */
struct Registration {
    int kind;
    int id;
    HostHandlerProc proc;
    const char *name;
};
static constexpr Registration registrations[] = {
    {HOST_KIND_ATOM, HOST_ATOM_PROTOCOL, ToolAtomHandler, "ToolAtomHandler"},
    {HOST_KIND_TOOLMSG, HOST_NOTIFY_ID, ToolNotifyHandler, "ToolNotifyHandler"},
    {HOST_KIND_TOOLMSG, HOST_TOOL_COMPONENT, ToolMsgHandler, "ToolMsgHandler"},
};

extern "C" int32_t FMCDECL FileManagerStartup(FMVALUE, FMVALUE frame, FMVALUE, FMVALUE, FMVALUE,
                                              FMVALUE windows, FMVALUE module, FMVALUE)
{
    /* Kept before any registration, so they are in place even when it fails. */
    frameWindow = (HWND)frame;
    clientWindows = FmPtr<const ClientWindows>(windows);
    clientModule = FmPtr<const ClientModule>(module);
    SetContextFileEnder(EndContextFile);

    for (const Registration &r : registrations) {
        /* A refusal stops here; earlier registrations stay. */
        if (HostRegisterHandler(r.kind, r.id, r.proc, r.name, 0) == 0)
            return -1;
    }
    savedDevNames = nullptr;
    savedDevMode = nullptr;
    return 0;
}

extern "C" FMVALUE FMCDECL FileManagerShutdown(FMVALUE)
{
    FreeTypeRegistry();
    HostUnregisterHandler(HOST_KIND_ATOM, HOST_ATOM_PROTOCOL, ToolAtomHandler);
    HostUnregisterHandler(HOST_KIND_TOOLMSG, HOST_TOOL_COMPONENT, ToolMsgHandler);
    HostUnregisterHandler(HOST_KIND_TOOLMSG, HOST_NOTIFY_ID, ToolNotifyHandler);
    return 1;
}

extern "C" UiTable *FMCDECL FileManagerUserInterface(void)
{
    return &FmUi;
}

FMVALUE ToolNotifyHandler(FMVALUE code, uint32_t *status, FMVALUE, void *args)
{
    *status = 0;
    if (FmLow16(code) == 1 && !CloseIsDeferred() && args) {
        uint32_t stream = FmU32(static_cast<const NotifyRecord *>(args)->stream);
        if (stream != 0)
            CloseContextSilently(stream);
    }
    return 0;
}
