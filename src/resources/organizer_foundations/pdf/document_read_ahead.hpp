// Reading a run's organizer PDFs ahead of its readers. While the run's
// worker drives the reader of organizer N, helper threads read the next
// organizers whole (see pdf_document.hpp: the file, every page's text and
// dictionary, the form fields). The readers get them through
// open_organizer_document with the run's read-ahead, in file order as
// before, so every status message, log line, error and output is the same as
// when each reader reads its own document: a document's log lines are
// written when its reader reaches them, and a file that cannot be read fails
// when its reader opens it, with the same error.
//
// Memory: at most two documents per helper thread are read and not yet
// taken, and together they hold no more than one document may take (the
// memory of reading_limits): the helpers wait while they do. So a run of
// thousands of organizers, or of a few that take their whole budget, holds
// only a few at a time. A document the worker is done with goes back to
// the helper that read it, to be dropped there (see spent_document_sink).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta {

// The number of helper threads for a run of `jobs` threads: none for 1
// (each reader reads its own document), one per core for 0, else `jobs`,
// but never more than the cores: more threads would read no faster and only
// hold more documents.
unsigned read_ahead_threads(int jobs);

// Owned by the run's worker thread, for the length of the run's loop, and
// handed to open_organizer_document by the readers that the loop drives.
class document_read_ahead : private spent_document_sink {
public:
    // Starts reading the PDFs of `pdf_files` (names in the folder
    // `organizer_location`, which ends in "/") in list order on
    // read_ahead_threads(jobs) helper threads, each within `limits`, which
    // also bound the documents that its readers read themselves; with no
    // helpers, it reads nothing ahead. Fewer threads than asked are used when the system will
    // not start more.
    document_read_ahead(const std::string& organizer_location,
                        const std::vector<std::string>& pdf_files, int jobs,
                        const reading_limits& limits = {});
    // Stops the helpers at once (a document being read is abandoned: a run
    // that ends early does not wait for files it will not use) and drops
    // what was not taken. The documents it handed out must be dropped first.
    ~document_read_ahead();

    const reading_limits& limits() const { return limits_; }
    document_read_ahead(const document_read_ahead&) = delete;
    document_read_ahead& operator=(const document_read_ahead&) = delete;

    // The document of `path`, waiting while a helper reads it; nullopt when
    // `path` is not one of the files still ahead or no helper will read it.
    // The documents of the files listed before `path` are dropped: readers
    // open in list order, so they will not be asked for.
    std::optional<prepared_pdf> take(const std::string& path);

private:
    friend pdf_document open_organizer_document(const std::string& path,
                                                document_read_ahead* read_ahead);

    enum class slot_state { waiting, reading, ready, taken, dropped };
    struct slot {
        std::string path;
        slot_state state = slot_state::waiting;
        std::optional<prepared_pdf> document;
        // The helper that read it.
        std::size_t helper = 0;
    };

    // Takes the slot's document out, ready or not, for the worker or to be
    // dropped.
    std::optional<prepared_pdf> take_document(slot& taken);

    void read_documents(std::size_t helper);
    bool may_read_next() const;
    void take_spent(prepared_pdf spent) noexcept override;

    const reading_limits limits_;
    reading_cancellation cancellation_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<slot> slots_;
    // The first slot no helper has begun, and the first the worker has not
    // passed; helpers stay within `window_` slots of the latter.
    std::size_t next_to_read_ = 0;
    std::size_t next_to_take_ = 0;
    std::size_t window_ = 0;
    // The memory of the documents that are ready and not yet taken.
    std::size_t memory_ready_ = 0;
    bool stopping_ = false;
    // Per helper, the documents it read that the worker is done with.
    std::vector<std::vector<prepared_pdf>> spent_;
    std::vector<std::jthread> helpers_;
};

// The document at `path` for a reader: the one `read_ahead` has read
// (waiting for it while it is being read), or else read now, within that
// read-ahead's limits; without a read-ahead (nullptr), read now within the
// default limits. Throws what pdf_document(path) throws, with the same text.
pdf_document open_organizer_document(const std::string& path,
                                     document_read_ahead* read_ahead = nullptr);

}  // namespace sorvanta
