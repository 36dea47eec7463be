// Construction, the year, page recognition, the page loop and the reading of
// one mapped field.
#include "drake_organizer/drake_organizer.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "base/trace_output.hpp"
#include "drake_organizer/form_label_lines.hpp"
#include "drake_organizer/label_search_screen.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"

namespace sorvanta {
namespace {

// Where every page may print the tax year.
constexpr position year_position{origin_coordinate::top_left, 32, 24};

// The file name's "_" pieces from this index on name the client.
constexpr std::size_t first_client_name_piece = 5;

// A page printed with this prefix is harvested as the page with "S_".
constexpr std::string_view continuation_prefix = "C_";
constexpr std::string_view harvested_prefix = "S_";

// Loads drake.json by its name, then checks each section for "form_label" and its fields for
// "field_id" and "field_type"; mapping_path only names the file in the errors.
mapping_document load_checked_mapping(const std::string& mapping_path) {
    mapping_document mapping = load_mapping_file(DrakeOrganizer::mapping_file_name);
    check_mapping_sections(mapping, mapping_path, "form_label", {"field_id", "field_type"});
    return mapping;
}

// Throws mapping_error naming the field's place when the member yields no text, so every field
// read from the mapping carries a field_id and a field_type.
std::string text_member(const mapping_document& field, std::string_view key,
                        const std::string& place, const std::string& mapping_path) {
    std::optional<std::string> text = optional_text_member(field, key);
    if (!text) {
        throw mapping_error(mapping_path, place + " has no text \"" + std::string(key) + "\"");
    }
    return std::move(*text);
}

// field_number is the 1-based place in the section's list, the number the fit recorder is given
// whenever the field is read.
drake_mapped_field read_mapped_field(const mapping_document& field, std::size_t field_number,
                                     const std::string& section_key,
                                     const std::string& mapping_path) {
    drake_mapped_field read;
    read.field_name = field_name_of(field, field_number, section_key, mapping_path);
    const std::string place = field_place(section_key, read.field_name);
    read.field_id = text_member(field, "field_id", place, mapping_path);
    read.field_type = text_member(field, "field_type", place, mapping_path);
    read.field_number = field_number;
    return read;
}

// The fields of every section that has "fields", read once so that a
// malformed field is refused before any page is read.
std::map<std::string, std::vector<drake_mapped_field>, std::less<>> read_fields_by_section(
    const mapping_document& mapping, const std::string& mapping_path) {
    std::map<std::string, std::vector<drake_mapped_field>, std::less<>> fields_by_section;
    for (const auto& [section_key, section] : mapping.items()) {
        // A section without "fields" gets no entry, so a later fields_of_section call for it
        // throws instead of writing nothing.
        const mapping_document* fields = fields_of_section(section, section_key, mapping_path);
        if (fields == nullptr) {
            continue;
        }
        // operator[] creates the entry before the loop, so a section whose "fields" list is empty
        // still has an entry and its writer appends no rows.
        std::vector<drake_mapped_field>& read = fields_by_section[section_key];
        for (std::size_t i = 0; i < fields->size(); ++i) {
            read.push_back(read_mapped_field((*fields)[i], i + 1, section_key, mapping_path));
        }
    }
    return fields_by_section;
}

// Sections that are not objects or have no text "form_label" add nothing; repeated labels are
// kept, so one label may be searched twice per page.
std::vector<std::string> form_labels_of(const mapping_document& mapping) {
    std::vector<std::string> labels;
    for (const auto& [section_key, section] : mapping.items()) {
        if (section.is_object() && section.contains("form_label") &&
            section.at("form_label").is_string()) {
            labels.push_back(section.at("form_label").get<std::string>());
        }
    }
    return labels;
}

// Example: "a_b_c_d_e_f_g.pdf" splits into seven pieces, and pieces 5 and 6 give "f g.pdf",
// extension kept; a name of five or fewer pieces gives the empty text.
std::string client_name_from(std::string_view pdf_file) {
    const std::vector<std::string> pieces = split(pdf_file, "_");
    std::string name;
    for (std::size_t i = first_client_name_piece; i < pieces.size(); ++i) {
        if (i > first_client_name_piece) {
            name += ' ';
        }
        name += pieces[i];
    }
    return name;
}

// Fields named A and B give "A", "B" with the quotes, the list traced when a field id matches
// several form fields.
std::string quoted_names(const std::vector<const form_field*>& fields) {
    std::string names;
    for (const form_field* field : fields) {
        if (!names.empty()) {
            names += ", ";
        }
        names += "\"" + field->name + "\"";
    }
    return names;
}

}  // namespace

// The columns are the ones the writers fill: each writer's name and value columns and each
// schedule writer's description column appear here under the same names.
drake_entry_tables drake_entry_tables::empty() {
    drake_entry_tables tables;
    tables.dataframe_form_info = table({"Item Description", "Prior Year"});
    tables.dataframe_w2 = table({"Type", "Source Name"});
    tables.dataframe_interest_dividends = table({"Type", "Source Name"});
    tables.dataframe_k1 = table({"Type", "Name of Entity"});
    tables.dataframe_deductions = table({"Type", "Source Name"});
    tables.dataframe_schedule_c = table(
        {"Entity Number", "Entity Description", "Item Category", "Item Description", "Prior Year"});
    tables.dataframe_schedule_e = table({"Entity Number", "Description of Property",
                                         "Item Category", "Item Description", "Prior Year"});
    tables.dataframe_schedule_f = table(
        {"Entity Number", "Principal Product", "Item Category", "Item Description", "Prior Year"});
    return tables;
}

// Initializers run in the members' declaration order, which this list follows: mapping_path_ is
// set before the mapping loads, the mapping before its fields and labels are read, pdf_file_
// before the client name, and doc_ before form_fields_data_, a reference to the document's form
// field map.
DrakeOrganizer::DrakeOrganizer(progress_display& parent, std::string pdf_file,
                               std::string organizer_file_path,
                               std::vector<std::string> select_pages_from_checkbox_list,
                               run_context run)
    : parent_(parent),
      pdf_file_(std::move(pdf_file)),
      mapping_path_(shown_mapping_path(mapping_file_name)),
      form_mapping_(load_checked_mapping(mapping_path_)),
      fields_by_section_(read_fields_by_section(form_mapping_, mapping_path_)),
      selected_form_ids_(selected_form_ids(select_pages_from_checkbox_list)),
      form_list_(form_labels_of(form_mapping_)),
      tables_(drake_entry_tables::empty()),
      client_name_(client_name_from(pdf_file_)),
      file_name_without_extension_(without_last_extension(pdf_file_)),
      doc_(open_organizer_document(organizer_file_path + pdf_file_, run.read_ahead)),
      form_fields_data_(doc_.form_fields()),
      fit_recorder_(run.fit_recorder) {
    // The year is looked for only once the document is open, as the last step of construction.
    set_year_of_organizer();
}

const logging::logger& DrakeOrganizer::module_logger() {
    static const logging::logger logger("resources.drake_organizer");
    return logger;
}

std::vector<request_item> DrakeOrganizer::extract_keys_mappings_list() {
    return load_request_items(mapping_file_name, "form_label");
}

void DrakeOrganizer::process_document_from_organizer() {
    process_pages_with_progress(
        parent_, file_name_without_extension_, doc_.page_count(),
        [this](int page_index) { process_page_from_organizer(page_index); });
}

void DrakeOrganizer::set_year_of_organizer() {
    // Pages are read from the first on, and the scan stops at the first non-empty text at the year
    // position; when there is none, year_ stays absent.
    for (int page_index = 0; page_index < doc_.page_count(); ++page_index) {
        std::string found =
            get_data_at_bbox_coordinates(doc_.page_text(page_index).dictionary(), year_position);
        if (!found.empty()) {
            year_ = std::move(found);
            return;
        }
    }
}

// The search runs over the page's extracted text, and the hit's line is read
// from the page's dictionary; both are kept by the document, so a page is
// extracted once however many labels the mapping has. The screen spares the
// searches that cannot hit, which are most of them: MuPDF's search is slow
// next to the extraction.
DrakeOrganizer::form_type DrakeOrganizer::search_page_for_form_type(
    const pdf_page_text& page, const std::vector<std::string>& form_list) const {
    form_type found;
    // The screen is built once from the page's dictionary and consulted before each search.
    const drake::label_search_screen screen(page.dictionary());
    for (const std::string& label : form_list) {
        if (!screen.may_find(label)) {
            continue;
        }
        const std::vector<text_box> hits = page.search(label);
        // A label found twice or more, or not at all, does not recognise the page.
        if (hits.size() != 1) {
            continue;
        }
        const position hit_start{origin_coordinate::top_left, hits.front().x0, hits.front().y0};
        // The form id is the whole line starting at the hit, not the label searched for, and it
        // counts only when it matches a form_label.
        std::string line = get_data_at_bbox_coordinates(page.dictionary(), hit_start);
        std::optional<std::string> section_key = first_section_with_label(form_mapping_, line);
        // A later label that also recognises the page overwrites the earlier result, so the last
        // recognising label in form_list wins.
        if (section_key) {
            found.form_id = std::move(line);
            found.section_key = std::move(section_key);
        }
    }
    return found;
}

std::string DrakeOrganizer::get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                         const position& point) {
    DrakeOrganizer::module_logger().info("Searching for data");
    std::string found = find_text_at_position(dic_text, point);
    DrakeOrganizer::module_logger().info("Data found: " + found);
    return found;
}

