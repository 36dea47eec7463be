// Builds fillable UltraTax organizers from a mapping file: each page prints
// its form number in the top right corner, the values of its "Data" fields
// where the page's section places them, and the document holds a form
// field for every "Form" field of every page, named
// CSIEORG{year}_{client number}_{section id}_{instance}_{field id} with
// last year's value as its default value. So a page described as "employer
// ACME on a W-2 page" is read back as ACME, whatever the mapping's ids and
// positions are.
//
// Coordinates are page space: points, origin at the page's top-left corner,
// y growing downward.
#pragma once

#include <string>
#include <vector>

#include "fixture_pdf.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"

namespace sorvanta::samples {

// Where the form number ends: portrait pages at (580, 25), landscape pages
// at (760, 25), landscape pages with a three-character number at (754, 26).
enum class form_number_place { portrait, landscape, landscape_three_characters };

// One field's value on a page. The field is the page section's next field
// of that name not yet used on the page or, with a group, the field of that
// name and group.
struct ultratax_value {
    std::string field_name;
    std::string form_value;  // the form field's default value; empty: none
    std::string printed;     // printed at the field's position; empty: nothing
    long long group_id = 0;  // 0: no group
    // Appended to the form field's name, as organizers do for some fields
    // ("_0").
    std::string name_suffix = {};
};

struct ultratax_page {
    // Printed as the form number, under a heading naming the page's
    // section; an empty form id prints neither.
    std::string form_id;
    form_number_place place = form_number_place::portrait;
    std::vector<ultratax_value> values;
    // Printed as given: headings, labels.
    std::vector<fixtures::fixture_line> other_lines = {};
};

struct ultratax_sample {
    std::string file_name;
    std::string year;
    std::string client_number;
    std::vector<ultratax_page> pages;
    // false: the pages are printed, the document has no form at all (a
    // scanned or flattened organizer).
    bool fillable = true;
};

// "CSIEORG2023_381_12_2_5".
std::string ultratax_form_field_name(const ultratax_sample& sample, const std::string& section_id,
                                     int instance, const std::string& field_id);

// The document: one page per described page, and (when fillable) a form
// field for every "Form" field of every page's section, in page order, with
// a default value where the page gives one. The instance of a page counts
// the pages of its form id so far; form "1" is always instance 1. Throws
// std::invalid_argument for a value whose field the section lacks, or a
// page whose form id no section carries while it gives values.
fixtures::fixture_document build_ultratax_document(const mapping_document& mapping,
                                                   const ultratax_sample& sample);

// Writes each sample into the folder (created when missing).
void write_ultratax_samples(const mapping_document& mapping,
                            const std::vector<ultratax_sample>& samples,
                            const std::filesystem::path& folder);

}  // namespace sorvanta::samples
