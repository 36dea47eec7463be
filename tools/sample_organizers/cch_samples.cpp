/*
 * Describes the sample CCH clients as pages of field texts and printed lines, then writes them out
 * through write_sample_files with build_cch_page as the page builder. Small page helpers return a
 * cch_page for identification, marked lists, named lists, presence items and schedules. In each,
 * the texts are matched to mapping fields by name. Headings, captions and amounts are placed by
 * hand on a 24-point row grid that starts at y 144. Each client function lists one organizer's
 * pages in file order, and the two public functions group the organizers into an Axcess set and a
 * ProSystem set.
 */
#include "cch_samples.hpp"

#include <tuple>
#include <utility>

namespace sorvanta::samples {
namespace {

using fixtures::fixture_line;

// The shipped mapping lists items down the page from this row on, one row
// every 24 points.
constexpr double first_row_top = 144;
// Changing either constant moves every hand-placed amount and label, but not the field texts,
// which build_cch_page places from the mapping.
constexpr double row_spacing = 24;

// Row 0 starts at 144 and row 3 at 144 + 3 × 24 = 216.
double row_top(std::size_t row) {
    return first_row_top + row_spacing * static_cast<double>(row);
}

struct person {
    std::string first_name;  // with the initial
    std::string last_name;
    std::string email;
};

struct client {
    std::string top_line;  // ends with the client number
    std::string year;
    person taxpayer;
    // For a single client identification_page still passes all three SP texts on, with empty
    // values.
    person spouse;  // all empty for a single client
};

cch_page identification_page(const client& who) {
    // Form id "3" marks the identification page; the top line, year and taxpayer's name go through
    // identification_lines, so any empty one prints nothing.
    cch_page page{"3", {}, {}, false};
    page.other_lines = identification_lines(who.top_line, who.year, who.taxpayer.first_name,
                                            who.taxpayer.last_name);
    // These captions are only printed lines in other_lines and are never matched to fields.
    const std::vector<std::tuple<std::string, double, double>> labels = {
        {"Client", 36, 85},     {"Taxpayer", 216, 132},
        {"Spouse", 396, 132},   {"First name and initial", 36, 156},
        {"Last name", 36, 180}, {"E-mail address", 36, 204}};
    for (const auto& [text, x, y] : labels) {
        page.other_lines.push_back(text_line(text, x, y));
    }
    // The TP and SP prefixes keep the taxpayer's and the spouse's values apart within the section
    // for form "3".
    page.texts = {{"TP First name and initial", who.taxpayer.first_name},
                  {"TP Last name", who.taxpayer.last_name},
                  {"TP E-mail address", who.taxpayer.email},
                  {"SP First name and initial", who.spouse.first_name},
                  {"SP Last name", who.spouse.last_name},
                  {"SP E-mail address", who.spouse.email}};
    return page;
}

// A row of a list page: the taxpayer/spouse/joint marker (empty on a line
// that continues the name above), the name and the prior-year amount.
struct list_row {
    std::string marker;
    std::string name;
    std::string amount;
};

cch_page marked_list_page(std::string form_id, const std::string& name_field,
                          const std::string& heading, const std::vector<list_row>& rows) {
    // The heading and the "Prior Year" caption sit on y 120, one row spacing above the first item
    // at 144.
    cch_page page{std::move(form_id), {}, {}, false};
    page.other_lines.push_back(text_line(heading, 60, 120));
    page.other_lines.push_back(text_line("Prior Year", 490, 120));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row adds one TSJ text and one name text, even when the marker is empty, so every
        // row uses up one more field of each name; more rows than the section has fields make
        // build_cch_page throw.
        page.texts.push_back({"TSJ", rows[i].marker});
        page.texts.push_back({name_field, rows[i].name});
        if (!rows[i].amount.empty()) {
            // Amounts follow the row index: on the Smiths' first W2 page the fourth row (i = 3)
            // prints 3,100 ending at (540, 228), and the continuation row's empty amount prints
            // nothing.
            page.other_lines.push_back(amount_line(rows[i].amount, row_top(i)));
        }
    }
    return page;
}

// A list of names, one per field of the given names, in order.
cch_page named_list_page(std::string form_id, const std::vector<field_text>& texts,
                         const std::vector<std::string>& amounts = {}) {
    // amounts[i] belongs to row i whichever text it came with; an empty entry keeps a row free
    // without printing anything.
    cch_page page{std::move(form_id), texts, {}, false};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (!amounts[i].empty()) {
            page.other_lines.push_back(amount_line(amounts[i], row_top(i)));
        }
    }
    return page;
}

// An item whose mere presence matters: its prior-year amount, printed at
// the field's position, with the field's name as the row's label.
struct presence_item {
    std::string field_name;
    std::string amount;
    // row places only the printed label; the amount itself goes out as the field's text and is
    // positioned by the mapping.
    std::size_t row;
};