void DrakeOrganizer::process_page_from_organizer(int page_num) {
    DrakeOrganizer::module_logger().info("Processing page " + std::to_string(page_num));
    const pdf_page_text& page = doc_.page_text(page_num);
    const form_type page_form = search_page_for_form_type(page, form_list_);
    if (page_form.section_key) {
        // Counts every recognised page, whether harvested or not.
        ++recognised_pages_;
    }
    // An unrecognised page gives the recorder its lines that look like form labels in place of a
    // form id.
    if (fit_recorder_ != nullptr) {
        mapping_fit::note_page(fit_recorder_,
                               page_form.section_key
                                   ? *page_form.form_id
                                   : drake::lines_like_form_labels(page.dictionary()),
                               page_form.section_key);
    }
    if (!page_form.form_id) {
        return;
    }
    std::string form_id = *page_form.form_id;
    // Example: "C_INC.LD" becomes "S_INC.LD", which picks the S_ page's writer and harvest rule,
    // while section_key stays that of the C_ page's own label.
    if (starts_with(form_id, continuation_prefix)) {
        form_id = std::string(harvested_prefix) + form_id.substr(continuation_prefix.size());
    }
    if (!page_is_harvested(form_mapping_, form_id, selected_form_ids_)) {
        return;
    }
    DrakeOrganizer::module_logger().info("Found Form ID: " + form_id + " -> " +
                                         *page_form.section_key);
    // Form ids outside the dispatch table end here, so such a page is neither written nor listed
    // in checked_pages_.
    const item_writer* writer = writer_for_form_id(form_id);
    if (writer == nullptr) {
        return;
    }
    (this->*(*writer))(form_id, *page_form.section_key, page);
    // Recorded only after the writer returns, with a 1-based page number; lines stays empty
    // because nothing is read from the page text.
    checked_pages_.push_back({.page_number = page_num + 1,
                              .section_key = *page_form.section_key,
                              .lines = {},
                              .form_fields = unread_form_fields(*page_form.section_key)});
}

