#include "document_list/csv_writer.hpp"

#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "document_list/replaced_file.hpp"

namespace sorvanta {
namespace {

// Characters that make a spreadsheet read a field as a formula (or drop its
// first character) when it opens the file; organizer texts are client input.
constexpr std::string_view formula_starts = "=+-@\t\r";

// The field as the file holds it: valid UTF-8 without the characters XML
// does not allow (control characters but tab, line feed and carriage return,
// U+FFFE, U+FFFF), and with a leading apostrophe before a formula start.
std::string stored_field(std::string_view text) {
    std::string field;
    if (!text.empty() && formula_starts.find(text.front()) != std::string_view::npos) {
        field.push_back('\'');
    }
    for (const char32_t c : to_code_points(valid_utf8(text))) {
        if (is_xml_character(c)) {
            append_utf8(field, c);
        }
    }
    return field;
}

void append_field(std::string& line, std::string_view text) {
    const std::string field = stored_field(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        line.append(field);
        return;
    }
    line.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            line.push_back('"');
        }
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::string csv_text(const table& rows, bool index, std::string_view line_end) {
    std::string text;
    bool first_field = true;
    const auto next_field = [&](std::string_view field) {
        if (!first_field) {
            text.push_back(',');
        }
        first_field = false;
        append_field(text, field);
    };
    const auto end_line = [&] {
        text.append(line_end);
        first_field = true;
    };

    if (index) {
        next_field("");
    }
    for (const auto& column : rows.columns()) {
        next_field(column);
    }
    end_line();
    for (std::size_t row_number = 0; row_number < rows.row_count(); ++row_number) {
        if (index) {
            next_field(std::to_string(row_number));
        }
        for (const auto& value : rows.row(row_number)) {
            next_field(value.text_form());
        }
        end_line();
    }
    return text;
}

void write_csv_file(const std::filesystem::path& path, const table& rows, bool index) {
    const std::string content = csv_text(rows, index, platform::line_end());
    replaced_file output(path);
    output.write(content);
    output.commit();
}

}  // namespace sorvanta
