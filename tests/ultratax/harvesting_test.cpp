// Page recognition, instance numbers, the page rule, page progress and the
// item writers, over generated organizers.
#include <gtest/gtest.h>

#include "support/captured_log.hpp"
#include "ultratax_case.hpp"

namespace sorvanta::testing {
namespace {

using samples::form_number_place;
using samples::ultratax_page;
using samples::ultratax_value;

// Gives the W-2 entry table of a reader that has harvested pages; the reference is only good while
// that reader lives.
const table& w2_rows(const ultratax_organizer& reader) {
    return reader.entry_tables().dataframe_w2;
}

// Maps the client section, a wages section on form "12" with one Form field (section 12, id 5) and
// a brokers section on form "17b". Passing false makes wages optional, so its pages are harvested
// only when the section is selected.
mapping_document w2_mapping(bool w2_required = true) {
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    mapping["Wages"] = mapped_section("12", w2_required, {form_field("Employer Name", 12, 5)});
    // The broker name and account number are the two fields the broker writer joins into one row
    // name.
    mapping["Brokers"] = mapped_section(
        "17b", true, {form_field("Broker Name", 17, 5), form_field("Account Number", 17, 6)});
    return mapping;
}

// A page printing form number "12" at the given place, by default the portrait one, with the
// employer name as its only value.
ultratax_page w2_page(const std::string& employer,
                      form_number_place place = form_number_place::portrait) {
    return page_of("12", {form_value("Employer Name", employer)}, place);
}

// Three pages are recognised at the portrait, landscape and three-character places. The fourth
// prints "12" at the landscape place and is still refused.
TEST(ultratax_pages, recognises_the_form_number_at_three_places_in_order) {
    ultratax_case organizer_case(w2_mapping());
    captured_log log(logging::level::info);
    ultratax_page other_text_at_portrait_place =
        w2_page("Hidden Inc", form_number_place::landscape);
    // The text is placed at (579, 24) in the bottom-right corner, so the portrait place, tried
    // first, holds text that is no form id.
    other_text_at_portrait_place.other_lines.push_back(
        fixtures::line_at("Page 4", fixtures::line_corner::bottom_right, 579, 24));
    ultratax_page blank = page_of("", {});
    const ultratax_organizer& reader = organizer_case.harvest({
        w2_page("Portrait Co"),
        w2_page("Landscape Co", form_number_place::landscape),
        page_of("17b", {form_value("Broker Name", "Short Number Brokers")},
                form_number_place::landscape_three_characters),
        other_text_at_portrait_place,
    });
    // Only the portrait and landscape pages give W-2 rows, and they come out in page order.
    expect_rows(w2_rows(reader), {{"Portrait Co"}, {"Landscape Co"}});
    // The broker page had no account number, so its name ends in " - " with nothing after, as in
    // the broker-name cases.
    expect_rows(reader.entry_tables().dataframe_interest_dividends,
                {{"1099CONS", "Short Number Brokers - "}});
    // The page whose portrait place holds other text is not a W-2 page.
    EXPECT_EQ(reader.instance_number("12"), 2);
    // The form id read at the three-character place is logged at info level when found.
    EXPECT_TRUE(log.has_line("resources.ultratax_organizer - INFO - Found Form ID: 17b"));
}

// The page labelled "17B" is matched against neither "17b" nor the section mapped to "17B". It
// gives no row and counts as an instance of neither, so mapping a label does not by itself make
// its pages counted.
TEST(ultratax_pages, compare_form_ids_exactly_and_count_only_listed_ones) {
    mapping_document mapping = w2_mapping();
    mapping["Brokers (capitals)"] = mapped_section("17B", true, {form_field("Broker Name", 17, 5)});
    ultratax_case organizer_case(mapping);
    captured_log log(logging::level::info);
    const ultratax_organizer& reader = organizer_case.harvest({
        page_of("17B", {form_value("Broker Name", "Capital Brokers")}),
        page_of(""),
    });
    EXPECT_TRUE(reader.entry_tables().dataframe_interest_dividends.has_no_rows());
    EXPECT_EQ(reader.instance_number("17b"), 0);
    EXPECT_EQ(reader.instance_number("17B"), 0);
    // The page with an empty form number logs that no form type was found.
    EXPECT_TRUE(log.has_line("resources.ultratax_organizer - INFO - No form type found on page."));
}

// Two client pages (form "1") and two W-2 pages, interleaved.
TEST(ultratax_pages, number_instances_in_page_order_and_read_form_one_as_instance_one) {
    ultratax_case organizer_case(w2_mapping());
    const ultratax_organizer& reader = organizer_case.harvest({
        client_page("Ann", "Lee"),
        w2_page("Acme"),
        client_page("Ann", "Lee"),
        w2_page("Globex"),
    });
    expect_rows(w2_rows(reader), {{"Acme"}, {"Globex"}});
    // Both client pages are harvested, and each gives its own pair of name rows.
    expect_rows(reader.entry_tables().dataframe_form_info, {{"Taxpayer First Name", "Ann"},
                                                            {"Taxpayer Last Name", "Lee"},
                                                            {"Taxpayer First Name", "Ann"},
                                                            {"Taxpayer Last Name", "Lee"}});
    // Form "1" pages are still counted, even though their field names always use instance one.
    EXPECT_EQ(reader.instance_number("1"), 2);
    // There is one progress text per page, in page order, numbered from one against the total of
    // four pages.
    EXPECT_EQ(organizer_case.progress.texts,
              (std::vector<std::string>{
                  "Org: Smith | Processing page 1 of 4", "Org: Smith | Processing page 2 of 4",
                  "Org: Smith | Processing page 3 of 4", "Org: Smith | Processing page 4 of 4"}));
}

// Runs once with nothing selected and once with the optional wages section selected.
TEST(ultratax_pages, count_unselected_optional_pages_without_harvesting_them) {
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        ultratax_case organizer_case(w2_mapping(false));
        // A selection item names the section and its form label, separated by " | ".
        const std::vector<std::string> items = {"Wages | 12"};
        const ultratax_organizer& reader = organizer_case.harvest(
            {w2_page("Acme"), w2_page("Globex")}, selected ? items : std::vector<std::string>{});
        // Both pages count as instances of "12" whether or not they are harvested.
        EXPECT_EQ(reader.instance_number("12"), 2);
        if (selected) {
            expect_rows(w2_rows(reader), {{"Acme"}, {"Globex"}});
        } else {
            EXPECT_TRUE(w2_rows(reader).has_no_rows());
        }
    }
}

// Builds one section per form id, with the payer name at a section id equal to the form number;
// for example, "24" gives section 24, field 5.
TEST(ultratax_writers, type_1099_rows_by_form_id) {
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    const std::vector<std::string> form_ids = {"13", "14", "24", "55"};
    for (const std::string& form_id : form_ids) {
        mapping["Form " + form_id] =
            mapped_section(form_id, true, {form_field("Payer Name", std::stoi(form_id), 5)});
    }
    ultratax_case organizer_case(mapping);
    std::vector<ultratax_page> pages;
    for (const std::string& form_id : form_ids) {
        pages.push_back(page_of(form_id, {form_value("Payer Name", "Payer " + form_id)}));
    }
    // The form id alone picks the row type, all in the interest and dividend table: 13 gives
    // 1099INT, 14 gives 1099DIV, 24 gives 1099R and 55 gives 1099Q.
    expect_rows(organizer_case.harvest(pages).entry_tables().dataframe_interest_dividends,
                {{"1099INT", "Payer 13"},
                 {"1099DIV", "Payer 14"},
                 {"1099R", "Payer 24"},
                 {"1099Q", "Payer 55"}});
}

// Each case gives a broker name, an account number and the name expected in its 1099CONS row.
TEST(ultratax_writers, end_broker_names_with_the_account_number_ending) {
    struct broker_case {
        std::string broker_name;
        std::string account_number;
        std::string name;
    };
    // The account number is trimmed and its last four characters follow " - ", so "4417-9982-3310"
    // ends in "3310" and "  Z39-118842 " in "8842". A shorter number is kept whole, and an empty
    // part still leaves the " - ".
    const std::vector<broker_case> cases = {
        {"Charles Schwab", "4417-9982-3310", "Charles Schwab - 3310"},
        {"Edward Jones", "881", "Edward Jones - 881"},
        {"Fidelity", "  Z39-118842 ", "Fidelity - 8842"},
        {"Vanguard", "", "Vanguard - "},
        {"", "1234", " - 1234"},
    };
    // Only the brokers section of this mapping is used here.
    ultratax_case organizer_case(w2_mapping());
    std::vector<ultratax_page> pages;
    std::vector<std::vector<cell>> expected;
    // One page per case, all harvested together, so the rows come out in case order.
    for (const auto& [broker_name, account_number, name] : cases) {
        pages.push_back(page_of("17b", {form_value("Broker Name", broker_name),
                                        form_value("Account Number", account_number)}));
        expected.push_back({"1099CONS", name});
    }
    expect_rows(organizer_case.harvest(pages).entry_tables().dataframe_interest_dividends,
                expected);
}

// The account number is read, but without a mapped Broker Name field the broker writer gives no
// row at all.
TEST(ultratax_writers, a_broker_section_without_a_broker_name_field_gives_no_row) {
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    mapping["Brokers"] = mapped_section("17b", true, {form_field("Account Number", 17, 6)});
    ultratax_case organizer_case(mapping);
    const ultratax_organizer& reader =
        organizer_case.harvest({page_of("17b", {form_value("Account Number", "1234")})});
    EXPECT_TRUE(reader.entry_tables().dataframe_interest_dividends.has_no_rows());
}

// An entity page whose number may be printed at the mapped place or, on
// continuation pages, lower down, which a longer-named field reads.
std::vector<mapping_document> entity_fields(int section_id) {
    // Two Data fields read a printed entity number at x 580 (y 48 and y 96). A Form field reads
    // the description, and the amount is read both as a form value and as printed text.
    return {data_field("Entity Number", 580, 48), form_field("Entity Description", section_id, 8),
            data_field("Entity Number (continued)", 580, 96),
            form_and_data_field("Amount", section_id, 20, 560, 204)};
}

// Each of the three kinds gets the same fields and the same page, so only the kind's stop rule
// makes their rows differ.
TEST(ultratax_writers, scan_entities_with_each_kinds_stop_rule) {
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    mapping["Business"] = mapped_section("28", true, entity_fields(28));
    mapping["Rental"] = mapped_section("31", true, entity_fields(31));
    mapping["Farm"] = mapped_section("33", true, entity_fields(33));
    ultratax_case organizer_case(mapping);
    std::vector<ultratax_page> pages;
    // Each page prints the number only at the continuation place. It also carries a description
    // and an amount with form value "1000" and printed value "1,000", in group 0.
    for (const std::string form_id : {"28", "31", "33"}) {
        pages.push_back(page_of(form_id, {printed_value("Entity Number (continued)", "7"),
                                          form_value("Entity Description", "Entity " + form_id),
                                          {"Amount", "1000", "1,000", 0}}));
    }
    const ultratax_entry_tables& tables = organizer_case.harvest(pages).entry_tables();
    // A business page goes on scanning until both are filled: the continued
    // number is found. Rentals and farms stop once both were read, empty or
    // not. Every field but the two exact ones gives an item row.
    expect_rows(tables.dataframe_schedule_c,
                {{"7", "Entity 28", "Entity Number (continued)", "", "7"},
                 {"7", "Entity 28", "Amount", "1000", "1,000"}});
    // The entity number column stays empty here: the mapped number place held nothing, and the
    // continued number does not fill it.
    expect_rows(tables.dataframe_rent, {{"", "Entity 31", "Entity Number (continued)", "", "7"},
                                        {"", "Entity 31", "Amount", "1000", "1,000"}});
    expect_rows(tables.dataframe_schedule_f,
                {{"", "Entity 33", "Entity Number (continued)", "", "7"},
                 {"", "Entity 33", "Amount", "1000", "1,000"}});
}

// Group g reads its entity number printed at x 90, y 150·g, its EIN from field id 10g+1 and its
// name from 10g+2. So group 2 uses y 300 and ids 21 and 22, and group 3 has no EIN field.
TEST(ultratax_writers, give_three_k1_rows_per_page) {
    std::vector<mapping_document> fields;
    for (long long group = 1; group <= 3; ++group) {
        fields.push_back(grouped(data_field("Entity Number", 90, 150.0 * group), group));
        if (group != 3) {
            fields.push_back(grouped(form_field("EIN", 38, 10 * group + 1), group));
        }
        fields.push_back(grouped(form_field("Name of Entity", 38, 10 * group + 2), group));
    }
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    mapping["K-1"] = mapped_section("38", true, fields);
    ultratax_case organizer_case(mapping);
    // Builds one entity's values in a group: the number as printed text, the name as a form value,
    // and the EIN as a form value only when one is given.
    const auto entity = [](long long group, const std::string& number, const std::string& ein,
                           const std::string& name) {
        std::vector<ultratax_value> values = {{"Entity Number", {}, number, group},
                                              {"Name of Entity", name, {}, group}};
        if (!ein.empty()) {
            values.push_back({"EIN", ein, {}, group});
        }
        return values;
    };
    // The first page carries groups 1 and 3, the second only group 2.
    ultratax_page first = page_of("38", entity(1, "1", "36-1234567", "Brown Partners LP"),
                                  form_number_place::landscape);
    for (auto& value : entity(3, "3", "", "Lakeview Trust")) {
        first.values.push_back(value);
    }
    const ultratax_page second = page_of("38", entity(2, "12", "47-7654321", "Garcia Holdings"),
                                         form_number_place::landscape);
    // Each page gives exactly three rows, one per group in group order, with empty cells for a
    // group without values. Page one gives group 1, an empty group 2 and group 3 with an empty
    // EIN; page two gives an empty group 1, group 2 and an empty group 3.
    expect_rows(organizer_case.harvest({first, second}).entry_tables().dataframe_k1,
                {{"1", "36-1234567", "Brown Partners LP"},
                 {"", "", ""},
                 {"3", "", "Lakeview Trust"},
                 {"", "", ""},
                 {"12", "47-7654321", "Garcia Holdings"},
                 {"", "", ""}});
}

// Summary line n reads its form type from field id 200+n and its description from 300+n, both in
// group n.
TEST(ultratax_writers, give_fifty_summary_rows_per_page) {
    std::vector<mapping_document> lines;
    for (long long line = 1; line <= 2; ++line) {
        lines.push_back(grouped(form_field("Form Type", 10, static_cast<int>(200 + line)), line));
        lines.push_back(grouped(form_field("Description", 10, static_cast<int>(300 + line)), line));
    }
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    mapping["Income Summary"] = mapped_section("10", true, lines);
    mapping["Interest Summary"] = mapped_section("11", true, {});
    ultratax_case organizer_case(mapping);
    captured_log log(logging::level::warning);
    const ultratax_entry_tables& tables =
        organizer_case
            .harvest({page_of("10",
                              {{"Form Type", "1099-G", {}, 2},
                               {"Description", "State of Illinois", {}, 2}},
                              form_number_place::landscape),
                      page_of("11", {}, form_number_place::landscape)})
            .entry_tables();
    // There are fifty rows per page, whatever the number of mapped lines. The group-2 values fill
    // the second row (index 1), and every other row stays two empty cells.
    std::vector<std::vector<cell>> expected(50, {"", ""});
    expected[1] = {"1099-G", "State of Illinois"};
    expect_rows(tables.dataframe_income_summary, expected);
    // A section without fields gives no rows at all.
    EXPECT_TRUE(tables.dataframe_interest_dividends_summary.has_no_rows());
    // The field-less section logs a warning naming its form label "11".
    EXPECT_TRUE(
        log.has_line("resources.ultratax_organizer - WARNING - No form fields found for 11"));
}

// List writers give one row per mapped field, in mapping order, whether or not the page held a
// value for it.
TEST(ultratax_writers, give_a_row_per_field_on_list_pages) {
    mapping_document mapping;
    mapping["Client Information"] = mapped_section(
        "1", true,
        {form_field("Taxpayer First Name", 1, 3), form_field("Taxpayer Last Name", 1, 4),
         form_field("Taxpayer Email", 1, 7)});
    // Two Employer Name fields, ids 5 and 15; only the first has a value on the page, so the
    // second gives an empty row.
    mapping["Wages"] = mapped_section(
        "12", true, {form_field("Employer Name", 12, 5), form_field("Employer Name", 12, 15)});
    // The three optional sections are harvested only because the selection passed to harvest names
    // each of them.
    mapping["Medical"] = mapped_section("57", false,
                                        {form_and_data_field("Medical Payee", 57, 11, 560, 204),
                                         form_and_data_field("Medical Payee", 57, 12, 560, 228)});
    mapping["Education"] = mapped_section("54", false, {form_field("Institution Name", 54, 5)});
    mapping["Dependent Care"] = mapped_section("80", false, {form_field("Care Provider", 80, 5)});
    ultratax_case organizer_case(mapping);
    const ultratax_entry_tables& tables =
        organizer_case
            .harvest(
                {client_page("Ann", "Lee"), page_of("12", {form_value("Employer Name", "Acme")}),
                 page_of("57", {{"Medical Payee", "Mayo Clinic", "3,250", 0},
                                {"Medical Payee", "", "480", 0}}),
                 page_of("54", {form_value("Institution Name", "Lincoln Land")}),
                 page_of("80", {form_value("Care Provider", "Little Steps")})},
                {"Medical | 57", "Education | 54", "Dependent Care | 80"})
            .entry_tables();
    // The email field is never filled on the client page and still gives a row with an empty
    // value.
    expect_rows(
        tables.dataframe_form_info,
        {{"Taxpayer First Name", "Ann"}, {"Taxpayer Last Name", "Lee"}, {"Taxpayer Email", ""}});
    expect_rows(tables.dataframe_w2, {{"Acme"}, {""}});
    // The second payee has only a printed amount, so its row's form value is empty.
    expect_rows(tables.dataframe_schedule_a, {{"Mayo Clinic", "3,250"}, {"", "480"}});
    expect_rows(tables.dataframe_education, {{"Lincoln Land"}});
    expect_rows(tables.dataframe_dependent_care, {{"Little Steps"}});
}

}  // namespace
}  // namespace sorvanta::testing
