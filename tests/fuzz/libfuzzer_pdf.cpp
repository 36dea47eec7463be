// libFuzzer's entry for the PDF layer (see fuzz_targets.hpp).
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorvanta::fuzzing::read_as_pdf(data, size);
    return 0;
}
