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
    "  answer box ok|cancel|yes|no|NUMBER         the user's answer to the next box\n"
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
    "  -> text shows a value as the text at that address.\n"
    "\n"
    "Exit status:\n"
    "  0  the script was played to its end (failed atoms included: see status)\n"
    "  2  a wrong option, a script that cannot be read, a tool that cannot be\n"
    "     loaded, a drive that cannot be mapped, or a script error (FILE:LINE:\n"
    "     message on standard error; the lines before it were played)\n"
    "  other: the run was cut short (a crash, or the stand-in's heap stopping\n"
    "     the run on a block it never handed out)\n"
    "\n"
    "The atoms, messages, items and result codes: docs/reference.md.\n";

#endif /* FM_CLIENT_USAGE_H */
