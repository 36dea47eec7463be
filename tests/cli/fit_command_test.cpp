// sorvanta-cli fit, as a practice meets it after a new season's organizers
// arrive: for every reader, organizers laid out by the shipped mapping are
// fitted with a practice's mapping (given with --mappings) in which one
// field no longer sits where the organizers print it and one form has no
// section. The moved field reads "0 of N pages" and is marked; the text it
// no longer reads is listed by the field it lies nearest (or, read from form
// fields, by the form field) and the verdict counts it; the form is listed
// among the pages no section recognised, with its count; the reports hold
// the same. A run with that mapping warns of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "base/program_location.hpp"
#include "cch_pages.hpp"
#include "drake_pages.hpp"
#include "fixture_pdf.hpp"
#include "lacerte_pages.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "support/csv_file.hpp"
#include "support/subprocess.hpp"
#include "support/temporary_directory.hpp"
#include "ultratax_pages.hpp"

namespace sorvanta::testing {
namespace {

// The shipped mapping is read from the mappings folder beside the program. It is used both to lay
// out the organizers and as the base of the practice's mapping.
mapping_document shipped_mapping(const std::string& file_name) {
    return load_mapping_file_at(program_directory() / "mappings" / file_name);
}

// A printed line's texts, without the blanks that line them up: texts are
// separated by two blanks or more.
std::string texts_of(const std::string& line) {
    // Texts run from the first non-blank to the next double blank; single blanks stay inside a
    // text. For example, "    2  W2  0 of 2 pages" gives "2 | W2 | 0 of 2 pages". A blank or empty
    // line gives "".
    std::string texts;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos) {
            break;
        }
        // find returns npos when no double blank follows, and min clamps that to the line's end.
        const std::size_t end = std::min(line.find("  ", start), line.size());
        texts += (texts.empty() ? "" : " | ") + line.substr(start, end - start);
        at = end;
    }
    return texts;
}

// The texts of the line of a field under its section's heading, found by
// the field's number.
std::string field_line(const std::string& text, const std::string& section_heading,
                       std::size_t field_number) {
    // The heading must match a whole line exactly. The walk covers only the lines indented by four
    // blanks below it and stops at the first line that is not. On failure it returns a readable
    // text instead of throwing, so EXPECT_EQ shows what was missing.
    const auto lines = lines_of(text);
    auto line = std::find(lines.begin(), lines.end(), section_heading);
    if (line == lines.end()) {
        return "no heading " + section_heading;
    }
    for (++line; line != lines.end() && line->starts_with("    "); ++line) {
        const std::string texts = texts_of(*line);
        // The "Text that no field reads:" lines are indented too, but they don't begin with a
        // number and " | ", so only field lines match.
        if (texts.starts_with(std::to_string(field_number) + " | ")) {
            return texts;
        }
    }
    return "no field " + std::to_string(field_number);
}

// Comparing the texts of each line, not the raw line, makes the match independent of the column
// widths the program pads with.
bool has_line_of_texts(const std::string& text, const std::string& texts) {
    const auto lines = lines_of(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return texts_of(line) == texts; });
}

// A practice's mapping of last season: the section of removed_form gone,
// and the place of one field changed by change_field.
mapping_document practice_mapping(const mapping_document& shipped, const std::string& label_key,
                                  const std::string& removed_form, const std::string& moved_section,
                                  std::size_t field_number,
                                  const std::function<void(mapping_document&)>& change_field) {
    // Every section is copied except those whose label_key value equals removed_form. The field
    // numbered field_number (counted from 1) of moved_section is then changed in place. at()
    // throws if moved_section is absent, for example if it was the removed form, or if the number
    // is past its fields.
    mapping_document practice = mapping_document::object();
    for (const auto& [key, section] : shipped.items()) {
        if (section.at(label_key) != removed_form) {
            practice[key] = section;
        }
    }
    change_field(practice.at(moved_section).at("fields").at(field_number - 1));
    return practice;
}

// One reader's case: the organizers, laid out by the shipped mapping, and
// what the fit with the practice's mapping tells of them.
struct fit_case {
    // software is the --software value, mapping_file is the file name shared by the shipped and
    // practice mappings, and label_key is the key in each section that holds the form id, which
    // practice_mapping compares with removed_form.
    std::string software;
    std::string mapping_file;
    std::string label_key;
    // write_organizers is called with the shipped mapping and the organizer folder.
    std::function<void(const mapping_document&, const std::filesystem::path&)> write_organizers;
    // The section with the moved field, and how many pages and organizers
    // show it.
    std::string section;
    std::string form_id;
    int pages = 0;
    int organizers = 0;
    // moved_field is a field number counted from 1, as printed. The JSON report's fields array is
    // indexed with moved_field - 1.
    std::size_t moved_field = 0;
    std::string moved_field_name;
    // move_field receives the field's object in the practice's mapping and edits it in place.
    std::function<void(mapping_document&)> move_field;
    // A field of the same section that the organizers fill on some pages.
    std::size_t filled_field = 0;
    int filled_pages = 0;
    // The form the practice's mapping has no section for, and what stands
    // where the form id is read on its pages.
    std::string removed_form;
    std::string unrecognised_text;
    int unrecognised_pages = 0;
    int unrecognised_organizers = 0;
    // What the fit lists as text that no field reads, up to its example, and
    // how the verdict begins; how a run's warning names the page's text.
    std::string unread_text;
    std::string verdict;
    std::string warned;
    // The mark of the moved field: it looks moved, or found nothing.
    std::string moved_mark = "<< looks moved: see above";
};

