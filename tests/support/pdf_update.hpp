// Changes a written PDF the way an editing program does: an incremental
// update appended to the file replaces or adds objects, so the file stays
// well formed (MuPDF does not repair it) while saying what the test needs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace sorvanta::testing {

// The file with an update appended that gives each object number its new
// body (a dictionary, without "obj" and "endobj"). The catalog stays object
// 1, as the fixture builder writes it.
inline std::string with_updated_objects(const std::string& pdf,
                                        const std::map<int, std::string>& objects) {
    const std::size_t startxref = pdf.rfind("startxref\n");
    if (startxref == std::string::npos || objects.empty()) {
        throw std::invalid_argument("not a PDF with a cross-reference table, or nothing to update");
    }
    const std::string previous_table =
        pdf.substr(startxref + 10, pdf.find('\n', startxref + 10) - startxref - 10);
    std::string updated = pdf;
    // One subsection per run of consecutive numbers, as a writer makes it.
    std::string table = "xref\n";
    std::string run_entries;
    int run_start = 0;
    int run_length = 0;
    const auto end_run = [&] {
        if (run_length > 0) {
            table +=
                std::to_string(run_start) + " " + std::to_string(run_length) + "\n" + run_entries;
        }
        run_entries.clear();
        run_length = 0;
    };
    for (const auto& [number, body] : objects) {
        if (run_length == 0 || number != run_start + run_length) {
            end_run();
            run_start = number;
        }
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", updated.size());
        run_entries += entry;
        ++run_length;
        updated += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    end_run();
    const std::size_t size_entry = pdf.rfind("/Size ");
    const int previous_size = std::stoi(pdf.substr(size_entry + 6));
    const int size = std::max(objects.rbegin()->first + 1, previous_size);
    const std::size_t table_offset = updated.size();
    updated += table + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Prev " +
               previous_table + " >>\nstartxref\n" + std::to_string(table_offset) + "\n%%EOF\n";
    return updated;
}

}  // namespace sorvanta::testing
