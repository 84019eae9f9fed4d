// FuzzEntry.cpp — libFuzzer's entry point for a program built with exactly one harness.
#include "FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Harness run = [] {
        fuzz::require(fuzz::harnesses().size() == 1, "a fuzzer is built with exactly one harness");
        return fuzz::harnesses().begin()->second;
    }();
    run(data, size);
    return 0;
}