// The page carries form id "3" and the first name. Its identification lines hold the organizer
// number and the year 2024, and the later-year test replaces these lines with 2025 ones.
samples::cch_page cch_identification(const std::string& client_number,
                                     const std::string& first_name) {
    samples::cch_page page{"3", {{"TP First name and initial", first_name}}, {}, false};
    page.other_lines =
        samples::identification_lines("Organizer " + client_number, "2024", first_name, "Smith");
    return page;
}

void write_cch_organizers(const mapping_document& mapping, const std::filesystem::path& folder) {
    const auto build = [&](const samples::cch_page& page) {
        return samples::build_cch_page(mapping, page);
    };
    // Both organizers have one page each of forms 3A and 5A, which gives the case's "2 pages in 2
    // organizers" for the section and the removed form. Only Garcia's 3A page has a second TSJ/W2
    // pair, matching field 4 filled on 1 of 2 pages.
    samples::write_sample_pdf(
        {build(cch_identification("318", "John")),
         build({"3A", {{"TSJ", "T"}, {"W2", "Northwind Traders"}}, {}, false}),
         build({"5A", {{"TSJ", "T"}, {"1099-INT", "Ally Bank"}}, {}, false})},
        folder, "2024 X318 Smith.pdf");
    samples::write_sample_pdf(
        {build(cch_identification("507", "Luis")),
         build({"3A",
                {{"TSJ", "T"}, {"W2", "Contoso"}, {"TSJ", "S"}, {"W2", "City of Springfield"}},
                {},
                false}),
         build({"5A", {{"TSJ", "J"}, {"1099-INT", "Chase Bank"}}, {}, false})},
        folder, "2024 X507 Garcia.pdf");
}

void write_lacerte_organizers(const mapping_document& mapping,
                              const std::filesystem::path& folder) {
    const auto build = [&](const samples::lacerte_page& page) {
        return samples::build_lacerte_page(mapping, page);
    };
    const auto client = [&](const std::string& first_name) {
        return build({"1",
                      {{"TP First name and initial", first_name}},
                      {samples::lacerte_year_line("2024")}});
    };
    // Both organizers have one W-2 page and one 1099-INT page. Only Garcia's W-2 page has a second
    // row, matching field 4 on 1 of 2 pages.
    samples::write_sample_pdf(
        {client("John"),
         build({"10, 13.1, 13.2", {{"No.", "1"}, {"W-2", "Northwind Traders"}}, {}}),
         build({"11, 12", {{"1099-INT", "Ally Bank"}}, {}})},
        folder, "Smith-318-Org.pdf");
    samples::write_sample_pdf(
        {client("Luis"),
         build({"10, 13.1, 13.2",
                {{"No.", "1"}, {"W-2", "Contoso"}, {"No.", "2"}, {"W-2", "City of Springfield"}},
                {}}),
         build({"11, 12", {{"1099-INT", "Chase Bank"}}, {}})},
        folder, "Garcia-507-Org.pdf");
}

void write_drake_organizers(const mapping_document& mapping, const std::filesystem::path& folder) {
    const auto write = [&](const std::string& file_name,
                           const std::vector<samples::drake_page>& pages) {
        fixtures::write_fixture_pdf(samples::build_drake_organizer(mapping, pages),
                                    folder / file_name);
    };
    // Each Drake organizer has an identification page, an S_INC.LD page and an S_INC2.LD page.
    // S_INC2.LD is the form removed from the practice's mapping, seen on 2 pages in 2 organizers.
    write("DRAKE_2024_ORG_1040_000318_Smith_John.pdf",
          {{"S_TPINFO.LD", "2024", {{"Taxpayer Name", "John Smith"}}, {}},
           {"S_INC.LD", "2024", {{"W-2", "Northwind Traders"}}, {}},
           {"S_INC2.LD", "2024", {{"1099-INT", "Ally Bank"}}, {}}});
    write("DRAKE_2024_ORG_1040_000507_Garcia_Luis.pdf",
          {{"S_TPINFO.LD", "2024", {{"Taxpayer Name", "Luis Garcia"}}, {}},
           {"S_INC.LD", "2024", {{"W-2", "Contoso"}, {"W-2", "City of Springfield"}}, {}},
           {"S_INC2.LD", "2024", {{"1099-INT", "Chase Bank"}}, {}}});
}

