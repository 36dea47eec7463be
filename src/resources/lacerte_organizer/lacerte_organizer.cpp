// Construction, the client number and year, page recognition and the page
// loop.
#include "lacerte_organizer/lacerte_organizer.hpp"

#include <utility>

#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {

// A function-local static is built on the first call, and C++11 makes that first initialisation
// thread-safe. Every later caller shares the same logger.
const logging::logger& lacerte_organizer::module_logger() {
    static const logging::logger logger("resources.lacerte_organizer");
    return logger;
}

namespace {

// The mapping key under which a section's form id is stored. The section check, the request items,
// page recognition and writer dispatch all use this one key, so they agree on which section
// carries which id.
constexpr const char* label_key = "form_id";

// The form id ends near the page's top right corner, not always flush with
// it: its end may lie up to 20 points to either side of the point.
constexpr position form_id_position{origin_coordinate::bottom_right, 576.5, 57};
constexpr double form_id_x_wiggleroom = 20;
// Both values are passed as the tolerances of find_text_at_position around form_id_position. They
// are used here and in looks_like_own_organizer, so the two reads of a page's form id agree.
constexpr double form_id_y_wiggleroom = 3;

// The "1" page prints the organizer's year at its top left.
constexpr const char* year_form_id = "1";
constexpr position year_position{origin_coordinate::top_left, 23, 40};

// Loaded and checked before any page is read, so that a malformed file is
// named with the section and key to fix.
mapping_document checked_mapping(const std::string& mapping_path) {
    // The load goes by mapping_file_name. mapping_path only reaches the section check, whose
    // failures name it.
    mapping_document mapping = load_mapping_file(lacerte_organizer::mapping_file_name);
    check_mapping_sections(mapping, mapping_path, label_key, {"Label"});
    return mapping;
}

// "org-1042-b" gives "1042", the second piece between hyphens. A name without a hyphen has fewer
// than two pieces and gives none.
std::optional<std::string> client_number_of(const std::string& file_name_without_extension) {
    const std::vector<std::string> pieces = split(file_name_without_extension, "-");
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return pieces[1];
}

}  // namespace

// form_mapping_ is initialised from mapping_path_, and identified_ from pdf_file_. Members
// initialise in declaration order, not in the order of this list, so those members must stay
// declared before the ones that read them.
lacerte_organizer::lacerte_organizer(progress_display& parent, std::string pdf_file,
                                     std::string organizer_file_path,
                                     std::vector<std::string> select_pages_from_checkbox_list,
                                     run_context run)
    : parent_(parent),
      pdf_file_(std::move(pdf_file)),
      mapping_path_(shown_mapping_path(mapping_file_name)),
      form_mapping_(checked_mapping(mapping_path_)),
      selected_form_ids_(selected_form_ids(select_pages_from_checkbox_list)),
      identified_{.file_name_without_extension = without_last_extension(pdf_file_),
                  .client_number = client_number_of(without_last_extension(pdf_file_)),
                  .client_name = std::nullopt,
                  .year = std::nullopt},
      doc_(open_organizer_document(organizer_file_path + pdf_file_, run.read_ahead)),
      listening_{.line_reads = nullptr, .fit_recorder = run.fit_recorder} {
    // This is left to the body so that doc_ and form_mapping_ are ready: the year scan opens pages
    // and recognises each one through the mapping. listening_.line_reads is still null here, so
    // the scan tracks no line reads.
    identified_.year = set_year_of_organizer();
}

std::vector<request_item> lacerte_organizer::extract_keys_mappings_list() {
    return load_request_items(mapping_file_name, label_key);
}

const page_text_dictionary& lacerte_organizer::page_dictionary(int page_index) const {
    return doc_.page_text(page_index).dictionary();
}

// Built anew from form_mapping_ on each call. The schedule writers call it once and reuse the
// result, while process_page_from_organizer calls it again for the unread lines.
std::vector<positioned_field> lacerte_organizer::fields_of(const std::string& form_name) const {
    return read_positioned_fields(form_mapping_, form_name, mapping_path_,
                                  field_type_rule::optional);
}

// Stops at the first page whose id reads "1" and returns what is printed at year_position, even
// when that text is empty. With no such page the year stays absent. Each page looked at logs its
// own search.
std::optional<std::string> lacerte_organizer::set_year_of_organizer() const {
    lacerte_organizer::module_logger().info("Setting year of organizer for " +
                                            printable(pdf_file_));
    for (int page_index = 0; page_index < doc_.page_count(); ++page_index) {
        const page_text_dictionary& dic_text = page_dictionary(page_index);
        // Compared with the read id itself, so a "1" page gives the year even when no mapping
        // section carries that label.
        if (search_page_for_form_type(dic_text).form_id == year_form_id) {
            return get_data_at_bbox_coordinates(dic_text, year_position);
        }
    }
    return std::nullopt;
}

lacerte_organizer::form_type lacerte_organizer::search_page_for_form_type(
    const page_text_dictionary& dic_text) const {
    lacerte_organizer::module_logger().info("Searching page for form type");
    form_type found;
    found.form_id = get_data_at_bbox_coordinates(dic_text, form_id_position, form_id_x_wiggleroom,
                                                 form_id_y_wiggleroom, listening_.line_reads);
    // An empty id skips the mapping lookup and leaves section_key absent. A non-empty id that no
    // section labels also leaves it absent.
    if (!found.form_id.empty()) {
        found.section_key = first_section_with_label(form_mapping_, found.form_id, label_key);
    }
    return found;
}

