// Which tax software printed an organizer, told by the marks each reader's
// identification uses (each reader's looks_like_own_organizer): UltraTax's
// form field names, the form labels a Drake page prints on a line of their
// own, and the form ids that Lacerte and CCH pages print where their readers
// look for them. A run names the software of an organizer that is not the
// chosen software's; the window proposes the software of a folder.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta {

// The tax software option whose organizer the document looks like, trying
// UltraTax, Drake, Lacerte and CCH in turn; nullopt when none. A CCH
// organizer is CCH ProSystem fx Tax's when its file name starts as
// ProSystem's do ("24I_318_Smith.pdf": two digits, letters, "_"), else CCH
// Axcess Tax's. A mapping file that cannot be loaded counts as no mark.
std::optional<std::string> software_that_printed(const pdf_document& document,
                                                 std::string_view pdf_file);

// For a run of the option `chosen`: the other software whose organizer the
// document looks like, when the reader of `chosen` finds no mark of its own
// in it; nullopt otherwise (the two CCH options share one reader).
std::optional<std::string> other_software_of(const pdf_document& document,
                                             const std::string& chosen, std::string_view pdf_file);

// The same for a file that the reader of `chosen` could not take as one of
// its own (UltraTax's, which fails when the form fields say nothing): the
// file is read again within the limits; nullopt when it cannot be read.
std::optional<std::string> other_software_of_file(const std::string& pdf_path,
                                                  const std::string& chosen,
                                                  std::string_view pdf_file,
                                                  const reading_limits& limits);

// The software as a sentence names it: "UltraTax", "CCH Axcess",
// "CCH ProSystem fx", "Drake", "Lacerte".
std::string software_product_name(std::string_view tax_software);

// "this looks like an UltraTax organizer, not a CCH Axcess one: choose
// UltraTax".
std::string wrong_software_problem(const std::string& looks_like, const std::string& chosen);

// The software that printed most of the folder's organizers, of at most
// `organizers_read` of them in the folder's order; nullopt when none looks
// like any software's, or when `cancelled` is set (checked before each
// organizer). Files that cannot be read are passed over. Throws input_error
// for a folder that cannot be listed.
std::optional<std::string> software_of_folder(const std::string& organizer_location,
                                              std::size_t organizers_read,
                                              const std::atomic<bool>& cancelled);

}  // namespace sorvanta
