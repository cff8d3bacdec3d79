#include "background_writer.h"

#include <cerrno>
#include <ostream>
#include <system_error>
#include <utility>

background_writer::background_writer(std::ostream& out, bool threaded) : out_(out) {
    if (!threaded) {
        return;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: write() writes at once instead.
    }
}

background_writer::~background_writer() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool background_writer::wait_until_in_hand(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this, count] { return in_hand_ <= count; });
    if (exception_) {
        std::rethrow_exception(std::exchange(exception_, nullptr));
    }
    return !failed_;
}

void background_writer::write(const char* data, std::size_t size) {
    if (!thread_.joinable()) {
        if (!failed_) {
            record(write_piece(piece{data, size}));
        }
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pieces_[(first_ + in_hand_) % capacity] = piece{data, size};
        ++in_hand_;
    }
    changed_.notify_all();
}

// The thread: writes the pieces handed over, first come first written, until
// told to stop. Pieces in hand when it is told to stop are written first.
void background_writer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return in_hand_ != 0 || stopping_; });
        if (in_hand_ == 0) {
            return;
        }
        const piece next = pieces_[first_];
        if (!failed_) {
            lock.unlock();
            outcome result = write_piece(next);
            lock.lock();
            record(std::move(result));
        }
        first_ = (first_ + 1) % capacity;
        --in_hand_;
        changed_.notify_all();
    }
}

// Writes one piece. Touches nothing of the writer's but the stream, so that
// it can run without the lock.
background_writer::outcome background_writer::write_piece(const piece& next) {
    outcome result;
    try {
        errno = 0;
        if (!out_.write(next.data, static_cast<std::streamsize>(next.size))) {
            result.failed = true;
            result.error = errno;
        }
    } catch (...) {
        result.failed = true;
        result.error = errno;
        result.exception = std::current_exception();
    }
    return result;
}

// Keeps the first failure. Called with the lock held when there is a thread.
void background_writer::record(outcome result) {
    if (result.failed && !failed_) {
        failed_ = true;
        error_ = result.error;
        exception_ = std::move(result.exception);
    }
}
