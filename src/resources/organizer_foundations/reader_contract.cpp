/*
 * Helpers the organizer readers call around their page loop. They cover the loop with progress and
 * stop checks, the rule that decides whether a recognised page reaches its writer, and the export
 * table built from identity columns and document texts. They also cover the label treatment of
 * those texts and the debug dump. Form information tables are searched through first_value_where,
 * with column indices resolved once per call.
 */
#include "organizer_foundations/reader_contract.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/text_utilities.hpp"

namespace sorvanta {

std::string page_progress_text(std::string_view file_name_without_extension, int page_number,
                               int page_count) {
    return "Org: " + printable(file_name_without_extension) + " | Processing page " +
           std::to_string(page_number) + " of " + std::to_string(page_count);
}

void process_pages_with_progress(progress_display& parent,
                                 std::string_view file_name_without_extension, int page_count,
                                 const std::function<void(int page_index)>& process_page) {
    for (int page_index = 0; page_index < page_count; ++page_index) {
        // Checked before each page, so a stop takes effect between pages and the page in progress
        // runs to its end; with page_count 0 or less nothing is shown or called.
        if (parent.stop_requested()) {
            throw run_stopped{};
        }
        parent.show_status_text(
            page_progress_text(file_name_without_extension, page_index + 1, page_count));
        process_page(page_index);
    }
}

namespace {

cell first_value_where(const table& entries, std::size_t item_column, std::size_t value_column,
                       std::string_view item) {
    for (const auto& row : entries.rows()) {
        // Only text cells are compared, so a number cell never matches an item; the first row in
        // table order wins and later duplicates are ignored.
        if (row[item_column].is_text() && row[item_column].text() == item) {
            return row[value_column];
        }
    }
    // A default cell stands for an absent value.
    return cell();
}

void log_lines(const logging::logger& logger, const std::string& text) {
    for (const std::string& line : split(text, "\n")) {
        // Empty lines of the text are not logged.
        if (!line.empty()) {
            logger.debug(line);
        }
    }
}

}  // namespace

cell first_item_value(const table& form_info, std::string_view item_column,
                      std::string_view value_column, std::string_view item) {
    return first_value_where(form_info, form_info.column_index(item_column),
                             form_info.column_index(value_column), item);
}

void take_people_from_form_info(export_identity& identity, const table& form_info,
                                std::string_view item_column, std::string_view value_column,
                                const people_item_names& items) {
    // Both column indices are resolved once, before the six scans of the rows.
    const std::size_t item = form_info.column_index(item_column);
    const std::size_t value = form_info.column_index(value_column);
    const auto value_of = [&](std::string_view name) {
        return first_value_where(form_info, item, value, name);
    };
    identity.taxpayer_first_name = value_of(items.taxpayer_first_name);
    identity.taxpayer_last_name = value_of(items.taxpayer_last_name);
    identity.taxpayer_email = value_of(items.taxpayer_email);
    identity.spouse_first_name = value_of(items.spouse_first_name);
    identity.spouse_last_name = value_of(items.spouse_last_name);
    identity.spouse_email = value_of(items.spouse_email);
}

export_identity identity_from_form_info(cell client_number, std::string file_name_without_extension,
                                        const table& form_info, const people_item_names& items) {
    export_identity identity;
    identity.client_number = std::move(client_number);
    identity.file_name_without_extension = std::move(file_name_without_extension);
    // The people's values are always read from the "Item Description" and "Prior Year" columns
    // here.
    take_people_from_form_info(identity, form_info, "Item Description", "Prior Year", items);
    return identity;
}

void drop_schedule_item_columns(const std::vector<table*>& schedule_tables) {
    // Built once and reused across calls.
    static const std::vector<std::string> item_columns = {"Item Category", "Item Description",
                                                          "Prior Year"};
    for (table* schedule : schedule_tables) {
        schedule->drop_columns(item_columns);
    }
}

void drop_repeated_rows(const std::vector<table*>& tables) {
    for (table* entries : tables) {
        entries->drop_duplicate_rows();
    }
}

std::string apply_label_treatment(std::string_view document_text, bool suppress_doc_label,
                                  label_style style) {
    if (suppress_doc_label) {
        // Suppression takes precedence over style and cuts at the first "| " only: "W-2| Employer|
        // Box 1" gives "Employer| Box 1".
        const std::size_t bar = document_text.find("| ");
        if (bar == std::string_view::npos) {
            return std::string(document_text);
        }
        return std::string(document_text.substr(bar + 2));
    }
    if (style == label_style::every_bar_to_colon) {
        // Bars without a following blank change too: "A|B| C" gives "A:B: C", where the other
        // style gives "A|B: C".
        return replace_all(document_text, "|", ":");
    }
    return replace_all(document_text, "| ", ": ");
}

void apply_label_treatment(std::vector<std::string>& document_texts, bool suppress_doc_label,
                           label_style style) {
    for (std::string& text : document_texts) {
        text = apply_label_treatment(text, suppress_doc_label, style);
    }
}

table build_export_rows(const export_identity& identity, const std::vector<std::string>& documents,
                        bool single_row, std::string_view first_column) {
    std::vector<std::string> columns = export_columns();
    // export_columns is a shared static list, so only this copy is renamed.
    columns.front() = std::string(first_column);
    table rows(columns);
    const auto append = [&](const std::string& documents_text) {
        // Each row repeats all eight identity values; only the "Documents" column differs between
        // rows.
        rows.append_row({identity.client_number, identity.file_name_without_extension,
                         identity.taxpayer_first_name, identity.taxpayer_last_name,
                         identity.taxpayer_email, identity.spouse_first_name,
                         identity.spouse_last_name, identity.spouse_email, documents_text});
    };
    if (single_row) {
        std::string joined;
        // Line feeds go only between texts, with none at the end; an empty documents list still
        // yields one row with an empty "Documents".
        for (std::size_t i = 0; i < documents.size(); ++i) {
            if (i > 0) {
                joined += '\n';
            }
            joined += documents[i];
        }
        append(joined);
    } else {
        for (const auto& document : documents) {
            append(document);
        }
    }
    return rows;
}

std::vector<std::string> selected_form_ids(const std::vector<std::string>& checklist_values) {
    std::vector<std::string> form_ids;
    for (const auto& value : checklist_values) {
        const auto pieces = split(value, " | ");
        // A text without " | " splits into one piece and is rejected; "Wages | W-2" yields "W-2",
        // and "A | B | C" yields "B".
        if (pieces.size() < 2) {
            throw std::invalid_argument("The request item \"" + value +
                                        "\" is not of the form \"{section} | {form id}\"");
        }
        form_ids.push_back(pieces[1]);
    }
    return form_ids;
}

namespace {

bool section_has_label(const mapping_document& section, std::string_view label_key,
                       std::string_view form_id) {
    // Sections that are not objects cannot carry a label and are skipped.
    if (!section.is_object()) {
        return false;
    }
    const auto found = section.find(std::string(label_key));
    // The label must be a JSON string equal to the form id; a numeric label never matches.
    return found != section.end() && found->is_string() &&
           found->get_ref<const std::string&>() == form_id;
}

}  // namespace

bool page_is_harvested(const mapping_document& mapping, std::string_view form_id,
                       const std::vector<std::string>& selected_form_ids,
                       std::string_view label_key) {
    for (const auto& [key, section] : mapping.items()) {
        if (section_has_label(section, label_key, form_id)) {
            const auto required = section.find("required");
            // A required section harvests the page whether or not its form id was selected; a
            // matching section that is not required lets the scan go on to later sections.
            if (required != section.end() && is_truthy(*required)) {
                return true;
            }
        }
    }
    // Reached only when no matching section is required; the selection is then compared exactly.
    return std::find(selected_form_ids.begin(), selected_form_ids.end(), form_id) !=
           selected_form_ids.end();
}

bool page_goes_to_writer(const page_form& page, int page_num, bool has_writer,
                         const page_harvest_rule& rule) {
    if (!page_is_harvested(rule.mapping, page.form_id, rule.selected_form_ids, rule.label_key)) {
        return false;
    }
    // Logged before the writer check, so a harvested page is reported even when the reader has no
    // writer for it; that case then returns false without a warning.
    rule.logger.info(std::string(rule.found_text) + page.form_id + " -> " +
                     absent_as_none(page.section_key));
    if (!has_writer) {
        return false;
    }
    if (!page.section_key) {
        rule.logger.warning("No section of " + shown_path(rule.mapping_path) + " has the " +
                            std::string(rule.label_key) + " \"" + page.form_id + "\"; page " +
                            std::to_string(page_num + 1) + " is not harvested");
        return false;
    }
    return true;
}

std::optional<std::string> first_section_with_label(const mapping_document& mapping,
                                                    std::string_view form_id,
                                                    std::string_view label_key) {
    for (const auto& [key, section] : mapping.items()) {
        if (section_has_label(section, label_key, form_id)) {
            // Returns at the first match in the order of mapping.items(); later sections with the
            // same label are not reached.
            return key;
        }
    }
    return std::nullopt;
}

std::string absent_as_none(const std::optional<std::string>& value) {
    return value ? *value : "None";
}

void write_debug_dump(const logging::logger& logger, std::string_view heading,
                      const std::vector<dump_value>& values,
                      const std::vector<dump_table>& tables) {
    // Returning here skips building every line when debug output would be dropped.
    if (!logger.is_enabled_for(logging::level::debug)) {
        return;
    }
    const std::string rule(45, '+');
    logger.debug(heading);
    logger.debug(rule);
    for (const auto& [name, value] : values) {
        // Absent values print as "None", as in the found line of page_goes_to_writer.
        logger.debug(std::string(name) + " = " + absent_as_none(value));
    }
    for (const auto& [name, entries] : tables) {
        logger.debug(name);
        log_lines(logger, entries->to_text());
    }
    logger.debug(rule);
}

}  // namespace sorvanta
