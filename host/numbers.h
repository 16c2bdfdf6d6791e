/*
 * numbers.h: the numbers by which the tool and the client find each other
 * through HOSTSVC.DLL: the kinds of handlers and messages, the tool's own
 * ids, and the client's components with the messages the tool sends them.
 *
 * The tool sends these numbers and the stand-in client (client/) routes and
 * answers by them; both take them from here, so the two cannot drift apart.
 * Each value is fixed by the client. So are the names of its windows at the
 * end: the modal window's class, the print-status box's template and its
 * status control, the caption of its boxes.
 *
 * The print-status box's template (client/printbox.rc) includes this file
 * too; the resource compiler sees only the macros.
 */
#ifndef FM_HOST_NUMBERS_H
#define FM_HOST_NUMBERS_H

/* The print-status box: the name of the client's template and the id of its
 * status text. */
#define HOST_PRINT_BOX_TEMPLATE_NAME PrintDlgBox
#define HOST_PRINT_BOX_STATUS 10

#ifndef RC_INVOKED

/* Kinds of HostRegisterHandler and HostSendMessage: 1 a tool message to a
 * component (or a handler of tool messages), 2 a handler of a protocol's
 * atoms, 11 a stream event to a protocol's form. */
enum : int { HOST_KIND_TOOLMSG = 1, HOST_KIND_ATOM = 2, HOST_KIND_EVENT = 11 };

/* The tool's own ids: the atoms of protocol 8 and the events to its form,
 * the tool messages to component 8 (this tool), the client's notifications. */
enum : int {
    HOST_ATOM_PROTOCOL = 8,
    HOST_TOOL_COMPONENT = 8,
    HOST_NOTIFY_ID = 0xFF01,
};

/* The client's components and the messages the tool sends them (kind 1). */
enum : int {
    /* 32/6: a new stream; the answer is its id. */
    HOST_STREAM_COMPONENT = 32, HOST_STREAM_NEW = 6,
    /* 1/294 with 32 and the context's release handle, when a context goes. */
    HOST_RELEASE_COMPONENT = 1, HOST_RELEASE_MESSAGE = 294, HOST_RELEASE_VALUE = 32,
    /* 1/345 with 32, before a file dialog. */
    HOST_DIALOG_COMPONENT = 1, HOST_DIALOG_NOTICE = 345, HOST_DIALOG_NOTICE_VALUE = 32,
    /* 35/9 with 0 before and 1 after every message box. */
    HOST_BOX_COMPONENT = 35, HOST_BOX_NOTICE = 9,
    /* 0/2 before the message boxes that tell the client. */
    HOST_CLIENT_COMPONENT = 0, HOST_CLIENT_NOTICE = 2,
    /* 40/1: 1 while the print-status box is up, 0 after it and after a file
     * dialog that leaves no modal window of the client. */
    HOST_MODAL_COMPONENT = 40, HOST_MODAL_NOTICE = 1,
    /* 4/1 with the five arguments stream, data, count, 14, 0: a file's
     * contents read whole. */
    HOST_FILE_COMPONENT = 4, HOST_FILE_CONTENTS = 1, HOST_FILE_CONTENTS_ARGS = 5,
    HOST_FILE_CONTENTS_FORMAT = 14,
};

/* Events to the form of protocol 8 (kind 11) that are not stream events:
 * 19 with the print-status box's window. */
enum : int { HOST_FORM_PRINT_BOX = 19 };

/* The tool message that the print-status box posts to the tool when its
 * window is destroyed. */
enum : int { HOST_TOOLMSG_PRINT_BOX_GONE = 42 };

/* The client's record database that keeps texts (IDB_Get, IDB_Put). */
enum : int { HOST_IDB_TEXTS = 1 };

#define FM_HOST_NAME_TEXT_(name) #name
#define FM_HOST_NAME_TEXT(name) FM_HOST_NAME_TEXT_(name)

/* The class of the client's modal window, which owns the file dialogs. */
inline constexpr char HOST_MODAL_CLASS[] = "_VANTREL_Modal";
inline constexpr char HOST_PRINT_BOX_TEMPLATE[] = FM_HOST_NAME_TEXT(HOST_PRINT_BOX_TEMPLATE_NAME);
/* The caption of the client's own windows and of the tool's boxes. */
inline constexpr char HOST_CAPTION[] = "Vantrel";

#endif /* RC_INVOKED */

#endif /* FM_HOST_NUMBERS_H */