std::string lacerte_organizer::get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                            const position& point,
                                                            double x_wiggleroom,
                                                            double y_wiggleroom,
                                                            page_line_reads* line_reads) {
    lacerte_organizer::module_logger().info("Getting data");
    return find_text_at_position(
        dic_text, point,
        {.x_tolerance = x_wiggleroom, .y_tolerance = y_wiggleroom, .blocks = visited_blocks::all},
        line_reads);
}

void lacerte_organizer::process_document_from_organizer() {
    process_pages_with_progress(
        parent_, identified_.file_name_without_extension, doc_.page_count(),
        [this](int page_index) { process_page_from_organizer(page_index); });
}

void lacerte_organizer::process_page_from_organizer(int page_num) {
    lacerte_organizer::module_logger().info("Processing page " + std::to_string(page_num));
    const page_text_dictionary& dic_text = page_dictionary(page_num);
    // reads is declared before listening, which is built on it, so reads is destroyed after it.
    // Both last for this page only, so each page's unread lines are its own.
    page_line_reads reads(dic_text);
    const listening_to_page listening(listening_, reads);
    const page_form page = search_page_for_form_type(dic_text);
    // A page counts as recognised once its id matches a section, whether or not it is selected or
    // has a writer. summary reports this count.
    if (page.section_key) {
        ++recognised_pages_;
    }
    // Noted before the empty-id return, so the fit recorder hears of every page, including those
    // without a form id.
    mapping_fit::note_page(listening_.fit_recorder, page.form_id, page.section_key);
    if (page.form_id.empty()) {
        return;
    }
    const item_writer* writer = writer_for_page(dispatch_table(), page, page_num,
                                                {.mapping = form_mapping_,
                                                 .mapping_path = mapping_path_,
                                                 .label_key = label_key,
                                                 .selected_form_ids = selected_form_ids_,
                                                 .logger = lacerte_organizer::module_logger(),
                                                 .found_text = "Found Form Form ID: "});
    // With no writer, nothing is appended and the page gets no checked-page entry.
    if (writer == nullptr) {
        return;
    }
    (this->*(*writer))(page.form_id, *page.section_key, dic_text);
    // Recorded after the writer has run, so the writer's field reads count. page_number is
    // 1-based: index 3 becomes page 4.
    checked_pages_.push_back({.page_number = page_num + 1,
                              .section_key = *page.section_key,
                              .lines = reads.unread_lines(fields_of(*page.section_key)),
                              .form_fields = {}});
}

// Loads its own mapping and stops at the first page whose form id names a section, reading the id
// at the same point and tolerances as page recognition. A document with no pages gives false.
bool lacerte_organizer::looks_like_own_organizer(const pdf_document& document) {
    const mapping_document mapping = load_mapping_file(mapping_file_name);
    for (int page_index = 0; page_index < document.page_count(); ++page_index) {
        // Without the lookup's log lines: this is no reading of the organizer.
        const std::string form_id =
            find_text_at_position(document.page_text(page_index).dictionary(), form_id_position,
                                  {.x_tolerance = form_id_x_wiggleroom,
                                   .y_tolerance = form_id_y_wiggleroom,
                                   .blocks = visited_blocks::all});
        if (!form_id.empty() && first_section_with_label(mapping, form_id, label_key)) {
            return true;
        }
    }
    return false;
}

const std::array<page_dispatch_entry<lacerte_organizer::item_writer>, 13>&
lacerte_organizer::dispatch_table() {
    // The 13 here and in the return type must equal the entry count. "1" and "1 p2" share the info
    // writer, and the three "25" pages share the itemized deductions writer.
    static constexpr std::array<page_dispatch_entry<item_writer>, 13> writers{{
        {.form_id = "1", .writer = &lacerte_organizer::write_info_to_table},
        {.form_id = "1 p2", .writer = &lacerte_organizer::write_info_to_table},
        {.form_id = "3, 6", .writer = &lacerte_organizer::write_direct_deposit_to_table},
        {.form_id = "10, 13.1, 13.2",
         .writer = &lacerte_organizer::write_wages_pension_gambling_to_table},
        {.form_id = "11, 12", .writer = &lacerte_organizer::write_interest_dividends_to_table},
        {.form_id = "16", .writer = &lacerte_organizer::write_schedule_c_data_to_table},
        {.form_id = "18", .writer = &lacerte_organizer::write_schedule_e_data_to_table},
        {.form_id = "19", .writer = &lacerte_organizer::write_schedule_f_data_to_table},
        {.form_id = "20.1,20.2", .writer = &lacerte_organizer::write_k1_to_table},
        {.form_id = "20.3,20.4", .writer = &lacerte_organizer::write_k1_to_table},
        {.form_id = "25", .writer = &lacerte_organizer::write_itemized_deductions_data_to_table},
        {.form_id = "25 p2", .writer = &lacerte_organizer::write_itemized_deductions_data_to_table},
        {.form_id = "25 p3", .writer = &lacerte_organizer::write_itemized_deductions_data_to_table},
    }};
    return writers;
}

}  // namespace sorvanta
