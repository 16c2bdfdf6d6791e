/*
 * input.h: the byte format of a fuzz input, shared by the fuzz target
 * (fuzz_tool.cpp, which reads it) and the seed maker (fms_to_seed.cpp,
 * which writes it from form scripts).
 *
 * An input is a run of steps; each starts with an op byte whose low three
 * bits say what it is and whose high five bits are flags. Every read past
 * the end answers 0, so any byte string is a valid input.
 *
 *   op 0-2  atom     flags: 1 high 16 bits follow the number
 *                           2 dataLength carries high 16 bits
 *                           4 no data address at all when there are no bytes
 *                    NUMBER:u8 [HIGH:u16] STREAM LEN DATA [LENHIGH:u16]
 *   op 3-4  message  flags: 1 high 16 bits follow the number
 *                    NUMBER:u8 [HIGH:u16] COUNT:u8 (mod 8) ARG...
 *   op 5    notify   CODE:u8 (mod 4: 1, 2, 0x10001, then a u32) STREAM
 *   op 6    answer   WHAT:u8 (mod 4) then
 *                      0 box:    ANSWER:u8 (index into kBoxAnswers)
 *                      1 dialog: DIALOG:u8 (mod 3) ACTION:u8 (mod 3) LEN PATH
 *                                INDEX:i8 COPIES:i8 ERROR:u32
 *                      2 event:  VALUE:u32
 *                      3 box:    IDOK
 *   op 7    client   u8: even pump the posted messages, odd press the
 *                    print-status box's button
 *
 *   STREAM  u8, low four bits: 0-7 that stream, 8-11 streams 1000-1003 (the
 *           client's new streams), 12 0xFFFFFFFF, 13 0x7FFFFFFF,
 *           14 0x80000000, 15 a u32 follows
 *   LEN     u8; 255 means a u16 follows
 *   ARG     KIND:u8 (mod 6) then: 0 NUMBER:u32, 1 NUMBER:u8, 2 STREAM,
 *           3 LEN TEXT, 4 a zeroed 260-byte buffer, 5 LEN TEXT in a
 *           260-byte buffer
 * Numbers of more than one byte are little-endian.
 */
#ifndef FM_FUZZ_INPUT_H
#define FM_FUZZ_INPUT_H

#include <cstdint>

#include "platform/platform.h"

namespace fuzzin {

enum Op : uint8_t { OP_ATOM = 0, OP_MSG = 3, OP_NOTIFY = 5, OP_ANSWER = 6, OP_CLIENT = 7 };
enum OpFlag : uint8_t { FLAG_HIGH = 1, FLAG_LENGTH_HIGH = 2, FLAG_NULL_DATA = 4 };
enum ArgCode : uint8_t { ARG_U32 = 0, ARG_U8 = 1, ARG_STREAM = 2, ARG_TEXT = 3, ARG_BUFFER = 4, ARG_BUFFER_TEXT = 5 };
enum AnswerWhat : uint8_t { ANSWER_BOX = 0, ANSWER_DIALOG = 1, ANSWER_EVENT = 2 };

constexpr int ARG_KINDS = 6;
constexpr int MAX_ARGS = 8;
constexpr uint8_t LEN_LONG = 255;
constexpr uint32_t BUFFER_SIZE = 260;

constexpr uint32_t kStreams[15] = {0, 1, 2, 3, 4, 5, 6, 7, 1000, 1001, 1002, 1003,
                                   0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};
constexpr uint8_t STREAM_RAW = 15;

constexpr uint32_t kNotifyCodes[3] = {1, 2, 0x10001};
constexpr uint8_t NOTIFY_RAW = 3;

constexpr int kBoxAnswers[8] = {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, 0};

} // namespace fuzzin

#endif /* FM_FUZZ_INPUT_H */
