// extraction_floor FOLDER: the least work any MuPDF program must do to read a
// folder of organizers, as the yardstick of scripts/bench. It reads every
// PDF of the folder (lower-cased name ending in ".pdf") into memory, opens it
// from that buffer and extracts every page's structured text once, with the
// options Sorvanta uses, on one thread; nothing else. Prints the number of
// files and pages.
//
// Calls MuPDF directly on purpose: the floor must not depend on the layer it
// measures.
#include <mupdf/fitz.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> pdf_files(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.ends_with(".pdf")) {
            files.push_back(entry.path().string());
        }
    }
    return files;
}

// One MuPDF call that returns a pointer; its error becomes a C++ exception
// once MuPDF has left its error state.
template <class Call>
auto checked(fz_context* context, Call call) {
    decltype(call()) volatile result = nullptr;
    fz_try(context) {
        result = call();
    }
    fz_catch(context) {
        throw std::runtime_error(fz_caught_message(context));
    }
    return result;
}

template <class T, void (*drop)(fz_context*, T*)>
struct dropper {
    fz_context* context;
    void operator()(T* object) const { drop(context, object); }
};

template <class T, void (*drop)(fz_context*, T*)>
using owned = std::unique_ptr<T, dropper<T, drop>>;

// Reads the file whole, opens it from memory and extracts each page once.
// Returns the number of pages; throws std::runtime_error with MuPDF's message.
int extract_every_page(fz_context* context, const char* path) {
    constexpr int flags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE |
                          FZ_STEXT_PRESERVE_IMAGES | FZ_STEXT_MEDIABOX_CLIP;
    const owned<fz_buffer, fz_drop_buffer> buffer(
        checked(context, [&] { return fz_read_file(context, path); }), {context});
    const owned<fz_stream, fz_drop_stream> stream(
        checked(context, [&] { return fz_open_buffer(context, buffer.get()); }), {context});
    const owned<fz_document, fz_drop_document> document(
        checked(context,
                [&] { return fz_open_document_with_stream(context, "pdf", stream.get()); }),
        {context});
    int count = 0;
    fz_try(context) {
        count = fz_count_pages(context, document.get());
    }
    fz_catch(context) {
        throw std::runtime_error(fz_caught_message(context));
    }
    fz_stext_options options{};
    options.flags = flags;
    for (int index = 0; index < count; ++index) {
        const owned<fz_page, fz_drop_page> page(
            checked(context, [&] { return fz_load_page(context, document.get(), index); }),
            {context});
        const owned<fz_stext_page, fz_drop_stext_page> text(
            checked(context,
                    [&] { return fz_new_stext_page_from_page(context, page.get(), &options); }),
            {context});
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: extraction_floor FOLDER\n";
        return 2;
    }
#if defined(__GLIBC__)
    // glibc would give the top of the heap back to the system as each page's
    // text is dropped and fault it in again for the next page: a cost of this
    // loop's shape, not of reading, so the floor does not pay it.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    fz_context* context = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (context == nullptr) {
        std::cerr << "extraction_floor: MuPDF could not create its context\n";
        return 1;
    }
    int status = 0;
    long long pages = 0;
    std::size_t files = 0;
    try {
        fz_try(context) {
            fz_register_document_handlers(context);
        }
        fz_catch(context) {
            throw std::runtime_error(fz_caught_message(context));
        }
        for (const std::string& path : pdf_files(argv[1])) {
            try {
                pages += extract_every_page(context, path.c_str());
            } catch (const std::runtime_error& failure) {
                std::cerr << "extraction_floor: " << path << ": " << failure.what() << "\n";
                status = 1;
            }
            ++files;
        }
        std::cout << files << " files, " << pages << " pages\n";
    } catch (const std::exception& failure) {
        std::cerr << "extraction_floor: " << failure.what() << "\n";
        status = 1;
    }
    fz_drop_context(context);
    return status;
}
