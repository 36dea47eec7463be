// Construction, identification, the read of one mapping field, page
// recognition and the page loop.
#include "ultratax_organizer/ultratax_organizer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {
namespace {

// Every form field name the reader identifies with contains this marker; both the year and client
// number search and looks_like_own_organizer require it together with a "_", and the constructor
// starts field_prefix_ with it.
constexpr std::string_view field_name_marker = "CSIEORG";
// The year is what follows the marker in the first "_"-separated piece of the name: "CSIEORG2023"
// less its first seven characters gives "2023".
constexpr std::size_t year_offset_in_marker_piece = 7;  // the length of "CSIEORG"

// Where a page's form number ends: portrait pages, landscape pages, and
// landscape pages with a three-character number.
constexpr std::array<position, 3> form_number_positions{{
    {origin_coordinate::bottom_right, 580, 25},
    {origin_coordinate::bottom_right, 760, 25},
    {origin_coordinate::bottom_right, 754, 26},
}};

// Used only for the form number search: the bottom-right corner of each line is compared, whatever
// origin the searched position names.
constexpr lookup_settings ultratax_lookup{.corner = compared_corner::always_bottom_right};

// How far, in whole points, a printed value's edges may lie from a Data
// field's position.
constexpr double data_tolerance = 3;

// Form "1" is always read on instance 1, both when a field name is built and when its unread form
// fields are listed, so the taxpayer name can be read in the constructor before any page has been
// counted.
constexpr std::string_view information_form_id = "1";

// The file name less a final ".pdf" in any letter case.
std::string without_pdf_extension(const std::string& pdf_file) {
    constexpr std::string_view extension = ".pdf";
    // The size test keeps substr from starting before the beginning of a name shorter than ".pdf".
    // Only the tail is lowered, so "Smith.PDF" gives "Smith" while the rest keeps its case.
    if (pdf_file.size() >= extension.size() &&
        to_ascii_lower(std::string_view(pdf_file).substr(pdf_file.size() - extension.size())) ==
            extension) {
        return pdf_file.substr(0, pdf_file.size() - extension.size());
    }
    // Names without the extension, including those shorter than four characters, come back
    // unchanged.
    return pdf_file;
}

// The text without its first `count` characters (code points).
std::string without_first_characters(std::string_view text, std::size_t count) {
    // Working on code points makes count remove whole characters, so a multi-byte UTF-8 character
    // at the front counts once, not once per byte.
    const std::u32string characters = to_code_points(text);
    std::string rest;
    // Starting at the smaller of count and the length keeps a count beyond the text from starting
    // past the end; the result is then the empty text.
    for (std::size_t i = std::min(count, characters.size()); i < characters.size(); ++i) {
        append_utf8(rest, characters[i]);
    }
    return rest;
}

bool edge_is_near(double edge, double wanted) {
    const double whole_points = std::trunc(edge);
    return wanted - data_tolerance <= whole_points && whole_points <= wanted + data_tolerance;
}

// The text of the last item whose right and bottom edges lie near the
// field's position, trimmed; the empty text when none does.
// Matched words and text blocks count as read lines of the page.
void note_read(page_line_reads& line_reads, const page_word& word) {
    // A matched word marks its own line of its block as read, so later unread-line reports leave
    // it out.
    line_reads.note(static_cast<std::size_t>(word.block_number),
                    static_cast<std::size_t>(word.line_number));
}

// A matched text block marks the whole block as read.
void note_read(page_line_reads& line_reads, const page_block_entry& block) {
    line_reads.note_block(static_cast<std::size_t>(block.block_number));
}

// The items are the page's whose reads line_reads (may be null) notes.
template <class page_items>
std::string printed_value_at(const page_items& items, double bbox_x, double bbox_y,
                             page_line_reads* line_reads) {
    // Starting empty means a page with no item near the position reads as the empty text, not an
    // error.
    std::string value;
    // The loop does not stop at a match: every matching item is noted as read, but the value
    // returned is the last match's, so with two items near 580 the later one in page order wins.
    for (const auto& item : items) {
        if (edge_is_near(item.bbox.x1, bbox_x) && edge_is_near(item.bbox.y1, bbox_y)) {
            value = trim_white_space(item.text);
            if (line_reads != nullptr) {
                note_read(*line_reads, item);
            }
        }
    }
    return value;
}

// Where a printed value may end and still be read: its edges are truncated
// to whole points before they are compared.
constexpr lookup_settings printed_value_lookup{.corner = compared_corner::always_bottom_right,
                                               .x_tolerance = data_tolerance + 1,
                                               .y_tolerance = data_tolerance + 1};

// Collects each (section id, field id) pair that a "Form" field names; the set drops repeats.
// unread_form_fields uses it to skip the form fields the mapping already reads.
std::set<std::pair<std::string, std::string>> form_fields_named_by(
    const std::vector<ultratax::mapping_section>& sections) {
    std::set<std::pair<std::string, std::string>> named;
    for (const ultratax::mapping_section& section : sections) {
        for (const ultratax::mapping_field& field : section.fields) {
            if (field.reads_form_field()) {
                // Dereferencing both pieces relies on the check at load time that every "Form"
                // field has a section id and a field id.
                named.emplace(*field.section_id, *field.field_id);
            }
        }
    }
    return named;
}

// The page dispatch table: the item writer of each form id.
constexpr std::array<
    page_dispatch_entry<void (ultratax_organizer::*)(const std::string&, const pdf_page_text&)>,
    ultratax_organizer::form_list.size()>
    ultratax_page_writers{{
        {"1", &ultratax_organizer::write_info_to_table},
        {"2", &ultratax_organizer::write_info_to_table},
        {"10", &ultratax_organizer::write_income_summary_to_table},
        {"11", &ultratax_organizer::write_interest_dividends_summary_to_table},
        {"12", &ultratax_organizer::write_w2_to_table},
        {"13", &ultratax_organizer::write_1099_data_to_table},
        {"14", &ultratax_organizer::write_1099_data_to_table},
        {"17b", &ultratax_organizer::write_broker_data_to_table},
        {"24", &ultratax_organizer::write_1099_data_to_table},
        {"28", &ultratax_organizer::write_schedule_c_data_to_table},
        {"29", &ultratax_organizer::write_schedule_c_data_to_table},
        {"31", &ultratax_organizer::write_rent_data_to_table},
        {"33", &ultratax_organizer::write_schedule_f_data_to_table},
        {"34", &ultratax_organizer::write_schedule_f_data_to_table},
        {"38", &ultratax_organizer::write_k1_to_table},
        {"54", &ultratax_organizer::write_education_data_to_table},
        {"55", &ultratax_organizer::write_1099_data_to_table},
        {"57", &ultratax_organizer::write_schedule_a_data_to_table},
        {"58", &ultratax_organizer::write_schedule_a_data_to_table},
        {"59", &ultratax_organizer::write_schedule_a_data_to_table},
        {"80", &ultratax_organizer::write_dependent_care_data_to_table},
    }};

}  // namespace

