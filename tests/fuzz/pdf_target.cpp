#include "base/file_error.hpp"
#include "fuzz_input_file.hpp"
#include "fuzz_targets.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::fuzzing {

void read_as_pdf(const std::uint8_t* data, std::size_t size) {
    static fuzz_input_file file(".pdf");
    const std::string& path = file.hold(data, size);
    try {
        // A page may take a fuzzer's second, not a run's twenty.
        const pdf_document document(path, {.page_time = std::chrono::seconds(1)});
        document.damage();
        constexpr int pages_read = 64;
        for (int index = 0; index < document.page_count() && index < pages_read; ++index) {
            const pdf_page_text& page = document.page_text(index);
            page.dictionary();
            page.words();
            page.blocks();
            page.search("W-2");
        }
        document.form_fields();
    } catch (const input_error&) {
        // A PDF that cannot be read, named with its cause: the expected end.
    }
}

}  // namespace sorvanta::fuzzing
