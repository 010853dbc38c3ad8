// libFuzzer target: the number field's reading of any text.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto failed = torvane::fuzz::checkNumberField({data, size})) {
        std::fprintf(stderr, "number field: %s\n", failed->c_str());
        std::abort();
    }
    return 0;
}