cch_page presence_page(std::string form_id, const std::vector<presence_item>& items,
                       const std::vector<field_text>& named_texts = {}) {
    // The named texts come first, then one text per item whose value is its amount.
    cch_page page{std::move(form_id), named_texts, {}, false};
    for (const presence_item& item : items) {
        page.texts.push_back({item.field_name, item.amount});
        // An item on row 3, for example, gets its label at (60, 216).
        page.other_lines.push_back(text_line(item.field_name, 60, row_top(item.row)));
    }
    return page;
}

// Schedule pages: one business, property or farm, its name on the first
// line and details below.
cch_page schedule_page(std::string form_id, const std::vector<field_text>& texts,
                       const std::vector<std::string>& labels) {
    // Labels go down the left edge at x 36, one per row from 144, in the same order as the texts
    // they caption.
    cch_page page{std::move(form_id), texts, {}, false};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        page.other_lines.push_back(text_line(labels[i], 36, row_top(i)));
    }
    return page;
}

cch_page business_page(const std::string& name, const std::string& activity,
                       const std::string& employer_id) {
    // Form id "6" here, and "10" and "12" below, each pair three or two texts with captions listed
    // in the same order.
    return schedule_page("6",
                         {{"Business Name", name},
                          {"Principal Business or Profession", activity},
                          {"Employer ID Number", employer_id}},
                         {"Business name", "Activity", "EIN"});
}

cch_page rental_page(const std::string& description, const std::string& address,
                     const std::string& kind) {
    return schedule_page("10",
                         {{"Business Name (Description of Property)", description},
                          {"Property Address", address},
                          {"Type of Property", kind}},
                         {"Property", "Address", "Type"});
}

cch_page farm_page(const std::string& product, const std::string& activity_code) {
    return schedule_page(
        "12", {{"Principal Product", product}, {"Agricultural Activity Code", activity_code}},
        {"Product", "Code"});
}

// Lists that fill several fields of one name, such as several charities, use this to repeat the
// field name in order.
std::vector<field_text> repeated(const std::string& field_name,
                                 const std::vector<std::string>& texts) {
    std::vector<field_text> result;
    for (const auto& text : texts) {
        result.push_back({field_name, text});
    }
    return result;
}

sample_organizer smith_married(std::string file_name, std::string top_line) {
    const client smiths{std::move(top_line),
                        "2024",
                        {"John A", "Smith", "john.smith@example.com"},
                        {"Mary B", "Smith", "mary.smith@example.com"}};
    // The two amounts land on rows 0 and 1, so 8,400 ends at (540, 156) and 22,150 at (540, 180).
    cch_page pensions = named_list_page(
        "9", {{"1099R", "S Fidelity Rollover IRA"}, {"1099R", "Springfield Pension Plan", 12}},
        {"8,400", "22,150"});
    // Two "3A" pages hold the W2s, the second with a single row; the empty-marker row "Research
    // Division" continues Contoso's name, and the gambling label on page "13" sits on row 3.
    return {
        std::move(file_name),
        {
            identification_page(smiths),
            marked_list_page("3A", "W2", "Employer",
                             {{"T", "Northwind Traders", "84,250"},
                              {"S", "Contoso Pharmaceuticals", "61,300"},
                              {"", "Research Division", ""},
                              {"T", "City of Springfield", "3,100"}}),
            marked_list_page("3A", "W2", "Employer", {{"S", "Fabrikam Inc", "12,480"}}),
            marked_list_page("5A", "1099-INT", "Payer",
                             {{"T", "First National Bank", "412"},
                              {"J", "Springfield Credit Union", "88"},
                              {"S", "US Treasury", "1,020"}}),
            marked_list_page(
                "5B", "1099-DIV", "Payer",
                {{"J", "Vanguard Total Stock Fund", "2,310"}, {"T", "Apple Inc", "96"}}),
            named_list_page("5EA",
                            {{"Payer Name", "Charles Schwab"}, {"Account No", "4417-9982-3310"}}),
            pensions,
            named_list_page("9A", {{"1099R", "J Prudential Annuity"}, {"1099R", "Contract 88123"}}),
            presence_page("13", {{"Gambling Winnings (W-2G)", "1,200", 3}}),
            named_list_page("14A", {{"Real Estate Taxes", "Sangamon County Treasurer"}}, {"4,870"}),
            named_list_page("15", {{"Mortgage Interest (1098)", "Wells Fargo Home Mortgage"}},
                            {"9,640"}),
            named_list_page("16",
                            repeated("Charitable Contributions",
                                     {"Springfield Food Bank", "St. Mary's Church"}),
                            {"500", "1,800"}),
            presence_page("20", {{"Federal 1st Quarter", "2,500", 0},
                                 {"Federal 2nd Quarter", "2,500", 1},
                                 {"Federal 3rd Quarter", "2,500", 2},
                                 {"Federal 4th Quarter", "2,500", 3}}),
        }};
}