// A function-local static, built on the first call; since C++11 its construction happens once even
// if several threads make that first call.
const logging::logger& ultratax_organizer::module_logger() {
    static const logging::logger logger("resources.ultratax_organizer");
    return logger;
}

// process_page_from_organizer treats a null result as a form id with no item writer and skips the
// page.
const ultratax_organizer::item_writer* ultratax_organizer::writer_for_form_id(
    std::string_view form_id) {
    return find_page_writer(ultratax_page_writers, form_id);
}

ultratax_entry_tables ultratax_entry_tables::empty() {
    // The Schedule C, rent and Schedule F tables share these five columns.
    const std::vector<std::string> entity_columns = {
        "Entity Number", "Entity Description", "Item Category", "Item Description", "Prior Year"};
    ultratax_entry_tables tables;
    tables.dataframe_form_info = table({"Item Description", "Prior Year"});
    tables.dataframe_income_summary = table({"Form Type", "Description"});
    tables.dataframe_interest_dividends_summary = table({"Form Type", "Description"});
    tables.dataframe_w2 = table({"Employer Name"});
    tables.dataframe_interest_dividends = table({"Form Type", "Name"});
    tables.dataframe_schedule_c = table(entity_columns);
    tables.dataframe_rent = table(entity_columns);
    tables.dataframe_schedule_f = table(entity_columns);
    tables.dataframe_k1 = table({"Entity Number", "EIN", "Name of Entity"});
    tables.dataframe_education = table({"Description"});
    tables.dataframe_schedule_a = table({"Item Description", "Prior Year"});
    tables.dataframe_dependent_care = table({"Description"});
    return tables;
}

