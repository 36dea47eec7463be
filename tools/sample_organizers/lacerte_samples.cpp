/*
 * Describes six sample Lacerte organizers as page lists and writes them as PDFs. Each lacerte_page
 * holds field texts and other lines. Each field text is matched by name to the next unused field
 * of the section named by form_id. The other lines (headings, labels, the year, prior-year
 * amounts) are printed at fixed points. Amounts are placed by row numbers computed here, so the
 * row arguments a helper is given must agree with the rows the mapping gives the fields.
 * write_lacerte_samples hands the organizers to write_sample_files with build_lacerte_page as the
 * page builder.
 */
#include "lacerte_samples.hpp"

#include <tuple>
#include <utility>

namespace sorvanta::samples {
namespace {

// The shipped lacerte.json lists entries down the page one row every 18
// points, the first at y 150.
constexpr double row_spacing = 18;

// Row 0 starts at y 150; row 11, for example, starts at 150 + 18 × 11 = 348.
double row_top(std::size_t row) {
    return 150 + row_spacing * static_cast<double>(row);
}

// An empty person, as passed for a client without a spouse, gives empty texts: they still use up
// their fields but print nothing.
struct person {
    std::string first_name, last_name;  // the first name with the initial
    std::string occupation, email;
};

// The "1" page: the year at the top left, taxpayer and spouse side by side.
lacerte_page client_page(const std::string& year, const person& taxpayer, const person& spouse) {
    lacerte_page page{"1", {}, {}};
    // An empty year prints no year line, which is the case of an organizer whose "1" page shows no
    // year.
    if (!year.empty()) {
        page.other_lines.push_back(lacerte_year_line(year));
    }
    page.other_lines.push_back(text_line("Taxpayer", 200, 114));
    page.other_lines.push_back(text_line("Spouse", 400, 114));
    // The row labels sit at the tops of rows 0 to 2 (150, 168, 186).
    const std::vector<std::pair<std::string, double>> labels = {
        {"First name and initial", 150}, {"Last name", 168}, {"Occupation", 186}};
    for (const auto& [label, y] : labels) {
        page.other_lines.push_back(text_line(label, 36, y));
    }
    // Each name is used once here, so each text takes the first field of that name in the section.
    page.texts = {{"TP First name and initial", taxpayer.first_name},
                  {"SP First name and initial", spouse.first_name},
                  {"TP Last name", taxpayer.last_name},
                  {"SP Last name", spouse.last_name},
                  {"TP Occupation", taxpayer.occupation},
                  {"SP Occupation", spouse.occupation}};
    return page;
}

// The "1 p2" page: the address and the e-mail addresses.
lacerte_page contact_page(const std::string& street, const std::string& city,
                          const person& taxpayer, const person& spouse) {
    lacerte_page page{"1 p2", {}, {}};
    // Headings only; the texts below are placed where the mapping puts their fields.
    page.other_lines = {text_line("Street address", 36, 132),
                        text_line("City, state, ZIP", 36, 150), text_line("E-mail", 36, 204)};
    page.texts = {{"Street address", street},
                  {"City, state and ZIP code", city},
                  {"TP E-mail address", taxpayer.email},
                  {"SP E-mail address", spouse.email}};
    return page;
}

// A numbered entry of a list page: its name and prior-year amount.
struct entry {
    std::string name;
    std::string amount;
};

// Entries listed under the field's name, numbered from 1, in the rows of
// that field; `first_row` is the row of the field's first slot.
void add_entries(lacerte_page& page, const std::string& field_name, std::size_t first_row,
                 const std::vector<entry>& entries) {
    // Entry i takes the next unused "No." field with the text i + 1 and the next unused field_name
    // field; its amount is drawn at row first_row + i, so first_row must be the row of the first
    // field_name slot still free.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        page.texts.push_back({"No.", std::to_string(i + 1)});
        page.texts.push_back({field_name, entries[i].name});
        // An entry without an amount prints no amount line; its name and number are still placed.
        if (!entries[i].amount.empty()) {
            page.other_lines.push_back(
                lacerte_amount_line(entries[i].amount, row_top(first_row + i)));
        }
    }
}

// The rows a list field leaves unused still take their "No." slots, so the
// next field's entries land in their own rows.
void skip_rows(lacerte_page& page, std::size_t count) {
    // Each skipped row takes a "No." field with an empty text, which uses up the slot and prints
    // nothing.
    for (std::size_t i = 0; i < count; ++i) {
        page.texts.push_back({"No.", ""});
    }
}

lacerte_page wages_page(const std::vector<entry>& employers, const std::vector<entry>& payers,
                        const std::vector<entry>& gambling) {
    lacerte_page page{"10, 13.1, 13.2", {}, {text_line("Wages and salaries", 36, 132)}};
    // The W-2 entries take "No." slots 1 to 4 at rows 0 to 3. Padding to four makes the first
    // 1099-R take slot 5, drawn at row 6 (y 258). After the three 1099-R slots, the W-2G takes
    // slot 8 at row 11 (y 348).
    add_entries(page, "W-2", 0, employers);
    skip_rows(page, 4 - employers.size());
    add_entries(page, "1099-R", 6, payers);
    skip_rows(page, 3 - payers.size());
    add_entries(page, "W-2G", 11, gambling);
    return page;
}

lacerte_page interest_page(const std::vector<entry>& interest,
                           const std::vector<entry>& dividends) {
    lacerte_page page{"11, 12", {}, {text_line("Interest income", 60, 132)}};
    for (std::size_t i = 0; i < interest.size(); ++i) {
        page.texts.push_back({"1099-INT", interest[i].name});
        // Interest amounts are drawn from row 0 down; this list uses no "No." slots.
        page.other_lines.push_back(lacerte_amount_line(interest[i].amount, row_top(i)));
    }
    // Pads to four 1099-INT fields with empty texts, which print nothing; the section must list at
    // least four of them, or field_text_lines throws.
    for (std::size_t i = interest.size(); i < 4; ++i) {
        page.texts.push_back({"1099-INT", ""});
    }
    // The heading sits at y 240, the top of row 5, just above the dividend rows that start at row
    // 6 (y 258).
    page.other_lines.push_back(text_line("Dividend income", 60, 240));
    for (std::size_t i = 0; i < dividends.size(); ++i) {
        page.texts.push_back({"1099-DIV", dividends[i].name});
        page.other_lines.push_back(lacerte_amount_line(dividends[i].amount, row_top(6 + i)));
    }
    return page;
}

lacerte_page direct_deposit_page(const std::string& refund_bank, const std::string& payment_bank) {
    lacerte_page page{"3, 6", {}, {text_line("Financial institution", 60, 132)}};
    // The refund bank takes "No." slot 1 at row 0 and the payment bank slot 2 at row 1; both are
    // numbered "1" because add_entries counts per call, and neither has an amount.
    add_entries(page, "Voided check for refund direct deposit", 0, {{refund_bank, ""}});
    // Without a payment bank, only the refund row is filled.
    if (!payment_bank.empty()) {
        add_entries(page, "Voided check for balance due withdrawal", 1, {{payment_bank, ""}});
    }
    return page;
}

// A detail of a schedule page: the label printed before it and its text.
struct detail {
    std::string label;
    field_text printed;
};

// One business, property or farm: its number at the top right, the details
// below their labels.
lacerte_page schedule_page(std::string form_id, const std::string& number,
                           const std::vector<detail>& details) {
    // The number goes into the section's first "No." field, and its printed label sits at (500,
    // 96).
    lacerte_page page{std::move(form_id), {{"No.", number}}, {text_line("No.", 500, 96)}};
    double label_top = 132;
    // Labels go down the left side 18 points apart from y 132: three details are labeled at 132,
    // 150 and 168.
    for (const detail& line : details) {
        page.texts.push_back(line.printed);
        page.other_lines.push_back(text_line(line.label, 36, label_top));
        label_top += row_spacing;
    }
    return page;
}

lacerte_page k1_page(std::string form_id, const std::string& field_name,
                     const std::vector<std::string>& entities) {
    lacerte_page page{std::move(form_id), {}, {text_line("Name of entity", 60, 132)}};
    // Entities carry no amounts, so the page prints names and numbers only.
    std::vector<entry> entries;
    for (const auto& entity : entities) {
        entries.push_back({entity, ""});
    }
    add_entries(page, field_name, 0, entries);
    return page;
}

// Each tuple gives a field name, its slot count and its entries; a field takes as many rows as it
// has slots, and one more row is left before the next field.
lacerte_page deduction_page(
    std::string form_id,
    const std::vector<std::tuple<std::string, std::size_t, std::vector<entry>>>& fields) {
    lacerte_page page{std::move(form_id), {}, {text_line("Paid to", 60, 132)}};
    std::size_t row = 0;
    for (const auto& [field_name, slots, entries] : fields) {
        add_entries(page, field_name, row, entries);
        skip_rows(page, slots - entries.size());
        // On Smith's "25" page, medical expenses take rows 0 and 1 and real estate taxes start at
        // row 3, with the amount ending at y 204 + 12 = 216.
        row += slots + 1;
    }
    return page;
}

// Married, with one page of every kind: the wages page fills two W-2, one 1099-R and one W-2G
// slots, and the "25 p3" charity list fills two of its four slots.
lacerte_sample smith_married() {
    const person john{"John A", "Smith", "Engineer", "john.smith@example.com"};
    const person mary{"Mary B", "Smith", "Teacher", "mary.smith@example.com"};
    // The K-1 field names keep their "[[YEAR]]" text as written, since field_text_lines matches
    // names exactly.
    return {
        "Smith-318-Org.pdf",
        {
            client_page("2024", john, mary),
            contact_page("12 Elm Street", "Springfield IL 62704", john, mary),
            direct_deposit_page("First National Bank", "First National Bank"),
            wages_page({{"Northwind Traders", "84,250"}, {"City of Springfield", "3,100"}},
                       {{"Fidelity Rollover IRA", "8,400"}}, {{"Lucky Star Casino", "1,200"}}),
            interest_page({{"First National Bank", "412"}, {"US Treasury", "1,020"}},
                          {{"Vanguard Total Stock Fund", "2,310"}, {"Apple Inc", "96"}}),
            schedule_page(
                "16", "1",
                {{"Name", {"Business Name", "Smith Consulting"}},
                 {"Activity", {"Principal business or profession", "Engineering services"}},
                 {"EIN", {"Employer ID number", "84-1234567"}}}),
            schedule_page("18", "1",
                          {{"Property", {"Description of Property", "Duplex - 12 Oak St"}},
                           {"Address", {"Property address", "12 Oak St, Peoria IL"}},
                           {"Type", {"Type of property", "Multi-family"}}}),
            k1_page("20.1,20.2", "[[YEAR]] K-1 (Form 1065)", {"Oak Street Partners LP"}),
            k1_page("20.3,20.4", "[[YEAR]] K-1 (Form 1120-S)", {"Smith Design Inc"}),
            deduction_page("25",
                           {{"Medical and dental expenses", 2, {{"Springfield Clinic", "3,250"}}},
                            {"Real estate taxes", 2, {{"Sangamon County Treasurer", "4,870"}}}}),
            deduction_page(
                "25 p2",
                {{"Mortgage interest (Form 1098)", 2, {{"Wells Fargo Home Mortgage", "9,640"}}}}),
            deduction_page("25 p3",
                           {{"Charitable contributions",
                             4,
                             {{"Springfield Food Bank", "500"}, {"St. Mary's Church", "1,800"}}}}),
        }};
}

// Single; the wages page is printed twice (a continuation page), which
// gives each W-2 once.
lacerte_sample garcia_single() {
    const person luis{"Luis", "Garcia", "Farmer", "luis.garcia@example.com"};
    // Built once and listed twice: each page is matched to its section on its own, so each copy
    // fills the W-2 slots afresh.
    const lacerte_page wages = wages_page({{"Acme Corporation", "58,900"}}, {}, {});
    return {"Garcia-507-Org.pdf",
            {
                client_page("2024", luis, {}),
                contact_page("RR 2 Box 17", "Peoria IL 61602", luis, {}),
                wages,
                wages,
                interest_page({{"Ally Bank", "231"}}, {}),
                schedule_page("19", "1",
                              {{"Product", {"Principal Product", "Corn and soybeans"}},
                               {"Code", {"Agricultural activity code", "111100"}}}),
                k1_page("20.1,20.2", "[[YEAR]] K-1 (Form 1065)",
                        {"Prairie Grain Partners LP", "Garcia Land LLC"}),
            }};
}

// Printed without a year on its "1" page and named without "-".
lacerte_sample nguyen_without_year() {
    // Empty e-mail addresses; no contact page is printed for this client.
    const person minh{"Minh T", "Nguyen", "Nurse", ""};
    const person lan{"Lan", "Nguyen", "Pharmacist", ""};
    // No year on the "1" page, and a file name without "-".
    return {"Nguyen 230.pdf",
            {
                client_page("", minh, lan),
                wages_page({{"Lakeshore Hospital", "71,800"}, {"Tailspin Toys", "66,000"}}, {}, {}),
                k1_page("20.3,20.4", "[[YEAR]] K-1 (Form 1120-S)", {"Nguyen Pharmacy Inc"}),
            }};
}

// Of the year before: its K-1 asks for that year's.
lacerte_sample patel_earlier_year() {
    // A 2023 "1" page with a single K-1.
    const person raj{"Raj", "Patel", "Dentist", "raj.patel@example.com"};
    return {"Patel-231-Org.pdf",
            {
                client_page("2023", raj, {}),
                k1_page("20.1,20.2", "[[YEAR]] K-1 (Form 1065)", {"Patel Dental Group LP"}),
            }};
}

// No "1" page: the organizer has no year and is skipped.
lacerte_sample brown_without_client_page() {
    // Only a wages page: no "1" page, so no year or client names are printed.
    return {"Brown-422-Org.pdf", {wages_page({{"Initech", "90,000"}}, {}, {})}};
}

lacerte_sample lee_later_year() {
    const person grace{"Grace", "Lee", "Architect", "grace.lee@example.com"};
    // A "1" page of 2025 followed by one wages page.
    return {
        "Lee-610-Org.pdf",
        {client_page("2025", grace, {}), wages_page({{"Globex Corporation", "75,000"}}, {}, {})}};
}

}  // namespace

std::vector<lacerte_sample> lacerte_samples() {
    // The samples are returned in this order, and written in it.
    return {smith_married(),
            garcia_single(),
            nguyen_without_year(),
            patel_earlier_year(),
            brown_without_client_page(),
            lee_later_year()};
}

void write_lacerte_samples(const mapping_document& mapping,
                           const std::vector<lacerte_sample>& organizers,
                           const std::filesystem::path& folder) {
    // build_lacerte_page turns each lacerte_page into a fixture page using this mapping.
    write_sample_files(mapping, organizers, folder, build_lacerte_page);
}

}  // namespace sorvanta::samples
