// The fuzz targets: each takes any bytes as the content of a file and drives
// one part of the system that reads untrusted files over it. Bad input must
// end in the system's own input_error (or in a result); anything else that
// escapes, and any sanitizer report, is a finding.
//
// The libFuzzer programs (pdf_fuzzer, workbook_fuzzer, built with clang by
// scripts/fuzz) and the replay test of the normal build call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sorvanta::fuzzing {

// The bytes as an organizer PDF: opens it, reads the page count, the text of
// every page (at most the first 64) as dictionary, words and blocks, searches
// each page, and reads the form fields.
void read_as_pdf(const std::uint8_t* data, std::size_t size);

// The bytes as an extra-sheets workbook: writes a document list with its
// sheets copied after the list, as a run does. Bytes that start like a zip
// archive ("PK") are the workbook file; any others are the workbook's parts
// in the form of as_parts_input, packed into a workbook first, so that the
// fuzzer's changes reach the XML instead of failing the archive's checksums.
void read_as_workbook(const std::uint8_t* data, std::size_t size);

// A workbook's parts (name, content) as one input of read_as_workbook: each
// part "{name}\n{content}", the parts joined by "\n--part--\n".
std::string as_parts_input(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace sorvanta::fuzzing
