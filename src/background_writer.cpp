#include "background_writer.h"

#include <cerrno>
#include <ostream>
#include <system_error>
#include <utility>

background_writer::background_writer(std::ostream& out) : out_(out) {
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

bool background_writer::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return piece_ == nullptr; });
    if (exception_) {
        std::rethrow_exception(std::exchange(exception_, nullptr));
    }
    return !failed_;
}

void background_writer::write(const char* data, std::size_t size) {
    if (!thread_.joinable()) {
        write_now(data, size);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        piece_ = data;
        size_ = size;
    }
    changed_.notify_all();
}

// The thread: writes each piece handed over, until told to stop. A piece in
// hand when it is told to stop is written first.
void background_writer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return piece_ != nullptr || stopping_; });
        if (piece_ == nullptr) {
            return;
        }
        const char* data = piece_;
        const std::size_t size = size_;
        lock.unlock();
        write_now(data, size);
        lock.lock();
        piece_ = nullptr;
        changed_.notify_all();
    }
}

// Writes one piece, unless a write has failed already, and records a failure.
// Called with the lock not held; `failed_`, `error_` and `exception_` are
// read only after `wait` has seen the piece done.
void background_writer::write_now(const char* data, std::size_t size) {
    if (failed_) {
        return;
    }
    try {
        errno = 0;
        if (!out_.write(data, static_cast<std::streamsize>(size))) {
            error_ = errno;
            failed_ = true;
        }
    } catch (...) {
        error_ = errno;
        failed_ = true;
        exception_ = std::current_exception();
    }
}
