// make_benchmark_corpus OUTPUT_FOLDER ORGANIZERS PAGES [READER...]: writes,
// for each reader (or those named: cch-axcess, drake, lacerte, ultratax), a
// folder of ORGANIZERS organizers of at least PAGES pages each for
// scripts/bench: OUTPUT_FOLDER/cch-axcess, drake, lacerte and ultratax.
//
// Every organizer is one of the reader's sample organizers that a run exports
// (a run over the samples tells which: the later-year ones and those without
// a year are left out, so that the corpus is all work), padded with dense
// filler pages of 50 text lines that no reader harvests. Each padded sample
// is written once into OUTPUT_FOLDER/templates/ and then linked under
// numbered names, so a large corpus is quick to make and small on disk.
#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "cch_samples.hpp"
#include "drake_samples.hpp"
#include "fixture_pdf.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping/mapping_file.hpp"
#include "run/processing_run.hpp"
#include "run/run_observer.hpp"
#include "run/run_options.hpp"
#include "run/run_report.hpp"
#include "ultratax_pages.hpp"
#include "ultratax_samples.hpp"

namespace sorvanta::samples {
namespace {

using fixtures::fixture_document;
using fixtures::fixture_page;

struct corpus_template {
    std::string file_name;
    fixture_document document;
};

// Words of the filler text; plain prose that holds no form id of any vendor.
constexpr std::string_view filler_words[] = {
    "Please",   "bring",    "every",    "statement", "that",    "you",       "received",
    "during",   "the",      "year",     "together",  "with",    "copies",    "of",
    "notices",  "from",     "taxing",   "agencies",  "and",     "records",   "showing",
    "payments", "made",     "for",      "childcare", "tuition", "medical",   "expenses",
    "charity",  "property", "vehicles", "energy",    "credits", "retirement"};

std::string filler_text(int page_number, int line_number) {
    constexpr std::size_t word_count = std::size(filler_words);
    std::string text;
    std::size_t word = static_cast<std::size_t>(page_number * 7 + line_number * 3) % word_count;
    while (text.size() < 84) {
        text += text.empty() ? "" : " ";
        text += filler_words[word];
        word = (word + 5) % word_count;
    }
    return text;
}

// Ten paragraphs of five lines: a dense page of instructions.
fixture_page filler_page(int page_number) {
    std::vector<fixtures::fixture_line> lines;
    double top = 48;
    for (int paragraph = 0; paragraph < 10; ++paragraph) {
        for (int line = 0; line < 5; ++line) {
            lines.push_back(text_line(filler_text(page_number, paragraph * 5 + line), 36, top));
            top += 12;
        }
        top += 12;
    }
    return page_of_lines(std::move(lines));
}

void pad(fixture_document& document, int pages) {
    for (int number = static_cast<int>(document.pages.size()); number < pages; ++number) {
        document.pages.push_back(filler_page(number));
    }
}

template <class Organizers, class BuildPage>
std::vector<corpus_template> paged_templates(const Organizers& organizers,
                                             const mapping_document& mapping,
                                             BuildPage build_page) {
    std::vector<corpus_template> templates;
    for (const auto& organizer : organizers) {
        fixture_document document;
        for (const auto& page : organizer.pages) {
            document.pages.push_back(build_page(mapping, page));
        }
        templates.push_back({organizer.file_name, std::move(document)});
    }
    return templates;
}

std::vector<corpus_template> cch_templates() {
    return paged_templates(cch_axcess_samples(), load_mapping_file("cch.json"), build_cch_page);
}

std::vector<corpus_template> lacerte_templates() {
    return paged_templates(lacerte_samples(), load_mapping_file("lacerte.json"),
                           build_lacerte_page);
}

std::vector<corpus_template> drake_templates() {
    const mapping_document mapping = load_mapping_file("drake.json");
    std::vector<corpus_template> templates;
    for (const auto& organizer : drake_samples()) {
        templates.push_back({organizer.file_name, build_drake_organizer(mapping, organizer.pages)});
    }
    return templates;
}

std::vector<corpus_template> ultratax_templates() {
    const mapping_document mapping = load_mapping_file("ultratax.json");
    std::vector<corpus_template> templates;
    for (const auto& sample : ultratax_samples()) {
        templates.push_back({sample.file_name, build_ultratax_document(mapping, sample)});
    }
    return templates;
}

std::filesystem::path utf8_name(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// "2024 X318 Smith.pdf" as copy 7 becomes "2024 X318 Smith 00007.pdf".
std::string numbered_name(const std::string& file_name, int number) {
    std::string digits = std::to_string(number);
    digits.insert(0, digits.size() < 5 ? 5 - digits.size() : 0, '0');
    const std::size_t extension = file_name.rfind('.');
    return file_name.substr(0, extension) + " " + digits + file_name.substr(extension);
}

// Keeps what a run reports and nothing else.
class report_keeper : public run_observer {
public:
    void show_status_text(const std::string&) override {}
    void show_closing_message() override {}
    void set_run_controls_enabled(bool) override {}
    void show_run_report(const std::vector<organizer_record>& records) override {
        records_ = records;
    }
    const std::vector<organizer_record>& records() const { return records_; }

protected:
    void show_current_message(const std::string&, tone) override {}

private:
    std::vector<organizer_record> records_;
};

// The names of the PDFs of the folder that a run of the software (its option
// text) exports.
std::vector<std::string> exported_files(const std::filesystem::path& folder,
                                        const std::string& software) {
    run_options options;
    options.tax_software = software;
    options.organizer_location = utf8_from_path(folder) + "/";
    options.file_type = "csv";
    options.keep_going = true;
    report_keeper keeper;
    handler_preparing_data(options, keeper);
    std::vector<std::string> exported;
    for (const auto& record : keeper.records()) {
        if (record.outcome == organizer_outcome::exported) {
            exported.push_back(record.file_name);
        }
    }
    return exported;
}

void write_corpus(std::vector<corpus_template> templates, const std::filesystem::path& output,
                  const std::string& folder_name, const std::string& software, int organizers,
                  int pages) {
    const std::filesystem::path template_folder = output / "templates" / folder_name;
    const std::filesystem::path folder = output / folder_name;
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(template_folder);
    std::filesystem::create_directories(template_folder);
    std::filesystem::create_directories(folder);
    for (auto& organizer : templates) {
        pad(organizer.document, pages);
        fixtures::write_fixture_pdf(organizer.document,
                                    template_folder / utf8_name(organizer.file_name));
    }
    const std::vector<std::string> exported = exported_files(template_folder, software);
    if (exported.empty()) {
        throw std::runtime_error("no sample organizer of " + software + " is exported");
    }
    for (int number = 1; number <= organizers; ++number) {
        const std::string& chosen =
            exported[static_cast<std::size_t>(number - 1) % exported.size()];
        std::filesystem::create_hard_link(template_folder / utf8_name(chosen),
                                          folder / utf8_name(numbered_name(chosen, number)));
    }
    std::cout << "Wrote " << organizers << " organizers of at least " << pages << " pages into "
              << shown_path(folder) << "\n";
}

int positive_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        throw std::invalid_argument("\"" + std::string(text) + "\" is not a positive number");
    }
    return value;
}

}  // namespace
}  // namespace sorvanta::samples

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_benchmark_corpus OUTPUT_FOLDER ORGANIZERS PAGES [READER...]\n";
        return 2;
    }
    try {
        namespace samples = sorvanta::samples;
        const std::filesystem::path output(argv[1]);
        const int organizers = samples::positive_number(argv[2]);
        const int pages = samples::positive_number(argv[3]);
        // Only the readers asked for, when any are named after the numbers.
        const std::vector<std::string> asked(argv + 4, argv + argc);
        const auto wanted = [&asked](const std::string& reader) {
            return asked.empty() || std::find(asked.begin(), asked.end(), reader) != asked.end();
        };
        if (wanted("cch-axcess")) {
            samples::write_corpus(samples::cch_templates(), output, "cch-axcess",
                                  sorvanta::tax_software_option::cch_axcess, organizers, pages);
        }
        if (wanted("drake")) {
            samples::write_corpus(samples::drake_templates(), output, "drake",
                                  sorvanta::tax_software_option::drake, organizers, pages);
        }
        if (wanted("lacerte")) {
            samples::write_corpus(samples::lacerte_templates(), output, "lacerte",
                                  sorvanta::tax_software_option::lacerte, organizers, pages);
        }
        if (wanted("ultratax")) {
            samples::write_corpus(samples::ultratax_templates(), output, "ultratax",
                                  sorvanta::tax_software_option::ultratax, organizers, pages);
        }
    } catch (const std::exception& failure) {
        std::cerr << "make_benchmark_corpus: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
