// Construction: the mapping check, the year and client number from the form
// field names, the client name; and the read of one mapping field.
#include <gtest/gtest.h>

#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"
#include "ultratax_case.hpp"

namespace sorvanta::testing {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_field;

// A one-page document printing "12" at the bottom right (580, 25) and carrying the given form
// fields. The reader takes its year and client number from the field names.
fixture_document with_fields(std::vector<fixture_field> fields) {
    fixture_document document;
    document.pages.emplace_back().add_line(
        fixtures::line_at("12", fixtures::line_corner::bottom_right, 580, 25));
    document.form_fields = std::move(fields);
    return document;
}

// A mapping with only the client section, enough for a reader to be built.
mapping_document client_mapping() {
    mapping_document mapping;
    mapping["Client Information"] = client_section();
    return mapping;
}

// Each field is given as name, current value and default value. The expected year and client
// number come from the first name holding both the marker and an underscore.
TEST(ultratax_identification, takes_year_and_client_number_from_the_first_marked_name) {
    struct identification_case {
        const char* description;
        std::vector<fixture_field> fields;
        std::string year;
        std::string client_number;
    };
    // In the third case the first piece "XXCSIEORG2023" has thirteen characters, and dropping its
    // first seven leaves "RG2023"; the second piece "381" is the client number.
    const std::vector<identification_case> cases = {
        {"a marker name without an underscore is passed over",
         {{"CSIEORG2023", std::nullopt, "x"}, {"CSIEORG2022_381_5_1_12", std::nullopt, "y"}},
         "2022",
         "381"},
        {"names without the marker are passed over",
         {{"Name_First", std::nullopt, "x"}, {"CSIEORG2023_77_1_1_3", std::nullopt, "y"}},
         "2023",
         "77"},
        {"the year is the first piece less seven characters, wherever the marker stands",
         {{"XXCSIEORG2023_381_1_1_3", std::nullopt, "x"}},
         "RG2023",
         "381"},
    };
    for (const auto& [description, fields, year, client_number] : cases) {
        SCOPED_TRACE(description);
        ultratax_case organizer_case(client_mapping());
        organizer_case.write_document("a.pdf", with_fields(fields));
        captured_log log(logging::level::warning);
        const ultratax_organizer& reader = organizer_case.open("a.pdf");
        EXPECT_EQ(reader.year(), year);
        EXPECT_EQ(reader.client_number(), client_number);
        // The prefix is rebuilt from the marker, the year and the client number. So in the third
        // case it is "CSIEORGRG2023_381", not the start of the field name.
        EXPECT_EQ(reader.field_prefix(), "CSIEORG" + year + "_" + client_number);
    }
}

// The cause says what the user can do: print a scanned copy again, or check
// the tax software chosen.
TEST(ultratax_identification, fails_without_a_marked_name_naming_the_file) {
    // Each case gives the fields and the advice expected to end the message.
    struct unmarked_case {
        std::vector<fixture_field> fields;
        std::string advice;
    };
    // "CSIEORG2023" has the marker but no underscore, so the second case counts as unmarked and
    // gets the advice about another tax software.
    const std::vector<unmarked_case> cases = {
        {{},
         "it has no form fields (a scanned or flattened copy?): print the organizer again from "
         "the tax software"},
        {{{"CSIEORG2023", std::nullopt, "x"}, {"Taxpayer_Name", std::nullopt, "y"}},
         "none of its form fields is named as an UltraTax organizer's (CSIEORG...): is it an "
         "organizer of another tax software?"},
    };
    for (const auto& [fields, advice] : cases) {
        // The field count, zero or two, tells the cases apart in a failure message.
        SCOPED_TRACE(fields.size());
        ultratax_case organizer_case(client_mapping());
        organizer_case.write_document("Scanned.pdf", with_fields(fields));
        try {
            organizer_case.open("Scanned.pdf");
            ADD_FAILURE() << "construction succeeded";
        } catch (const ultratax_organizer_error& failure) {
            // The message starts with the file's shown path, then the fixed cause, then the
            // advice.
            EXPECT_EQ(std::string(failure.what()),
                      shown_path(organizer_case.organizer_location() + "Scanned.pdf") +
                          ": Client number and year not found in form fields data: " + advice);
        }
    }
}

// A file that is not a PDF makes construction throw pdf_error, whose file() is the organizer
// location joined to the name.
TEST(ultratax_identification, a_file_that_is_no_pdf_fails_naming_the_file) {
    ultratax_case organizer_case(client_mapping());
    // Written straight into the case's directory instead of through write_document, so its bytes
    // are plain text.
    std::ofstream(organizer_case.path() / "notes.pdf") << "not a PDF at all";
    try {
        organizer_case.open("notes.pdf");
        ADD_FAILURE() << "construction succeeded";
    } catch (const pdf_error& failure) {
        EXPECT_EQ(failure.file(), organizer_case.organizer_location() + "notes.pdf");
    }
}

// Each case puts one broken section named "Broken" beside the client section. Construction must
// throw input_error with the exact problem text and a file naming the mapping file.
TEST(ultratax_identification, refuses_a_malformed_mapping_before_reading_the_pdf) {
    struct mapping_case {
        const char* description;
        mapping_document section;
        std::string problem;
    };
    // Each broken field starts as a valid one, then has a key erased or a value of the wrong type
    // put in.
    mapping_document data_without_position = data_field("Entity Number", 580, 48);
    data_without_position.erase("bbox_y");
    mapping_document form_without_id = form_field("Employer Name", 12, 5);
    form_without_id.erase("field_id");
    mapping_document typed_by_number = form_field("Employer Name", 12, 5);
    typed_by_number["field_type"] = 7;
    mapping_document id_as_fraction = form_field("Employer Name", 12, 5);
    id_as_fraction["section_id"] = 1.5;
    // An unnamed field is counted from 1 in the problem text, while a named one is quoted by name.
    const std::vector<mapping_case> cases = {
        {"no form_label",
         {{"required", true}, {"fields", mapping_document::array()}},
         "section \"Broken\" has no \"form_label\""},
        {"a field without field_name", mapped_section("12", true, {{{"field_type", "Form"}}}),
         "section \"Broken\", field 1 has no text \"field_name\""},
        {"a Form field without field_id", mapped_section("12", true, {form_without_id}),
         "section \"Broken\", field \"Employer Name\" has no \"field_id\", which a \"Form\" "
         "field needs"},
        {"a Data field without bbox_y", mapped_section("28", true, {data_without_position}),
         "section \"Broken\", field \"Entity Number\" has no \"bbox_y\", which a \"Data\" field "
         "needs"},
        {"a field_type that is no text", mapped_section("12", true, {typed_by_number}),
         "section \"Broken\", field \"Employer Name\": \"field_type\" is not a text"},
        {"a section id that is no whole number", mapped_section("12", true, {id_as_fraction}),
         "section \"Broken\", field \"Employer Name\": \"section_id\" is neither a whole number "
         "nor a text"},
        {"a K-1 field picked by group without group_id",
         mapped_section("38", true, {form_field("EIN", 38, 11)}),
         "section \"Broken\", field \"EIN\" has no \"group_id\", which the page of form 38 "
         "picks it by"},
    };
    for (const auto& [description, section, problem] : cases) {
        SCOPED_TRACE(description);
        mapping_document mapping = client_mapping();
        mapping["Broken"] = section;
        ultratax_case organizer_case(mapping);
        // No PDF is written: the mapping is refused first.
        try {
            organizer_case.open("missing.pdf");
            ADD_FAILURE() << "construction succeeded";
        } catch (const input_error& failure) {
            EXPECT_EQ(failure.problem(), problem);
            // Both sides go through shown_path, and the mapping path need only appear somewhere in
            // the reported file.
            EXPECT_NE(shown_path(failure.file()).find(shown_path("mappings/ultratax.json")),
                      std::string::npos)
                << failure.file();
        }
    }
}

// A section with no "fields" key at all and a form 38 field without group_id are both accepted. By
// the failing EIN case above, only fields the form 38 page picks by group need a group_id.
TEST(ultratax_identification, accepts_sections_without_fields_and_unread_group_fields) {
    mapping_document mapping = client_mapping();
    mapping["Notes"] = {{"form_label", "99"}, {"required", false}, {"order", 1}};
    mapping["K-1"] = mapped_section("38", true, {form_field("Partner Notes", 38, 90)});
    ultratax_case organizer_case(mapping);
    captured_log log(logging::level::warning);
    // The client name is built as last name, " , ", first name.
    EXPECT_EQ(organizer_case.read({client_page("Ann", "Lee")}).client_name(), "Lee , Ann");
}

// Each case gives the names on the client page, the name expected and the exact warning lines
// logged.
TEST(ultratax_identification, builds_the_client_name_with_placeholders_and_warnings) {
    struct name_case {
        const char* description;
        std::string first_name;
        std::string last_name;
        std::string client_name;
        std::vector<std::string> warnings;
    };
    const std::string logger = "resources.ultratax_organizer - WARNING - ";
    // A missing part becomes "NoLastName" or "NoFirstName", with one warning naming it. With
    // neither found, a single warning names both, and the name is joined by ", " with no space
    // before the comma.
    const std::vector<name_case> cases = {
        {"both names", "John A", "Smith", "Smith , John A", {}},
        {"no last name", "John A", "", "NoLastName , John A", {logger + "Last Name not found."}},
        {"no first name", "", "Smith", "Smith , NoFirstName", {logger + "First Name not found."}},
        {"neither",
         "",
         "",
         "NoLastName, NoFirstName",
         {logger + "Both First Name and Last Name not found."}},
    };
    for (const auto& [description, first_name, last_name, client_name, warnings] : cases) {
        SCOPED_TRACE(description);
        ultratax_case organizer_case(client_mapping());
        captured_log log(logging::level::warning);
        const ultratax_organizer& reader =
            organizer_case.read({client_page(first_name, last_name)});
        EXPECT_EQ(reader.client_name(), client_name);
        // Comparing all lines means no other warning may be logged, and none at all when both
        // names are found.
        EXPECT_EQ(log.lines(), warnings);
    }
}

// Two first-name fields are mapped before two last-name fields, and the page fills all four in
// that order.
TEST(ultratax_identification, a_later_name_field_replaces_an_earlier_one_until_both_are_found) {
    mapping_document mapping;
    mapping["Client Information"] = mapped_section(
        "1", true,
        {form_field("Taxpayer First Name", 1, 3), form_field("Taxpayer First Name", 1, 5),
         form_field("Taxpayer Last Name", 1, 4), form_field("Taxpayer Last Name", 1, 6)});
    ultratax_case organizer_case(mapping);
    // The second first name replaces the first because no last name has been read yet. The second
    // last name comes after both are found and is ignored.
    const ultratax_organizer& reader = organizer_case.read({page_of(
        "1",
        {form_value("Taxpayer First Name", "Jon"), form_value("Taxpayer First Name", "John"),
         form_value("Taxpayer Last Name", "Smith"), form_value("Taxpayer Last Name", "Smythe")})});
    // Both names are found once the first last name is read.
    EXPECT_EQ(reader.client_name(), "Smith , John");
}

// A reader over a document with the given fields, for reads of field 12 of
// section 1 on form "1" (the built name CSIEORG2023_381_1_1_12).
class ultratax_field_reads : public ::testing::Test {
protected:
    // Puts a marker field "CSIEORG2023_381_9_1_1" with no values first, so every reader here has
    // year 2023 and client number 381. The tested fields come after it.
    const ultratax_organizer& reader_with(std::vector<fixture_field> fields) {
        fields.insert(fields.begin(), {"CSIEORG2023_381_9_1_1", std::nullopt, std::nullopt});
        organizer_case.write_document("a.pdf", with_fields(std::move(fields)));
        return organizer_case.open("a.pdf");
    }

