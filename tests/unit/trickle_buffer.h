#ifndef CQUOTE_TESTS_TRICKLE_BUFFER_H
#define CQUOTE_TESTS_TRICKLE_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

// A stream buffer that hands out its text `step` bytes at a time and never
// says how much is ready, as a slow pipe does.
class trickle_buffer : public std::streambuf {
  public:
    trickle_buffer(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}

  protected:
    int_type underflow() override {
        if (gptr() != nullptr && gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (position_ == text_.size()) {
            return traits_type::eof();
        }
        const std::size_t size = std::min(step_, text_.size() - position_);
        char* begin = &text_[position_];
        setg(begin, begin, begin + size);
        position_ += size;
        return traits_type::to_int_type(*begin);
    }

  private:
    std::string text_;
    std::size_t step_;
    std::size_t position_ = 0;
};

#endif