void write_ultratax_organizers(const mapping_document& mapping,
                               const std::filesystem::path& folder) {
    const auto business = [](const std::string& number, const std::string& name) {
        return samples::ultratax_page{
            "28",
            samples::form_number_place::portrait,
            {{"Entity Number", {}, number}, {"Entity Description", name, {}}}};
    };
    const auto client = [](const std::string& first_name) {
        return samples::ultratax_page{
            "1",
            samples::form_number_place::portrait,
            {{"Taxpayer First Name", first_name, {}}, {"Taxpayer Last Name", "Smith", {}}}};
    };
    const auto interest = [](const std::string& payer) {
        return samples::ultratax_page{
            "13", samples::form_number_place::portrait, {{"Payer Name", payer, {}}}};
    };
    // Smith has one business page and Garcia has two, which gives the case's 3 pages of form 28 in
    // 2 organizers. Each organizer also has one form 13 page, the removed form.
    samples::write_ultratax_samples(
        mapping,
        {{"Smith 381.pdf",
          "2024",
          "381",
          {client("John"), business("1", "Smith Consulting"), interest("Ally Bank")}},
         {"Garcia 507.pdf",
          "2024",
          "507",
          {client("Luis"), business("1", "Garcia Landscaping"), business("2", "Garcia Lawn Care"),
           interest("Chase Bank")}}},
        folder);
}

std::vector<fit_case> fit_cases() {
    // shift_label_down adds points to the field's Label.bbox_y. For example, shift_label_down(12)
    // moves a label at 100 to 112, and the CCH case expects this to be reported as "text 12 pt
    // above its box".
    const auto shift_label_down = [](double points) {
        return [points](mapping_document& field) {
            field["Label"]["bbox_y"] = field["Label"]["bbox_y"].get<double>() + points;
        };
    };
    return {
        {.software = "cch-axcess",
         .mapping_file = "cch.json",
         .label_key = "form_label",
         .write_organizers = write_cch_organizers,
         .section = "Wages, Salaries and Tips",
         .form_id = "3A",
         .pages = 2,
         .organizers = 2,
         .moved_field = 2,
         .moved_field_name = "W2",
         .move_field = shift_label_down(12),
         .filled_field = 4,
         .filled_pages = 1,
         .removed_form = "5A",
         .unrecognised_text = "5A",
         .unrecognised_pages = 2,
         .unrecognised_organizers = 2,
         .unread_text = "W2 (row 1): text 12 pt above its box on 2 of 2 pages: moved? (e.g. ",
         .verdict = "1 field looks moved; ",
         .warned = "text that no field reads, near W2 (row 1): has the form moved? see "
                   "sorvanta-cli fit"},
        {.software = "lacerte",
         .mapping_file = "lacerte.json",
         .label_key = "form_id",
         .write_organizers = write_lacerte_organizers,
         .section = "Wages, Pensions and Gambling Winnings",
         .form_id = "10, 13.1, 13.2",
         .pages = 2,
         .organizers = 2,
         .moved_field = 2,
         .moved_field_name = "W-2",
         .move_field = shift_label_down(9),
         .filled_field = 4,
         .filled_pages = 1,
         .removed_form = "11, 12",
         .unrecognised_text = "11, 12",
         .unrecognised_pages = 2,
         .unrecognised_organizers = 2,
         .unread_text = "W-2 (row 1): text 9 pt above its box on 2 of 2 pages: moved? (e.g. ",
         .verdict = "1 field looks moved; ",
         .warned = "text that no field reads, near W-2 (row 1): has the form moved? see "
                   "sorvanta-cli fit"},
        {.software = "drake",
         .mapping_file = "drake.json",
         .label_key = "form_label",
         .write_organizers = write_drake_organizers,
         .section = "Wages (W-2)",
         .form_id = "S_INC.LD",
         .pages = 2,
         .organizers = 2,
         .moved_field = 1,
         .moved_field_name = "W-2",
         .move_field = [](mapping_document& field) { field["field_id"] = "S_INC.W2_EMPLOYER_91"; },
         .filled_field = 2,
         .filled_pages = 1,
         .removed_form = "S_INC2.LD",
         .unrecognised_text = "S_INC2.LD",
         .unrecognised_pages = 2,
         .unrecognised_organizers = 2,
         .unread_text = "S_INC.W2_EMPLOYER_01: a value on 2 of 2 pages that no field reads (e.g. ",
         .verdict = "No field looks moved; 1 form field with a value is read by no field; ",
         .warned = "a form field with a value that no field reads (S_INC.W2_EMPLOYER_01): has "
                   "the form changed? see sorvanta-cli fit",
         .moved_mark = "<< found on no page"},
        {.software = "ultratax",
         .mapping_file = "ultratax.json",
         .label_key = "form_label",
         .write_organizers = write_ultratax_organizers,
         .section = "Business Income (Schedule C)",
         .form_id = "28",
         .pages = 3,
         .organizers = 2,
         .moved_field = 1,
         .moved_field_name = "Entity Number",
         // Half a row down.
         .move_field = [](mapping_document& field) { field["bbox_y"] = 60; },
         .filled_field = 2,
         .filled_pages = 3,
         .removed_form = "13",
         .unrecognised_text = "13",
         .unrecognised_pages = 2,
         .unrecognised_organizers = 2,
         .unread_text = "Entity Number: text 12 pt above its box on 3 of 3 pages: moved? (e.g. ",
         .verdict = "1 field looks moved; ",
         .warned = "text that no field reads, near Entity Number: has the form moved? see "
                   "sorvanta-cli fit"},
    };
}

