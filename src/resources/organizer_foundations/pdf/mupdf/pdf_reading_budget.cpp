/*
 * Implements the memory budget as a MuPDF allocator that puts each block's requested size in a
 * header, so growing, shrinking and freeing give back exactly what was charged. It also implements
 * the process-wide watchdog thread, which sleeps until the nearest extraction deadline or a change
 * and aborts extractions through their cookies. Last come the text helpers for reading_ended
 * messages. Watches register and unregister under the watchdog's mutex, and cancelling a reading
 * wakes the thread.
 */
#include "organizer_foundations/pdf/mupdf/pdf_reading_budget.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sorvanta {
namespace pdf_reading {
namespace {

// Sets MuPDF's abort flag from the watchdog's thread while MuPDF reads it on
// the reading thread: the cookie exists for this, and MuPDF only polls it.
// A function of its own so that the thread sanitizer can be told so.
void abort_extraction(fz_cookie& cookie) {
    __atomic_store_n(&cookie.abort, 1, __ATOMIC_RELAXED);
}

}  // namespace

void* memory_budget::allocate(void* user, std::size_t size) {
    auto& budget = *static_cast<memory_budget*>(user);
    // A refusal sets exceeded_; when malloc itself fails below, the reservation is returned and
    // exceeded_ stays false. Only the payload is charged: allocate(100) charges 100 and mallocs
    // 100 plus the header.
    if (size > budget.limit_ || !budget.reserve(size)) {
        budget.exceeded_.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    void* base = std::malloc(size + header_size);
    if (base == nullptr) {
        budget.give_back(size);
        return nullptr;
    }
    size_of(base) = size;
    return block_of(base);
}

void* memory_budget::reallocate(void* user, void* block, std::size_t size) {
    if (block == nullptr) {
        return allocate(user, size);
    }
    auto& budget = *static_cast<memory_budget*>(user);
    void* base = base_of(block);
    const std::size_t old_size = size_of(base);
    // Only growth is reserved, as the difference: 100 to 150 reserves 50. On refusal the old block
    // is left as it was.
    if (size > old_size && (size > budget.limit_ || !budget.reserve(size - old_size))) {
        budget.exceeded_.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    void* moved = std::realloc(base, size + header_size);
    if (moved == nullptr) {
        if (size > old_size) {
            budget.give_back(size - old_size);
        }
        return nullptr;
    }
    // A shrink is given back only after realloc succeeded, so a failed realloc leaves the old size
    // charged for a block that still exists; e.g. 150 to 40 gives back 110.
    if (size < old_size) {
        budget.give_back(old_size - size);
    }
    size_of(moved) = size;
    return block_of(moved);
}

void memory_budget::release(void* user, void* block) {
    if (block == nullptr) {
        return;
    }
    void* base = base_of(block);
    static_cast<memory_budget*>(user)->give_back(size_of(base));
    std::free(base);
}

extraction_watchdog& extraction_watchdog::instance() {
    static extraction_watchdog watchdog;
    return watchdog;
}

extraction_watchdog::watch::watch(fz_cookie& cookie, const platform::thread_cpu_clock& clock,
                                  std::chrono::nanoseconds deadline,
                                  const reading_cancellation* cancellation)
    : watchdog_(instance()) {
    const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
    id_ = watchdog_.next_id_++;
    watchdog_.watched_.emplace(id_,
                               watched{&cookie, &clock, deadline, cancellation, verdict::finished});
    // The new deadline may be nearer than the one the thread sleeps toward, so it is woken to
    // recompute.
    watchdog_.changed_.notify_all();
}

extraction_watchdog::watch::~watch() {
    const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
    watchdog_.watched_.erase(id_);
}

extraction_watchdog::verdict extraction_watchdog::watch::outcome() const {
    const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
    return watchdog_.watched_.at(id_).outcome;
}

void extraction_watchdog::wake() {
    const std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

extraction_watchdog::~extraction_watchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // stopping_ is set under the lock, so run cannot miss it between its check and its wait.
    changed_.notify_all();
    thread_.join();
}

void extraction_watchdog::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        std::optional<std::chrono::nanoseconds> least_time_left;
        for (auto& [id, each] : watched_) {
            // An aborted extraction is not judged again and does not count toward the next sleep.
            if (each.outcome != verdict::finished) {
                continue;
            }
            if (const auto time_left = judge(each)) {
                least_time_left = std::min(least_time_left.value_or(*time_left), *time_left);
            }
        }
        if (least_time_left) {
            // Processor time cannot pass faster than wall time, so waking after the least time
            // left is never late. With no running extraction the thread waits for a watch, a wake
            // or a stop.
            changed_.wait_until(lock, std::chrono::steady_clock::now() + *least_time_left);
        } else {
            changed_.wait(lock);
        }
    }
}

std::optional<std::chrono::nanoseconds> extraction_watchdog::judge(watched& each) {
    // Cancellation is tested first, so a cancelled reading is reported as cancelled even when its
    // time is also up.
    if (each.cancellation != nullptr && each.cancellation->cancelled()) {
        each.outcome = verdict::cancelled;
    } else if (const auto used = each.clock->used(); used >= each.deadline) {
        each.outcome = verdict::timed_out;
    } else {
        // E.g. deadline 2 s with 1.5 s used leaves 0.5 s.
        return each.deadline - used;
    }
    abort_extraction(*each.cookie);
    return std::nullopt;
}

reading_ended over_budget(const std::string& path, const memory_budget& budget) {
    return reading_ended(path, "needs more than " + memory_size_text(budget.limit()) + " to read");
}

}  // namespace pdf_reading

std::string memory_size_text(std::size_t bytes) {
    struct unit {
        std::size_t size;
        const char* name;
    };
    // Picks the largest unit not above bytes, with four significant digits: 1536 gives "1.5 KiB",
    // 1023 gives "1023 bytes".
    constexpr unit units[] = {{std::size_t{1} << 30, "GiB"}, {1 << 20, "MiB"}, {1 << 10, "KiB"}};
    for (const unit& each : units) {
        if (bytes >= each.size) {
            const double amount = static_cast<double>(bytes) / static_cast<double>(each.size);
            char text[48];
            std::snprintf(text, sizeof text, "%.4g %s", amount, each.name);
            return text;
        }
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string seconds_text(std::chrono::milliseconds duration) {
    char text[48];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

void reading_cancellation::cancel() {
    // Waking the watchdog aborts this reading's running extractions now rather than at their next
    // deadline.
    cancelled_.store(true, std::memory_order_release);
    pdf_reading::extraction_watchdog::instance().wake();
}

}  // namespace sorvanta
