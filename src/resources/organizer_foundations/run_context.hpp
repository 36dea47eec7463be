// What a run hands to each reader it drives: where the reader's document
// comes from and who listens to what it reads. A reader's state comes from
// what it was given, never from the thread it runs on. The default is no
// run: the reader reads its file itself and nobody listens.
#pragma once

namespace sorvanta {

class document_read_ahead;
class mapping_fit_recorder;
class page_line_reads;

// Both borrowed: they outlive every reader of the run.
struct run_context {
    // The run's documents, read ahead on helper threads
    // (document_read_ahead.hpp); null: each reader reads its own.
    document_read_ahead* read_ahead = nullptr;
    // Hears what the readers tell of the pages they process
    // (mapping_fit_recorder.hpp); null: nobody listens.
    mapping_fit_recorder* fit_recorder = nullptr;
};

// Who hears of the lookups a reader makes on the page it processes: the
// lines they match, for the text that no field reads (unread_text.hpp), and
// the run's fit recorder. Either may be null.
struct page_listeners {
    page_line_reads* line_reads = nullptr;
    mapping_fit_recorder* fit_recorder = nullptr;
};

// Makes `reads` the line reads of `listeners` for its own life: a reader's
// lookups note the lines of the page it processes, and of no other.
class listening_to_page {
public:
    listening_to_page(page_listeners& listeners, page_line_reads& reads) : listeners_(listeners) {
        listeners_.line_reads = &reads;
    }
    ~listening_to_page() { listeners_.line_reads = nullptr; }
    listening_to_page(const listening_to_page&) = delete;
    listening_to_page& operator=(const listening_to_page&) = delete;

private:
    page_listeners& listeners_;
};

}  // namespace sorvanta
