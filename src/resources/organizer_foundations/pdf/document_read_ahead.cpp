#include "organizer_foundations/pdf/document_read_ahead.hpp"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace sorvanta {
namespace {

// Documents read and not yet taken, per helper thread: one the worker can
// take at once while the helper reads the next.
constexpr std::size_t documents_per_thread = 2;

}  // namespace

unsigned read_ahead_threads(int jobs) {
    if (jobs == 1) {
        return 0;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    if (jobs > 1) {
        return std::min(static_cast<unsigned>(jobs), std::max(cores, 1u));
    }
    return cores > 1 ? cores : 0;
}

document_read_ahead::document_read_ahead(const std::string& organizer_location,
                                         const std::vector<std::string>& pdf_files, int jobs,
                                         const reading_limits& limits)
    : limits_(limits) {
    for (const auto& pdf_file : pdf_files) {
        slots_.push_back({organizer_location + pdf_file, slot_state::waiting, std::nullopt});
    }
    const unsigned threads = read_ahead_threads(jobs);
    window_ = documents_per_thread * threads;
    spent_.resize(threads);
    for (std::size_t started = 0; started < threads; ++started) {
        try {
            helpers_.emplace_back([this, started] { read_documents(started); });
        } catch (const std::system_error&) {
            // The run goes on with the helpers it has, or reads each document
            // on its own thread.
            break;
        }
    }
}

document_read_ahead::~document_read_ahead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cancellation_.cancel();
    changed_.notify_all();
    helpers_.clear();
}

bool document_read_ahead::may_read_next() const {
    return next_to_read_ < slots_.size() && next_to_read_ < next_to_take_ + window_ &&
           memory_ready_ < limits_.document_memory;
}

std::optional<prepared_pdf> document_read_ahead::take_document(slot& taken) {
    if (taken.document) {
        memory_ready_ -= taken.document->memory_held();
    }
    std::optional<prepared_pdf> document = std::move(taken.document);
    taken.document.reset();
    return document;
}

void document_read_ahead::read_documents(std::size_t helper) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<prepared_pdf>& spent = spent_[helper];
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !spent.empty() || may_read_next(); });
        if (!spent.empty()) {
            std::vector<prepared_pdf> dropped = std::move(spent);
            spent.clear();
            lock.unlock();
            dropped.clear();
            lock.lock();
            continue;
        }
        if (stopping_) {
            return;
        }
        slot& chosen = slots_[next_to_read_++];
        chosen.state = slot_state::reading;
        chosen.helper = helper;
        const std::string path = chosen.path;
        lock.unlock();
        std::optional<prepared_pdf> document(std::in_place, path, limits_, &cancellation_);
        lock.lock();
        if (chosen.state == slot_state::dropped) {
            // The worker has passed it meanwhile; let it go outside the lock.
            lock.unlock();
            document.reset();
            lock.lock();
            continue;
        }
        memory_ready_ += document->memory_held();
        chosen.document = std::move(document);
        chosen.state = slot_state::ready;
        changed_.notify_all();
    }
}

std::optional<prepared_pdf> document_read_ahead::take(const std::string& path) {
    // Declared before the lock, so the passed documents are dropped after it
    // is released.
    std::vector<prepared_pdf> passed;
    std::unique_lock<std::mutex> lock(mutex_);
    if (helpers_.empty()) {
        return std::nullopt;
    }
    const auto first = slots_.begin() + static_cast<std::ptrdiff_t>(next_to_take_);
    const auto found =
        std::find_if(first, slots_.end(), [&path](const slot& each) { return each.path == path; });
    if (found == slots_.end()) {
        return std::nullopt;
    }
    for (auto each = first; each != found; ++each) {
        if (std::optional<prepared_pdf> document = take_document(*each)) {
            passed.push_back(std::move(*document));
        }
        each->state = slot_state::dropped;
    }
    const auto index = static_cast<std::size_t>(found - slots_.begin());
    next_to_take_ = index + 1;
    const bool begun = found->state != slot_state::waiting;
    if (!begun) {
        // The helpers are behind: the reader reads this one itself, and the
        // helpers go on after it.
        found->state = slot_state::dropped;
        next_to_read_ = std::max(next_to_read_, index + 1);
    }
    changed_.notify_all();
    if (!begun) {
        return std::nullopt;
    }
    changed_.wait(lock, [&found] { return found->state == slot_state::ready; });
    std::optional<prepared_pdf> taken = take_document(*found);
    found->state = slot_state::taken;
    changed_.notify_all();
    return taken;
}

void document_read_ahead::take_spent(prepared_pdf spent) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Usually the document taken last; one the worker read itself is
    // dropped here, where it was read.
    const auto taken =
        std::find_if(slots_.rbegin() + static_cast<std::ptrdiff_t>(slots_.size() - next_to_take_),
                     slots_.rend(), [&spent](const slot& each) {
                         return each.state == slot_state::taken && each.path == spent.path();
                     });
    if (taken == slots_.rend()) {
        return;
    }
    taken->state = slot_state::dropped;
    try {
        spent_[taken->helper].push_back(std::move(spent));
    } catch (const std::bad_alloc&) {
        // Dropped here then, when the lock is released.
        return;
    }
    changed_.notify_all();
}

pdf_document open_organizer_document(const std::string& path, document_read_ahead* read_ahead) {
    if (read_ahead == nullptr) {
        return pdf_document(path);
    }
    // Taken only from helpers, which get it back when the worker is done.
    if (std::optional<prepared_pdf> prepared = read_ahead->take(path)) {
        return pdf_document(std::move(*prepared), read_ahead);
    }
    return pdf_document(path, read_ahead->limits());
}

}  // namespace sorvanta
