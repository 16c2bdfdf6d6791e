/*
 * replay.cpp: a main for the fuzz target in builds without libFuzzer (the
 * 32-bit native build). Plays every input named on the command line once,
 * the inputs of a folder in the order of their names, as libFuzzer's
 * -runs=1 would: a finding aborts the program, as it does under libFuzzer.
 * The scratch folder that the target maps drive C to is removed at the end.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path arg = argv[i];
        if (!std::filesystem::is_directory(arg)) {
            inputs.push_back(arg);
            continue;
        }
        std::vector<std::filesystem::path> names;
        for (const auto &entry : std::filesystem::directory_iterator(arg))
            names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        inputs.insert(inputs.end(), names.begin(), names.end());
    }
    for (const auto &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        printf("%s: %zu bytes\n", input.c_str(), bytes.size());
        fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    printf("replayed %zu inputs\n", inputs.size());
    char scratch[4096];
    if (PlatformHostPath("C:\\", scratch, sizeof scratch))
        std::filesystem::remove_all(scratch);
    return inputs.empty() ? 1 : 0;
}
