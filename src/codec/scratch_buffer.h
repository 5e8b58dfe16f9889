#pragma once
// Storage for the few buffers a conversion needs per keystroke: on the stack for a line of
// ordinary length, on the heap beyond.

#include <array>
#include <cstddef>
#include <vector>

namespace lumo {

// Storage for `n` elements: on the stack for lines of ordinary length, on the heap beyond.
// Nothing is initialised.
template <typename T, std::size_t N>
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t n) {
        if (n > N) {
            heap_.resize(n);
            data_ = heap_.data();
        }
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    T* data() { return data_; }
    const T* data() const { return data_; }

private:
    std::array<T, N> stack_;
    std::vector<T> heap_;
    T* data_ = stack_.data();
};

}  // namespace lumo
