/*
 * Tells which tax software printed an organizer PDF by asking each reader family whether the
 * document carries its marks, then uses that answer three ways: to name a mismatch with the chosen
 * option, to word the error sentence, and to propose a software for a whole folder. Every probe
 * goes through has_marks_of, so a reader that throws counts as finding nothing. The two CCH
 * options share one reader and are told apart only by the file name.
 */
#include "run/organizer_software.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include "base/text_utilities.hpp"
#include "run/organizer_folder.hpp"
#include "run/production_readers.hpp"
#include "run/run_options.hpp"

namespace sorvanta {
namespace {

bool is_cch(std::string_view tax_software) {
    return tax_software == tax_software_option::cch_axcess ||
           tax_software == tax_software_option::cch_prosystem;
}

// Reader is any type with a static looks_like_own_organizer taking the document.
template <class Reader>
bool has_marks_of(const pdf_document& document) {
    try {
        return Reader::looks_like_own_organizer(document);
    } catch (const std::exception&) {
        return false;  // its mapping file cannot be loaded: no marks to look for
    }
}

// "24I_318_Smith": two digits, then letters, then "_".
bool named_as_prosystem_names(std::string_view pdf_file) {
    // "24I_318_Smith" gives first "24I": two digits, then "I", so true; "24_x" also passes, as
    // all_of over no letters is true, while "2_x" fails the underscore < 2 test, which also keeps
    // first[0] and first[1] in range.
    const std::size_t underscore = pdf_file.find('_');
    if (underscore == std::string_view::npos || underscore < 2) {
        return false;
    }
    const std::string_view first = pdf_file.substr(0, underscore);
    return is_ascii_digit(first[0]) && is_ascii_digit(first[1]) &&
           std::all_of(first.begin() + 2, first.end(), is_ascii_letter);
}

// An option no reader belongs to, such as GoSystem's, finds nothing, so other_software_of goes on
// to probe every reader.
bool finds_its_own(const pdf_document& document, std::string_view tax_software) {
    if (is_cch(tax_software)) {
        return has_marks_of<cch_organizer>(document);
    }
    if (tax_software == tax_software_option::drake) {
        return has_marks_of<DrakeOrganizer>(document);
    }
    if (tax_software == tax_software_option::lacerte) {
        return has_marks_of<lacerte_organizer>(document);
    }
    if (tax_software == tax_software_option::ultratax) {
        return has_marks_of<ultratax_organizer>(document);
    }
    return false;
}

// Only a name starting with 'U' takes "an" ("an UltraTax"); name must not be empty, as front() is
// read unchecked.
std::string with_article(const std::string& name) {
    return (name.front() == 'U' ? "an " : "a ") + name;
}

}  // namespace

// The first reader to find its marks wins, so a document carrying marks of two families is named
// after the earlier one in this order.
std::optional<std::string> software_that_printed(const pdf_document& document,
                                                 std::string_view pdf_file) {
    if (has_marks_of<ultratax_organizer>(document)) {
        return tax_software_option::ultratax;
    }
    if (has_marks_of<DrakeOrganizer>(document)) {
        return tax_software_option::drake;
    }
    if (has_marks_of<lacerte_organizer>(document)) {
        return tax_software_option::lacerte;
    }
    if (has_marks_of<cch_organizer>(document)) {
        return named_as_prosystem_names(pdf_file) ? tax_software_option::cch_prosystem
                                                  : tax_software_option::cch_axcess;
    }
    return std::nullopt;
}

std::optional<std::string> other_software_of(const pdf_document& document,
                                             const std::string& chosen, std::string_view pdf_file) {
    // When the chosen reader finds its own marks, no other reader is probed.
    if (finds_its_own(document, chosen)) {
        return std::nullopt;
    }
    std::optional<std::string> printed_by = software_that_printed(document, pdf_file);
    // A CCH answer for a CCH choice is not another software, since both options read with one
    // reader.
    if (!printed_by || *printed_by == chosen || (is_cch(*printed_by) && is_cch(chosen))) {
        return std::nullopt;
    }
    return printed_by;
}

std::optional<std::string> other_software_of_file(const std::string& pdf_path,
                                                  const std::string& chosen,
                                                  std::string_view pdf_file,
                                                  const reading_limits& limits) {
    try {
        // Any failure to open, read or probe the file counts as no other software.
        return other_software_of(pdf_document(pdf_path, limits), chosen, pdf_file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string software_product_name(std::string_view tax_software) {
    if (tax_software == tax_software_option::cch_axcess) {
        return "CCH Axcess";
    }
    if (tax_software == tax_software_option::cch_prosystem) {
        return "CCH ProSystem fx";
    }
    if (tax_software == tax_software_option::ultratax) {
        return "UltraTax";
    }
    // Options without a product name here are returned as their option text.
    return std::string(tax_software);
}

// Looks_like cch_prosystem with chosen drake gives looks_like_name "CCH", so the sentence reads
// "this looks like a CCH organizer, not a ... one: choose CCH Axcess or CCH ProSystem fx".
std::string wrong_software_problem(const std::string& looks_like, const std::string& chosen) {
    // Both CCH options read the same organizers: either is the right one.
    const std::string looks_like_name =
        is_cch(looks_like) && !is_cch(chosen) ? "CCH" : software_product_name(looks_like);
    const std::string choice = looks_like_name == "CCH" ? "CCH Axcess or CCH ProSystem fx"
                                                        : software_product_name(looks_like);
    return "this looks like " + with_article(looks_like_name) + " organizer, not " +
           with_article(software_product_name(chosen)) + " one: choose " + choice;
}

std::optional<std::string> software_of_folder(const std::string& organizer_location,
                                              std::size_t organizers_read,
                                              const std::atomic<bool>& cancelled) {
    std::vector<std::string> pdf_files = list_pdf_files(organizer_location);
    // Only the first organizers_read files in listing order are opened; zero gives an empty tally
    // and nullopt.
    if (pdf_files.size() > organizers_read) {
        pdf_files.resize(organizers_read);
    }
    std::map<std::string, std::size_t> organizers_by_software;
    for (const std::string& pdf_file : pdf_files) {
        if (cancelled.load()) {
            return std::nullopt;
        }
        try {
            // The path is joined as text, so organizer_location must end in a separator.
            const pdf_document document(organizer_location + pdf_file);
            if (const auto software = software_that_printed(document, pdf_file)) {
                ++organizers_by_software[*software];
            }
        } catch (const std::exception&) {
            // A file that cannot be read says nothing of the folder.
        }
    }
    // On a tie max_element keeps the first largest count, and the map runs in key order, so the
    // option whose text sorts first wins.
    const auto most = std::max_element(
        organizers_by_software.begin(), organizers_by_software.end(),
        [](const auto& left, const auto& right) { return left.second < right.second; });
    if (most == organizers_by_software.end()) {
        return std::nullopt;
    }
    return most->first;
}

}  // namespace sorvanta
