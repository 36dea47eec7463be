// The fit of a mapping file to a folder as a practice reads it: printed, or
// written to a report file.
#pragma once

#include <filesystem>
#include <string>

#include "fit/fit_run.hpp"

namespace sorvanta {

// Marks a field that an item writer read on some pages and that found a
// value on none of them.
inline constexpr const char* found_on_no_page_mark = "<< found on no page";
// Marks a field that text no field reads lies nearest: the text is listed
// above the section's fields.
inline constexpr const char* looks_moved_mark = "<< looks moved: see above";

// The text the command line prints: the mapping file, the organizers, each
// section with its pages, the text on them that no field reads (by the
// field it lies nearest and the offset, or by form field) and under it each
// field with the pages on which it found a value ("0 of 4 pages" marked
// with found_on_no_page_mark), the pages no section recognised grouped by
// what stood where the form id is read, the error and warning lines of the
// organizers that failed or are damaged, and last the verdict ("1 field
// looks moved; 37 fields found nothing, which empty rows also explain").
// Texts from the organizers are shown as printable text. Ends with a line
// feed.
std::string fit_text(const mapping_fit_result& result);

// Writes the sections, their fields, the text that no field reads and the
// unrecognised forms to file as CSV (".csv": a line per section, field,
// unread text and unrecognised form, told apart by the column "Kind") or
// JSON (".json": an object with "mapping_file", "sections" holding their
// "fields" and "unread_text", and "unrecognised"), by the file's
// extension in any letter case; completely or not at all. Throws
// input_error for another extension and output_error when the file cannot
// be written.
void write_fit_report(const std::filesystem::path& file, const mapping_fit_result& result);

}  // namespace sorvanta
