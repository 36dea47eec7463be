#include "run/report_file.hpp"

#include <array>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_error.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "document_list/csv_writer.hpp"
#include "document_list/replaced_file.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"
#include "organizer_foundations/table.hpp"
#include "run/checklist.hpp"
#include "run/export_dispatch.hpp"
#include "run/organizer_folder.hpp"
#include "run/run_options.hpp"

namespace sorvanta {
namespace {

// The path with its links resolved as far as it exists.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

bool same_folder(const std::filesystem::path& first, const std::filesystem::path& second) {
    std::error_code error;
    return first == second || (std::filesystem::equivalent(first, second, error) && !error);
}

// Whether writing report would replace file: the very file (through a link,
// or a second name of it), or the file that is to come under its name.
bool replaces(const std::filesystem::path& report, const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::equivalent(report, file, error) && !error) {
        return true;
    }
    const std::filesystem::path report_place = resolved(report);
    const std::filesystem::path file_place = resolved(file);
    return platform::same_file_name(utf8_from_path(report_place.filename()),
                                    utf8_from_path(file_place.filename())) &&
           same_folder(report_place.parent_path(), file_place.parent_path());
}

// Whether name is base + extension or base + " {digits}" + extension: the
// name of a list with any timestamp or none.
bool is_list_name(const std::string& name, const std::string& base, const std::string& extension) {
    if (platform::same_file_name(name, base + extension)) {
        return true;
    }
    if (name.size() < base.size() + 2 + extension.size()) {
        return false;
    }
    const std::string timestamp =
        name.substr(base.size(), name.size() - base.size() - extension.size());
    return timestamp.front() == ' ' &&
           timestamp.find_first_not_of("0123456789", 1) == std::string::npos &&
           platform::same_file_name(name, base + timestamp + extension);
}

// Which list of the run the file named name in the organizer folder is: the
// whole list, or a client's (of one of the folder's organizers).
std::optional<std::string> list_named(const std::string& name, const run_options& options,
                                      const std::vector<std::string>& pdf_files) {
    const std::array<std::string, 2> prefixes = {
        file_name_prefix(options.document_file_name_override), default_file_name_prefix};
    for (const std::string& prefix : prefixes) {
        for (const std::string extension : {".csv", ".xlsx"}) {
            if (is_list_name(name, prefix, extension)) {
                return "the run's list";
            }
            for (const std::string& pdf_file : pdf_files) {
                if (is_list_name(name, prefix + " " + without_last_extension(pdf_file),
                                 extension)) {
                    return "the list of the organizer \"" + printable(pdf_file) + "\"";
                }
            }
        }
    }
    return std::nullopt;
}

// The mapping files a run may read: the practice's and the shipped ones.
std::vector<std::pair<std::string, std::filesystem::path>> mapping_files() {
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    const auto practice_directory = practice_mapping_directory();
    for (const std::string& software : tax_software_options()) {
        const auto file_name = mapping_file_name_for_software(software);
        if (!file_name) {
            continue;
        }
        const std::filesystem::path name = path_from_utf8(*file_name);
        if (practice_directory) {
            files.emplace_back("the practice's mapping file", *practice_directory / name);
        }
        files.emplace_back("the shipped mapping file", shipped_mapping_directory() / name);
    }
    return files;
}

// The folder's PDF files; none when it cannot be listed, which the run
// itself then reports.
std::vector<std::string> listed_pdf_files(const std::string& organizer_location) {
    try {
        return list_pdf_files(organizer_location);
    } catch (const input_error&) {
        return {};
    }
}

}  // namespace

void write_report_file(const std::filesystem::path& file, std::string_view report_name,
                       const std::function<table()>& make_rows,
                       const std::function<std::string()>& make_json) {
    const std::string extension = to_ascii_lower(shown_path(file.extension()));
    if (extension == ".csv") {
        write_csv_file(file, make_rows(), false);
    } else if (extension == ".json") {
        replaced_file written(file);
        written.write(make_json());
        written.commit();
    } else {
        throw input_error(shown_path(file),
                          std::string(report_name) + " is written as .csv or .json");
    }
}

std::optional<std::string> report_replacing_run_file(const std::filesystem::path& report,
                                                     const run_options& options, bool writes_list) {
    const std::filesystem::path folder = path_from_utf8(options.organizer_location);
    const std::vector<std::string> pdf_files = listed_pdf_files(options.organizer_location);
    const auto named = [](const std::string& what, const std::filesystem::path& file) {
        return what + " " + printable(shown_path(file));
    };
    // A report's name never ends in .pdf: only a link or a second name of an
    // organizer can be one.
    std::error_code error;
    if (std::filesystem::exists(report, error)) {
        for (const std::string& pdf_file : pdf_files) {
            const std::filesystem::path organizer = folder / path_from_utf8(pdf_file);
            if (std::filesystem::equivalent(report, organizer, error) && !error) {
                return named("the organizer", organizer);
            }
        }
    }
    for (const auto& [what, file] : mapping_files()) {
        if (replaces(report, file)) {
            return named(what, file);
        }
    }
    if (!options.extra_sheets.empty() && replaces(report, path_from_utf8(options.extra_sheets))) {
        return named("the extra-sheets workbook", path_from_utf8(options.extra_sheets));
    }
    const std::filesystem::path report_place = resolved(report);
    if (!writes_list || !same_folder(report_place.parent_path(), resolved(folder))) {
        return std::nullopt;
    }
    if (const auto list = list_named(utf8_from_path(report_place.filename()), options, pdf_files)) {
        return named(*list, report_place);
    }
    return std::nullopt;
}

}  // namespace sorvanta
