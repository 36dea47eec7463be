// Organizer PDFs opened with MuPDF: page count, the text of each page (as a
// page text dictionary, a word list and a block list, see page_text.hpp),
// text search, and the form field map. Everything it hands out is a plain
// value.
//
// This folder is the PDF layer, the only code that calls MuPDF (besides the
// benchmark's extraction floor in tools/): pdf_document.cpp and the parts of
// the reading in mupdf/, whose headers nothing outside this folder includes
// (the build checks it): pdf_mupdf_calls.hpp (the call wrapper and the object
// reader), pdf_reading_budget (memory, time and the page-time watchdog),
// pdf_page_tree, pdf_form_fields, pdf_resource_nesting and
// pdf_text_extraction.
//
// Reading: a document is read whole when it is opened. The file is read into
// memory in one go, then every page's text is extracted and its dictionary
// built, and the form fields are read; the parsed PDF is then let go, and
// only the page texts and the fields stay. A document can be read on one
// thread (prepared_pdf) and used on another, so a run can read the next
// organizers while a reader works on the current one.
//
// Log lines: what the reading logs (MuPDF's own messages, warnings about
// damage) is held back and written when the document's user reaches the step
// it belongs to: opening, the form fields, or a page's first request. So the
// log reads the same whichever thread read the document, and when.
//
// Threads: every document has a MuPDF context of its own, made when it is
// read and dropped with it, and shares nothing with other documents: no
// locks, no common store (each store is bounded). A context is plain data
// that MuPDF passes to every call, so a document, with its context, may be
// read on one thread and used on another, one thread at a time; whoever
// hands it over must order the two (a mutex does). Contexts cloned from one
// base would share MuPDF's locks, which MuPDF takes several times for every
// character it extracts: that costs a tenth of the reading time on one
// thread, and more on several, where the lock bounces between the cores.
//
// Errors: every MuPDF failure becomes a pdf_error that names the file, the
// step that failed (and the page) and MuPDF's own message.
//
// Pages: the page tree is walked once, in order, by this layer itself, with a
// bound on its depth and every object visited once; the page count a file
// states is never used. Each entry of the tree keeps its place: an entry
// that is no readable page (a missing or broken object, a part of the tree
// that repeats or nests too deep, a page MuPDF cannot load or that takes too
// long) is a page without text, logged as a warning naming the file and the
// page, and listed in the document's damage, as is a file MuPDF had to
// repair.
//
// Budgets: each document may take so much memory (MuPDF's own, through an
// allocator that refuses past the budget, and what is kept of it: texts,
// fields, held log lines, the damage found) and so much processor time to
// read, and each page so much processor time (a watchdog aborts MuPDF's
// work on it); see reading_limits. Time is the processor time of the thread
// that reads the document, so a budget's verdict depends on the document,
// not on how busy the machine is; and a document that ran out of memory
// fails for that, whatever else ran out at the same time.
//
// Depth: what MuPDF walks recursively for us is kept within a bound before
// MuPDF sees it. Pages are loaded without their annotations (links, whose
// named destinations MuPDF looks up in the name tree, and widgets: the form
// is read from the field tree), and a page whose resources (forms and
// patterns with resources of their own) nest deeper than MuPDF can walk is a
// page that cannot be read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.hpp"
#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta {

// A PDF that MuPDF could not read. what() reads
// "{file}: {step}: {MuPDF's message}", for example
// "/x/Smith.pdf: cannot be opened as a PDF: no objects found" or
// "/x/Smith.pdf: page 3 cannot be read: ...".
class pdf_error : public input_error {
public:
    pdf_error(std::string file, std::string problem, std::optional<int> page_number)
        : input_error(std::move(file), std::move(problem)), page_number_(page_number) {}

    // The page concerned, counting from 1, when there is one.
    std::optional<int> page_number() const { return page_number_; }

private:
    std::optional<int> page_number_;
};

struct pdf_document_state;

// What reading one document may cost. Times are processor time of the
// thread that reads the document.
struct reading_limits {
    // MuPDF's memory for the document and what is kept of it; a document
    // that needs more fails with "needs more than 512 MiB to read".
    std::size_t document_memory = std::size_t{512} << 20;
    // Loading one page and extracting its text; a page that takes longer is
    // read as a page without text: "page 3 takes longer than 20 s to read".
    std::chrono::milliseconds page_time = std::chrono::seconds(20);
    // Reading the whole document: opening it, its page tree, its form
    // fields and every page; a document that takes longer fails with
    // "takes longer than 300 s to read".
    std::chrono::milliseconds document_time = std::chrono::seconds(300);
};

// "512 MiB", "1.5 GiB", "700 KiB", "100 bytes".
std::string memory_size_text(std::size_t bytes);
// "20 s", "0.5 s".
std::string seconds_text(std::chrono::milliseconds duration);

// Stops the reading of documents on other threads: a document being read
// when cancel() is called stops at once, whichever step it is in (a page's
// extraction is aborted), and fails; so does one whose reading starts
// afterwards.
class reading_cancellation {
public:
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> cancelled_{false};
};

