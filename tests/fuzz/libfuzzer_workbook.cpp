// libFuzzer's entry for the workbook reader (see fuzz_targets.hpp).
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorvanta::fuzzing::read_as_workbook(data, size);
    return 0;
}
