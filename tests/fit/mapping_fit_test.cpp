// Adding up how a mapping fits: the pages of each section and the organizers
// that have them, each field's pages read and found, the pages no section
// recognised grouped by their text, and a mapping its reader would refuse.
#include "fit/mapping_fit.hpp"

#include <gtest/gtest.h>

#include "base/file_error.hpp"

namespace sorvanta {
namespace {

// Builds a field list holding only field_name entries; the tally numbers these fields from one by
// their position.
mapping_document fields(std::initializer_list<const char*> names) {
    mapping_document list = mapping_document::array();
    for (const char* name : names) {
        list.push_back({{"field_name", name}});
    }
    return list;
}

// Wages repeats field names, and Wages again carries the same label 3A as Wages. Its pages are
// therefore recognised as Wages, and it is reported as shadowed by it.
mapping_document wages_and_interest() {
    mapping_document mapping = mapping_document::object();
    mapping["Wages"] = {
        {"form_label", "3A"}, {"required", true}, {"fields", fields({"TSJ", "W2", "TSJ", "W2"})}};
    mapping["Interest"] = {
        {"form_label", "5A"}, {"required", true}, {"fields", fields({"1099-INT"})}};
    mapping["Wages again"] = {
        {"form_label", "3A"}, {"required", false}, {"order", 1}, {"fields", fields({"W2"})}};
    return mapping;
}

// A page as the tally receives it: the text read as its form id, the section that recognised it if
// any, and for each field number counted from one whether that field was found.
fitted_page page(std::string form_id_text, std::optional<std::string> section_key,
                 std::map<std::size_t, bool> fields_found = {}) {
    return {std::move(form_id_text), std::move(section_key), std::move(fields_found)};
}

TEST(mapping_fit_tally, lists_every_section_and_field_in_file_order) {
    // The third argument names the mapping key read as each section's form id; here form_label
    // gives 3A.
    const mapping_fit_tally tally(wages_and_interest(), "mappings/cch.json", "form_label");
    const auto& sections = tally.sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].section_key, "Wages");
    EXPECT_EQ(sections[0].form_id, "3A");
    ASSERT_EQ(sections[0].fields.size(), 4u);
    EXPECT_EQ(sections[0].fields[3].field_number, 4u);
    EXPECT_EQ(sections[0].fields[3].field_name, "W2");
    EXPECT_EQ(sections[0].shadowed_by, std::nullopt);
    EXPECT_EQ(sections[1].section_key, "Interest");
    // Pages of "3A" are recognised as the first section that carries it.
    EXPECT_EQ(sections[2].shadowed_by, std::optional<std::string>("Wages"));
    EXPECT_EQ(tally.organizers(), 0);
    EXPECT_TRUE(tally.unrecognised_forms().empty());
}

TEST(mapping_fit_tally, counts_pages_organizers_and_each_field_read_and_found) {
    mapping_fit_tally tally(wages_and_interest(), "mappings/cch.json", "form_label");
    // Nine pages over two organizers. Only the three pages naming Wages count as recognised, and a
    // page naming a section the mapping lacks, like 8, is grouped with the unrecognised pages by
    // its text.
    tally.add_organizer({page("3", std::nullopt), page("3A", "Wages", {{1, true}, {2, true}}),
                         page("3A", "Wages", {{1, true}, {2, false}, {4, true}}),
                         page("7B", std::nullopt)});
    tally.add_organizer({page("3A", "Wages", {{2, false}, {9, true}}), page("7B", std::nullopt),
                         page("7B", std::nullopt), page("", std::nullopt),
                         page("8", "No such section")});
    EXPECT_EQ(tally.organizers(), 2);
    EXPECT_EQ(tally.pages(), 9);
    EXPECT_EQ(tally.recognised_pages(), 3);
    const section_fit& wages = tally.sections()[0];
    EXPECT_EQ(wages.pages, 3);
    EXPECT_EQ(wages.organizers, 2);
    // Field 1 is read on two pages and found on both; field 2 is read on three and found once.
    // Field 3 is never read, and field 4 is read and found once. Field 9, beyond the four Wages
    // fields, is not counted.
    const std::vector<std::pair<int, int>> read_and_found = {{2, 2}, {3, 1}, {0, 0}, {1, 1}};
    for (std::size_t i = 0; i < read_and_found.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(wages.fields[i].pages_read, read_and_found[i].first);
        EXPECT_EQ(wages.fields[i].pages_found, read_and_found[i].second);
    }
    EXPECT_EQ(tally.sections()[1].pages, 0);
    // Unrecognised texts sort by page count, most first: 7B has three pages in two organizers. The
    // one-page texts follow, ordered by their text with the empty one first.
    const std::vector<unrecognised_form> forms = tally.unrecognised_forms();
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_EQ(forms[0].form_id_text, "7B");
    EXPECT_EQ(forms[0].pages, 3);
    EXPECT_EQ(forms[0].organizers, 2);
    // Equal counts in the order of their texts; nothing at all comes first.
    EXPECT_EQ(forms[1].form_id_text, "");
    EXPECT_EQ(forms[2].form_id_text, "3");
    EXPECT_EQ(forms[3].form_id_text, "8");
    EXPECT_EQ(forms[3].organizers, 1);
}

// The tally checks the mapping as the reader would. Its refusal starts with the shown mapping path
// and a colon, and names the section at fault.
TEST(mapping_fit_tally, refuses_a_mapping_its_reader_would_refuse) {
    mapping_document without_label = wages_and_interest();
    without_label["Interest"].erase("form_label");
    mapping_document nameless_field = wages_and_interest();
    nameless_field["Interest"]["fields"][0].erase("field_name");
    mapping_document without_required = wages_and_interest();
    without_required["Wages"].erase("required");
    const std::pair<mapping_document, std::string> cases[] = {
        {without_label, "Interest"}, {nameless_field, "Interest"}, {without_required, "Wages"}};
    for (const auto& [mapping, section_key] : cases) {
        SCOPED_TRACE(mapping.dump());
        try {
            const mapping_fit_tally tally(mapping, "mappings/cch.json", "form_label");
            ADD_FAILURE() << "accepted";
        } catch (const input_error& refused) {
            const std::string message = refused.what();
            EXPECT_TRUE(message.starts_with(shown_path("mappings/cch.json") + ": ")) << message;
            EXPECT_NE(message.find(section_key), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace sorvanta
