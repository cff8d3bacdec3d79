#ifndef CQUOTE_BACKGROUND_WRITER_H
#define CQUOTE_BACKGROUND_WRITER_H

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <iosfwd>
#include <mutex>
#include <thread>

// Writes pieces of output to a stream on a thread of its own, so that the
// caller can read and encode the next piece while the operating system takes
// this one. One piece is in hand at a time. Where no thread can be started,
// each piece is written at once on the caller's thread.
//
// While a writer lives, only it may use the stream, and nothing the caller
// uses may share state with the stream (its buffer, a tied stream).
class background_writer {
  public:
    explicit background_writer(std::ostream& out);
    background_writer(const background_writer&) = delete;
    background_writer& operator=(const background_writer&) = delete;
    // Waits for the piece in hand and stops the thread; never throws.
    ~background_writer();

    // Waits until the piece in hand has been written. Returns false once any
    // write has failed; `error` is then errno as that write left it. Rethrows,
    // once, an exception that a write threw.
    [[nodiscard]] bool wait();
    [[nodiscard]] int error() const { return error_; }

    // Hands over the `size` bytes at `data`, which must stay unchanged until
    // `wait` returns. Call only when no piece is in hand.
    void write(const char* data, std::size_t size);

  private:
    void run();
    void write_now(const char* data, std::size_t size);

    std::ostream& out_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const char* piece_ = nullptr;  // the piece in hand, or nullptr
    std::size_t size_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::exception_ptr exception_;
    std::thread thread_;
};

#endif