// Members are initialized in their order of declaration, which this list follows: the mapping is
// loaded and checked before the PDF is opened, form_fields_data_ refers into doc_, and
// mapped_form_fields_ uses sections_. Reordering the member declarations would let an initializer
// read a member that is not yet built.
ultratax_organizer::ultratax_organizer(progress_display& parent, std::string pdf_file,
                                       std::string organizer_file_path,
                                       std::vector<std::string> select_pages_from_checkbox_list,
                                       run_context run)
    : parent_(parent),
      pdf_file_(std::move(pdf_file)),
      mapping_path_(shown_mapping_path(mapping_file_name)),
      form_mapping_(load_mapping_file(mapping_file_name)),
      sections_(ultratax::read_mapping_sections(form_mapping_, mapping_path_)),
      selected_form_ids_(selected_form_ids(select_pages_from_checkbox_list)),
      tables_(ultratax_entry_tables::empty()),
      file_name_without_extension_(without_pdf_extension(pdf_file_)),
      doc_(open_organizer_document(organizer_file_path + pdf_file_, run.read_ahead)),
      form_fields_data_(doc_.form_fields()),
      mapped_form_fields_(form_fields_named_by(sections_)),
      listening_{.line_reads = nullptr, .fit_recorder = run.fit_recorder} {
    // The body runs once the document and sections exist. The prefix must be set before
    // get_client_name, because its reads build form field names from field_prefix_.
    auto [year, client_number] = get_client_number_and_year_from_form_fields_data();
    year_ = std::move(year);
    client_number_ = std::move(client_number);
    // For year "2023" and client number "0042" the prefix is "CSIEORG2023_0042"; every field name
    // is built by appending pieces to it.
    field_prefix_ = std::string(field_name_marker) + *year_ + "_" + client_number_;
    client_name_ = get_client_name();
}

std::vector<request_item> ultratax_organizer::extract_keys_mappings_list() {
    // Static: the checklist comes from the mapping file alone, so no organizer needs to be opened
    // to show it.
    return load_request_items(mapping_file_name, "form_label");
}

// form_list and form_list_with_counts_ share indices, so the position found in one names the count
// in the other.
int ultratax_organizer::instance_number(std::string_view form_id) const {
    const auto found = std::find(form_list.begin(), form_list.end(), form_id);
    return found == form_list.end() ? 0 : form_list_with_counts_[found - form_list.begin()];
}

std::pair<std::string, std::string>
ultratax_organizer::get_client_number_and_year_from_form_fields_data() const {
    // The first qualifying name in the map's iteration order decides the year and the client
    // number; later names are not compared with it.
    for (const form_field& field : form_fields_data_) {
        if (!contains(field.name, field_name_marker) || !contains(field.name, "_")) {
            continue;
        }
        // A name "CSIEORG2023_0042_12_1_5" splits into "CSIEORG2023", "0042", "12", "1" and "5",
        // giving year "2023" and client number "0042".
        const std::vector<std::string> pieces = split(field.name, "_");
        return {without_first_characters(pieces[0], year_offset_in_marker_piece), pieces[1]};
    }
    // Say what the user can do about it: a scanned or flattened copy has
    // lost the fields the organizer is read from.
    throw ultratax_organizer_error(
        doc_.path(), std::string("Client number and year not found in form fields data: ") +
                         (form_fields_data_.empty()
                              ? "it has no form fields (a scanned or flattened copy?): print the "
                                "organizer again from the tax software"
                              : "none of its form fields is named as an UltraTax organizer's "
                                "(CSIEORG...): is it an organizer of another tax software?"));
}

