/*
 * Tests loading mapping files, which are JSON objects whose members are sections. Members keep the
 * file's order, and a repeated key takes its last value. Bad files fail with an input_error that
 * names the file and the reason. A file is parsed again when it changes. Files are looked up in a
 * chosen practice folder before the shipped folder beside the program, and an entry there that is
 * not a readable file fails instead of falling back. The tests also cover JSON truthiness and the
 * section shape check that readers rely on, including a single pass over a large mapping.
 */
#include "organizer_foundations/mapping/mapping_file.hpp"

#include <gtest/gtest.h>

#include "base/file_error.hpp"
#include "base/program_location.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/mapping/mapping_fields.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "support/special_files.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

// The keys must come back in the file's order, Zeta before Alpha, not sorted.
TEST(mapping_file, keeps_member_order) {
    testing::temporary_directory folder;
    const auto file = folder.write_file(
        "m.json", R"({"Zeta": {"required": true}, "Alpha": {"required": false}})");
    const auto mapping = load_mapping_file_at(file);
    std::vector<std::string> keys;
    for (const auto& [key, value] : mapping.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "Alpha"}));
}

// One bad file: its name, its content, and a piece of text its problem must contain.
struct bad_mapping_case {
    std::string name;
    std::string content;  // empty: the file is not written
    std::string problem_part;
};

