/*
 * text_rules_probe.cpp: asks Windows how it compares and cases texts of the
 * ANSI code page, for scripts/measure-text-rules, which keeps the answers
 * as the native layer's tables. Built by the Windows presets only.
 *
 * Reads lines from standard input and answers each with one line:
 *
 *   cmp HEXA HEXB   the sign of lstrcmpiA (A, B): -1, 0 or 1
 *   cmpcase HEXA HEXB   the sign of lstrcmpA (A, B)
 *   case            255 lines "HH UU LL": every byte 1 to 255 with what
 *                   CharUpperA and CharLowerA make of it, in hex
 *
 * A text is given as the hex of its bytes ("-" for the empty text).
 */
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string FromHex(const char *hex)
{
    std::string out;
    if (std::strcmp(hex, "-") == 0)
        return out;
    for (size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2) {
        unsigned value = 0;
        std::sscanf(hex + i, "%2x", &value);
        out += (char)value;
    }
    return out;
}

int Sign(int n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

} // namespace

int main()
{
    char line[4096];
    char word[16], a[2048], b[2048];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::sscanf(line, "%15s", word) != 1)
            continue;
        if (std::strcmp(word, "case") == 0) {
            for (int c = 1; c < 256; c++) {
                char up[2] = {(char)c, 0}, low[2] = {(char)c, 0};
                CharUpperA(up);
                CharLowerA(low);
                std::printf("%02X %02X %02X\n", c, (unsigned char)up[0], (unsigned char)low[0]);
            }
        } else if (std::sscanf(line, "%15s %2047s %2047s", word, a, b) == 3) {
            std::string x = FromHex(a), y = FromHex(b);
            int r = std::strcmp(word, "cmpcase") == 0 ? lstrcmpA(x.c_str(), y.c_str())
                                                       : lstrcmpiA(x.c_str(), y.c_str());
            std::printf("%d\n", Sign(r));
        } else {
            std::printf("?\n");
        }
    }
    return 0;
}
