/*
 * fms_to_seed.cpp: turns a form script of fmclient into a fuzz input (the
 * format of input.h), so that the corpus starts from what the examples and
 * the test scripts do.
 *
 *   fms_to_seed SCRIPT OUTPUT
 *
 * Atom and message numbers keep their low 8 bits and their high 16 bits;
 * "-> text" has no counterpart and is dropped.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "client/fmclient/script.h"
#include "fuzz/input.h"

namespace {

using namespace fuzzin;

// Builds the input bytes in the order fuzz_tool.cpp reads them; every number of more than one byte
// goes out low byte first.
struct Writer {
    std::string out;

    void U8(uint32_t v) { out += (char)(uint8_t)v; }
    void U16(uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    void Bytes(const std::string &s)
    {
        // Texts longer than 0xFFFF bytes are cut to that length. A length below LEN_LONG takes one
        // byte; 300 bytes gives FF 2C 01 before the text.
        size_t n = std::min<size_t>(s.size(), 0xFFFF);
        if (n < LEN_LONG) {
            U8((uint32_t)n);
        } else {
            U8(LEN_LONG);
            U16((uint32_t)n);
        }
        out.append(s, 0, n);
    }
    // A stream in kStreams becomes its index, so 1001 is the single byte 9. Any other id is
    // STREAM_RAW followed by the full u32.
    void Stream(uint32_t id)
    {
        for (uint8_t i = 0; i < STREAM_RAW; i++) {
            if (kStreams[i] == id) {
                U8(i);
                return;
            }
        }
        U8(STREAM_RAW);
        U32(id);
    }
    /* The op byte and a number whose high 16 bits follow when set. */
    void OpNumber(uint8_t op, uint32_t number, uint8_t flags = 0)
    {
        // The flags sit in the op byte's high five bits, so FLAG_HIGH on OP_MSG gives 0x0B. Bits
        // 8-15 of the number are never written: 0x10005 becomes 0x0B, 05, 01 00.
        if (number >> 16)
            flags |= FLAG_HIGH;
        U8(op | flags << 3);
        U8(number);
        if (number >> 16)
            U16(number >> 16);
    }
};

int BoxIndex(const ScriptLine &line)
{
    // A box answer is written as its index in kBoxAnswers. An answer missing from the table falls
    // back to index 0, which is IDOK; a number of 0 matches index 7.
    int answer = line.answerAction == "ok" ? IDOK
                 : line.answerAction == "cancel" ? IDCANCEL
                 : line.answerAction == "yes" ? IDYES
                 : line.answerAction == "no" ? IDNO
                                             : (int)line.answerNumber;
    for (int i = 0; i < 8; i++)
        if (kBoxAnswers[i] == answer)
            return i;
    return 0;
}

void Convert(const ScriptLine &line, Writer &w)
{
    switch (line.kind) {
    case LineKind::Empty:
        break;
    case LineKind::Atom: {
        // The reader passes a null data address only when this flag is set and the operand bytes
        // are empty.
        bool nullData = !line.hasOperand;
        w.OpNumber(OP_ATOM, line.number, nullData ? FLAG_NULL_DATA : 0);
        w.Stream(line.stream);
        w.Bytes(line.operand);
        break;
    }
    case LineKind::Msg:
        w.OpNumber(OP_MSG, line.number);
        // The reader takes the count mod MAX_ARGS, so at most 7 arguments are written. With 9
        // arguments, only the first 7 go out.
        w.U8((uint32_t)std::min<size_t>(line.args.size(), MAX_ARGS - 1));
        for (size_t i = 0; i < line.args.size() && i < MAX_ARGS - 1; i++) {
            const ScriptArg &a = line.args[i];
            switch (a.kind) {
            case ArgKind::Number:
                w.U8(ARG_U32);
                w.U32(a.number);
                break;
            case ArgKind::Buffer:
                // An empty buffer is written as ARG_BUFFER, for which the reader draws no bytes. A
                // buffer with content is written as ARG_BUFFER_TEXT followed by its bytes.
                w.U8(a.bytes.empty() ? ARG_BUFFER : ARG_BUFFER_TEXT);
                if (!a.bytes.empty())
                    w.Bytes(a.bytes);
                break;
            default:
                w.U8(ARG_TEXT);
                w.Bytes(a.bytes);
                break;
            }
        }
        break;
    case LineKind::Notify:
        w.U8(OP_NOTIFY);
        // The code is always written raw, so any notification number passes through unchanged,
        // including ones outside kNotifyCodes.
        w.U8(NOTIFY_RAW);
        w.U32(line.number);
        w.Stream(line.stream);
        break;
    case LineKind::Answer:
        w.U8(OP_ANSWER);
        if (line.answerWhat == "box") {
            w.U8(ANSWER_BOX);
            w.U8(BoxIndex(line));
        } else if (line.answerWhat == "event") {
            w.U8(ANSWER_EVENT);
            w.U32((uint32_t)line.answerNumber);
        } else {
            w.U8(ANSWER_DIALOG);
            // The dialog kind maps open to 0, save to 1 and anything else to 2. The action maps
            // cancel to 1, error to 2 and anything else to 0. The error code is written only for
            // an error action.
            w.U8(line.answerWhat == "open" ? 0 : line.answerWhat == "save" ? 1 : 2);
            w.U8(line.answerAction == "cancel" ? 1 : line.answerAction == "error" ? 2 : 0);
            w.Bytes(line.answerPath);
            w.U8((uint32_t)line.answerIndex);
            w.U8((uint32_t)line.answerCopies);
            w.U32(line.answerAction == "error" ? (uint32_t)line.answerNumber : 0);
        }
        break;
    case LineKind::Press:
        w.U8(OP_CLIENT);
        // The reader tests only the low bit: odd presses the print-status box and even pumps the
        // posted messages.
        w.U8(1);
        break;
    case LineKind::Pump:
        w.U8(OP_CLIENT);
        w.U8(0);
        break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: fms_to_seed SCRIPT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "fms_to_seed: cannot open %s\n", argv[1]);
        return 2;
    }
    Writer w;
    std::string text, error;
    int lineNo = 0;
    while (std::getline(in, text)) {
        lineNo++;
        ScriptLine line;
        if (!ParseScriptLine(text, line, error)) {
            /* A script that tests the runner's errors: keep what came before. */
            fprintf(stderr, "%s:%d: %s (stopped here)\n", argv[1], lineNo, error.c_str());
            // The output still gets written, holding only the lines converted before the failing
            // one.
            break;
        }
        Convert(line, w);
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(w.out.data(), (std::streamsize)w.out.size());
    // Returns 1 when the output cannot be opened or written.
    return out ? 0 : 1;
}