TEST(mapping_file, bad_files_fail_naming_the_file_and_the_reason) {
    // The cases cover a missing file, a syntax error with its line, a top-level list, an empty
    // object, nesting past 64 levels in lists and in objects, and a file of 9 MiB (9 << 20 bytes
    // of x), which is over the 8 MiB limit.
    const bad_mapping_case cases[] = {
        {"missing.json", "", "does not exist"},
        {"broken.json", "{\"A\": {\"required\": tru}", "not valid JSON: parse error at line 1"},
        {"list.json", "[1, 2]", "one JSON object"},
        {"empty.json", "{}", "the mapping file has no sections"},
        {"deep.json", std::string(90'000, '[') + std::string(90'000, ']'),
         "the mapping file nests deeper than 64 levels"},
        {"deep-object.json",
         [] {
             // Builds 65 nested objects, {"a": {"a": ... 1}...}, one level past the limit of 64,
             // with the closing braces matched.
             std::string text;
             for (int level = 0; level < 65; ++level) {
                 text += "{\"a\": ";
             }
             return text + "1" + std::string(65, '}');
         }(),
         "the mapping file nests deeper than 64 levels"},
        {"large.json", "{\"A\": {\"note\": \"" + std::string(9 << 20, 'x') + "\"}}",
         "the mapping file is larger than 8 MiB, which no mapping file needs"},
    };
    testing::temporary_directory folder;
    for (const auto& [name, content, problem_part] : cases) {
        SCOPED_TRACE(name);
        // Only missing.json has empty content, so it is never written and fails as not existing.
        if (!content.empty()) {
            folder.write_file(name, content);
        }
        try {
            load_mapping_file_at(folder.path() / name);
            // Reached only if loading returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const input_error& error) {
            // what() carries the file name, while problem() carries only the reason.
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
            EXPECT_NE(error.problem().find(problem_part), std::string::npos) << error.problem();
        }
    }
}

// Members are appended as the file gives them, whatever their number; a key
// that repeats keeps its first place and takes the last value.
TEST(mapping_file, reads_many_sections_and_repeated_keys_as_json_does) {
    testing::temporary_directory folder;
    std::string text = "{";
    // 80,000 distinct sections are followed by a repeat of S1 and a final "Last" section, giving
    // 80,001 members.
    constexpr int section_count = 80'000;
    for (int number = 0; number < section_count; ++number) {
        text += "\"S" + std::to_string(number) +
                "\": {\"required\": true, \"order\": " + std::to_string(number) + "}, ";
    }
    // S1 appears again with only "required": false, so it keeps its second place but loses its
    // "order". "Last" repeats "a", and 2 wins.
    text += "\"S1\": {\"required\": false}, \"Last\": {\"a\": 1, \"a\": 2}}";
    const auto mapping = load_mapping_file_at(folder.write_file("many.json", text));
    // The 80,000 sections plus "Last"; the repeated S1 adds no member.
    ASSERT_EQ(mapping.size(), std::size_t{section_count} + 1);
    auto member = mapping.items().begin();
    EXPECT_EQ(member.key(), "S0");
    ++member;
    EXPECT_EQ(member.key(), "S1");
    EXPECT_EQ(member.value(), mapping_document::parse(R"({"required": false})"));
    EXPECT_EQ(mapping.at("Last"), mapping_document::parse(R"({"a": 2})"));
    // The last numbered section keeps its own order value, 79,999.
    EXPECT_EQ(mapping.at("S79999").at("order"), 79'999);
}

// A file is parsed once, and again as soon as it changes, even to the same
// size: a practice may edit a mapping while a run goes on.
TEST(mapping_file, an_edited_file_is_read_again) {
    testing::temporary_directory folder;
    const auto file = folder.write_file("m.json", R"({"A": {"required": true}})");
    EXPECT_TRUE(load_mapping_file_at(file).contains("A"));
    // The unchanged file is loaded again and gives the same content.
    EXPECT_TRUE(load_mapping_file_at(file).contains("A"));
    folder.write_file("m.json", R"({"B": {"required": true}})");
    // The new content has the same size as the old, so the write time is moved one second later to
    // mark it as changed even when both writes fall in the same clock tick.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_TRUE(load_mapping_file_at(file).contains("B"));
    // This rewrite keeps its write time but is longer, and the test expects it to be read again
    // with two sections.
    folder.write_file("m.json", R"({"B": {"required": true}, "C": {"required": true}})");
    EXPECT_EQ(load_mapping_file_at(file).size(), 2u);
}

TEST(mapping_file, shipped_beside_the_program_in_a_build_tree_not_in_the_working_directory) {
    // In a build tree the program's files are found in the program's own directory, not in the
    // working directory.
    EXPECT_EQ(program_files_directory(), program_directory());
    EXPECT_EQ(shipped_mapping_directory(), program_directory() / "mappings");
    // The build must place the shipped cch.json in the mappings folder beside the program.
    EXPECT_TRUE(std::filesystem::exists(shipped_mapping_directory() / "cch.json"));
}

// A practice's folder chosen for the process, as --mappings chooses it.
class chosen_practice_folder : public ::testing::Test {
protected:
    // The fixture's folder is built before SetUp runs. TearDown clears the choice with nullopt so
    // that later tests see no practice folder.
    void SetUp() override { choose_practice_mapping_directory(folder.path()); }
    void TearDown() override { choose_practice_mapping_directory(std::nullopt); }
    testing::temporary_directory folder;
};

TEST_F(chosen_practice_folder, a_practice_file_wins_over_the_shipped_one_of_its_name) {
    const auto practice_file = folder.write_file("drake.json", R"({"Mine": {"required": true}})");
    // drake.json exists in the practice folder, so that copy is used instead of the shipped one.
    const mapping_file_location drake = mapping_file_in_use("drake.json");
    EXPECT_EQ(drake.path, practice_file);
    EXPECT_EQ(drake.origin, mapping_origin::practice);
    EXPECT_EQ(origin_text(drake.origin), "the practice's");
    EXPECT_TRUE(load_mapping_file("drake.json").contains("Mine"));

    // The practice folder has no cch.json, so the lookup falls back to the shipped folder.
    const mapping_file_location cch = mapping_file_in_use("cch.json");
    EXPECT_EQ(cch.path, shipped_mapping_directory() / "cch.json");
    EXPECT_EQ(cch.origin, mapping_origin::shipped);
    EXPECT_EQ(origin_text(cch.origin), "the shipped one");
}

// An entry under a shipped file's name that is no readable file is never
// passed over for the shipped one: loading it fails naming it and what it
// really is. None of them is opened (a FIFO would keep the run waiting, a
// device reading for ever). Entries the system cannot make are left out.
TEST_F(chosen_practice_folder, an_entry_that_is_no_readable_file_is_named_with_its_cause) {
    // Nothing is ever created at gone, so a link to it dangles.
    const std::filesystem::path gone = folder.path() / "gone.json";
    // made records whether the helper could create the entry on this system; rows that could not
    // be made are skipped.
    const struct {
        const char* name;
        bool made;
        std::string problem;  // the start of the problem
    } cases[] = {
        {"cch.json", std::filesystem::create_directory(folder.path() / "cch.json"),
         "the mapping file is a folder, not a file"},
        {"drake.json", testing::make_fifo(folder.path() / "drake.json"),
         "the mapping file is a FIFO (a named pipe), not a file"},
        {"lacerte.json", testing::make_symbolic_link(gone, folder.path() / "lacerte.json"),
         "the mapping file is a link to " + shown_path(gone) + ", which does not exist"},
        {"ultratax.json",
         testing::make_symbolic_link(folder.path() / "ultratax.json",
                                     folder.path() / "ultratax.json"),
         "the mapping file is a link that leads to itself ("},
        {"device.json", testing::make_device_link(folder.path() / "device.json"),
         "the mapping file is a link to /dev/null, which is a device, not a file"},
        {"unreadable.json", testing::make_unreadable_file(folder.path() / "unreadable.json"),
         "the mapping file cannot be read: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (!row.made) {
            continue;
        }
        // The entry exists under the name, so it counts as the practice's file; loading it must
        // then fail rather than fall back to the shipped file.
        EXPECT_EQ(mapping_file_in_use(row.name).origin, mapping_origin::practice);
        try {
            load_mapping_file(row.name);
            ADD_FAILURE() << "loaded";
        } catch (const mapping_error& error) {
            // The error names the entry's path in its UTF-8 form.
            EXPECT_EQ(error.file(), utf8_from_path(folder.path() / row.name));
            // Only the start is compared, because the rest, such as the system's reason for an
            // unreadable file, varies.
            EXPECT_TRUE(error.problem().starts_with(row.problem)) << error.problem();
        }
    }
}

// False, zero numbers, null, and empty strings, lists and objects are falsy; a non-empty string
// such as "no" and a list holding 0 are truthy.
TEST(mapping_file, truthiness_follows_json_values) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"false", false}, {"0", false},     {"1", true},
        {"0.0", false}, {"\"\"", false},  {"\"no\"", true}, {"[]", false},
        {"[0]", true},  {"{}", false},    {"null", false},
    };
    for (const auto& [json_text, truth] : cases) {
        SCOPED_TRACE(json_text);
        EXPECT_EQ(is_truthy(mapping_document::parse(json_text)), truth);
    }
}