std::vector<unread_form_field> DrakeOrganizer::unread_form_fields(
    const std::string& section_key) const {
    // The set drops repeats: ids "S_INC.Name" and "S_INC.Amount" both give "S_INC.", and an id
    // without a dot adds no part.
    std::set<std::string> form_parts;
    for (const drake_mapped_field& field : fields_of_section(section_key)) {
        const std::size_t dot = field.field_id.find('.');
        if (dot != std::string::npos) {
            form_parts.insert(field.field_id.substr(0, dot + 1));
        }
    }
    std::vector<unread_form_field> unread;
    for (const form_field& candidate : form_fields_data_) {
        const bool on_the_page =
            std::any_of(form_parts.begin(), form_parts.end(),
                        [&](const std::string& part) { return contains(candidate.name, part); });
        // A form field is listed when its name holds one of the parts, its value is not blank, and
        // no mapped field of any section names it.
        if (on_the_page && !is_blank(candidate.value.value_or("")) &&
            !names_a_mapped_field(candidate.name)) {
            unread.push_back({candidate.name, *candidate.value, candidate.name});
        }
    }
    return unread;
}

// Searches every section, so a form field read by another section's mapping is not reported as
// unread on this page.
bool DrakeOrganizer::names_a_mapped_field(std::string_view form_field_name) const {
    for (const auto& [section_key, fields] : fields_by_section_) {
        for (const drake_mapped_field& field : fields) {
            if (contains(form_field_name, field.field_id)) {
                return true;
            }
        }
    }
    return false;
}

