// The failure of writing an output file: a folder that cannot be written, a
// rename that is refused, or a value beyond Excel's limits.
#pragma once

#include "base/file_error.hpp"

namespace sorvanta {

class output_error : public file_error {
public:
    using file_error::file_error;
};

}  // namespace sorvanta
