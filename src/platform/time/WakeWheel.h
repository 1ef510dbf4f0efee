// Timed wake-ups of routines in buckets by due time (a timing wheel): adding one and taking the
// due ones cost the same however many routines sleep. A bucket spans 1/4096 s, and the wheel
// 4 s ahead of the last time taken; wake-ups further out wait in a time-ordered heap and move
// onto the wheel as their time comes near. Due wake-ups come out earliest first, ties in the
// order they were scheduled, exactly as from one heap of them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hl {

struct Wake {
    double due;
    std::uint64_t sequence;
    std::uint32_t slot;
    std::uint32_t generation;
};

// Earliest due first, then the earlier scheduled.
struct WakeEarlier {
    bool operator()(const Wake& a, const Wake& b) const {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    }
};

class WakeWheel {
public:
    static constexpr double kBucketsPerSecond = 4096;  // a power of two: bucket numbers are exact
    static constexpr std::int64_t kBuckets = 16384;    // a power of two: 4 s of buckets

    // A wake-up that is never due (an infinite or NaN time) is kept and never taken.
    void Add(const Wake& wake);
    // Moves every wake-up due by `limit` (due <= limit) onto the end of `out`, in order. Limits
    // never go back.
    void TakeDue(double limit, std::vector<Wake>& out);
    [[nodiscard]] std::size_t size() const { return onWheel_ + far_.size(); }

private:
    // A bucket is a list of chunks, the one being filled first, so that taking a bucket reads
    // its wake-ups mostly in a row.
    static constexpr std::uint32_t kChunkWakes = 15;
    struct Chunk {
        std::uint32_t next = 0;  // 0 ends a bucket's list
        std::uint32_t count = 0;
        Wake wakes[kChunkWakes];
    };

    [[nodiscard]] std::uint32_t NewChunk();
    void AddToBucket(std::int64_t bucket, const Wake& wake);
    // Moves the bucket's wake-ups due by `limit` onto `out`, those of the bucket in order.
    void TakeFromBucket(std::int64_t bucket, double limit, std::vector<Wake>& out);
    void BringNearOntoWheel();

    std::vector<std::uint32_t> heads_;    // one list per bucket, made on the first wake-up
    std::vector<Chunk> chunks_{Chunk{}};  // chunk 0 is the end of a list
    std::uint32_t freeChunks_ = 0;        // a list through `next`
    std::vector<std::uint32_t> taken_;    // a bucket's chunks, while it is taken
    std::vector<Wake> kept_;              // a bucket's wake-ups not due yet, while it is taken
    std::size_t onWheel_ = 0;
    std::int64_t cursor_ = 0;  // the bucket of the last limit; the ones before it are empty
    std::vector<Wake> far_;    // a heap, the earliest on top
};

}  // namespace hl
