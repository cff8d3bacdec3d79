#ifndef CQUOTE_BACKGROUND_WRITER_H
#define CQUOTE_BACKGROUND_WRITER_H

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <iosfwd>
#include <mutex>
#include <thread>

// Writes pieces of output to a stream on a thread of its own, in the order
// they are handed over, so that the caller can read and encode the next
// pieces while the operating system takes these. Up to `capacity` pieces may
// be in hand at a time. Without a thread (when asked for none, or where none
// can be started) each piece is written at once on the caller's thread.
//
// While a writer with a thread lives, only it may use the stream, and nothing
// the caller uses may share state with the stream (its buffer, a tied stream).
class background_writer {
  public:
    static constexpr std::size_t capacity = 2;

    background_writer(std::ostream& out, bool threaded);
    background_writer(const background_writer&) = delete;
    background_writer& operator=(const background_writer&) = delete;
    // Waits for the pieces in hand and stops the thread; never throws.
    ~background_writer();

    // Waits until at most `count` pieces are in hand: those handed over
    // earlier have been written. Returns false once any write has failed;
    // `error` is then errno as that write left it. Rethrows, once, an
    // exception that a write threw.
    [[nodiscard]] bool wait_until_in_hand(std::size_t count);
    [[nodiscard]] int error() const { return error_; }

    // Hands over the `size` bytes at `data`, which must stay unchanged until
    // it has been written. Call only with fewer than `capacity` in hand.
    void write(const char* data, std::size_t size);

  private:
    struct piece {
        const char* data;
        std::size_t size;
    };
    // How writing a piece went.
    struct outcome {
        bool failed = false;
        int error = 0;
        std::exception_ptr exception;
    };

    void run();
    outcome write_piece(const piece& next);
    void record(outcome result);

    std::ostream& out_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<piece, capacity> pieces_{};  // a ring: in hand from first_
    std::size_t first_ = 0;
    std::size_t in_hand_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::exception_ptr exception_;
    std::thread thread_;
};

#endif