// PrintTo lets gtest print a parameter as its software name instead of the struct's bytes.
void PrintTo(const fit_case& tested, std::ostream* out) {
    *out << tested.software;
}

// find_by returns a pointer into list, valid while list lives, or nullptr when no item's key
// equals value.
const nlohmann::json* find_by(const nlohmann::json& list, const std::string& key,
                              const std::string& value) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const nlohmann::json& item) { return item[key] == value; });
    return found == list.end() ? nullptr : &*found;
}

// A user without mapping files of its own, the case's organizers and the
// practice's mapping in a folder of its own.
class fitting_a_practice_mapping : public ::testing::TestWithParam<fit_case> {
protected:
    // The organizers are written with the shipped mapping before the practice's mapping is
    // derived. That mapping is written under the shipped file name in elsewhere/practice, the
    // folder passed with --mappings.
    void SetUp() override {
        const fit_case& tested = GetParam();
        const mapping_document shipped = shipped_mapping(tested.mapping_file);
        tested.write_organizers(shipped, folder.path());
        const mapping_document practice =
            practice_mapping(shipped, tested.label_key, tested.removed_form, tested.section,
                             tested.moved_field, tested.move_field);
        std::filesystem::create_directories(practice_folder());
        std::ofstream(practice_folder() / tested.mapping_file) << practice.dump(2);
    }

    // --quiet is passed, and the working directory is elsewhere, so a relative report lands there.
    // Standard error goes to a file, and the user settings variable points at the test's own empty
    // configuration folder.
    program_result fit(const std::string& report) const {
        return run_program(
            program_directory() / "sorvanta-cli",
            {"fit", "--quiet", "--software", GetParam().software, "--folder", folder.location(),
             "--mappings", practice_folder().string(), "--report", report},
            elsewhere.path(), standard_error_kind::file,
            {{user_settings_variable(), configuration.path().string()}});
    }

    std::filesystem::path practice_folder() const { return elsewhere.path() / "practice"; }
    // practice_file is the path in the form the program prints it, and it is compared with both
    // the printed first line and the report's mapping_file.
    std::string practice_file() const {
        return shown_path(practice_folder() / GetParam().mapping_file);
    }

    temporary_directory configuration;
    temporary_directory folder;
    temporary_directory elsewhere;
};

TEST_P(fitting_a_practice_mapping, prints_the_moved_field_its_unread_text_and_the_lost_form) {
    const fit_case& tested = GetParam();
    const program_result printed = fit("fit.json");
    // A field that looks moved, or a form field's value that no field reads,
    // needs the practice's eye.
    EXPECT_EQ(printed.exit_status, 1) << printed.standard_output << printed.standard_error;
    EXPECT_EQ(printed.standard_error, "");
    const std::string& text = printed.standard_output;
    EXPECT_TRUE(text.starts_with("Mapping file: " + practice_file() + " (the practice's)\n"))
        << text;
    // For CCH the heading reads: Section "Wages, Salaries and Tips" (form id "3A"): 2 pages in 2
    // organizers.
    const std::string heading = "Section \"" + tested.section + "\" (form id \"" + tested.form_id +
                                "\"): " + std::to_string(tested.pages) + " pages in " +
                                std::to_string(tested.organizers) + " organizers";
    EXPECT_TRUE(has_line(text, heading)) << text;
    const std::string of_pages = " of " + std::to_string(tested.pages) + " pages";
    // For CCH the expected line is "2 | W2 | 0 of 2 pages | << looks moved: see above".
    EXPECT_EQ(field_line(text, heading, tested.moved_field),
              std::to_string(tested.moved_field) + " | " + tested.moved_field_name + " | 0" +
                  of_pages + " | " + tested.moved_mark)
        << text;
    // The unread text stands under the heading, above the fields.
    const auto lines = lines_of(text);
    const auto heading_line = std::find(lines.begin(), lines.end(), heading);
    ASSERT_NE(heading_line, lines.end());
    // This check guarantees two lines follow the heading before heading_line[1] and
    // heading_line[2] are read.
    ASSERT_LT(heading_line + 2, lines.end());
    EXPECT_EQ(heading_line[1], "    Text that no field reads:") << text;
    EXPECT_TRUE(heading_line[2].starts_with("      " + tested.unread_text)) << text;
    // The verdict is the last line before "Fit report written to". If that marker is missing, find
    // gives npos and the whole text is used.
    const std::string verdict =
        lines_of(text.substr(0, text.find("\nFit report written to "))).back();
    EXPECT_TRUE(verdict.starts_with(tested.verdict)) << text;
    EXPECT_TRUE(verdict.ends_with("empty rows also explain")) << text;
    // The filled field shows the count of pages that fill it, for example " | 1 of 2 pages" for
    // CCH.
    EXPECT_TRUE(field_line(text, heading, tested.filled_field)
                    .ends_with(" | " + std::to_string(tested.filled_pages) + of_pages))
        << text;
    // For CCH this is the line "\"5A\" | 2 pages in 2 organizers", once blanks are reduced to " |
    // ".
    EXPECT_TRUE(
        has_line_of_texts(text, "\"" + tested.unrecognised_text + "\" | " +
                                    std::to_string(tested.unrecognised_pages) + " pages in " +
                                    std::to_string(tested.unrecognised_organizers) + " organizers"))
        << text;
    // The removed form must not appear as a section heading; it appears only among the
    // unrecognised pages.
    EXPECT_EQ(text.find("(form id \"" + tested.removed_form + "\")"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nFit report written to " +
                               shown_path(elsewhere.path() / "fit.json") + "\n"))
        << text;
}