sample_organizer brown_without_identification(std::string file_name) {
    // Without a "3" page nothing prints the client number, year or names, so they come from the
    // file name "2024 X422 Brown.pdf".
    return {std::move(file_name),
            {
                marked_list_page("3A", "W2", "Employer", {{"T", "Acme Corporation", "58,900"}}),
                marked_list_page("5A", "1099-INT", "Payer", {{"T", "Ally Bank", "231"}}),
                business_page("Brown Consulting", "Management consulting", "84-1234567"),
                named_list_page("11", {{"[[YEAR]] K-1", "Brown Family Partners LP"}}),
                named_list_page("14", {{"Medical", "Mayo Clinic"}}, {"3,250"}),
            }};
}

sample_organizer garcia_single(std::string file_name, std::string top_line) {
    // Luis has no e-mail and no spouse, so the TP e-mail and all SP texts go out empty.
    const client garcia{std::move(top_line), "2024", {"Luis", "Garcia", ""}, {}};
    cch_page farm = farm_page("Corn and soybeans", "111100");
    // This is set after the page is built, so only this farm page prints its form id at y 52
    // instead of 63.
    farm.form_id_higher = true;
    return {std::move(file_name),
            {
                identification_page(garcia),
                rental_page("Duplex - 12 Oak St", "12 Oak St, Peoria IL", "Multi-family"),
                farm,
                named_list_page("11", repeated("[[YEAR]] K-1", {"Prairie Grain Partners LP",
                                                                "Garcia Holdings Inc"})),
                presence_page("13", {{"Unemployment Compensation (1099-G)", "4,200", 4}},
                              {{"1099-MISC", "Garcia Farms Co-op"}}),
                named_list_page("18", {{"1098-T", "Lincoln Land Community College"}}),
                presence_page("20A", {{"State 1st Quarter", "650", 0}}),
            }};
}

sample_organizer later_year(std::string file_name, std::string top_line) {
    // The year 2025 and the file name starting with 2025 make this the later-year organizer of the
    // Axcess set.
    const client lee{std::move(top_line), "2025", {"Grace", "Lee", "grace.lee@example.com"}, {}};
    return {std::move(file_name),
            {identification_page(lee),
             marked_list_page("3A", "W2", "Employer", {{"T", "Globex Corporation", "75,000"}})}};
}

sample_organizer nguyen_married(std::string file_name, std::string top_line) {
    // Only the spouse's e-mail is empty here.
    const client nguyen{std::move(top_line),
                        "2024",
                        {"Minh T", "Nguyen", "minh.nguyen@example.com"},
                        {"Lan", "Nguyen", ""}};
    return {std::move(file_name),
            {
                identification_page(nguyen),
                marked_list_page(
                    "3A", "W2", "Employer",
                    {{"T", "Tailspin Toys", "66,000"}, {"S", "Lakeshore Hospital", "71,800"}}),
                marked_list_page("5A", "1099-INT", "Payer", {{"J", "Chase Bank", "54"}}),
                named_list_page(
                    "5EA", {{"Payer Name", "Fidelity Investments"}, {"Account No", "Z39-118842"}}),
                named_list_page("16", {{"Charitable Contributions", "Red Cross"}}, {"250"}),
            }};
}

sample_organizer smith_without_identification(std::string file_name) {
    // A ProSystem organizer with no "3" page that shares client number 318 and the W2 data with
    // the Axcess Smiths.
    return {std::move(file_name),
            {
                marked_list_page("3A", "W2", "Employer", {{"T", "Northwind Traders", "84,250"}}),
                marked_list_page("5B", "1099-DIV", "Payer", {{"T", "Apple Inc", "96"}}),
            }};
}

sample_organizer patel_later_year(std::string file_name) {
    return {std::move(file_name),
            {marked_list_page("3A", "W2", "Employer", {{"T", "Initech", "90,000"}})}};
}

}  // namespace

// The top lines end with the same client numbers that follow the X in the file names: 318, 507 and
// 610.
std::vector<sample_organizer> cch_axcess_samples() {
    return {
        smith_married("2024 X318 Smith.pdf", "John A & Mary B Smith 318"),
        brown_without_identification("2024 X422 Brown.pdf"),
        garcia_single("2024 X507 Garcia.pdf", "Luis Garcia 507"),
        later_year("2025 X610 Lee.pdf", "Grace Lee 610"),
    };
}

// The number between underscores in each file name matches the client number, and the 25I prefix
// marks the later year.
std::vector<sample_organizer> cch_prosystem_samples() {
    return {
        nguyen_married("24I_230_Nguyen.pdf", "Minh T & Lan Nguyen 230"),
        smith_without_identification("24I_318_Smith.pdf"),
        patel_later_year("25I_231_Patel.pdf"),
    };
}

void write_sample_organizers(const mapping_document& mapping,
                             const std::vector<sample_organizer>& organizers,
                             const std::filesystem::path& folder) {
    // build_cch_page is passed as the per-page builder, so its std::invalid_argument propagates
    // out of this call.
    write_sample_files(mapping, organizers, folder, build_cch_page);
}

}  // namespace sorvanta::samples