std::string ultratax_organizer::get_client_name() const {
    std::string first_name;
    std::string last_name;
    // Every section labelled "1" is scanned in file order. A later field with the same name
    // overwrites the earlier value, even with an empty one.
    for (const ultratax::mapping_section& section : sections_) {
        if (section.form_label != information_form_id) {
            continue;
        }
        for (const mapping_field& field : section.fields) {
            if (field.field_name == "Taxpayer First Name") {
                first_name = check_if_form_field_has_value(information_form_id, field).form_value;
            } else if (field.field_name == "Taxpayer Last Name") {
                last_name = check_if_form_field_has_value(information_form_id, field).form_value;
            } else {
                continue;
            }
            // Checked only after one of the two name fields has been read, so the scan stops as
            // soon as both are non-empty.
            if (!first_name.empty() && !last_name.empty()) {
                return last_name + " , " + first_name;
            }
        }
    }
    // Reached only when the scan ended without both names; the three fallbacks below cover both
    // missing, only the last name missing, and only the first name missing.
    if (first_name.empty() && last_name.empty()) {
        ultratax_organizer::module_logger().warning("Both First Name and Last Name not found.");
        return "NoLastName, NoFirstName";
    }
    if (last_name.empty()) {
        ultratax_organizer::module_logger().warning("Last Name not found.");
        return "NoLastName , " + first_name;
    }
    ultratax_organizer::module_logger().warning("First Name not found.");
    return last_name + " , NoFirstName";
}

std::string ultratax_organizer::build_form_field_name(std::string_view form,
                                                      const mapping_field& field) const {
    // Other forms use the count of pages of that form id so far, the current page included, so the
    // second W-2 page builds "..._12_2_...".
    const int instance = form == information_form_id ? 1 : instance_number(form);
    // value() throws std::bad_optional_access for a field without a section id or field id, which
    // is why the precondition matters. Example: prefix "CSIEORG2023_0042", section id "12",
    // instance 2 and field id "5" give "CSIEORG2023_0042_12_2_5".
    return field_prefix_ + "_" + field.section_id.value() + "_" + std::to_string(instance) + "_" +
           field.field_id.value();
}

const std::vector<ultratax_organizer::mapping_field>* ultratax_organizer::get_form_fields(
    std::string_view form) const {
    const ultratax::mapping_section* section = section_of(form);
    // A section that exists but lists no fields is treated like a missing one: the caller gets
    // nullptr either way.
    if (section == nullptr || section->fields.empty()) {
        ultratax_organizer::module_logger().warning("No form fields found for " +
                                                    std::string(form));
        return nullptr;
    }
    return &section->fields;
}

const ultratax_organizer::mapping_field* ultratax_organizer::get_field_by_name_and_group(
    const std::vector<mapping_field>& form_fields, std::string_view field_name,
    long long group_id) {
    const auto found =
        std::find_if(form_fields.begin(), form_fields.end(), [&](const mapping_field& field) {
            // Comparing the optional group_id with a number is false when the group is absent, so
            // a field without "group_id" never matches any group.
            return field.field_name == field_name && field.group_id == group_id;
        });
    return found == form_fields.end() ? nullptr : &*found;
}

// Names that begin with N are N itself and N followed by more characters;
// the names that continue N with "_" are its suffixed variants
// ("..._1_12_0"), the others belong to other fields ("..._1_123"). A lone
// candidate is taken as it is; otherwise the one suffixed variant, or else
// the field named exactly N.
std::string ultratax_organizer::form_value_of(std::string_view form_found,
                                              const mapping_field& field) const {
    const std::string name = build_form_field_name(form_found, field);
    const std::vector<const form_field*> beginning_with_name =
        form_fields_data_.fields_with_prefix(name);
    const form_field* used = nullptr;
    // With N = "..._12_1_12" and candidates "..._12_1_12", "..._12_1_12_0" and "..._12_1_123",
    // there are three candidates, so the lone-candidate rule does not apply.
    if (beginning_with_name.size() == 1) {
        used = beginning_with_name.front();
    } else {
        std::vector<const form_field*> suffixed;
        for (const form_field* candidate : beginning_with_name) {
            // The character right after N must be "_": in that example this keeps "..._12_1_12_0"
            // and drops "..._12_1_123", so the suffixed variant is used.
            if (candidate->name.size() > name.size() && candidate->name[name.size()] == '_') {
                suffixed.push_back(candidate);
            }
        }
        if (suffixed.size() == 1) {
            used = suffixed.front();
        } else if (beginning_with_name.size() > 1) {
            used = form_fields_data_.find(name);
        }
    }
    // A field that was not found, or that has no default value, reads as the empty text.
    return used != nullptr && used->default_value ? *used->default_value : std::string();
}