TEST_P(fitting_a_practice_mapping, writes_the_same_fit_as_json_and_as_csv) {
    const fit_case& tested = GetParam();
    const program_result as_json = fit("fit.json");
    ASSERT_EQ(as_json.exit_status, 1) << as_json.standard_output << as_json.standard_error;
    const nlohmann::json report = nlohmann::json::parse(read_file(elsewhere.path() / "fit.json"));
    EXPECT_EQ(report["mapping_file"], practice_file());
    EXPECT_EQ(find_by(report["sections"], "form_id", tested.removed_form), nullptr);
    const nlohmann::json* section = find_by(report["sections"], "section", tested.section);
    ASSERT_NE(section, nullptr) << report.dump(2);
    EXPECT_EQ((*section)["form_id"], tested.form_id);
    EXPECT_EQ((*section)["pages"], tested.pages);
    EXPECT_EQ((*section)["organizers"], tested.organizers);
    // The fields array is indexed from 0, while field numbers count from 1.
    const nlohmann::json& moved = (*section)["fields"][tested.moved_field - 1];
    EXPECT_EQ(moved["field_number"], tested.moved_field);
    EXPECT_EQ(moved["field_name"], tested.moved_field_name);
    // The moved field is read on every page of its section but found on none.
    EXPECT_EQ(moved["pages_read"], tested.pages);
    EXPECT_EQ(moved["pages_found"], 0);
    EXPECT_EQ((*section)["fields"][tested.filled_field - 1]["pages_found"], tested.filled_pages);
    const nlohmann::json* form =
        find_by(report["unrecognised"], "form_id_text", tested.unrecognised_text);
    ASSERT_NE(form, nullptr) << report.dump(2);
    EXPECT_EQ((*form)["pages"], tested.unrecognised_pages);
    EXPECT_EQ((*form)["organizers"], tested.unrecognised_organizers);

    const nlohmann::json& unread = (*section)["unread_text"];
    ASSERT_EQ(unread.size(), 1u) << report.dump(2);
    // The unread text's field name is the printed prefix before ": ", for example "W2 (row 1)" for
    // CCH or "S_INC.W2_EMPLOYER_01" for Drake.
    EXPECT_TRUE(tested.unread_text.starts_with(unread[0]["field"].get<std::string>() + ": "))
        << report.dump(2);

    // A second fit writes CSV. Its printed output must match the JSON run's up to the line naming
    // the report, the only line that differs.
    const program_result as_csv = fit("fit.csv");
    ASSERT_EQ(as_csv.exit_status, 1) << as_csv.standard_output << as_csv.standard_error;
    const auto printed_fit = [](const std::string& output) {
        return output.substr(0, output.find("\nFit report written to "));
    };
    EXPECT_EQ(printed_fit(as_csv.standard_output), printed_fit(as_json.standard_output));
    const auto records = read_csv(elsewhere.path() / "fit.csv");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(),
              (std::vector<std::string>{"Kind", "Section", "Form ID", "Field Number", "Field Name",
                                        "Pages", "Organizers", "Pages Read", "Pages Found",
                                        "Mapping File", "Unread Text"}));
    // Every section, field, unread text and unrecognised form of the JSON
    // report, in order.
    std::vector<std::vector<std::string>> expected;
    for (const auto& reported : report["sections"]) {
        const std::string pages = std::to_string(reported["pages"].get<int>());
        expected.push_back({"section", reported["section"], reported["form_id"], "", "", pages,
                            std::to_string(reported["organizers"].get<int>()), "", "",
                            practice_file(), ""});
        for (const auto& field : reported["fields"]) {
            expected.push_back(
                {"field", reported["section"], reported["form_id"],
                 std::to_string(field["field_number"].get<int>()), field["field_name"], pages, "",
                 std::to_string(field["pages_read"].get<int>()),
                 std::to_string(field["pages_found"].get<int>()), practice_file(), ""});
        }
    }
    for (const auto& reported : report["sections"]) {
        for (const auto& text : reported["unread_text"]) {
            // Text read from a form field has no field number. Its row leaves Field Number empty
            // and says "a form field's value" where other rows give the text's "where".
            const bool form_field = text["field_number"].is_null();
            expected.push_back(
                {"unread text", reported["section"], reported["form_id"],
                 form_field ? "" : std::to_string(text["field_number"].get<int>()), text["field"],
                 std::to_string(text["pages"].get<int>()), "", "", "", practice_file(),
                 form_field ? "a form field's value" : text["where"].get<std::string>()});
        }
    }
    for (const auto& reported : report["unrecognised"]) {
        expected.push_back({"unrecognised", "", reported["form_id_text"], "", "",
                            std::to_string(reported["pages"].get<int>()),
                            std::to_string(reported["organizers"].get<int>()), "", "",
                            practice_file(), ""});
    }
    // The size is checked first, so every row index below is in range; the extra row is the
    // header.
    ASSERT_EQ(records.size(), expected.size() + 1);
    for (std::size_t row = 0; row < expected.size(); ++row) {
        ASSERT_EQ(records[row + 1], expected[row]) << "row " << row + 1;
    }
}

