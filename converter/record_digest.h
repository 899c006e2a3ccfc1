#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace converter {

// A 64-bit digest of bytes: what a copy of records held, told again by a
// second read of them, or kept in the progress record to know a file again.
// A change that gives the same digest by chance is not to be expected in
// any number of runs.
class RecordDigest {
public:
    // The same bytes give the same digest however they are handed in.
    void add(const char* bytes, std::size_t count) {
        if (pending_ > 0) {
            const std::size_t taken = std::min(count, sizeof block_ - pending_);
            std::memcpy(block_ + pending_, bytes, taken);
            pending_ += taken;
            bytes += taken;
            count -= taken;
            if (pending_ < sizeof block_) return;
            mix(block_);
            pending_ = 0;
        }
        for (; count >= sizeof block_; bytes += sizeof block_, count -= sizeof block_) mix(bytes);
        std::memcpy(block_, bytes, count);
        pending_ = count;
    }
    std::uint64_t value() const {
        std::uint64_t lanes[Lanes];
        std::memcpy(lanes, lanes_, sizeof lanes);
        for (std::size_t at = 0; at < pending_; ++at) lanes[0] = mixed(lanes[0], static_cast<unsigned char>(block_[at]));
        std::uint64_t value = 0;
        for (std::uint64_t lane : lanes) value = mixed(value, lane);
        return value;
    }

private:
    static constexpr int Lanes = 8;
    static std::uint64_t mixed(std::uint64_t value, std::uint64_t word) {
        return std::rotl((value ^ word) * 0x100000001b3, 29);
    }
    // Eight words at a time, each into a lane of its own, so that the
    // multiplications do not wait for each other.
    void mix(const char* bytes) {
        std::uint64_t words[Lanes];
        std::memcpy(words, bytes, sizeof words);
        for (int lane = 0; lane < Lanes; ++lane) lanes_[lane] = mixed(lanes_[lane], words[lane]);
    }

    std::uint64_t lanes_[Lanes] = {1, 2, 3, 4, 5, 6, 7, 8};
    char block_[Lanes * sizeof(std::uint64_t)] = {};
    std::size_t pending_ = 0;
};

}  // namespace converter