template <class page_items>
ultratax_field_read ultratax_organizer::read_field(std::string_view form_found,
                                                   const mapping_field& field,
                                                   const page_items* text_tuples) const {
    ultratax_organizer::module_logger().info("Checking if form field has value: " +
                                             field.field_name);
    // The type is checked here rather than at load because the mapping may leave it out on fields
    // that no read has needed.
    if (!field.field_type) {
        throw mapping_error(mapping_path_, field_place(field.section_key, field.field_name) +
                                               " has no \"field_type\"");
    }
    ultratax_field_read read{field.field_name, {}, {}};
    // A field may read both a form field and printed text; each fills its own value of the result.
    if (field.reads_form_field()) {
        read.form_value = form_value_of(form_found, field);
    }
    // The bbox dereferences rely on the load check that every "Data" field has both positions;
    // without page text the data value stays empty.
    if (field.reads_printed_text() && text_tuples != nullptr) {
        read.data_value =
            printed_value_at(*text_tuples, *field.bbox_x, *field.bbox_y, listening_.line_reads);
    }
    // The fit recorder learns, by the field's place in its section, whether either value was
    // found.
    mapping_fit::note_field_read(listening_.fit_recorder, field.field_number,
                                 !read.form_value.empty() || !read.data_value.empty());
    return read;
}

ultratax_field_read ultratax_organizer::check_if_form_field_has_value(
    std::string_view form_found, const mapping_field& field) const {
    // The template argument is given explicitly because a bare nullptr cannot deduce page_items.
    return read_field<page_word_list>(form_found, field, nullptr);
}

ultratax_field_read ultratax_organizer::check_if_form_field_has_value(
    std::string_view form_found, const mapping_field& field,
    const page_word_list& text_tuples) const {
    return read_field(form_found, field, &text_tuples);
}

ultratax_field_read ultratax_organizer::check_if_form_field_has_value(
    std::string_view form_found, const mapping_field& field,
    const page_block_list& text_tuples) const {
    return read_field(form_found, field, &text_tuples);
}

void ultratax_organizer::process_document_from_organizer() {
    // Each page index is handed to process_page_from_organizer.
    process_pages_with_progress(
        parent_, file_name_without_extension_, doc_.page_count(),
        [this](int page_index) { process_page_from_organizer(page_index); });
}

void ultratax_organizer::process_page_from_organizer(int page_num) {
    ultratax_organizer::module_logger().info("Processing page " + std::to_string(page_num));
    const pdf_page_text& page = doc_.page_text(page_num);
    // The reads are built from this page's text. listening is created before the form number
    // search, so the search, the item writer and the unread-text report all run while it exists.
    page_line_reads reads(page.dictionary());
    const listening_to_page listening(listening_, reads);
    // The search also raises this form id's instance count, before any field is read, so the
    // writer's reads use this page's instance. Pages that are not harvested are counted too.
    const std::string form_id = search_page_for_form_type(page.dictionary());
    const std::optional<std::string> section_key = first_section_with_label(form_mapping_, form_id);
    if (section_key) {
        // Counts every page whose form id names a section, whether or not it is harvested.
        ++recognised_pages_;
    }
    mapping_fit::note_page(listening_.fit_recorder, form_id, section_key);
    // Pages that are neither required nor selected stop here, after being counted but before any
    // field is read.
    if (!page_is_harvested(form_mapping_, form_id, selected_form_ids_)) {
        return;
    }
    ultratax_organizer::module_logger().info("Found Form ID: " + form_id);
    const item_writer* writer = writer_for_form_id(form_id);
    if (writer == nullptr || !section_key) {
        return;
    }
    (this->*(*writer))(form_id, page);
    // The unread text is collected after the writer ran, so every line its reads noted is left
    // out. Page numbers count from 1.
    checked_pages_.push_back({.page_number = page_num + 1,
                              .section_key = *section_key,
                              .lines = unread_printed_lines(reads, form_id),
                              .form_fields = unread_form_fields(form_id)});
}

const ultratax::mapping_section* ultratax_organizer::section_of(std::string_view form) const {
    // Only the first section with the label counts here; get_client_name, by contrast, scans every
    // section labelled "1".
    const auto section =
        std::find_if(sections_.begin(), sections_.end(),
                     [form](const auto& candidate) { return candidate.form_label == form; });
    return section == sections_.end() ? nullptr : &*section;
}