bool DrakeOrganizer::looks_like_own_organizer(const pdf_document& document) {
    // The mapping is loaded here without the checks the constructor makes, and pages are scanned
    // in order until one matches.
    const std::vector<std::string> labels = form_labels_of(load_mapping_file(mapping_file_name));
    for (int page_index = 0; page_index < document.page_count(); ++page_index) {
        for (const text_block& block : document.page_text(page_index).dictionary().blocks) {
            for (const text_line& line : block.lines) {
                // A line counts only when its text equals a label exactly; the first such line
                // anywhere ends the scan.
                if (std::find(labels.begin(), labels.end(), line_text(line)) != labels.end()) {
                    return true;
                }
            }
        }
    }
    return false;
}

const DrakeOrganizer::item_writer* DrakeOrganizer::writer_for_form_id(std::string_view form_id) {
    // Both S_A.LD and S_OTHER.LD go to the deductions writer; the caller treats a null result as a
    // form id with no writer.
    static constexpr std::array<page_dispatch_entry<item_writer>, 9> dispatch_table{{
        {.form_id = "S_TPINFO.LD", .writer = &DrakeOrganizer::write_info_to_table},
        {.form_id = "S_INC.LD", .writer = &DrakeOrganizer::write_income_to_table},
        {.form_id = "S_INC2.LD", .writer = &DrakeOrganizer::write_income_2_to_table},
        {.form_id = "S_C.LD", .writer = &DrakeOrganizer::write_schedule_c_data_to_table},
        {.form_id = "S_E.LD", .writer = &DrakeOrganizer::write_schedule_e_data_to_table},
        {.form_id = "S_F.LD", .writer = &DrakeOrganizer::write_schedule_f_data_to_table},
        {.form_id = "S_E2.LD", .writer = &DrakeOrganizer::write_k1_to_table},
        {.form_id = "S_A.LD", .writer = &DrakeOrganizer::write_deductions_to_table},
        {.form_id = "S_OTHER.LD", .writer = &DrakeOrganizer::write_deductions_to_table},
    }};
    return find_page_writer(dispatch_table, form_id);
}

form_field_reading DrakeOrganizer::check_if_form_field_has_value(
    [[maybe_unused]] const std::string& form_found, const drake_mapped_field& field,
    [[maybe_unused]] const std::string& text_tuples) const {
    DrakeOrganizer::module_logger().info("Checking if form field has value: " + field.field_name);
    form_field_reading reading{field.field_id, "", ""};
    // A field whose type lacks "Form" is noted as unread and keeps the empty value, without
    // searching the form fields.
    if (!contains(field.field_type, "Form")) {
        mapping_fit::note_field_read(fit_recorder_, field.field_number, false);
        return reading;
    }
    const std::vector<const form_field*>& matches = form_fields_containing(field.field_id);
    // Only a single match gives a value; a match with no "/V" reads as the empty text, as do no
    // matches at all.
    if (matches.size() == 1) {
        reading.form_value = matches.front()->value.value_or("");
    } else if (matches.size() > 1) {
        write_trace_line("Multiple form fields found");
        write_trace_line(quoted_names(matches));
    }
    // The recorder hears "read" only for a non-empty value, so an empty "/V" counts the same as no
    // match.
    mapping_fit::note_field_read(fit_recorder_, field.field_number, !reading.form_value.empty());
    return reading;
}

// The form field map does not change while the reader lives, so the names
// that contain a field id are looked for once per id, not once per page.
const std::vector<const form_field*>& DrakeOrganizer::form_fields_containing(
    const std::string& field_id) const {
    // try_emplace inserts an empty list only for a new id, so an id that matches nothing is cached
    // too and not searched again.
    const auto [place, inserted] = form_fields_by_field_id_.try_emplace(field_id);
    if (inserted) {
        for (const form_field& candidate : form_fields_data_) {
            if (contains(candidate.name, field_id)) {
                place->second.push_back(&candidate);
            }
        }
    }
    // The returned reference survives later insertions, since std::unordered_map keeps its
    // elements in place when it rehashes.
    return place->second;
}

const std::vector<drake_mapped_field>& DrakeOrganizer::fields_of_section(
    const std::string& section_key) const {
    const auto found = fields_by_section_.find(section_key);
    // Sections without "fields" were given no entry in the constructor, so asking for one throws
    // input_error naming the mapping file.
    if (found == fields_by_section_.end()) {
        throw input_error(mapping_path_, section_place(section_key) + " has no \"fields\"");
    }
    return found->second;
}

}  // namespace sorvanta
