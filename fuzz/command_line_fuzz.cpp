// libFuzzer target: torvane-cli's parsers, the input split into arguments at
// NUL bytes. Only the parsers run: no map is made, no file is written,
// nothing is printed on stdout.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto failed = torvane::fuzz::checkCommandLine({data, size})) {
        std::fprintf(stderr, "command line: %s\n", failed->c_str());
        std::abort();
    }
    return 0;
}