// The same mapping in a run: the list is written, and each organizer with
// a page of the section is named in a warning and its report's Problem.
TEST_P(fitting_a_practice_mapping, a_run_warns_of_the_text_no_field_reads) {
    const fit_case& tested = GetParam();
    const program_result ran =
        run_program(program_directory() / "sorvanta-cli",
                    {"run", "--quiet", "--software", tested.software, "--folder", folder.location(),
                     "--mappings", practice_folder().string(), "--no-timestamp", "--file-type",
                     "csv", "--report", "report.csv"},
                    elsewhere.path(), standard_error_kind::file,
                    {{user_settings_variable(), configuration.path().string()}});
    // The run still exports its list but exits 1, because each organizer carries a warning.
    EXPECT_EQ(ran.exit_status, 1) << ran.standard_output << ran.standard_error;
    const auto lines = lines_of(ran.standard_output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("Data exported to ")) << ran.standard_output;
    // For CCH the clause is "(Wages, Salaries and Tips): text that no field reads, near W2 (row
    // 1): has the form moved? see sorvanta-cli fit".
    const std::string clause = "(" + tested.section + "): " + tested.warned;
    // Only warnings that begin with the organizer folder's shown path and contain the clause are
    // counted. One per organizer is expected.
    const auto warnings = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with("Warning: " + folder.shown("")) &&
               line.find(clause) != std::string::npos;
    });
    EXPECT_EQ(warnings, tested.organizers) << ran.standard_output;
    // The moved field may leave an organizer without documents too.
    const std::string count = std::to_string(tested.organizers);
    // With 2 organizers, a summary line such as "2 organizers: ..., 2 with text that no field
    // reads" must appear.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&count](const std::string& line) {
        return line.starts_with(count + " organizers: ") &&
               line.ends_with(", " + count + " with text that no field reads");
    })) << ran.standard_output;
    int problems = 0;
    // The last column holds each record's Problem. The header row's column name does not contain
    // the clause, so it adds nothing.
    for (const auto& record : read_csv(elsewhere.path() / "report.csv")) {
        problems += record.back().find(clause) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(problems, tested.organizers);
}

INSTANTIATE_TEST_SUITE_P(every_reader, fitting_a_practice_mapping, ::testing::ValuesIn(fit_cases()),
                         [](const ::testing::TestParamInfo<fit_case>& info) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so "cch-axcess" becomes "cch_axcess".
                             std::string name = info.param.software;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A folder and a place to run from, for the cases that need no practice's
// mapping.
class fit_command : public ::testing::Test {
protected:
    // arguments is taken by value, so prepending "fit" leaves the caller's vector unchanged.
    program_result fit(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "fit");
        return run_program(program_directory() / "sorvanta-cli", arguments, elsewhere.path(),
                           standard_error_kind::file,
                           {{user_settings_variable(), configuration.path().string()}});
    }

    temporary_directory configuration;
    temporary_directory folder;
    temporary_directory elsewhere;
};

TEST_F(fit_command, fits_only_what_a_run_lists_and_names_a_file_it_cannot_read) {
    const mapping_document shipped = shipped_mapping("cch.json");
    write_cch_organizers(shipped, folder.path());
    // Next year's organizer is skipped by a run: its pages are not fitted.
    samples::cch_page later = cch_identification("610", "Grace");
    later.other_lines = samples::identification_lines("Organizer 610", "2025", "Grace", "Lee");
    samples::write_sample_pdf(
        {samples::build_cch_page(shipped, later),
         samples::build_cch_page(shipped, {"3A", {{"TSJ", "T"}, {"W2", "Globex"}}, {}, false})},
        folder.path(), "2025 X610 Lee.pdf");
    // This file is not a PDF. It is counted as the one failed organizer and named in an Error
    // line, which makes 4 organizers in all.
    folder.write_file("2024 X700 Broken.pdf", "Client notes, not a PDF.\n");

    const program_result result = fit({"--software", "cch-axcess", "--folder", folder.location(),
                                       "--quiet", "--report", "fit.json"});
    EXPECT_EQ(result.exit_status, 1) << result.standard_output << result.standard_error;
    const std::string& text = result.standard_output;
    EXPECT_TRUE(has_line(text, "4 organizers: 2 fitted, 1 skipped (later year), 1 failed")) << text;
    EXPECT_TRUE(has_line(
        text, "Section \"Wages, Salaries and Tips\" (form id \"3A\"): 2 pages in 2 organizers"))
        << text;
    const std::string broken = folder.shown("2024 X700 Broken.pdf");
    const auto lines = lines_of(text);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with("Error: " + broken + ": ");
    })) << text;
    // The report is written all the same.
    const nlohmann::json report = nlohmann::json::parse(read_file(elsewhere.path() / "fit.json"));
    EXPECT_EQ((*find_by(report["sections"], "form_id", "3A"))["pages"], 2);
}

