// The item writers: the rows each kind of page adds to the entry tables. A
// field's text is what the page prints at the field's position. Writers only
// append, in page order and within a page in field order.
#include <optional>
#include <string>
#include <vector>

#include "base/text_utilities.hpp"
#include "lacerte_organizer/lacerte_organizer.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping_fit_recorder.hpp"

namespace sorvanta {
namespace {

// The item number printed beside an entry: no item of its own on the pages
// that list entries by number.
constexpr std::string_view item_number_field = "No.";

std::string page_text_at(const page_text_dictionary& dic_text, const positioned_field& field,
                         const page_listeners& listening) {
    std::string text = lacerte_organizer::get_data_at_bbox_coordinates(
        dic_text, field.label, lacerte_organizer::default_wiggleroom,
        lacerte_organizer::default_wiggleroom, listening.line_reads);
    mapping_fit::note_field_read(listening.fit_recorder, field.field_number, !text.empty());
    return text;
}

void log_harvest(const std::string& form_name, std::string_view table_name) {
    lacerte_organizer::module_logger().info("Harvesting \"" + form_name + "\" into " +
                                            std::string(table_name));
}

enum class item_number_rule { is_an_item, is_no_item };
enum class page_text_rule { is_the_source, is_not_kept };

// One row per field that shows a text on the page: the field's name in
// "Type", and in source_column the text or, where it is not kept, the empty
// text.
void append_shown_items(table& entries, std::string_view source_column, const std::string& form_id,
                        const std::vector<positioned_field>& fields,
                        const page_text_dictionary& dic_text, const page_listeners& listening,
                        item_number_rule numbers, page_text_rule source) {
    for (const positioned_field& field : fields) {
        if (numbers == item_number_rule::is_no_item && field.field_name == item_number_field) {
            continue;
        }
        const std::string text = page_text_at(dic_text, field, listening);
        if (text.empty()) {
            continue;
        }
        entries.append_row(
            {{"Form ID", form_id},
             {"Type", field.field_name},
             {source_column, source == page_text_rule::is_the_source ? text : std::string()}});
    }
}

// What a schedule page is about: its entity number and the name of the
// business, property or farm. Either is absent when no field names it.
struct schedule_entity {
    std::optional<std::string> number;
    std::optional<std::string> name;

    bool complete() const { return number && !number->empty() && name && !name->empty(); }
};

// Fields whose name contains "No." give the number and fields whose name
// contains the key phrase the name, the later overriding the earlier, until
// both are non-empty.
schedule_entity find_schedule_entity(const std::vector<positioned_field>& fields,
                                     const page_text_dictionary& dic_text,
                                     const page_listeners& listening, std::string_view key_phrase) {
    schedule_entity entity;
    for (const positioned_field& field : fields) {
        const bool numbers = contains(field.field_name, item_number_field);
        const bool names = contains(field.field_name, key_phrase);
        if (!numbers && !names) {
            continue;
        }
        const std::string text = page_text_at(dic_text, field, listening);
        if (numbers) {
            entity.number = text;
        }
        if (names) {
            entity.name = text;
        }
        if (entity.complete()) {
            break;
        }
    }
    return entity;
}

// One business, property or farm per page: a row per field of the section,
// all alike; remove_duplicates keeps one.
void append_schedule_entity(table& schedule, std::string_view name_column,
                            const std::string& form_id, std::size_t field_count,
                            const schedule_entity& entity) {
    for (std::size_t i = 0; i < field_count; ++i) {
        schedule.append_row({{"Form ID", form_id},
                             {"Entity Number", entity.number},
                             {name_column, entity.name},
                             {"Item Category", ""},
                             {"Item Description", ""},
                             {"Prior Year", ""}});
    }
}

}  // namespace

// Every field, the empty texts too: the export reads the people from here.
void lacerte_organizer::write_info_to_table(const std::string& form_id,
                                            const std::string& form_name,
                                            const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_form_info");
    for (const positioned_field& field : fields_of(form_name)) {
        tables_.dataframe_form_info.append_row(
            {{"Form ID", form_id},
             {"Item Description", field.field_name},
             {"Prior Year", page_text_at(dic_text, field, listening_)}});
    }
}

void lacerte_organizer::write_wages_pension_gambling_to_table(
    const std::string& form_id, const std::string& form_name,
    const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_wages_pension_gambling");
    append_shown_items(tables_.dataframe_wages_pension_gambling, "Source Name", form_id,
                       fields_of(form_name), dic_text, listening_, item_number_rule::is_no_item,
                       page_text_rule::is_the_source);
}

// Here a field named "No." that shows a text is an item like any other.
void lacerte_organizer::write_interest_dividends_to_table(const std::string& form_id,
                                                          const std::string& form_name,
                                                          const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_interest_dividends");
    append_shown_items(tables_.dataframe_interest_dividends, "Source Name", form_id,
                       fields_of(form_name), dic_text, listening_, item_number_rule::is_an_item,
                       page_text_rule::is_the_source);
}

void lacerte_organizer::write_k1_to_table(const std::string& form_id, const std::string& form_name,
                                          const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_k1");
    append_shown_items(tables_.dataframe_k1, "Name of Entity", form_id, fields_of(form_name),
                       dic_text, listening_, item_number_rule::is_no_item,
                       page_text_rule::is_the_source);
}

void lacerte_organizer::write_itemized_deductions_data_to_table(
    const std::string& form_id, const std::string& form_name,
    const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_itemized_deductions");
    append_shown_items(tables_.dataframe_itemized_deductions, "Source Name", form_id,
                       fields_of(form_name), dic_text, listening_, item_number_rule::is_no_item,
                       page_text_rule::is_the_source);
}

// The field's name is the item ("Voided check for direct deposit"); the
// account details printed on the page are not kept.
void lacerte_organizer::write_direct_deposit_to_table(const std::string& form_id,
                                                      const std::string& form_name,
                                                      const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_direct_deposits");
    append_shown_items(tables_.dataframe_direct_deposits, "Source Name", form_id,
                       fields_of(form_name), dic_text, listening_, item_number_rule::is_no_item,
                       page_text_rule::is_not_kept);
}

void lacerte_organizer::write_schedule_c_data_to_table(const std::string& form_id,
                                                       const std::string& form_name,
                                                       const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_schedule_c");
    const auto fields = fields_of(form_name);
    append_schedule_entity(tables_.dataframe_schedule_c, "Entity Description", form_id,
                           fields.size(),
                           find_schedule_entity(fields, dic_text, listening_, "Business Name"));
}

void lacerte_organizer::write_schedule_e_data_to_table(const std::string& form_id,
                                                       const std::string& form_name,
                                                       const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_schedule_e");
    const auto fields = fields_of(form_name);
    append_schedule_entity(
        tables_.dataframe_schedule_e, "Description of Property", form_id, fields.size(),
        find_schedule_entity(fields, dic_text, listening_, "Description of Property"));
}

void lacerte_organizer::write_schedule_f_data_to_table(const std::string& form_id,
                                                       const std::string& form_name,
                                                       const page_text_dictionary& dic_text) {
    log_harvest(form_name, "dataframe_schedule_f");
    const auto fields = fields_of(form_name);
    append_schedule_entity(tables_.dataframe_schedule_f, "Principal Product", form_id,
                           fields.size(),
                           find_schedule_entity(fields, dic_text, listening_, "Principal Product"));
}

}  // namespace sorvanta
