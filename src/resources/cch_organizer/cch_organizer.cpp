// Construction, identification, page recognition and the page loop.
#include "cch_organizer/cch_organizer.hpp"

#include <utility>

#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/unread_text.hpp"

namespace sorvanta {
namespace {

// Where the "3" page prints what identifies the organizer.
constexpr position year_position{origin_coordinate::top_left, 36, 61};
// The first and last name are read separately at the same height and later joined with a blank.
constexpr position first_name_position{origin_coordinate::top_left, 144, 85};
constexpr position last_name_position{origin_coordinate::top_left, 324, 85};
// The line whose top-left corner lies at the page's left edge near the top; the client number is
// taken from its last word.
constexpr position top_line_position{origin_coordinate::top_left, 0, 9};

// Where the form id ends; some pages print it a little higher, at the second
// place, which is read only when nothing ends at the first.
constexpr position form_id_position{origin_coordinate::bottom_right, 576, 63};
// This place sits 11 points above the first one (63 against 52), measured from the bottom-right
// corner.
constexpr position higher_form_id_position{origin_coordinate::bottom_right, 576, 52};

// Compared by exact string equality with the form id as read, so a "3A" page never counts as the
// identification page.
constexpr const char* identification_form_id = "3";

// Drops as much text as first_characters counts as the first character, so "X318" gives "318".
std::string without_first_character(std::string_view text) {
    return std::string(text.substr(first_characters(text, 1).size()));
}

// The form id as printed: the line ending at the first place, or, when
// nothing ends there, at the higher one. look_up reads the text at a place.
template <class LookUp>
std::string printed_form_id(LookUp look_up) {
    // A non-empty first read is kept even when no mapping section carries it; the higher place is
    // read only when the first read is the empty text.
    std::string form_id = look_up(form_id_position);
    if (form_id.empty()) {
        form_id = look_up(higher_form_id_position);
    }
    return form_id;
}

}  // namespace

// Each table starts with its column names and no rows, and "Section" is always the first column.
cch_entry_tables cch_entry_tables::empty() {
    cch_entry_tables tables;
    tables.dataframe_schedule_e = table(
        {"Section", "Description of Property", "Item Category", "Item Description", "Prior Year"});
    tables.dataframe_k1 = table({"Section", "Type", "Name of Entity"});
    tables.dataframe_schedule_c =
        table({"Section", "Entity Description", "Item Category", "Item Description", "Prior Year"});
    tables.dataframe_schedule_f =
        table({"Section", "Principal Product", "Item Category", "Item Description", "Prior Year"});
    tables.dataframe_wages_pension_gambling = table({"Section", "Type", "TSJ", "Source Name"});
    tables.dataframe_form_info = table({"Section", "Item Description", "Prior Year"});
    tables.dataframe_interest_dividends = table({"Section", "Type", "TSJ", "Source Name"});
    tables.dataframe_brokerage_statement = table({"Section", "Type", "Source Name"});
    tables.dataframe_deductions = table({"Section", "Type", "Source Name"});
    tables.dataframe_tax_payments = table({"Section", "Name"});
    tables.dataframe_misc_income = table({"Section", "Type", "Source Name"});
    tables.dataframe_misc_items = table({"Section", "Type", "Source Name"});
    return tables;
}

// Members are initialised in declaration order, so pdf_file_ already holds the moved name when
// doc_ opens organizer_file_path + pdf_file_. listening_ starts without line reads, so lookups
// made during identification note nothing.
cch_organizer::cch_organizer(progress_display& parent, std::string pdf_file,
                             std::string organizer_file_path, std::string product,
                             std::vector<std::string> select_pages_from_checkbox_list,
                             run_context run)
    : parent_(parent),
      pdf_file_(std::move(pdf_file)),
      doc_(open_organizer_document(organizer_file_path + pdf_file_, run.read_ahead)),
      mapping_path_(shown_mapping_path(mapping_file_name)),
      form_mapping_(load_mapping_file(mapping_file_name)),
      selected_form_ids_(selected_form_ids(select_pages_from_checkbox_list)),
      tables_(cch_entry_tables::empty()),
      listening_{.line_reads = nullptr, .fit_recorder = run.fit_recorder} {
    check_mapping_sections(form_mapping_, mapping_path_, "form_label");
    // Identification runs before the file-name fallback, which fills only the values this step
    // leaves absent.
    identification found = set_client_name_id_year();
    client_name_ = std::move(found.client_name);
    client_number_ = std::move(found.client_number);
    year_ = std::move(found.year);
    cch_organizer::module_logger().info("Client Name: " + absent_as_none(client_name_) +
                                        ", Client Number: " + absent_as_none(client_number_) +
                                        ", Year: " + absent_as_none(year_));
    // apply_file_name_fallback reads this member, so it must be set first.
    file_name_without_extension_ = without_last_extension(pdf_file_);
    apply_file_name_fallback(product);
}

const logging::logger& cch_organizer::module_logger() {
    // A function-local static, built on the first call and shared by every later one.
    static const logging::logger logger("resources.cch_organizer");
    return logger;
}

std::vector<request_item> cch_organizer::extract_keys_mappings_list() {
    // Static: it loads the mapping file itself and needs no open organizer.
    return load_request_items(mapping_file_name, "form_label");
}

cch_organizer::identification cch_organizer::set_client_name_id_year() const {
    // Stops at the first page whose form id is "3"; later "3" pages are never read for
    // identification.
    for (int page_index = 0; page_index < doc_.page_count(); ++page_index) {
        const page_text_dictionary& dic_text = doc_.page_text(page_index).dictionary();
        if (search_page_for_form_type(dic_text).form_id != identification_form_id) {
            continue;
        }
        identification found;
        found.year = get_data_at_bbox_coordinates(dic_text, year_position);
        const std::string first_name = get_data_at_bbox_coordinates(dic_text, first_name_position);
        const std::string last_name = get_data_at_bbox_coordinates(dic_text, last_name_position);
        // Once a "3" page is found, the name is never absent; two empty reads give " ".
        found.client_name = first_name + " " + last_name;
        const std::vector<std::string> top_line_words =
            split_at_white_space(get_data_at_bbox_coordinates(dic_text, top_line_position));
        // An empty top line leaves the client number absent, so the file name may still supply it.
        if (!top_line_words.empty()) {
            found.client_number = top_line_words.back();
        }
        return found;
    }
    // No "3" page: all three values are absent.
    return {};
}

// "2024 X318 Smith" (Axcess) gives client 318 and year 2024; "24I_318_Smith"
// (Pro System) gives client 318 and year 2024. Only values the "3" page left
// absent are filled, so a year read there, even the empty text, stays.
void cch_organizer::apply_file_name_fallback(std::string_view product) {
    std::vector<std::string> pieces;
    std::optional<std::string> number_from_name;
    std::string year_from_name;
    if (product == "Axcess") {
        pieces = split(file_name_without_extension_, " ");
        // A name without a separator yields no number, but the year is still cut from its single
        // piece.
        if (pieces.size() > 1) {
            number_from_name = without_first_character(pieces[1]);
        }
        year_from_name = first_characters(pieces.front(), 4);
    } else if (product == "Pro System") {
        pieces = split(file_name_without_extension_, "_");
        if (pieces.size() > 1) {
            number_from_name = pieces[1];
        }
        // "24I" gives "20" + "24" = "2024".
        year_from_name = "20" + first_characters(pieces.front(), 2);
    } else {
        return;
    }
    // number_from_name may itself be absent, in which case the client number stays absent.
    if (!client_number_) {
        client_number_ = number_from_name;
    }
    if (!year_) {
        year_ = year_from_name;
    }
}

cch_organizer::form_type cch_organizer::search_page_for_form_type(
    const page_text_dictionary& dic_text) const {
    cch_organizer::module_logger().info("Searching for form type");
    form_type found;
    found.form_id = printed_form_id([&](const position& point) {
        // listening_.line_reads is null outside page processing; while a page is processed it lets
        // the form id line count as read.
        return get_data_at_bbox_coordinates(dic_text, point, listening_.line_reads);
    });
    if (!found.form_id.empty()) {
        // section_key stays absent for an empty form id or one that no section labels.
        found.section_key = first_section_with_label(form_mapping_, found.form_id);
    }
    return found;
}

std::string cch_organizer::get_data_at_bbox_coordinates(const page_text_dictionary& dic_text,
                                                        const position& point,
                                                        page_line_reads* line_reads) {
    cch_organizer::module_logger().info("Searching for data");
    // Forwarding line_reads marks the line it finds as read, which keeps it out of the page's
    // unread text.
    return find_text_at_position(dic_text, point, {}, line_reads);
}

void cch_organizer::process_document_from_organizer() {
    // Page indexes run from 0 to page_count() - 1.
    process_pages_with_progress(
        parent_, file_name_without_extension_, doc_.page_count(),
        [this](int page_index) { process_page_from_organizer(page_index); });
}

void cch_organizer::process_page_from_organizer(int page_num) {
    cch_organizer::module_logger().info("Processing page " + std::to_string(page_num));
    const page_text_dictionary& dic_text = doc_.page_text(page_num).dictionary();
    page_line_reads reads(dic_text);
    // Lives until the method returns, so the form id lookup, the writer and the unread-text check
    // below all share the same reads for this page.
    const listening_to_page listening(listening_, reads);
    const form_type page_form = search_page_for_form_type(dic_text);
    // Counts every page whose form id names a section, whether or not it is harvested.
    if (page_form.section_key) {
        ++recognised_pages_;
    }
    // Noted for every page, including pages with no form id or no section.
    mapping_fit::note_page(listening_.fit_recorder, page_form.form_id, page_form.section_key);
    // A null writer means the page is not harvested. The lines below dereference section_key, so
    // they rely on a writer being returned only for a page that has a section.
    const item_writer* writer =
        writer_for_page(dispatch_table(), page_form, page_num,
                        {form_mapping_, mapping_path_, "form_label", selected_form_ids_,
                         cch_organizer::module_logger(), "Found Form ID: "});
    if (writer == nullptr) {
        return;
    }
    (this->*(*writer))(page_form.form_id, *page_form.section_key, dic_text);
    // page_number counts from 1. The unread lines are gathered after the writer, so the fields it
    // read are excluded; only the section's positioned fields, optional ones included, are
    // searched.
    checked_pages_.push_back(
        {.page_number = page_num + 1,
         .section_key = *page_form.section_key,
         .lines = reads.unread_lines(read_positioned_fields(
             form_mapping_, *page_form.section_key, mapping_path_, field_type_rule::optional)),
         .form_fields = {}});
}

bool cch_organizer::looks_like_own_organizer(const pdf_document& document) {
    // Loads its own mapping because the check needs no cch_organizer instance; it throws when the
    // file cannot be loaded.
    const mapping_document mapping = load_mapping_file(mapping_file_name);
    for (int page_index = 0; page_index < document.page_count(); ++page_index) {
        const page_text_dictionary& dic_text = document.page_text(page_index).dictionary();
        // Without the lookup's log lines: this is no reading of the organizer.
        const std::string form_id = printed_form_id(
            [&](const position& point) { return find_text_at_position(dic_text, point); });
        // A single page whose form id names a section is enough.
        if (!form_id.empty() && first_section_with_label(mapping, form_id)) {
            return true;
        }
    }
    return false;
}

const std::array<page_dispatch_entry<cch_organizer::item_writer>, 19>&
cch_organizer::dispatch_table() {
    // Several form ids share one writer: 5A/5B, 9/9A, 14/14A/15/16 and 20/20A. The "3" page is
    // both the identification page and a harvested one.
    static constexpr std::array<page_dispatch_entry<item_writer>, 19> table{{
        {"3", &cch_organizer::write_info_to_table},
        {"3A", &cch_organizer::write_wages_to_table},
        {"5A", &cch_organizer::write_interest_dividends_to_table},
        {"5B", &cch_organizer::write_interest_dividends_to_table},
        {"5EA", &cch_organizer::write_brokerage_to_table},
        {"6", &cch_organizer::write_schedule_c_data_to_table},
        {"9", &cch_organizer::write_pensions_to_table},
        {"9A", &cch_organizer::write_pensions_to_table},
        {"10", &cch_organizer::write_schedule_e_data_to_table},
        {"11", &cch_organizer::write_k1_to_table},
        {"12", &cch_organizer::write_schedule_f_data_to_table},
        {"13", &cch_organizer::write_misc_income_to_table},
        {"14", &cch_organizer::write_itemized_deductions_to_table},
        {"14A", &cch_organizer::write_itemized_deductions_to_table},
        {"15", &cch_organizer::write_itemized_deductions_to_table},
        {"16", &cch_organizer::write_itemized_deductions_to_table},
        {"18", &cch_organizer::write_misc_items_to_table},
        {"20", &cch_organizer::write_tax_payments},
        {"20A", &cch_organizer::write_tax_payments},
    }};
    // A static constexpr array, so the returned reference stays valid for the whole program.
    return table;
}

}  // namespace sorvanta
