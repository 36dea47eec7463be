/*
 * Assembles four sample organizers from small helpers that fill ultratax_value and ultratax_page
 * aggregates in member order. form sets only the form field's default, printed sets only the
 * printed text, and with_amount sets both. summary_page and k1_page give each line or entity its
 * own group id, so its values reach the fields of that group rather than the next unused ones.
 * Every call builds fresh samples from the literals shown.
 */
#include "ultratax_samples.hpp"

namespace sorvanta::samples {
namespace {

using place = form_number_place;

ultratax_value form(std::string field_name, std::string value, std::string name_suffix = {}) {
    // The values are field name, form value, printed text, group 0 and suffix, so nothing is
    // printed and the field is found by name order.
    return {std::move(field_name), std::move(value), {}, 0, std::move(name_suffix)};
}

ultratax_value printed(std::string field_name, std::string text) {
    return {std::move(field_name), {}, std::move(text), 0};
}

// A field with a form value and an amount printed beside it.
ultratax_value with_amount(std::string field_name, std::string value, std::string amount) {
    return {std::move(field_name), std::move(value), std::move(amount), 0};
}

ultratax_page page(std::string form_id, std::vector<ultratax_value> values,
                   place where = place::portrait) {
    // other_lines is left empty, so the page shows only its form number, title, row labels and
    // printed amounts.
    return {std::move(form_id), where, std::move(values)};
}

// A summary page: one form type and description per line, from line 1 on.
ultratax_page summary_page(std::string form_id,
                           const std::vector<std::pair<std::string, std::string>>& lines) {
    std::vector<ultratax_value> values;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = static_cast<long long>(i + 1);
        values.push_back({"Form Type", lines[i].first, {}, line});
        values.push_back({"Description", lines[i].second, {}, line});
    }
    return page(std::move(form_id), std::move(values), place::landscape);
}

struct k1_entity {
    std::string entity_number;
    std::string ein;
    std::string name;
};

// Up to three entities, in groups 1 to 3.
ultratax_page k1_page(const std::vector<k1_entity>& entities) {
    std::vector<ultratax_value> values;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const auto group = static_cast<long long>(i + 1);
        // The entity number is only printed and gets no form default. EIN and name are only form
        // defaults.
        values.push_back({"Entity Number", {}, entities[i].entity_number, group});
        values.push_back({"EIN", entities[i].ein, {}, group});
        values.push_back({"Name of Entity", entities[i].name, {}, group});
    }
    // Every K-1 page uses form id "38", so the second call makes instance 2. A fourth entity would
    // need fields of group 4 in the section.
    return page("38", std::move(values), place::landscape);
}

ultratax_page client_page(const std::string& first_name, const std::string& last_name,
                          const std::string& occupation, const std::string& spouse_first_name,
                          const std::string& spouse_last_name,
                          const std::string& spouse_occupation) {
    // Form "1" is always instance 1. Empty spouse names still resolve their fields, which then get
    // form fields without a default.
    return page(
        "1",
        {form("Taxpayer First Name", first_name), form("Taxpayer Last Name", last_name),
         form("Taxpayer Occupation", occupation), form("Spouse First Name", spouse_first_name),
         form("Spouse Last Name", spouse_last_name), form("Spouse Occupation", spouse_occupation)});
}