TEST_F(fit_command, organizers_of_another_software_name_it) {
    // CCH organizers read as Lacerte fail one by one, and each error names the software they look
    // like.
    write_cch_organizers(shipped_mapping("cch.json"), folder.path());
    const program_result result =
        fit({"--software", "lacerte", "--folder", folder.location(), "--quiet"});
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    const std::string& text = result.standard_output;
    EXPECT_TRUE(has_line(text, "2 organizers: 2 failed")) << text;
    EXPECT_TRUE(has_line(text, "No organizer was fitted. Did you select the correct Tax Software?"))
        << text;
    for (const char* file_name : {"2024 X318 Smith.pdf", "2024 X507 Garcia.pdf"}) {
        EXPECT_TRUE(has_line(text, "Error: " + folder.shown(file_name) +
                                       ": this looks like a CCH organizer, not a Lacerte one: "
                                       "choose CCH Axcess or CCH ProSystem fx"))
            << text;
    }
}

// An UltraTax organizer whose form holds a value that no field of the
// practice's mapping names: the mapping lacks the field (here its id
// changed), and both the fit and a run say so.
TEST_F(fit_command, an_ultratax_form_field_that_the_mapping_lacks_is_named) {
    const mapping_document shipped = shipped_mapping("ultratax.json");
    write_ultratax_organizers(shipped, folder.path());
    // The practice's mapping is the shipped one with only the first field of the form 13 section
    // given field_id 95. The organizers' own form field is then read by no field.
    mapping_document practice = shipped;
    for (auto& [key, section] : practice.items()) {
        if (section.at("form_label") == "13") {
            section.at("fields").at(0)["field_id"] = 95;
        }
    }
    const std::filesystem::path practice_folder = elsewhere.path() / "practice";
    std::filesystem::create_directories(practice_folder);
    std::ofstream(practice_folder / "ultratax.json") << practice.dump(2);

    const program_result fitted = fit({"--software", "ultratax", "--folder", folder.location(),
                                       "--quiet", "--mappings", practice_folder.string()});
    EXPECT_EQ(fitted.exit_status, 1) << fitted.standard_output << fitted.standard_error;
    const std::string& text = fitted.standard_output;
    const auto lines = lines_of(text);
    const auto heading = std::find(
        lines.begin(), lines.end(),
        "Section \"Interest Income (1099-INT)\" (form id \"13\"): 2 pages in 2 organizers");
    ASSERT_NE(heading, lines.end()) << text;
    ASSERT_LT(heading + 2, lines.end());
    EXPECT_EQ(heading[1], "    Text that no field reads:");
    // The unread value is named by the organizers' section and field ids, not by a field of the
    // mapping.
    EXPECT_TRUE(
        heading[2].starts_with("      section_id 13, field_id 5: a value on 2 of 2 pages "
                               "that no field reads (e.g. "))
        << text;
    EXPECT_TRUE(
        lines.back().starts_with("No field looks moved; 1 form field with a value is read by "
                                 "no field; "))
        << text;

    const program_result ran = run_program(
        program_directory() / "sorvanta-cli",
        {"run", "--quiet", "--software", "ultratax", "--folder", folder.location(), "--mappings",
         practice_folder.string(), "--no-timestamp", "--report", "report.json"},
        elsewhere.path(), standard_error_kind::file,
        {{user_settings_variable(), configuration.path().string()}});
    EXPECT_EQ(ran.exit_status, 1) << ran.standard_output << ran.standard_error;
    EXPECT_TRUE(ran.standard_output.starts_with("Data exported to ")) << ran.standard_output;
    const nlohmann::json report =
        nlohmann::json::parse(read_file(elsewhere.path() / "report.json"));
    ASSERT_EQ(report.size(), 2u);
    for (const auto& record : report) {
        SCOPED_TRACE(record["file_name"].get<std::string>());
        const std::string clause =
            "page 3 (Interest Income (1099-INT)): a form field with a value that no field reads "
            "(section_id 13, field_id 5): has the form changed? see sorvanta-cli fit";
        const std::string file_name = record["file_name"];
        const bool garcia = file_name == "Garcia 507.pdf";
        // Garcia's interest page comes after two business pages.
        const std::string expected_clause =
            garcia ? "page 4" + clause.substr(std::string("page 3").size()) : clause;
        EXPECT_TRUE(record["problem"].get<std::string>().starts_with(expected_clause))
            << record["problem"];
        EXPECT_TRUE(has_line(ran.standard_output,
                             "Warning: " + folder.shown(file_name) + ": " + expected_clause))
            << ran.standard_output;
    }
}

