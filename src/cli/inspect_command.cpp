/*
 * Prints what the readers see of one PDF, one line per page, text line, image block and form
 * field, through run_inspect_command, which takes its streams as arguments. inspect_command only
 * registers the command and calls that function with standard output and standard error. The
 * helpers turn coordinates into two-decimal text and texts into escaped quoted strings, so no item
 * spreads over two lines.
 */
#include "cli/inspect_command.hpp"

#include <charconv>
#include <cstdio>

#include "base/file_error.hpp"
#include "cli/cli_choices.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "run/log_setup.hpp"

namespace sorvanta::cli {
namespace {

// Two decimals, independent of the locale.
std::string coordinate(double value) {
    char digits[64];
    // Fixed notation rounds to two places: 58.236 gives "58.24" and 612 gives "612.00". to_chars
    // writes no terminator, so the string is built up to the returned end pointer.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    return std::string(digits, end);
}

std::string point(double x, double y) {
    return "(" + coordinate(x) + ", " + coordinate(y) + ")";
}

std::string corners(const text_box& box) {
    return "top_left " + point(box.x0, box.y0) + "  bottom_right " + point(box.x1, box.y1);
}

// A text in double quotes with quotes, backslashes and control characters
// escaped, so every item stays on one line.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char character : text) {
        switch (character) {
            case '"':
                result += "\\\"";
                break;
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\r':
                result += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(character) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(character)));
                    result += escape;
                } else {
                    result += character;
                }
        }
    }
    return result + "\"";
}

std::string optional_text(const std::optional<std::string>& text) {
    // A missing value prints as (none) without quotes, which keeps it apart from an empty text,
    // printed as "".
    return text ? quoted(*text) : "(none)";
}

std::string line_text(const text_line& line) {
    std::string text;
    // A line's text is its spans joined with nothing between them.
    for (const text_span& span : line.spans) {
        text += span.text;
    }
    return text;
}

void print_page(const pdf_document& document, int page_index, std::ostream& out) {
    const page_text_dictionary& dictionary = document.page_text(page_index).dictionary();
    // Pages are shown counted from 1, while blocks and lines keep their 0-based indexes.
    const std::string page = "page " + std::to_string(page_index + 1);
    out << page << "  size " << point(dictionary.width, dictionary.height) << '\n';
    for (std::size_t block_number = 0; block_number < dictionary.blocks.size(); ++block_number) {
        const text_block& block = dictionary.blocks[block_number];
        const std::string block_label = page + "  block " + std::to_string(block_number);
        // An image block has no lines, so it gets a single line showing only its corners.
        if (block.type == block_type::image) {
            out << block_label << " image  " << corners(block.bbox) << '\n';
            continue;
        }
        for (std::size_t line_number = 0; line_number < block.lines.size(); ++line_number) {
            const text_line& line = block.lines[line_number];
            out << block_label << " line " << line_number << "  " << corners(line.bbox) << "  "
                << quoted(line_text(line)) << '\n';
        }
    }
}

void print_form_fields(const form_field_map& fields, std::ostream& out) {
    for (const form_field& field : fields) {
        out << "form field " << quoted(field.name) << "  value " << optional_text(field.value)
            << "  default_value " << optional_text(field.default_value) << '\n';
    }
}

}  // namespace

int run_inspect_command(const std::string& pdf_path, std::optional<int> page_number,
                        std::ostream& out, std::ostream& err) {
    try {
        const pdf_document document(pdf_path);
        // The page is checked before anything is written to out, so a missing page leaves out
        // empty and gives status 2. Example: --page 5 on a two-page file prints "has no page 5 (it
        // has 2 pages)".
        if (page_number && (*page_number < 1 || *page_number > document.page_count())) {
            err << printable(shown_path(pdf_path)) << ": has no page " << *page_number
                << " (it has " << document.page_count()
                << (document.page_count() == 1 ? " page)" : " pages)") << '\n';
            return 2;
        }
        const form_field_map& fields = document.form_fields();
        // The path as the platform shows it, not escaped as the texts are.
        out << "file \"" << printable(shown_path(pdf_path)) << "\"  pages " << document.page_count()
            << "  form fields " << fields.size() << '\n';
        for (int index = 0; index < document.page_count(); ++index) {
            // Every page is visited, but only the chosen one is printed when --page was given.
            if (!page_number || *page_number == index + 1) {
                print_page(document, index, out);
            }
        }
        // Form fields belong to the document, so they are printed even when one page was chosen.
        print_form_fields(fields, out);
        return 0;
    } catch (const input_error& failure) {
        err << printable(failure.what()) << '\n';
        return 1;
    }
}

inspect_command::inspect_command(CLI::App& app)
    : command_(app.add_subcommand(
          "inspect", "Show every text line with its corners and every form field of a PDF")) {
    command_->footer(help_footer({"inspect ~/organizers/Smith.pdf --page 3"}));
    command_->add_option("file", pdf_path_, "The organizer PDF")->required();
    // PositiveNumber refuses 0 and negative numbers at parse time. The upper bound needs the page
    // count, so run_inspect_command checks it.
    command_->add_option("--page", page_number_, "Only this page, counted from 1")
        ->check(CLI::PositiveNumber);
}

int inspect_command::execute() const {
    // Damage the PDF layer finds (a repaired file, a page that cannot be
    // read) is logged as warnings: shown on standard error.
    configure_console_logging(logging::level::warning);
    return run_inspect_command(pdf_path_, page_number_, std::cout, std::cerr);
}

}  // namespace sorvanta::cli