// The two "12" pages become instances 1 and 2, and the second appends "_0" to its name. The two
// "Medical Payee" and the two "Charitable Organization" values take the first and second fields of
// those names. "17b" uses the three-character landscape place.
ultratax_sample smith_married() {
    return {
        "Smith 2023.pdf",
        "2023",
        "381",
        {
            client_page("John A", "Smith", "Engineer", "Mary B", "Smith", "Teacher"),
            page("2", {form("Taxpayer Email", "john.smith@example.com"),
                       form("Spouse Email", "mary.smith@example.com"),
                       form("Taxpayer Daytime Phone", "217-555-0101")}),
            summary_page("10", {{"1099-G", "Illinois Department of Employment Security"},
                                {"SSA-1099", "Social Security Administration"}}),
            summary_page("11", {{"1099-INT", "Springfield Credit Union"}}),
            page("12", {form("Employer Name", "Northwind Traders")}),
            page("12", {form("Employer Name", "Contoso Pharmaceuticals", "_0")}),
            page("13", {form("Payer Name", "First National Bank")}),
            page("14", {form("Payer Name", "Vanguard Total Stock Fund")}),
            page("17b",
                 {form("Broker Name", "Charles Schwab"), form("Account Number", "4417-9982-3310")},
                 place::landscape_three_characters),
            page("24", {form("Payer Name", "Fidelity Rollover IRA")}),
            page("28",
                 {printed("Entity Number", "1"), form("Entity Description", "Smith Consulting"),
                  form("Principal Business or Profession", "Management consulting"),
                  form("Employer ID Number", "84-1234567"),
                  with_amount("Gross Receipts or Sales", "84250", "84,250")}),
            page("29",
                 {printed("Entity Number", "1"), form("Entity Description", "Smith Consulting"),
                  with_amount("Advertising", "1200", "1,200"),
                  with_amount("Office Expense", "640", "640")}),
            page("31",
                 {printed("Entity Number", "1"), form("Entity Description", "Duplex - 12 Oak St"),
                  form("Property Address", "12 Oak St, Peoria IL"),
                  form("Type of Property", "Multi-family"),
                  with_amount("Rents Received", "18000", "18,000")}),
            k1_page({{"1", "36-1234567", "Brown Family Partners LP"},
                     {"2", "47-7654321", "Garcia Holdings Inc"}}),
            k1_page({{"3", "20-5551234", "Prairie Grain Partners LP"}}),
            page("57", {with_amount("Medical Payee", "Mayo Clinic", "3,250"),
                        with_amount("Medical Payee", "Springfield Dental", "480")}),
            page("59", {with_amount("Charitable Organization", "Springfield Food Bank", "500"),
                        with_amount("Charitable Organization", "St. Mary's Church", "1,800")}),
            page("80", {form("Care Provider Name", "Little Steps Daycare")}),
        }};
}

// The two "31" pages are instances 1 and 2, with printed entity numbers "1" and "2". Here "17b"
// stays portrait.
ultratax_sample garcia_single() {
    return {"Garcia 2023.pdf",
            "2023",
            "507",
            {
                client_page("Luis", "Garcia", "Farmer", "", "", ""),
                page("12", {form("Employer Name", "Prairie Co-op Elevator")}),
                page("33", {printed("Entity Number", "1"),
                            form("Entity Description", "Corn and soybeans"),
                            form("Agricultural Activity Code", "111100"),
                            with_amount("Sales of Livestock and Produce", "212400", "212,400")}),
                page("34", {printed("Entity Number", "1"),
                            form("Entity Description", "Corn and soybeans"),
                            with_amount("Feed", "3100", "3,100")}),
                page("31", {printed("Entity Number", "1"),
                            form("Entity Description", "Cabin - Lake Road"),
                            with_amount("Rents Received", "6000", "6,000")}),
                page("31", {printed("Entity Number", "2"),
                            form("Entity Description", "Storefront - 5 Main St"),
                            with_amount("Rents Received", "24000", "24,000")}),
                page("54", {form("Institution Name", "Lincoln Land Community College")}),
                page("55", {form("Payer Name", "Bright Start College Savings")}),
                page("17b", {form("Broker Name", "Edward Jones"), form("Account Number", "881")}),
            }};
}

// The form field names carry the year "2025" from the year member, whatever the file name says.
ultratax_sample lee_later_year() {
    return {"Lee 2024.pdf",
            "2025",
            "610",
            {
                client_page("Grace", "Lee", "Architect", "", "", ""),
                page("12", {form("Employer Name", "Globex Corporation")}),
            }};
}

// Fillable cannot be set in the braces because it follows pages, which is last among the
// initializers given. It is therefore switched off afterwards, and the document gets no form
// fields at all.
ultratax_sample patel_scanned() {
    ultratax_sample scanned{"Patel scanned.pdf",
                            "2023",
                            "231",
                            {
                                client_page("Ravi", "Patel", "Pharmacist", "", "", ""),
                                page("12", {form("Employer Name", "Initech")}),
                            }};
    scanned.fillable = false;
    return scanned;
}

}  // namespace

// The samples are built in the order given, which is also the order in which
// write_ultratax_samples writes them.
std::vector<ultratax_sample> ultratax_samples() {
    return {smith_married(), garcia_single(), lee_later_year(), patel_scanned()};
}

}  // namespace sorvanta::samples
