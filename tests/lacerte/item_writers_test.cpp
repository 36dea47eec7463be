// What each item writer makes of a page: the "No." rule, direct deposit
// items, the schedule scans, and the lookup that joins every block's line.
#include <gtest/gtest.h>

#include "lacerte_case.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::line_at;
using fixtures::line_corner;
using samples::lacerte_page;

// Every dispatched section with the same fields: an item number, two named
// items and a field that stays empty on the pages below.
std::vector<mapping_document> numbered_fields() {
    // The four fields land at x 60 and y 144, 168, 192 and 216, in that order, so "No." sits at
    // 144 and "Unprinted" at 216 on every form below.
    return listed_fields({"No.", "First item", "Second item", "Unprinted"});
}

// Each section is keyed "Form <id>", is required, and has the same four fields, so a page of any
// of these ids carries its texts at the same points.
mapping_document writer_mapping() {
    mapping_document mapping;
    // The ids are spelled exactly as the cases below pass them to page_of, including the space in
    // "3, 6" and the lack of one in "20.1,20.2".
    for (const std::string form_id : {"1", "1 p2", "3, 6", "10, 13.1, 13.2", "11, 12", "20.1,20.2",
                                      "20.3,20.4", "25", "25 p2", "25 p3"}) {
        mapping["Form " + form_id] = lacerte_section(form_id, true, numbered_fields());
    }
    return mapping;
}

// Only three of the four fields get text; "Unprinted" has none, so each writer shows whether it
// keeps, drops or empties a field that printed nothing.
const std::vector<samples::field_text> numbered_texts = {
    {"No.", "1"}, {"First item", "ACME Corp"}, {"Second item", "Beta LLC"}};

// Each case lays out one page of its form with numbered_texts and checks one table of the
// harvested reader; the expected rows leave out the form id, which with_form_id puts back.
TEST(lacerte_item_writers, keep_the_shown_items_by_each_writers_rule) {
    struct writer_case {
        std::string form_id;
        // A pointer to the member table this writer fills, read through .* when the rows are
        // checked.
        const table lacerte_entry_tables::*entries;
        std::vector<std::vector<cell>> rows;
    };
    // Puts the form id in front of every expected row, e.g. {"No.", "1"} for "11, 12" becomes
    // {"11, 12", "No.", "1"}.
    const auto with_form_id = [](const std::string& form_id, std::vector<std::vector<cell>> rows) {
        for (auto& row : rows) {
            row.insert(row.begin(), form_id);
        }
        return rows;
    };
    // The rows of writers that keep only the two named items, dropping both "No." and the empty
    // "Unprinted".
    const std::vector<std::vector<cell>> named_items = {{"First item", "ACME Corp"},
                                                        {"Second item", "Beta LLC"}};
    // "1" and "1 p2" keep all four fields, the empty one included; "11, 12" keeps "No." but drops
    // the empty field; "3, 6" keeps both field names with empty values.
    const std::vector<writer_case> cases = {
        // Every field, the empty one too.
        {"1",
         &lacerte_entry_tables::dataframe_form_info,
         {{"No.", "1"},
          {"First item", "ACME Corp"},
          {"Second item", "Beta LLC"},
          {"Unprinted", ""}}},
        {"1 p2",
         &lacerte_entry_tables::dataframe_form_info,
         {{"No.", "1"},
          {"First item", "ACME Corp"},
          {"Second item", "Beta LLC"},
          {"Unprinted", ""}}},
        // "No." is an item here.
        {"11, 12",
         &lacerte_entry_tables::dataframe_interest_dividends,
         {{"No.", "1"}, {"First item", "ACME Corp"}, {"Second item", "Beta LLC"}}},
        {"10, 13.1, 13.2", &lacerte_entry_tables::dataframe_wages_pension_gambling, named_items},
        {"20.1,20.2", &lacerte_entry_tables::dataframe_k1, named_items},
        {"20.3,20.4", &lacerte_entry_tables::dataframe_k1, named_items},
        {"25", &lacerte_entry_tables::dataframe_itemized_deductions, named_items},
        {"25 p2", &lacerte_entry_tables::dataframe_itemized_deductions, named_items},
        {"25 p3", &lacerte_entry_tables::dataframe_itemized_deductions, named_items},
        // The field's name is the item; the bank's name is not kept.
        {"3, 6",
         &lacerte_entry_tables::dataframe_direct_deposits,
         {{"First item", ""}, {"Second item", ""}}},
    };
    // A fresh case per form, so neither the folder, the written PDF nor the reader carries over
    // from the previous form.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.form_id);
        lacerte_case organizer(writer_mapping());
        // The reference points into the case's optional reader, so it stays usable only while
        // organizer lives.
        const lacerte_organizer& reader = organizer.harvest({page_of(row.form_id, numbered_texts)});
        expect_rows(reader.entry_tables().*row.entries, with_form_id(row.form_id, row.rows));
    }
}

