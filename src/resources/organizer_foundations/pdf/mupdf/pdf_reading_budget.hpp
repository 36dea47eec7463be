// What reading one PDF may cost, and the means to hold it to that: the
// memory budget that MuPDF allocates from and that what is kept of the
// document is taken from, the processor time of the whole reading and its
// cancellation (reading_clock), the watchdog that aborts a page's extraction
// when its time is up, and the bound on the depth of the trees a reading
// walks. See pdf_document.hpp, "Budgets". Internal to the foundations.
#pragma once

#include <mupdf/fitz.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/platform.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::pdf_reading {

// The memory one document may take: every allocation MuPDF makes for it,
// through the allocator below, and the text kept of it, taken by take().
// Past the limit an allocation is refused: MuPDF then fails the step that
// asked for it, and exceeded() tells why.
class memory_budget {
public:
    explicit memory_budget(std::size_t limit) : limit_(limit) {}
    memory_budget(const memory_budget&) = delete;
    memory_budget& operator=(const memory_budget&) = delete;

    fz_alloc_context allocator() { return {this, allocate, reallocate, release}; }

    std::size_t limit() const { return limit_; }
    std::size_t used() const { return used_.load(std::memory_order_relaxed); }
    bool exceeded() const { return exceeded_.load(std::memory_order_relaxed); }

    // Takes bytes of the budget for what the document keeps outside MuPDF;
    // false, and exceeded() true, when they do not fit.
    bool take(std::size_t bytes) { return reserve(bytes); }

private:
    // Each block begins with a header holding its size, so that freeing it
    // gives back what it took; the header keeps malloc's alignment.
    static constexpr std::size_t header_size = alignof(std::max_align_t);

    static std::size_t& size_of(void* base) { return *static_cast<std::size_t*>(base); }
    static void* base_of(void* block) { return static_cast<char*>(block) - header_size; }
    static void* block_of(void* base) { return static_cast<char*>(base) + header_size; }

    bool reserve(std::size_t bytes) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        do {
            if (bytes > limit_ - used) {
                exceeded_.store(true, std::memory_order_relaxed);
                return false;
            }
        } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    void give_back(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

    static void* allocate(void* user, std::size_t size);
    static void* reallocate(void* user, void* block, std::size_t size);
    static void release(void* user, void* block);

    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
    std::atomic<bool> exceeded_{false};
};

// Aborts page extractions whose reading thread has used its processor time
// or whose reading is cancelled: one thread for the process, asleep but
// when a reading is cancelled or an extraction's time may be up. A thread
// uses at most a second of processor time a second, so the watchdog sleeps
// for the least time left of any extraction and looks again.
class extraction_watchdog {
public:
    enum class verdict { finished, timed_out, cancelled };

    static extraction_watchdog& instance();

    // Watches one extraction while it lives: it is aborted once `clock`, the
    // processor time of the thread that runs it, reaches `deadline`.
    // outcome() says whether the watchdog aborted it, and why.
    class watch {
    public:
        watch(fz_cookie& cookie, const platform::thread_cpu_clock& clock,
              std::chrono::nanoseconds deadline, const reading_cancellation* cancellation);
        ~watch();
        watch(const watch&) = delete;
        watch& operator=(const watch&) = delete;

        verdict outcome() const;

    private:
        extraction_watchdog& watchdog_;
        std::uint64_t id_ = 0;
    };

    // A reading was cancelled: look at every extraction now.
    void wake();

private:
    struct watched {
        fz_cookie* cookie;
        const platform::thread_cpu_clock* clock;
        std::chrono::nanoseconds deadline;
        const reading_cancellation* cancellation;
        verdict outcome;
    };

    extraction_watchdog() : thread_([this] { run(); }) {}
    ~extraction_watchdog();
    void run();

    // Aborts the extraction when its reading is cancelled or its time is
    // up; else the processor time it has left.
    static std::optional<std::chrono::nanoseconds> judge(watched& each);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, watched> watched_;
    std::uint64_t next_id_ = 0;
    bool stopping_ = false;
    // Last: started when everything above is ready.
    std::thread thread_;
};

// The end of a document's reading before it is through: it was cancelled,
// or it ran out of its processor time or of its memory. The steps that
// catch a pdf_error to go on (an unreadable page, a form that cannot be
// read, a broken entry of the page tree) let it pass.
class reading_ended : public pdf_error {
public:
    reading_ended(std::string file, std::string problem)
        : pdf_error(std::move(file), std::move(problem), std::nullopt) {}
};

// The failure of a document that needs more memory than its budget.
reading_ended over_budget(const std::string& path, const memory_budget& budget);

// The processor time that the reading of a document has used, on the thread
// that reads it, against the document's budget; and the reading's
// cancellation. Every step of the reading looks at it, so that the reading
// ends at once whichever step it is in.
class reading_clock {
public:
    // Starts the document's time now, on the calling thread, which must be
    // the one that reads the document. The cancellation may be null.
    reading_clock(const std::string& path, std::chrono::milliseconds budget,
                  const reading_cancellation* cancellation)
        : path_(path),
          clock_(platform::thread_cpu_clock::of_calling_thread()),
          deadline_(clock_.used() + budget),
          budget_(budget),
          cancellation_(cancellation) {}

    const platform::thread_cpu_clock& clock() const { return clock_; }
    const reading_cancellation* cancellation() const { return cancellation_; }
    // The clock's reading at which the document's time is up.
    std::chrono::nanoseconds deadline() const { return deadline_; }
    bool time_is_up() const { return clock_.used() >= deadline_; }

    // Throws reading_ended when the reading is cancelled or its time is up.
    // Cheap enough for every object a walk visits: the clock, a system
    // call, is read once in so many calls.
    void check() {
        stop_when_cancelled();
        if (++calls_since_clock_read_ >= calls_between_clock_reads) {
            calls_since_clock_read_ = 0;
            stop_when_time_is_up();
        }
    }

    void stop_when_cancelled() const {
        if (cancellation_ != nullptr && cancellation_->cancelled()) {
            throw reading_ended(path_, "its reading was stopped");
        }
    }

    void stop_when_time_is_up() const {
        if (time_is_up()) {
            throw reading_ended(path_, "takes longer than " + seconds_text(budget_) + " to read");
        }
    }

private:
    static constexpr int calls_between_clock_reads = 256;

    const std::string& path_;
    platform::thread_cpu_clock clock_;
    std::chrono::nanoseconds deadline_;
    std::chrono::milliseconds budget_;
    const reading_cancellation* cancellation_;
    int calls_since_clock_read_ = 0;
};

// The most levels a page tree or a form field tree may nest. Producers nest
// a handful for long documents; a deeper tree is taken as damaged, so that
// its parts below cannot cost more than the file's size.
inline constexpr int deepest_tree_level = 1 << 16;

}  // namespace sorvanta::pdf_reading