TEST_F(fit_command, a_folder_without_pdfs_and_gosystem_fit_nothing) {
    folder.write_file("notes.txt", "not an organizer");
    // A folder with no PDF fails before any fitting, and the message names the folder.
    const program_result empty =
        fit({"--software", "drake", "--folder", folder.location(), "--quiet"});
    EXPECT_EQ(empty.exit_status, 1);
    EXPECT_EQ(empty.standard_output, "No PDF files found in " + shown_path(folder.path()) + "\n");
    const program_result gosystem =
        fit({"--software", "gosystem", "--folder", folder.location(), "--quiet"});
    EXPECT_EQ(gosystem.exit_status, 1);
    EXPECT_EQ(gosystem.standard_output,
              "GoSystem Tax RS organizers are not read yet: there is no mapping file to fit.\n");
}

TEST_F(fit_command, bad_options_are_usage_errors_told_before_any_reading) {
    // a.pdf gives the folder something to read. The "Processing" check then shows that each usage
    // error comes before any reading.
    folder.write_file("a.pdf", "Client notes, not a PDF.\n");
    const std::string location = folder.location();
    // Each case lacks --software or --folder, or gives a value the fit refuses: an unknown
    // software, a missing folder or mappings folder, a report that is neither .csv nor .json or
    // sits in a missing folder, a --jobs of 65, zero seconds, or the entry layout.
    const std::vector<std::string> cases[] = {
        {"--folder", location},
        {"--software", "drake"},
        {"--software", "quickbooks", "--folder", location},
        {"--software", "drake", "--folder", location + "missing"},
        {"--software", "drake", "--folder", location, "--mappings", location + "missing"},
        {"--software", "drake", "--folder", location, "--report", "fit.txt"},
        {"--software", "drake", "--folder", location, "--report", "missing/fit.csv"},
        {"--software", "drake", "--folder", location, "--jobs", "65"},
        {"--software", "drake", "--folder", location, "--max-page-seconds", "0"},
        {"--software", "drake", "--folder", location, "--max-document-seconds", "0"},
        {"--software", "drake", "--folder", location, "--layout", "entry"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& argument : arguments) {
            shown += " " + argument;
        }
        SCOPED_TRACE(shown);
        const program_result result = fit(arguments);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_NE(result.standard_error.find("Usage: sorvanta-cli fit"), std::string::npos)
            << result.standard_error;
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error.find("Processing"), std::string::npos);
    }
}

// A fit's report never replaces what the fit reads: a mapping file, the
// practice's or a shipped one, or a second name of an organizer.
TEST_F(fit_command, a_report_that_would_replace_a_file_it_reads_is_a_usage_error) {
    const std::filesystem::path organizer = folder.write_file("a.pdf", "Client notes.\n");
    const std::filesystem::path organizer_name = elsewhere.path() / "a.json";
    // The hard link gives the organizer a second name in elsewhere with a .json ending. A report
    // path that differs in text still reaches the organizer's file.
    std::filesystem::create_hard_link(organizer, organizer_name);
    // This is the practice's mappings folder under the test's configuration folder. lacerte.json
    // is named by the report even though it does not exist and the software is drake.
    const std::filesystem::path practice_folder =
        configuration.path() / platform::settings_folder_name() / "mappings";
    std::filesystem::create_directories(practice_folder);
    const std::filesystem::path shipped = program_directory() / "mappings" / "drake.json";
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {organizer_name, "the organizer " + folder.shown("a.pdf")},
        {practice_folder / "lacerte.json",
         "the practice's mapping file " + shown_path(practice_folder / "lacerte.json")},
        {shipped, "the shipped mapping file " + shown_path(shipped)},
    };
    for (const auto& [report, replaced] : cases) {
        SCOPED_TRACE(report.string());
        const program_result result = fit(
            {"--software", "drake", "--folder", folder.location(), "--report", report.string()});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error,
                  "sorvanta-cli: --report: \"" + report.string() + "\" would replace " + replaced +
                      "; a report never replaces a file that the fit reads or writes: name "
                      "another file\n");
    }
    // After all cases, the organizer keeps its bytes and no practice mapping file has been
    // created.
    EXPECT_EQ(read_file(organizer), "Client notes.\n");
    EXPECT_FALSE(std::filesystem::exists(practice_folder / "lacerte.json"));
}

TEST_F(fit_command, help_tells_what_it_prints_and_its_exit_statuses) {
    const program_result result = fit({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    // Each part must appear somewhere in the help: the options, the "found on no page" mark, the
    // exit statuses and the example.
    for (const char* part :
         {"--software", "--folder", "--report FILE.csv|FILE.json", "--mappings DIR", "--jobs",
          "--max-document-memory", "--max-page-seconds", "--max-document-seconds",
          "<< found on no page", "(Drake: the lines", "Exit status:\n  0  the fit was printed",
          "\n  1  an organizer could not be read", "\n  2  usage error",
          "Example:\n  sorvanta-cli mapping --software lacerte --copy\n"}) {
        EXPECT_NE(result.standard_output.find(part), std::string::npos) << part << "\n"
                                                                        << result.standard_output;
    }
}

}  // namespace
}  // namespace sorvanta::testing
