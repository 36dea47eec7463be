/*
 * Turns the result of fitting a mapping file to a folder into text for the command line, or into a
 * CSV or JSON report. fit_text builds its lines from the helpers here: a count of the organizers
 * by outcome, then a block per section with its unread text and field lines, the unrecognised
 * pages, the error and damage lines, and a verdict. Section blocks, hints and the verdict appear
 * only when some organizer was fitted. report_table and report_json walk the same tally of
 * sections, fields, unread text and unrecognised forms. write_fit_report hands both builders to
 * write_report_file. Text taken from organizers passes through printable before it is shown.
 */
#include "fit/fit_report.hpp"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/text_utilities.hpp"
#include "organizer_foundations/table.hpp"
#include "run/report_file.hpp"
#include "run/run_report.hpp"

namespace sorvanta {
namespace {

// Fields in a row with equal counts are printed on one line from this many
// on: a summary page's fifty lines, most of them empty, would bury the rest.
constexpr std::size_t fields_in_a_run_line = 6;
// Names of the fields of a run line that are listed.
constexpr std::size_t run_names_listed = 2;
// Field names are padded to line up their counts up to this many characters.
constexpr std::size_t widest_padded_name = 40;

// The count gets thousands separators, and the singular word is used only for exactly 1, so zero
// takes the plural: counted(0, "page", "pages") gives "0 pages".
std::string counted(long long count, std::string_view one, std::string_view many) {
    return with_thousands_separators(static_cast<std::uint64_t>(count)) + " " +
           std::string(count == 1 ? one : many);
}

std::string in_quotes(std::string_view text) {
    return "\"" + printable(text) + "\"";
}

// Width is measured with character_count rather than in bytes. Text already as wide as width, or
// wider, comes back whole and is never cut.
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t length = character_count(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

// "4 organizers: 3 fitted, 1 skipped (later year), 1 damaged".
std::string organizers_line(const std::vector<fitted_organizer>& organizers) {
    struct wording {
        std::string_view outcome;
        std::string_view words;
    };
    // The counts appear on the line in this order, each outcome matched exactly against
    // organizer.outcome.
    constexpr wording outcomes[] = {
        {fitted_outcome, "fitted"},
        {organizer_outcome::skipped_later_year, "skipped (later year)"},
        {organizer_outcome::skipped_no_year, "skipped (no year)"},
        {organizer_outcome::failed, "failed"},
    };
    std::string counts;
    // Only nonzero counts are added. The first is set off from the colon by a space and later ones
    // by commas, so a folder with no PDF gives just "0 organizers:".
    const auto add = [&counts](long long count, std::string_view words) {
        if (count > 0) {
            counts += (counts.empty() ? " " : ", ") +
                      with_thousands_separators(static_cast<std::uint64_t>(count)) + " " +
                      std::string(words);
        }
    };
    for (const auto& [outcome, words] : outcomes) {
        add(std::count_if(organizers.begin(), organizers.end(),
                          [outcome](const fitted_organizer& organizer) {
                              return organizer.outcome == outcome;
                          }),
            words);
    }
    // Damage is counted from the problem text regardless of outcome, so one organizer can be both
    // fitted and damaged. The parts need not add up to the total, as in "4 organizers: 3 fitted, 1
    // skipped (later year), 1 damaged".
    add(std::count_if(organizers.begin(), organizers.end(),
                      [](const fitted_organizer& organizer) { return !organizer.problem.empty(); }),
        "damaged");
    return counted(static_cast<long long>(organizers.size()), "organizer:", "organizers:") + counts;
}

std::string pages_in_organizers(int pages, int organizers) {
    return counted(pages, "page", "pages") + " in " +
           counted(organizers, "organizer", "organizers");
}

// "3 of 4 pages", with the pages it was read on when fewer, and the mark
// when it looks moved or found nothing; "not read" when no writer read it.
std::string field_counts(const field_fit& field, const section_fit& section) {
    const int section_pages = section.pages;
    // A field that no writer read shows no count and takes no mark.
    if (field.pages_read == 0) {
        return "not read";
    }
    std::string counts =
        std::to_string(field.pages_found) + " of " + counted(section_pages, "page", "pages");
    // The read count is added only when it falls short of the section's pages: found 1, read 3, 4
    // pages gives "1 of 4 pages (read on 3)".
    if (field.pages_read < section_pages) {
        counts += " (read on " + std::to_string(field.pages_read) + ")";
    }
    // The moved mark outranks the found-nothing mark, so a field that both looks moved and found
    // nothing shows only the moved mark.
    if (section.field_looks_moved(field.field_number)) {
        counts += "  " + std::string(looks_moved_mark);
    } else if (field.pages_found == 0) {
        counts += "  " + std::string(found_on_no_page_mark);
    }
    return counts;
}

// Fields fall into one run only when their read count, found count and moved state all agree.
// Their names and numbers may differ.
bool same_counts(const section_fit& section, const field_fit& left, const field_fit& right) {
    return left.pages_read == right.pages_read && left.pages_found == right.pages_found &&
           section.field_looks_moved(left.field_number) ==
               section.field_looks_moved(right.field_number);
}

// The distinct names of the fields, the first few, in order.
std::string names_of_run(const std::vector<field_fit>& fields, std::size_t first, std::size_t end) {
    // Repeated names in a run are listed once, and only the first run_names_listed of them are
    // shown. The field count still counts every field, so names A, A, B, C over 6 fields give "A,
    // B, ... (6 fields)".
    std::vector<std::string> names;
    for (std::size_t i = first; i < end; ++i) {
        if (std::find(names.begin(), names.end(), fields[i].field_name) == names.end()) {
            names.push_back(fields[i].field_name);
        }
    }
    std::string listed;
    for (std::size_t i = 0; i < names.size() && i < run_names_listed; ++i) {
        listed += (i == 0 ? "" : ", ") + printable(names[i]);
    }
    if (names.size() > run_names_listed) {
        listed += ", ...";
    }
    return listed + " (" + std::to_string(end - first) + " fields)";
}

// Each field on a line of its own: its number, its name and its counts;
// runs of fields with equal counts on one line.
std::string field_lines(const section_fit& section) {
    const std::vector<field_fit>& fields = section.fields;
    struct line {
        std::string numbers;
        std::string names;
        std::string counts;
    };
    std::vector<line> lines;
    // first jumps to end on each pass, so each field lands in exactly one line.
    for (std::size_t first = 0; first < fields.size();) {
        std::size_t end = first + 1;
        while (end < fields.size() && same_counts(section, fields[end], fields[first])) {
            ++end;
        }
        // A run shorter than fields_in_a_run_line is undone: end is reset so that only this field
        // is printed, and the next pass starts a fresh run at the following field. Five equal
        // fields therefore print as five lines, while six numbered 3 to 8 print as one line "3-8".
        if (end - first < fields_in_a_run_line) {
            end = first + 1;
            lines.push_back({std::to_string(fields[first].field_number),
                             printable(fields[first].field_name),
                             field_counts(fields[first], section)});
        } else {
            // The range shows the first and last field numbers of the run; the numbers in between
            // are not checked to be consecutive.
            lines.push_back({std::to_string(fields[first].field_number) + "-" +
                                 std::to_string(fields[end - 1].field_number),
                             names_of_run(fields, first, end),
                             field_counts(fields[first], section)});
        }
        first = end;
    }
    // Widths are taken over all lines before any is written, so numbers align right and names
    // align left. A name longer than widest_padded_name does not widen the column; it is shown
    // whole and pushes its counts to the right.
    std::size_t number_width = 0;
    std::size_t name_width = 0;
    for (const line& shown : lines) {
        number_width = std::max(number_width, shown.numbers.size());
        name_width =
            std::max(name_width, std::min(character_count(shown.names), widest_padded_name));
    }
    std::string text;
    for (const line& shown : lines) {
        text += "    " + std::string(number_width - shown.numbers.size(), ' ') + shown.numbers +
                "  " + padded(shown.names, name_width) + "  " + shown.counts + "\n";
    }
    return text;
}

// "W2 (row 1): text 12 pt above its box on 3 of 3 pages: moved? (e.g.
// "Northwind Traders")", or for a form field "section_id 12, field_id 7: a
// value on 1 of 2 pages that no field reads (e.g. "Acme")".
std::string unread_lines(const section_fit& section) {
    // With nothing unread the heading is left out as well.
    if (section.unread.empty()) {
        return "";
    }
    std::string text = "    Text that no field reads:\n";
    for (const unread_text_fit& unread : section.unread) {
        const std::string on_pages =
            std::to_string(unread.pages) + " of " + counted(section.pages, "page", "pages");
        // Unread text from a form field has no position, so its line gives only the pages. Text
        // near a mapped field gives its offset in where and asks whether that field has moved.
        text += "      " + printable(unread.field_shown) + ": " +
                (unread.is_form_field() ? "a value on " + on_pages + " that no field reads"
                                        : unread.where + " on " + on_pages + ": moved?") +
                " (e.g. " + in_quotes(unread.example) + ")\n";
    }
    return text;
}

std::string section_lines(const section_fit& section) {
    std::string text = "Section " + in_quotes(section.section_key) + " (form id " +
                       in_quotes(section.form_id) + "): ";
    // A section that recognised no page gets a single line with no field lines. shadowed_by, when
    // set, names the earlier section with the same form id.
    if (section.pages == 0) {
        text += "no page";
        if (section.shadowed_by) {
            text +=
                ": section " + in_quotes(*section.shadowed_by) + " before it has the same form id";
        }
        return text + "\n";
    }
    // Unread text comes before the field lines because looks_moved_mark ("see above") points up to
    // it.
    return text + pages_in_organizers(section.pages, section.organizers) + "\n" +
           unread_lines(section) + field_lines(section);
}

std::string unrecognised_lines(const mapping_fit_result& result) {
    const std::vector<unrecognised_form> forms = result.tally.unrecognised_forms();
    if (forms.empty()) {
        return "";
    }
    // For Drake, unrecognised pages are grouped by the lines that look like a form label rather
    // than by the form id text. Empty text is described in words instead of showing as "".
    const bool drake = result.tax_software == tax_software_option::drake;
    std::string text =
        drake ? "Pages no section recognised, by the lines that look like a form label:\n"
              : "Pages no section recognised, by the text where the form id is read:\n";
    const std::string nothing = drake ? "(no line looks like a form label)" : "(nothing there)";
    std::vector<std::string> shown;
    std::size_t width = 0;
    // The shown texts are built first so that the column width is known before any line is padded.
    for (const unrecognised_form& form : forms) {
        shown.push_back(form.form_id_text.empty() ? nothing : in_quotes(form.form_id_text));
        width = std::max(width, std::min(character_count(shown.back()), widest_padded_name));
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        text += "  " + padded(shown[i], width) + "  " +
                pages_in_organizers(forms[i].pages, forms[i].organizers) + "\n";
    }
    return text;
}

std::string problem_lines(const mapping_fit_result& result) {
    std::string text;
    // All errors of failed organizers come before any damage warning, each group in folder order.
    // An error already names its file, while a warning gets the path prefixed here.
    for (const fitted_organizer& organizer : result.organizers) {
        if (organizer.outcome == organizer_outcome::failed) {
            text += "Error: " + printable(organizer.error) + "\n";
        }
    }
    for (const fitted_organizer& organizer : result.organizers) {
        if (!organizer.problem.empty()) {
            text += "Warning: " +
                    printable(shown_path(result.organizer_location + organizer.file_name)) + ": " +
                    printable(organizer.problem) + "\n";
        }
    }
    return text;
}

// "1 field looks moved; 37 fields found nothing, which empty rows also
// explain".
std::string verdict_line(const mapping_fit_tally& tally) {
    // The moved part is always present; the other two parts appear only when nonzero, and the
    // parts are joined with semicolons.
    const int moved = tally.fields_looking_moved();
    std::vector<std::string> parts;
    parts.push_back(moved == 0 ? "No field looks moved"
                               : counted(moved, "field looks moved", "fields look moved"));
    if (const int form_fields = tally.unread_form_fields(); form_fields > 0) {
        parts.push_back(counted(form_fields, "form field with a value is read by no field",
                                "form fields with a value are read by no field"));
    }
    if (const int found_nothing = tally.fields_found_on_no_page(); found_nothing > 0) {
        parts.push_back(counted(found_nothing,
                                "field found nothing, which an empty row also explains",
                                "fields found nothing, which empty rows also explain"));
    }
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "; ") + part;
    }
    return line + "\n";
}

cell number(long long value) {
    return cell::whole_number(value);
}

// Each section row is followed by its field rows. All unread-text rows come after every section,
// and the unrecognised forms come last. Every row carries the mapping path, and empty cells fill
// the columns that do not apply to that kind.
table report_table(const mapping_fit_result& result) {
    table rows({"Kind", "Section", "Form ID", "Field Number", "Field Name", "Pages", "Organizers",
                "Pages Read", "Pages Found", "Mapping File", "Unread Text"});
    for (const section_fit& section : result.tally.sections()) {
        rows.append_row({"section", section.section_key, section.form_id, cell(), cell(),
                         number(section.pages), number(section.organizers), cell(), cell(),
                         result.mapping_path, cell()});
        for (const field_fit& field : section.fields) {
            // A field row repeats its section's page count in Pages, so that Pages Read and Pages
            // Found can be set against it.
            rows.append_row({"field", section.section_key, section.form_id,
                             number(static_cast<long long>(field.field_number)), field.field_name,
                             number(section.pages), cell(), number(field.pages_read),
                             number(field.pages_found), result.mapping_path, cell()});
        }
    }
    for (const section_fit& section : result.tally.sections()) {
        for (const unread_text_fit& unread : section.unread) {
            // Unread text from a form field has no field number, and its Unread Text column says
            // "a form field's value" instead of a position.
            rows.append_row({"unread text", section.section_key, section.form_id,
                             unread.is_form_field()
                                 ? cell()
                                 : number(static_cast<long long>(unread.field_number)),
                             unread.field_shown, number(unread.pages), cell(), cell(), cell(),
                             result.mapping_path,
                             unread.is_form_field() ? "a form field's value" : unread.where});
        }
    }
    for (const unrecognised_form& form : result.tally.unrecognised_forms()) {
        rows.append_row({"unrecognised", cell(), form.form_id_text, cell(), cell(),
                         number(form.pages), number(form.organizers), cell(), cell(),
                         result.mapping_path, cell()});
    }
    return rows;
}

// ordered_json keeps keys in the order they are inserted, so each object lists its keys as written
// here.
std::string report_json(const mapping_fit_result& result) {
    nlohmann::ordered_json sections = nlohmann::ordered_json::array();
    for (const section_fit& section : result.tally.sections()) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const field_fit& field : section.fields) {
            fields.push_back({{"field_number", field.field_number},
                              {"field_name", field.field_name},
                              {"pages_read", field.pages_read},
                              {"pages_found", field.pages_found}});
        }
        nlohmann::ordered_json unread = nlohmann::ordered_json::array();
        for (const unread_text_fit& text : section.unread) {
            // For form-field text, field_number and where are written as JSON null rather than
            // left out, so every unread entry has the same keys.
            unread.push_back(
                {{"field_number", text.is_form_field() ? nlohmann::ordered_json()
                                                       : nlohmann::ordered_json(text.field_number)},
                 {"field", text.field_shown},
                 {"where", text.is_form_field() ? nlohmann::ordered_json()
                                                : nlohmann::ordered_json(text.where)},
                 {"pages", text.pages}});
        }
        sections.push_back({{"section", section.section_key},
                            {"form_id", section.form_id},
                            {"pages", section.pages},
                            {"organizers", section.organizers},
                            {"fields", std::move(fields)},
                            {"unread_text", std::move(unread)}});
    }
    nlohmann::ordered_json unrecognised = nlohmann::ordered_json::array();
    for (const unrecognised_form& form : result.tally.unrecognised_forms()) {
        unrecognised.push_back({{"form_id_text", form.form_id_text},
                                {"pages", form.pages},
                                {"organizers", form.organizers}});
    }
    const nlohmann::ordered_json report = {{"mapping_file", result.mapping_path},
                                           {"sections", std::move(sections)},
                                           {"unrecognised", std::move(unrecognised)}};
    // Texts from the organizers that are not UTF-8 are written repaired.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string fit_text(const mapping_fit_result& result) {
    const mapping_fit_tally& tally = result.tally;
    std::string text = "Mapping file: " + printable(shown_path(result.mapping_path)) + " (" +
                       origin_text(result.mapping_file_origin) + ")\n" +
                       organizers_line(result.organizers) + "\n";
    // tally.organizers() counts only organizers whose pages were added to the tally. When every
    // organizer was skipped or failed, or the folder is empty, the section blocks and the verdict
    // are replaced by a hint about the software choice, though the problem lines still follow.
    if (tally.organizers() == 0) {
        text += "\nNo organizer was fitted. Did you select the correct Tax Software?\n";
    } else {
        text += counted(tally.pages(), "page", "pages") + ", " +
                std::to_string(tally.recognised_pages()) + " of them recognised by a section\n\n";
        for (const section_fit& section : tally.sections()) {
            text += section_lines(section);
        }
        const std::string unrecognised = unrecognised_lines(result);
        if (!unrecognised.empty()) {
            text += "\n" + unrecognised;
        }
        // Each explanatory paragraph is added only when its case occurs in this fit.
        if (tally.fields_found_on_no_page() > 0) {
            text += "\nA field marked \"" + std::string(found_on_no_page_mark) +
                    "\" was read on these pages and found nothing:\n"
                    "the mapping file places it where these organizers print nothing, or they\n"
                    "never fill it in. \"sorvanta-cli inspect FILE.pdf --page N\" shows where a "
                    "page\nprints its texts.\n";
        }
        if (tally.fields_looking_moved() > 0 || tally.unread_form_fields() > 0) {
            text +=
                "\n\"Text that no field reads\" stands among a section's fields where no "
                "field reads it:\nthe field it lies nearest has most likely moved by the "
                "offset shown, or the form\nhas changed (a form field that the mapping "
                "lacks).\n";
        }
        // A tally with fitted organizers but no recognised page repeats the software hint here,
        // after the other notes.
        if (tally.recognised_pages() == 0) {
            text +=
                "\nNo page is recognised by a section of the mapping file. Did you select "
                "the correct Tax Software?\n";
        }
    }
    const std::string problems = problem_lines(result);
    if (!problems.empty()) {
        text += "\n" + problems;
    }
    // The verdict closes the text, after the problem lines.
    if (tally.organizers() > 0) {
        text += "\n" + verdict_line(tally);
    }
    return text;
}

// Both builders are passed as lambdas that capture result by reference, rather than being built
// here.
void write_fit_report(const std::filesystem::path& file, const mapping_fit_result& result) {
    write_report_file(
        file, "a fit report", [&] { return report_table(result); },
        [&] { return report_json(result); });
}

}  // namespace sorvanta
