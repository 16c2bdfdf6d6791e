/*
 * client_contract.h: what the client promises about the values it hands
 * the tool, as far as the robustness tests and the fuzz target need it to
 * play only inputs a client (a careless one included) can produce: which
 * message arguments are addresses rather than numbers, and which context
 * items take a text; and, for fmclient, which answers are the addresses of
 * texts.
 *
 * These follow the client's message table, not the tool's rows, so they
 * hold for rows that are not built yet.
 */
#ifndef FM_TESTS_CLIENT_CONTRACT_H
#define FM_TESTS_CLIENT_CONTRACT_H

#include <cstdint>

namespace contract {

/* Message arguments that are addresses: bit i means argument i. A text
 * may be null (a caller that passes fewer arguments gives null); a buffer
 * is 260 bytes that the caller owns. */
struct MsgSlots {
    uint8_t texts;
    uint8_t buffers;
};

constexpr MsgSlots AddressSlots(uint16_t message)
{
    switch (message) {
    case 16: case 17: case 18: case 24: case 27: return {1u << 1, 0};
    case 20: return {1u << 2, 0};
    case 64: case 65: return {1u << 0 | 1u << 2, 1u << 1};
    case 66: return {1u << 1 | 1u << 2, 0};
    case 69: return {1u << 0, 0};
    case 71: return {1u << 1, 1u << 0};
    default: return {0, 0};
    }
}

/* Items whose value is a text: the data of atom 3 and argument 2 of
 * message 3 are then the address of the text. */
constexpr bool IsTextItem(uint16_t item)
{
    switch (item) {
    case 3: case 4: case 6: case 7: case 8: case 29: case 34: case 35: case 36: case 42: case 43: case 44:
        return true;
    default:
        return false;
    }
}

/* Items that atom 4 and message 4 answer with the address of a text
 * (the text, a short or long path, the date, the time); the others answer
 * a number, or 0 where the item cannot be read. */
constexpr bool ReadsAsText(uint16_t item)
{
    switch (item) {
    case 3: case 4: case 6: case 7: case 8: case 29: case 30: case 31: case 42: case 43: case 44:
        return true;
    default:
        return false;
    }
}

/* Whether argument i of a message is the length of the data argument
 * before it: always a number, whose low 16 bits count. */
constexpr bool IsLengthSlot(uint16_t message, unsigned i)
{
    if (message == 1 || (message >= 21 && message <= 29) || message == 39)
        return i == 2;
    return message == 3 && i == 3;
}

/* Whether argument i of a message is an address, given the low 16 bits of
 * the arguments (lows[j], 0 for one not passed) and which of them were
 * passed as numbers. A data argument followed by a non-zero length is the
 * address of its bytes; message 3's data is a text for a text item. */
constexpr bool ArgIsAddress(uint16_t message, const uint32_t *lows, unsigned count, unsigned i)
{
    auto low = [&](unsigned j) { return j < count ? lows[j] : 0u; };
    MsgSlots slots = AddressSlots(message);
    if (((slots.texts | slots.buffers) >> i) & 1)
        return true;
    if (message == 1 || (message >= 21 && message <= 29) || message == 39)
        return i == 1 && low(2) != 0;
    if (message == 3)
        return i == 2 && (low(3) != 0 || IsTextItem((uint16_t)low(1)));
    return false;
}

/* What an answer holds for a caller that shows it (fmclient's "-> text"):
 * a number; the address of a text, or 0; the address of the text of an
 * item read as a text (ReadsAsText), else the number (the item read: atom
 * 4's data, else the item chosen by atom 2; message 4's argument 1); the
 * address of the text for
 * profile kind 0, else the number (atom 34: the kind in the data, else
 * item 37). Every other answer is a number, whatever it looks like. */
enum class Holds : uint8_t { Number, Text, TextForTextItem, TextForKindZero };

constexpr Holds AtomAnswerHolds(uint16_t atom)
{
    switch (atom) {
    case 4: return Holds::TextForTextItem;
    case 32: case 33: case 41: return Holds::Text;
    case 34: return Holds::TextForKindZero;
    default: return Holds::Number;
    }
}

constexpr Holds MsgAnswerHolds(uint16_t message)
{
    switch (message) {
    case 4: return Holds::TextForTextItem;
    case 64: case 65: case 70: case 71: return Holds::Text;
    default: return Holds::Number;
    }
}

/* Atom and message numbers that have no row, whatever is built. */
constexpr bool AtomHasNoRow(uint16_t atom)
{
    return atom == 13 || atom == 19 || atom == 30 || atom == 43 || atom >= 45;
}

} // namespace contract

#endif /* FM_TESTS_CLIENT_CONTRACT_H */
