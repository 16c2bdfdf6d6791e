/*
 * script.h: the form-script language of fmclient, parsed line by line.
 *
 *   atom S N [OPERAND] [default=V] [-> text]
 *                                     atom N on stream S; its defaultResult
 *                                     is V (a NUMBER), 0 when not given
 *   msg N [ARG]... [-> text]          tool message N to component 8
 *   notify CODE S                     the client's notification 0xFF01
 *   answer box ok|cancel|yes|no|NUMBER
 *   answer open|save PATH [INDEX] | cancel | error CODE
 *   answer print ok [copies=N] | cancel | error CODE
 *   answer event VALUE                the form's answer to later events
 *   press                             the print-status box's button
 *   pump                              deliver the client's posted messages
 *
 *   OPERAND: n:NUMBER (fewest big-endian bytes, at least one), x:HEX (raw
 *            bytes; x: alone is data of no bytes, as "" is), "TEXT" (its
 *            bytes; a NUL follows in memory); at most 65,535 bytes
 *   ARG:     NUMBER (decimal, 0x, or negative, as 32 bits), "TEXT",
 *            buf (a zeroed 260-byte buffer), buf:"TEXT", x:HEX
 *
 * '#' starts a comment outside quotes. Text escapes: \r \n \t \e \xHH \\ \".
 */
#ifndef FM_CLIENT_SCRIPT_H
#define FM_CLIENT_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ArgKind { Number, Text, Buffer, Bytes };

struct ScriptArg {
    ArgKind kind = ArgKind::Number;
    uint32_t number = 0;
    std::string bytes; /* text, buffer start or raw bytes */
};

enum class LineKind { Empty, Atom, Msg, Notify, Answer, Press, Pump };

struct ScriptLine {
    LineKind kind = LineKind::Empty;
    uint32_t stream = 0;    /* atom, notify */
    uint32_t number = 0;    /* atom or message number, notify code */
    bool hasOperand = false;
    std::string operand;    /* atom data bytes */
    uint32_t defaultResult = 0; /* atom: default=V */
    std::vector<ScriptArg> args;
    bool showText = false;  /* "-> text" */
    /* answer lines */
    std::string answerWhat;       /* box, open, save, print, event */
    std::string answerAction;     /* ok, cancel, yes, no, error, path, number */
    std::string answerPath;
    int64_t answerNumber = 0;     /* box number, error code, event value */
    int answerIndex = 0;          /* open/save filter index, 0 = none */
    int answerCopies = -1;        /* print copies=N, -1 = not given */
};

/* The most bytes an atom's operand can hold: the client's atom record
 * counts them in 16 bits. A longer operand is a script error. */
constexpr size_t ATOM_OPERAND_LIMIT = 65535;

/* Parses one line; on error returns false and sets error. */
bool ParseScriptLine(const std::string &line, ScriptLine &out, std::string &error);

#endif /* FM_CLIENT_SCRIPT_H */