std::vector<unread_line> ultratax_organizer::unread_printed_lines(const page_line_reads& reads,
                                                                  std::string_view form) const {
    std::vector<positioned_field> printed_fields;
    if (const ultratax::mapping_section* section = section_of(form)) {
        for (const mapping_field& field : section->fields) {
            // The positions are given a bottom-right origin to match the corner that
            // printed_value_at compares.
            if (field.reads_printed_text() && field.bbox_x && field.bbox_y) {
                printed_fields.push_back(
                    {.field_name = field.field_name,
                     .label = {origin_coordinate::bottom_right, *field.bbox_x, *field.bbox_y},
                     .field_type = field.field_type,
                     .field_number = field.field_number});
            }
        }
    }
    // printed_value_lookup's tolerance of 4 points covers the truncated window of edge_is_near,
    // which accepts edges up to just under 4 points beyond the position.
    return reads.unread_lines(printed_fields, printed_value_lookup);
}

// The form fields of a page are those of its section's section ids on the
// form's current instance; the piece after the instance is the field id.
std::vector<unread_form_field> ultratax_organizer::unread_form_fields(std::string_view form) const {
    std::set<std::string> section_ids;
    if (const ultratax::mapping_section* section = section_of(form)) {
        for (const mapping_field& field : section->fields) {
            if (field.reads_form_field()) {
                section_ids.insert(*field.section_id);
            }
        }
    }
    // Uses the same instance rule as build_form_field_name, so the listed fields are those the
    // page's reads looked at.
    const int instance = form == information_form_id ? 1 : instance_number(form);
    std::vector<unread_form_field> unread;
    for (const std::string& section_id : section_ids) {
        // The trailing "_" keeps the prefix for section "12", instance 1 from also matching
        // "..._12_11_..." or "..._12_10_...".
        const std::string prefix =
            field_prefix_ + "_" + section_id + "_" + std::to_string(instance) + "_";
        for (const form_field* field : form_fields_data_.fields_with_prefix(prefix)) {
            // Only the first piece after the prefix is the field id, so "..._12_1_5_0" counts as
            // field id "5", the same as the mapping names it.
            const std::string field_id = split(field->name.substr(prefix.size()), "_").front();
            // value_or("") treats a missing default value as blank and skips it, so the
            // dereference below always has a value.
            if (is_blank(field->default_value.value_or("")) ||
                mapped_form_fields_.contains({section_id, field_id})) {
                continue;
            }
            unread.push_back({field->name, *field->default_value,
                              "section_id " + section_id + ", field_id " + field_id});
        }
    }
    return unread;
}

bool ultratax_organizer::looks_like_own_organizer(const pdf_document& document) {
    const form_field_map& fields = document.form_fields();
    // This is the same test the year and client number search applies, so a document it accepts
    // gives that search a name to use.
    return std::any_of(fields.begin(), fields.end(), [](const form_field& field) {
        return contains(field.name, field_name_marker) && contains(field.name, "_");
    });
}

std::string ultratax_organizer::search_page_for_form_type(const page_text_dictionary& dic_text) {
    ultratax_organizer::module_logger().info("Searching page for form type");
    std::string form_id;
    // The three positions are tried in order and the first non-empty text wins, so a portrait
    // number is preferred over either landscape one.
    for (const position& point : form_number_positions) {
        // Noting the form number's line keeps it out of the page's unread lines.
        form_id = get_data_at_bbox_coordinates(dic_text, point, listening_.line_reads);
        if (!form_id.empty()) {
            break;
        }
    }
    if (form_id.empty()) {
        ultratax_organizer::module_logger().info("No form type found on page.");
    }
    // Only form ids of form_list are counted; the empty text and unlisted ids leave every count
    // unchanged.
    const auto listed = std::find(form_list.begin(), form_list.end(), form_id);
    if (listed != form_list.end()) {
        ++form_list_with_counts_[listed - form_list.begin()];
    }
    return form_id;
}

std::string ultratax_organizer::get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                             const position& point,
                                                             page_line_reads* line_reads) {
    ultratax_organizer::module_logger().info("Searching for data");
    // Static: it uses only its arguments, so callers can search a page's text without an
    // organizer.
    return find_text_at_position(dic_text, point, ultratax_lookup, line_reads);
}

}  // namespace sorvanta
