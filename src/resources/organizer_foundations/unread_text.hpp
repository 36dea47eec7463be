// Text that no field reads: on a page that a reader recognised and harvested,
// data that the mapping should read but does not, the sign of a moved field
// or a changed form.
//
// Readers that read printed text (CCH, Lacerte, and UltraTax's "Data"
// fields) note which lines their lookups matched while a page is processed
// (they hand the page's page_line_reads to the lookups), so that reads at an
// offset from a field's position count too; what is left
// within the area of the section's fields (the box around all their
// positions, widened by a line) and at no field's position is unread. A line
// that names one of the section's fields is a printed label, no data.
// Readers that read form fields (UltraTax, Drake) tell which form fields of a
// page have a value that no field of the mapping names.
//
// Across a folder, text that stands at the same place on every page of a
// section (at least two pages) is a printed label too: unread_text_tally
// leaves it out. A section with a single page gives nothing to compare,
// so its printed headings cannot be told from data: no text of it is
// taken for unread, rather than every such heading for a moved field.
//
// Coordinates are page space (page_text.hpp): points, origin at the page's
// top-left corner, y growing downward.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/pdf/page_text.hpp"
#include "organizer_foundations/positional_lookup.hpp"

namespace sorvanta {

// A line within the area of a section's fields that no field reads.
struct unread_line {
    std::string text;  // its spans, trimmed and joined with one blank
    text_box box;
    // The field whose position lies nearest the line's compared corner.
    std::size_t field_number = 0;  // in the section's "fields", from 1
    std::string field_name;
    // Which of the section's fields of that name, from 1; 0 when the name
    // is the section's only field of that name.
    int field_row = 0;
    // From the field's position to the line's corner, in points: positive
    // is right of and below it.
    double offset_x = 0;
    double offset_y = 0;
};

// A form field of a harvested page that has a value no field of the mapping
// names.
struct unread_form_field {
    std::string name;  // its full name in the document's form
    std::string value;
    // How a practice finds it in the mapping's terms ("section_id 12,
    // field_id 7"), or its name.
    std::string shown;
};

// A page that a reader harvested, and what no field of its section read.
struct checked_page {
    int page_number = 0;  // from 1
    std::string section_key;
    std::vector<unread_line> lines;
    std::vector<unread_form_field> form_fields;

    bool has_unread_text() const { return !lines.empty() || !form_fields.empty(); }
};

// The lines of one page that lookups matched (find_text_at_position notes
// them when it is handed this page's reads), and then the lines that none
// matched.
class page_line_reads {
public:
    explicit page_line_reads(const page_text_dictionary& page);
    page_line_reads(const page_line_reads&) = delete;
    page_line_reads& operator=(const page_line_reads&) = delete;

    // A lookup matched the line, or a word of it (numbers as the page's word
    // and block lists give them).
    void note(std::size_t block, std::size_t line);
    // A lookup matched the block: every line of it counts as read.
    void note_block(std::size_t block);
    const page_text_dictionary& page() const { return page_; }

    // The page's lines that no lookup matched and that lie within the area
    // of the fields (the box around their positions, widened by the
    // lookup's tolerance and a line): the corner that a field compares lies
    // within it. Lines at a field's position (as the lookup with `settings`
    // would match them), blank lines and lines whose text is a field's name
    // are left out. Each carries the field it lies nearest.
    std::vector<unread_line> unread_lines(const std::vector<positioned_field>& fields,
                                          const lookup_settings& settings = {}) const;

private:
    const page_text_dictionary& page_;
    std::vector<std::vector<bool>> matched_;  // per block, per line
};

// "W2 (row 1)", or the name alone for the section's only field of that name.
std::string field_shown(const unread_line& line);

// Where the line lies from its field: "text 12 pt above its box", "text 3 pt
// left of and 12 pt below its box", "text at its box".
std::string offset_shown(const unread_line& line);

// The checked pages of a folder's organizers, so that the text printed on
// every page of a section (at least two pages) is told apart from data.
class unread_text_tally {
public:
    // Counts the organizer's pages and keeps those with unread text; gives
    // the number by which unread_pages finds them (0, 1, ...).
    std::size_t add_organizer(const std::vector<checked_page>& pages);

    // The organizer's pages with unread text, printed labels left out; only
    // pages that have some left.
    std::vector<checked_page> unread_pages(std::size_t organizer) const;

    // Organizers added so far.
    std::size_t organizers() const { return kept_.size(); }

    // Pages checked of a section.
    int pages_of(const std::string& section_key) const;

    // Whether a line stands at the same place on every page of its section,
    // over at least two pages, or is on the one page of its section, which
    // nothing tells apart from a printed label.
    bool is_printed_label(const std::string& section_key, const unread_line& line) const;

private:
    // Section, text, and the line's top-left corner in whole points.
    using line_place = std::tuple<std::string, std::string, long long, long long>;
    static line_place place_of(const std::string& section_key, const unread_line& line);

    std::map<std::string, int, std::less<>> pages_by_section_;
    std::map<line_place, int> pages_by_line_place_;
    std::vector<std::vector<checked_page>> kept_;
};

}  // namespace sorvanta