// Business fields sit at y 144, 168, 192 and 216, Rental fields at 144, 168 and 192, and the
// single Farm field at 144.
mapping_document schedule_mapping() {
    mapping_document mapping;
    mapping["Business"] = lacerte_section(
        "16", true, listed_fields({"Business Name", "No.", "Business Name (second line)", "EIN"}));
    mapping["Rental"] = lacerte_section(
        "18", true, listed_fields({"Property No.", "Description of Property", "Address"}));
    mapping["Farm"] = lacerte_section("19", true, listed_fields({"Principal Product No."}));
    return mapping;
}

// Each row reads form id, entity number, entity name, then three empty cells; row_count matches
// the field count of the section in every case here: 4, 3 and 1.
TEST(lacerte_item_writers, schedules_scan_for_the_entity_number_and_name) {
    struct schedule_case {
        const char* description;
        lacerte_page page;
        const table lacerte_entry_tables::*entries;
        std::vector<cell> row;  // the page's rows are all alike
        std::size_t row_count;
    };
    // In the first case "Shop" is kept although "Other Shop" follows; in the second the empty name
    // yields to it; on an empty page number and name are empty text, not absent.
    const std::vector<schedule_case> cases = {
        {"the name comes first, the number after it",
         page_of("16", {{"Business Name", "Shop"},
                        {"No.", "2"},
                        {"Business Name (second line)", "Other Shop"}}),
         &lacerte_entry_tables::dataframe_schedule_c,
         {"16", "2", "Shop", "", "", ""},
         4},
        {"an empty name is taken over by a later field",
         page_of(
             "16",
             {{"Business Name", ""}, {"No.", "2"}, {"Business Name (second line)", "Other Shop"}}),
         &lacerte_entry_tables::dataframe_schedule_c,
         {"16", "2", "Other Shop", "", "", ""},
         4},
        {"nothing printed",
         page_of("16", {}),
         &lacerte_entry_tables::dataframe_schedule_c,
         {"16", "", "", "", "", ""},
         4},
        {"a property",
         page_of("18", {{"Property No.", "3"}, {"Description of Property", "Duplex"}}),
         &lacerte_entry_tables::dataframe_schedule_e,
         {"18", "3", "Duplex", "", "", ""},
         3},
        {"one field gives both the number and the name",
         page_of("19", {{"Principal Product No.", "Corn"}}),
         &lacerte_entry_tables::dataframe_schedule_f,
         {"19", "Corn", "Corn", "", "", ""},
         1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        lacerte_case organizer(schedule_mapping());
        const table& entries = organizer.harvest({row.page}).entry_tables().*row.entries;
        // Builds row_count copies of the one expected row, since every row of the table must equal
        // it.
        expect_rows(entries, std::vector<std::vector<cell>>(row.row_count, row.row));
    }
}

// The schedule's name is absent when no field names it, unlike a name
// field that shows nothing.
TEST(lacerte_item_writers, a_schedule_section_without_a_name_field_leaves_the_name_absent) {
    mapping_document mapping;
    // Only "No." and "EIN": no field names the business, so the expected name cell is absent
    // rather than "".
    mapping["Business"] = lacerte_section("16", true, listed_fields({"No.", "EIN"}));
    lacerte_case organizer(mapping);
    const lacerte_organizer& reader =
        organizer.harvest({page_of("16", {{"No.", "1"}, {"EIN", "12-3456789"}})});
    // Two rows, one per field of the section, both carrying the number "1" from the "No." field.
    expect_rows(reader.entry_tables().dataframe_schedule_c,
                {{"16", "1", absent, "", "", ""}, {"16", "1", absent, "", "", ""}});
}

// A field's text is the first matching line of every text block, joined by
// one blank.
TEST(lacerte_item_writers, join_the_matching_lines_of_every_block) {
    mapping_document mapping;
    mapping["Wages"] = lacerte_section("10, 13.1, 13.2", true, listed_fields({"W-2"}));
    lacerte_case organizer(mapping);
    // The "W-2" field sits at x 60, y 144 and the page prints no text for it, so only the lines
    // added below can fill it.
    fixtures::fixture_page page =
        samples::build_lacerte_page(mapping, page_of("10, 13.1, 13.2", {}));
    // This line's top-left corner is exactly the field's point.
    page.add_line(line_at("Northwind", line_corner::top_left, 60, 144));
    page.add_image({300, 300, 320, 320});
    // A separate text block whose line is 1 point right of and 2 points below the field's point,
    // and still matches it.
    page.add_block({line_at("Traders", line_corner::top_left, 61, 146, 20)});
    organizer.write_document("Smith-318-Org.pdf", {{page}, {}});
    // Built by hand because harvest only takes laid-out pages, not a fixture page with extra lines
    // and blocks.
    lacerte_organizer& reader = organizer.reader_of("Smith-318-Org.pdf");
    reader.process_document_from_organizer();
    // One matching line from each block, "Northwind" then "Traders", joined by one blank.
    expect_rows(reader.entry_tables().dataframe_wages_pension_gambling,
                {{"10, 13.1, 13.2", "W-2", "Northwind Traders"}});
}

// The line's bottom-right corner is at (300, 100) and the point at (290, 102), an offset of 10 in
// x and 2 in y.
TEST(lacerte_item_writers, the_lookup_takes_the_tolerances_it_is_given) {
    mapping_document mapping;
    mapping["Wages"] = lacerte_section("10, 13.1, 13.2", true, listed_fields({"W-2"}));
    lacerte_case organizer(mapping);
    fixtures::fixture_document document;
    document.pages.push_back(
        samples::page_of_lines({line_at("Wide", line_corner::bottom_right, 300, 100)}));
    organizer.write_document("Smith-318-Org.pdf", document);
    const pdf_document pages(organizer.folder.organizer_location() + "Smith-318-Org.pdf");
    const page_text_dictionary& dic_text = pages.page_text(0).dictionary();
    const position point{origin_coordinate::bottom_right, 290, 102};
    // The default tolerances do not reach a 10 by 2 offset.
    EXPECT_EQ(lacerte_organizer::get_data_at_bbox_coordinates(dic_text, point), "");
    // The third argument bounds the x offset and the fourth the y offset: 10 fits under 10.5 and 2
    // under 2.5, so the line is found.
    EXPECT_EQ(lacerte_organizer::get_data_at_bbox_coordinates(dic_text, point, 10.5, 2.5), "Wide");
    // The y offset 2 exceeds 1.5.
    EXPECT_EQ(lacerte_organizer::get_data_at_bbox_coordinates(dic_text, point, 10.5, 1.5), "");
    // The x offset 10 exceeds 9.5.
    EXPECT_EQ(lacerte_organizer::get_data_at_bbox_coordinates(dic_text, point, 9.5, 2.5), "");
}

}  // namespace
}  // namespace sorvanta::testing
