# Fails the build when a file outside the PDF layer includes MuPDF's headers.
# Debian installs them on the compiler's default path, where a private link
# cannot hide them, so the boundary is checked here instead.
#   cmake -DSOURCE_DIR=... -P pdf_layer_boundary.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.hpp
     ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.hpp)
set(allowed_prefix "src/resources/organizer_foundations/pdf/")
# The extraction floor measures MuPDF itself, without our reading around it.
set(allowed_files "tools/benchmark/extraction_floor.cpp")
set(offenders "")
foreach(source IN LISTS sources)
    string(FIND "${source}" "${allowed_prefix}" position)
    if(position EQUAL 0 OR source IN_LIST allowed_files)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} mupdf_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]mupdf/")
    if(mupdf_includes)
        list(APPEND offenders ${source})
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " offender_lines)
    message(FATAL_ERROR "Only the PDF layer (${allowed_prefix}) may include MuPDF's headers; "
                        "these files do:\n  ${offender_lines}")
endif()
