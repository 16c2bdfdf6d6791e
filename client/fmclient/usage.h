/*
 * usage.h: what `fmclient --help` prints: the usage, each option, the
 * script language in brief and the exit statuses. The reference page
 * (docs/reference.md) shows the same text.
 */
#ifndef FM_CLIENT_USAGE_H
#define FM_CLIENT_USAGE_H

/* The first line, also printed to standard error after a wrong option. */
inline constexpr const char FMCLIENT_USAGE[] =
    "usage: fmclient [--drive L=DIR]... [--appdir PATH] [--interactive] [--fail-alloc N]\n"
    "                [--failed-calls] SCRIPT|-\n"
    "       fmclient --help | --version\n";

inline constexpr const char FMCLIENT_HELP[] =
    "Loads the File Manager tool, plays a form script (SCRIPT, or standard input\n"
    "for -) and prints a transcript of what the tool does, one line each.\n"
    "\n"
    "Options:\n"
    "  --drive L=DIR     drive letter L is the folder DIR for the run (natively the\n"
    "                    default is C=./drive_c; on Windows only a free letter)\n"
    "  --appdir PATH     the client's folder (default C:\\VANTREL): profile files\n"
    "                    and atom 36 start there\n"
    "  --interactive     ask at the terminal (on Windows: show the real dialogs)\n"
    "                    instead of taking the script's answer lines\n"
    "  --fail-alloc N    make the Nth allocation fail; end every stream at the end\n"
    "  --failed-calls    natively: before each answer, a line \"failed: CALL ERROR\"\n"
    "                    for each system call that failed meanwhile, and a line\n"
    "                    \"held: N\" while N files are open\n"
    "  --help            this text;  --version  the version\n"
    "\n"
    "Script lines ('#' starts a comment):\n"
    "  atom S N [OPERAND] [default=V] [-> text]   atom N on stream S\n"
    "  msg N [ARG]... [-> text]                   tool message N\n"
    "  notify CODE S                              the client's notification (1: S ended)\n"
    "  answer box ok|cancel|yes|no|NUMBER         the user's answer to the next box:\n"
    "                                             one of its buttons (3 abort, 4 retry,\n"
    "                                             5 ignore, 10 try again, 11 continue),\n"
    "                                             or 0, a box that failed\n"
    "  answer open|save (PATH [INDEX] | cancel | error CODE)\n"
    "                                             the next file dialog: the chosen\n"
    "                                             file and filter entry (from 1), a\n"
    "                                             cancel or a failure; quote a PATH\n"
    "                                             with spaces: \"C:\\\\MY DOCS\\\\A.TXT\"\n"
    "  answer print (ok [copies=N] | cancel | error CODE)   the next print dialog\n"
    "  answer event VALUE                         the form's answer to events\n"
    "  press                                      the print-status box's button\n"
    "  pump                                       deliver the client's posted messages\n"
    "  OPERAND: n:NUMBER | x:HEX | \"TEXT\"   ARG: NUMBER | \"TEXT\" | buf | buf:\"TEXT\" | x:HEX\n"
    "  Escapes in texts: \\r \\n \\t \\e \\xHH \\\\ \\\"\n"
    "  An atom's OPERAND holds at most 65535 bytes.\n"
    "  -> text shows the answer as the text at its address where the atom's or\n"
    "     message's row answers a text's address (atoms 4 and 34 by the item or\n"
    "     kind they read, 32, 33, 41; messages 4, 64, 65, 70, 71), else the number.\n"
    "  An answer that the box or dialog it reaches cannot give (a button it lacks,\n"
    "  a filter entry past its list, copies outside 1 to 9999) is a script error\n"
    "  at the line that shows it; the run stops there (with --fail-alloc, where the\n"
    "  failure can change the dialog, the answer is taken as given).\n"
    "\n"
    "The world of a script: drive C: (natively ./drive_c unless --drive C=DIR; on\n"
    "Windows the system's drive) and the --drive letters; the current folder at\n"
    "start is C:\\ on both builds. Transcript lines are written as they are made.\n"
    "\n"
    "Driving fmclient from a program: the Python module fmclient.py (in the\n"
    "package, and client/python/ in the sources) starts `fmclient -` and sends\n"
    "it one line at a time: atom(), msg(), answer(), press() and pump() return\n"
    "what the transcript says; a failed start, a script error or a crash raise\n"
    "FmClientError with the transcript so far. See the README.\n"
    "\n"
    "Exit status:\n"
    "  0  the script was played to its end (failed atoms included: see status)\n"
    "  2  a wrong option, a script that cannot be read, a tool that cannot be\n"
    "     loaded, a drive that cannot be mapped, or a script error (FILE:LINE:\n"
    "     message on standard error; the lines before it were played)\n"
    "  3  a crash: the transcript's last line is \"crash: line N \"TEXT\": FAULT\"\n"
    "     (or \"crash: startup: FAULT\", \"crash: shutdown: FAULT\"), the fault a\n"
    "     signal natively, an exception on Windows; an abort, such as the\n"
    "     stand-in's heap stopping the run on a block it never handed out, too\n"
    "  other: the run was cut short from outside\n"
    "\n"
    "The atoms, messages, items and result codes: docs/reference.md.\n";

#endif /* FM_CLIENT_USAGE_H */
