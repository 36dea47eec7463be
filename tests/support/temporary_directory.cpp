#include "support/temporary_directory.hpp"

#include "organizer_foundations/platform.hpp"

namespace sorvanta::testing {

// Not the C++ library's remove_all, which does not end on Windows for a
// path beyond the classic limit.
temporary_directory::~temporary_directory() {
    platform::remove_tree(path_);
}

}  // namespace sorvanta::testing