// A page that the document gives without text because it could not be read.
struct unreadable_page {
    int page_number = 0;  // counting from 1
    // Why, as it follows "page {n} ": "could not be read: its entry in the
    // page tree is no page", "takes longer than 20 s to read".
    std::string cause;
};

// The unreadable pages of a document that the log names one by one; one
// more line counts the others.
inline constexpr std::size_t unreadable_pages_logged = 3;

// What was wrong with a document that could still be read.
struct document_damage {
    // MuPDF had to repair the file: some of its pages may be missing.
    bool repaired = false;
    std::vector<unreadable_page> unreadable_pages;

    bool empty() const { return !repaired && unreadable_pages.empty(); }
};

// The text of one page, extracted when the document is read and then shared
// by every lookup of that page. The dictionary is built at once; the word
// list and block list on first use. Owned by its pdf_document; references to
// it and to what it returns stay valid as long as the document (moving the
// document keeps them valid).
class pdf_page_text {
public:
    ~pdf_page_text();
    pdf_page_text(const pdf_page_text&) = delete;
    pdf_page_text& operator=(const pdf_page_text&) = delete;

    // Index of the page, counting from 0.
    int page_index() const;

    const page_text_dictionary& dictionary() const;
    const page_word_list& words() const;
    const page_block_list& blocks() const;

    // MuPDF's text search, ignoring the case of ASCII letters: one box per
    // hit and per line that the hit covers, in page order; empty when the
    // text does not occur (or is empty). Throws pdf_error.
    std::vector<text_box> search(std::string_view needle) const;

private:
    friend struct pdf_document_state;
    struct extracted;
    explicit pdf_page_text(std::unique_ptr<extracted> text);

    std::unique_ptr<extracted> text_;
    mutable std::optional<page_text_dictionary> dictionary_;
    mutable std::optional<page_word_list> words_;
    mutable std::optional<page_block_list> blocks_;
};

// A PDF read whole, or the failure to read it, with its log lines held
// back: what a helper thread hands to the thread that will use the document.
// Move-only.
class prepared_pdf {
public:
    // Reads the file at a UTF-8 path now, on the calling thread, within the
    // limits; a cancellation (borrowed, may be null) stops it. Never throws:
    // a failure is kept for pdf_document's constructor to throw.
    explicit prepared_pdf(std::string path, const reading_limits& limits = {},
                          const reading_cancellation* cancellation = nullptr) noexcept;
    ~prepared_pdf();
    prepared_pdf(prepared_pdf&&) noexcept;
    prepared_pdf& operator=(prepared_pdf&&) noexcept;

    // The path as given to the constructor.
    const std::string& path() const;

    // The memory the document holds, as its budget counts it; nothing for a
    // document that could not be read.
    std::size_t memory_held() const;

private:
    friend class pdf_document;
    prepared_pdf() = default;

    std::unique_ptr<pdf_document_state> state_;
};

// Takes the documents that are dropped on a thread, to drop them on another:
// a document's memory is best given back by the thread that read it, as two
// threads freeing into one heap wait for each other. A dropped document
// becomes a prepared_pdf again (of the same path) and goes to the sink it
// was given, if any.
class spent_document_sink {
public:
    virtual void take_spent(prepared_pdf spent) noexcept = 0;

protected:
    ~spent_document_sink() = default;
};

// One PDF, read whole. Move-only.
class pdf_document {
public:
    // Reads the file at a UTF-8 path as a PDF, whatever its name. Throws
    // pdf_error naming the path and the cause for a missing file, a
    // directory, anything but a regular file (after following links; a FIFO
    // is never opened), an empty file, one that is not a PDF, or one that
    // needs more memory than the limits allow.
    explicit pdf_document(std::string path, const reading_limits& limits = {});
    // The document that was prepared, on the thread that will use it: writes
    // the log lines of its opening, then throws what reading it threw, if it
    // failed, exactly as the constructor above would. `prepared` is left
    // empty. When dropped, the document goes to `spent_sink` (borrowed, may
    // be null), which must outlive it.
    explicit pdf_document(prepared_pdf&& prepared, spent_document_sink* spent_sink = nullptr);
    ~pdf_document();
    pdf_document(pdf_document&&) noexcept;
    pdf_document& operator=(pdf_document&&) noexcept;

    // The path as given to the constructor.
    const std::string& path() const;

    // The entries of the document's page tree, in order, whatever number the
    // file states.
    int page_count() const;

    // The page's text, kept for the document's life. Throws std::out_of_range
    // for an index outside 0..page_count()-1. An entry that is no readable
    // page gives a page without text, with a warning in the log naming the
    // file and the page (written at the first request).
    const pdf_page_text& page_text(int page_index) const&;
    // The page text lives in the document: none from a temporary one.
    const pdf_page_text& page_text(int page_index) const&& = delete;

    // Every terminal field of the document's form with its value and default
    // value; empty for a document without a form. Throws pdf_error, at every
    // request, when the form cannot be read.
    const form_field_map& form_fields() const&;
    const form_field_map& form_fields() const&& = delete;

    // What was wrong with the file: a repair, pages that could not be read.
    const document_damage& damage() const;

private:
    std::unique_ptr<pdf_document_state> state_;
    spent_document_sink* spent_sink_ = nullptr;
};

}  // namespace sorvanta