// Each case is checked with "form_label" as the section's label key and "field_id" as the key
// every field needs.
TEST(mapping_file, sections_are_checked_for_what_a_reader_steers_by) {
    struct shape_case {
        const char* mapping;
        std::string problem;  // empty: accepted
    };
    // A missing "required" and a null "required" fail with the same long message.
    const std::string missing_required =
        "Required value for key 'W2' does not exist in the mapping. Please make sure it is "
        "added correctly to the json mappings files.";
    // A section that is not required may lack "fields". A field without a name is counted from 1;
    // once it has a name, the message uses the name.
    const std::vector<shape_case> cases = {
        {R"({"W2": {"required": true, "form_label": "S_INC.LD", "fields": [
             {"field_name": "Employer", "field_id": "EMP"}]}})",
         ""},
        {R"({"W2": {"required": false, "form_label": "S_INC.LD"}})", ""},
        {R"({"W2": {"form_label": "S_INC.LD"}})", missing_required},
        {R"({"W2": {"required": null, "form_label": "S_INC.LD"}})", missing_required},
        {R"({"W2": {"required": true, "fields": []}})", "section \"W2\" has no \"form_label\""},
        {R"({"W2": {"required": true, "form_label": null}})",
         "section \"W2\": \"form_label\" is not a text"},
        {R"({"W2": {"required": true, "form_label": "x", "fields": {}}})",
         "section \"W2\": \"fields\" is not a list of fields"},
        {R"({"W2": {"required": true, "form_label": "x", "fields": [{"field_id": "EMP"}]}})",
         "section \"W2\", field 1 has no text \"field_name\""},
        {R"({"W2": {"required": true, "form_label": "x", "fields": [{"field_name": "Employer"}]}})",
         "section \"W2\", field \"Employer\" has no \"field_id\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mapping);
        const auto check = [&] {
            check_mapping_sections(mapping_document::parse(row.mapping), "drake.json", "form_label",
                                   {"field_id"});
        };
        if (row.problem.empty()) {
            EXPECT_NO_THROW(check());
            continue;
        }
        try {
            check();
            ADD_FAILURE() << "accepted";
        } catch (const input_error& error) {
            // what() is the file name, a colon and a space, then the problem.
            EXPECT_EQ(std::string(error.what()), "drake.json: " + row.problem);
        }
    }
}

// Each section is checked where it stands, without a search of the ones
// before it: a mapping of 60,000 sections is checked in one pass, and the
// fault in its last one is named.
TEST(mapping_file, the_sections_of_a_large_mapping_are_checked_in_one_pass) {
    // Every section is valid except the last, whose field has "id" in place of "field_id".
    constexpr int section_count = 60'000;
    std::string text = "{";
    for (int number = 0; number < section_count; ++number) {
        text += "\"S" + std::to_string(number) + "\": {\"required\": true, \"form_label\": \"F" +
                std::to_string(number) + "\", \"fields\": [{\"field_name\": \"Employer\", " +
                (number + 1 < section_count ? "\"field_id\": \"EMP\"" : "\"id\": 1") + "}]}, ";
    }
    // Drops the trailing ", " after the last section before closing the object.
    text.resize(text.size() - 2);
    text += "}";
    testing::temporary_directory folder;
    const auto mapping = load_mapping_file_at(folder.write_file("many.json", text));
    try {
        // The fault can only be named after all 59,999 sections before it have passed.
        check_mapping_sections(mapping, "drake.json", "form_label", {"field_id"});
        ADD_FAILURE() << "accepted";
    } catch (const input_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "drake.json: section \"S59999\", field \"Employer\" has no \"field_id\"");
    }
}

}  // namespace
}  // namespace sorvanta