    ultratax_case organizer_case{client_mapping()};
    captured_log log{logging::level::warning};
    // A Form field with section id "1" and field id "12". On form "1" its name joins the prefix,
    // the section, instance 1 and the field id with underscores.
    const ultratax::mapping_field field{"Client Information", "Item", "Form", "1", "12"};
};

// An exact name wins; failing that, a single name that goes on with "_" is taken. A name that goes
// on with more digits belongs to another field, such as field 120 or 121.
TEST_F(ultratax_field_reads, match_the_built_name_by_the_name_rules) {
    struct match_case {
        const char* description;
        std::vector<std::string> names;  // each field's default value is its own name
        std::string form_value;
    };
    const std::string n = "CSIEORG2023_381_1_1_12";
    const std::vector<match_case> cases = {
        {"only a suffixed name", {n + "_0"}, n + "_0"},
        {"the exact name among longer ones", {n, n + "3"}, n},
        {"the one suffixed name among longer ones", {n + "_0", n + "3"}, n + "_0"},
        {"only other fields' names", {n + "0", n + "1"}, ""},
        {"the exact name among several suffixed ones", {n, n + "_0", n + "_1"}, n},
        {"no name at all", {}, ""},
    };
    for (const auto& [description, names, form_value] : cases) {
        SCOPED_TRACE(description);
        std::vector<fixture_field> fields;
        for (const std::string& name : names) {
            // With no current value given, only the default value can be read.
            fields.push_back({name, std::nullopt, name});
        }
        const ultratax_field_read read =
            reader_with(fields).check_if_form_field_has_value("1", field);
        // The key comes from the mapping field whatever is matched, and a Form field never yields
        // a printed value.
        EXPECT_EQ(read.key, "Item");
        EXPECT_EQ(read.form_value, form_value);
        EXPECT_EQ(read.data_value, "");
    }
}

// A current value without a default value is not read, since only the default value counts.
TEST_F(ultratax_field_reads, a_field_without_a_default_value_reads_empty) {
    const std::string n = "CSIEORG2023_381_1_1_12";
    const ultratax_organizer& reader = reader_with({{n, "typed this year", std::nullopt}});
    EXPECT_EQ(reader.check_if_form_field_has_value("1", field).form_value, "");
}

// Each word gets a box 20 wide and 10 tall whose right and bottom edges are the given values. Its
// remaining numbers are zero for every word.
page_word_list words_ending_at(const std::vector<std::pair<double, std::string>>& right_edges,
                               double bottom_edge) {
    page_word_list words;
    for (const auto& [x1, text] : right_edges) {
        words.push_back({{x1 - 20, bottom_edge - 10, x1, bottom_edge}, text, 0, 0, 0});
    }
    return words;
}

TEST_F(ultratax_field_reads, read_printed_values_within_three_whole_points) {
    const ultratax_organizer& reader = reader_with({});
    // A Data field with no section or field id, reading printed text whose box ends at x 580, y
    // 200.
    const ultratax::mapping_field amount{"Client Information", "Amount", "Data", std::nullopt,
                                         std::nullopt,         580,      200};
    struct edge_case {
        double right_edge;
        double bottom_edge;
        bool matches;
    };
    // The cases fit cutting each edge down to a whole number and allowing a difference of at most
    // 3 on each axis. 583.5 becomes 583, 3 off, and is read; 576.9 becomes 576, 4 off, and is not;
    // 203.9 is read while 204.0 is not.
    const std::vector<edge_case> cases = {
        {577.0, 200, true},  {582.9, 200, true},   {583.5, 200, true}, {576.9, 200, false},
        {584.0, 200, false}, {580, 197.0, true},   {580, 203.9, true}, {580, 196.9, false},
        {580, 204.0, false}, {580.5, 200.5, true},
    };
    for (const auto& [right_edge, bottom_edge, matches] : cases) {
        SCOPED_TRACE(std::to_string(right_edge) + ", " + std::to_string(bottom_edge));
        // The padding spaces around the word are trimmed from the value read.
        const page_word_list words = words_ending_at({{right_edge, " 1,250 "}}, bottom_edge);
        EXPECT_EQ(reader.check_if_form_field_has_value("1", amount, words).data_value,
                  matches ? "1,250" : "");
    }
    // Without page text there is nothing to read.
    EXPECT_EQ(reader.check_if_form_field_has_value("1", amount).data_value, "");
}

// Both "first" (579) and "last" (581) end within reach of x 580, while "far" (300) does not; the
// later match is the one returned.
TEST_F(ultratax_field_reads, the_last_matching_word_or_block_wins) {
    const ultratax_organizer& reader = reader_with({});
    const ultratax::mapping_field amount{"Client Information", "Amount", "Data", std::nullopt,
                                         std::nullopt,         580,      200};
    const page_word_list words =
        words_ending_at({{579, "first"}, {300, "far"}, {581, "last"}}, 200);
    EXPECT_EQ(reader.check_if_form_field_has_value("1", amount, words).data_value, "last");
    // The block overload matches a block's bottom-right corner the same way. The first block ends
    // at (580, 200) and its text keeps its line break; the second ends at y 320.
    const page_block_list blocks = {{{500, 180, 580, 200}, "Partners\nLP", 0},
                                    {{500, 300, 580, 320}, "Other", 1}};
    EXPECT_EQ(reader.check_if_form_field_has_value("1", amount, blocks).data_value, "Partners\nLP");
}

// A "Form, Data" field reads, in one call, the default value of its named form field and the
// printed word at its place.
TEST_F(ultratax_field_reads, a_form_and_data_field_gives_both_values_in_one_read) {
    const std::string n = "CSIEORG2023_381_1_1_12";
    const ultratax_organizer& reader = reader_with({{n, std::nullopt, "Mayo Clinic"}});
    const ultratax::mapping_field both{
        "Client Information", "Medical Payee", "Form, Data", "1", "12", 580, 200};
    const ultratax_field_read read =
        reader.check_if_form_field_has_value("1", both, words_ending_at({{580, "3,250"}}, 200));
    EXPECT_EQ(read.key, "Medical Payee");
    EXPECT_EQ(read.form_value, "Mayo Clinic");
    EXPECT_EQ(read.data_value, "3,250");
}

// The mapping field is built with only section and key, so no mapping check runs on it. The read
// itself throws input_error naming the section and field.
TEST_F(ultratax_field_reads, a_field_without_field_type_fails_its_read_naming_it) {
    const ultratax_organizer& reader = reader_with({});
    const ultratax::mapping_field untyped{"Client Information", "Notes"};
    try {
        reader.check_if_form_field_has_value("1", untyped);
        ADD_FAILURE() << "the read succeeded";
    } catch (const input_error& failure) {
        EXPECT_EQ(failure.problem(),
                  "section \"Client Information\", field \"Notes\" has no \"field_type\"");
    }
}

// The instance in the built name comes from the form: "1" always gives 1, while "12" gives the
// count of its pages seen so far.
TEST_F(ultratax_field_reads, form_one_always_reads_instance_one) {
    const ultratax_organizer& reader = reader_with({});
    EXPECT_EQ(reader.build_form_field_name("1", field), "CSIEORG2023_381_1_1_12");
    // No page of form "12" has been seen yet.
    EXPECT_EQ(reader.build_form_field_name("12", field), "CSIEORG2023_381_1_0_12");
}

// The only section for form "12" has no fields, so its lookup gives null, as does the unmapped
// "77". For "38", the first section's three fields are returned, not those of "K-1 again".
TEST(ultratax_sections, picks_the_first_section_of_a_form_and_fields_by_name_and_group) {
    mapping_document mapping = client_mapping();
    mapping["Empty"] = mapped_section("12", true, {});
    mapping["K-1"] = mapped_section(
        "38", true,
        {grouped(form_field("EIN", 38, 11), 1), grouped(form_field("EIN", 38, 21), 2),
         grouped(form_field("Name of Entity", 38, 22), 2)});
    mapping["K-1 again"] = mapped_section("38", true, {grouped(form_field("EIN", 38, 91), 1)});
    ultratax_case organizer_case(mapping);
    captured_log log(logging::level::warning);
    const ultratax_organizer& reader = organizer_case.read({client_page("Ann", "Lee")});

    EXPECT_EQ(reader.get_form_fields("12"), nullptr);
    EXPECT_EQ(reader.get_form_fields("77"), nullptr);
    // Each failed lookup logs one warning naming its form label, in call order.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "resources.ultratax_organizer - WARNING - No form fields found for 12",
                  "resources.ultratax_organizer - WARNING - No form fields found for 77"}));

    const auto* fields = reader.get_form_fields("38");
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->size(), 3u);
    // Fields are looked up by exact name and group, so the group-2 EIN is the one with field id
    // "21". A group with no EIN and a name in other letter case both give null.
    const auto* second_ein = ultratax_organizer::get_field_by_name_and_group(*fields, "EIN", 2);
    ASSERT_NE(second_ein, nullptr);
    EXPECT_EQ(second_ein->field_id, "21");
    EXPECT_EQ(ultratax_organizer::get_field_by_name_and_group(*fields, "EIN", 3), nullptr);
    EXPECT_EQ(ultratax_organizer::get_field_by_name_and_group(*fields, "ein", 1), nullptr);
}

}  // namespace
}  // namespace sorvanta::testing
