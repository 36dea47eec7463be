// make_benchmark_corpus OUTPUT_FOLDER ORGANIZERS PAGES: writes, for each
// reader, a folder of ORGANIZERS organizers of at least PAGES pages each for
// scripts/bench: OUTPUT_FOLDER/cch-axcess, drake, lacerte and ultratax.
//
// Every organizer is one of the reader's sample organizers (those a run can
// read; the skipped later-year ones included), padded with dense filler pages
// of 50 text lines that no reader harvests. Each padded sample is written
// once into OUTPUT_FOLDER/templates/ and then copied under numbered names,
// so a large corpus is quick to make.
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cch_samples.hpp"
#include "drake_samples.hpp"
#include "fixture_pdf.hpp"
#include "lacerte_samples.hpp"
#include "organizer_foundations/mapping_file.hpp"
#include "organizer_foundations/text_utilities.hpp"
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

// The scanned sample fails by design; a benchmark run should not.
std::vector<corpus_template> ultratax_templates() {
    const mapping_document mapping = load_mapping_file("ultratax.json");
    std::vector<corpus_template> templates;
    for (const auto& sample : ultratax_samples()) {
        if (sample.fillable) {
            templates.push_back({sample.file_name, build_ultratax_document(mapping, sample)});
        }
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

void write_corpus(std::vector<corpus_template> templates, const std::filesystem::path& output,
                  const std::string& folder_name, int organizers, int pages) {
    const std::filesystem::path template_folder = output / "templates" / folder_name;
    const std::filesystem::path folder = output / folder_name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(template_folder);
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> written;
    for (auto& organizer : templates) {
        pad(organizer.document, pages);
        written.push_back(template_folder / utf8_name(organizer.file_name));
        fixtures::write_fixture_pdf(organizer.document, written.back());
    }
    for (int number = 1; number <= organizers; ++number) {
        const std::size_t chosen = static_cast<std::size_t>(number - 1) % templates.size();
        std::filesystem::copy_file(
            written[chosen],
            folder / utf8_name(numbered_name(templates[chosen].file_name, number)));
    }
    std::cout << "Wrote " << organizers << " organizers of at least " << pages << " pages into "
              << path_as_utf8(folder) << "\n";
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
    if (argc != 4) {
        std::cerr << "usage: make_benchmark_corpus OUTPUT_FOLDER ORGANIZERS PAGES\n";
        return 2;
    }
    try {
        namespace samples = sorvanta::samples;
        const std::filesystem::path output(argv[1]);
        const int organizers = samples::positive_number(argv[2]);
        const int pages = samples::positive_number(argv[3]);
        samples::write_corpus(samples::cch_templates(), output, "cch-axcess", organizers, pages);
        samples::write_corpus(samples::drake_templates(), output, "drake", organizers, pages);
        samples::write_corpus(samples::lacerte_templates(), output, "lacerte", organizers, pages);
        samples::write_corpus(samples::ultratax_templates(), output, "ultratax", organizers, pages);
    } catch (const std::exception& failure) {
        std::cerr << "make_benchmark_corpus: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
