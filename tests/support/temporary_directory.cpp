#include "support/temporary_directory.hpp"

#include "base/platform.hpp"

namespace sorvanta::testing {

// Not the C++ library's remove_all, which does not end on Windows for a
// path beyond the classic limit.
temporary_directory::~temporary_directory() {
    platform::remove_tree(path_);
}

}  // namespace sorvanta::testing
