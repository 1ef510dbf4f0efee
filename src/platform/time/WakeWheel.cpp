// Buckets as lists of chunks from one table, so the wheel holds memory only for the wake-ups it
// has. A bucket's wake-ups are sorted when they are taken; buckets are taken in time order, so
// what comes out is in order as a whole.
#include "platform/time/WakeWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hl {
namespace {

// The heap's order: std::push_heap keeps the greatest on top, so the earliest counts greatest.
struct WakeLater {
    bool operator()(const Wake& a, const Wake& b) const { return WakeEarlier{}(b, a); }
};

}  // namespace

void WakeWheel::Add(const Wake& wake) {
    const double scaled = wake.due * kBucketsPerSecond;
    if (!(scaled < static_cast<double>(cursor_ + kBuckets))) {
        Wake later = wake;
        if (std::isnan(later.due)) later.due = std::numeric_limits<double>::infinity();
        far_.push_back(later);
        std::push_heap(far_.begin(), far_.end(), WakeLater{});
        return;
    }
    // A wake-up due before the last limit (a wait of 0 s, or less) is due at the next one.
    const std::int64_t bucket = scaled < static_cast<double>(cursor_)
                                    ? cursor_
                                    : static_cast<std::int64_t>(std::floor(scaled));
    AddToBucket(bucket, wake);
}

std::uint32_t WakeWheel::NewChunk() {
    if (freeChunks_) {
        const std::uint32_t index = freeChunks_;
        freeChunks_ = chunks_[index].next;
        chunks_[index].next = 0;
        chunks_[index].count = 0;
        return index;
    }
    chunks_.emplace_back();
    return static_cast<std::uint32_t>(chunks_.size() - 1);
}

void WakeWheel::AddToBucket(std::int64_t bucket, const Wake& wake) {
    if (heads_.empty()) heads_.assign(static_cast<std::size_t>(kBuckets), 0);
    std::uint32_t& head = heads_[static_cast<std::size_t>(bucket & (kBuckets - 1))];
    if (!head || chunks_[head].count == kChunkWakes) {
        const std::uint32_t chunk = NewChunk();  // may move the chunks, never the heads
        chunks_[chunk].next = head;
        head = chunk;
    }
    Chunk& chunk = chunks_[head];
    chunk.wakes[chunk.count++] = wake;
    ++onWheel_;
}

void WakeWheel::TakeFromBucket(std::int64_t bucket, double limit, std::vector<Wake>& out) {
    std::uint32_t& head = heads_[static_cast<std::size_t>(bucket & (kBuckets - 1))];
    if (!head) return;
    const std::size_t start = out.size();
    // The chunks oldest first, so the wake-ups come in the order they were added: most often
    // already the order wanted.
    taken_.clear();
    for (std::uint32_t index = head; index; index = chunks_[index].next) taken_.push_back(index);
    head = 0;
    // A bucket that ends by the limit is due as a whole.
    const bool whole = static_cast<double>(bucket + 1) / kBucketsPerSecond <= limit;
    kept_.clear();
    for (auto index = taken_.rbegin(); index != taken_.rend(); ++index) {
        Chunk& chunk = chunks_[*index];
        if (whole) {
            out.insert(out.end(), chunk.wakes, chunk.wakes + chunk.count);
        } else {
            for (std::uint32_t i = 0; i < chunk.count; ++i)
                (chunk.wakes[i].due <= limit ? out : kept_).push_back(chunk.wakes[i]);
        }
        onWheel_ -= chunk.count;
        chunk.next = freeChunks_;
        freeChunks_ = *index;
    }
    for (const Wake& wake : kept_) AddToBucket(bucket, wake);
    const auto first = out.begin() + static_cast<std::ptrdiff_t>(start);
    if (!std::is_sorted(first, out.end(), WakeEarlier{}))
        std::sort(first, out.end(), WakeEarlier{});
}

void WakeWheel::TakeDue(double limit, std::vector<Wake>& out) {
    const double scaled = limit * kBucketsPerSecond;
    if (!(scaled >= static_cast<double>(cursor_))) return;
    // Past a whole turn of the wheel every bucket may hold due wake-ups, and so may the heap.
    const double farthest = static_cast<double>(cursor_ + 2 * kBuckets);
    const std::int64_t last = static_cast<std::int64_t>(std::floor(std::min(scaled, farthest)));
    if (last - cursor_ >= kBuckets) {
        const std::size_t start = out.size();
        for (std::int64_t bucket = 0; bucket < kBuckets && onWheel_ > 0; ++bucket)
            TakeFromBucket(bucket, limit, out);
        while (!far_.empty() && far_.front().due <= limit) {
            std::pop_heap(far_.begin(), far_.end(), WakeLater{});
            out.push_back(far_.back());
            far_.pop_back();
        }
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), WakeEarlier{});
    } else {
        for (std::int64_t bucket = cursor_; bucket <= last && onWheel_ > 0; ++bucket)
            TakeFromBucket(bucket, limit, out);
    }
    cursor_ = last;
    BringNearOntoWheel();
}

// Wake-ups in the heap lie at least a whole turn past the cursor they were added at, and the
// cursor moves less than a turn between two takes (or everything due was taken above), so none
// that comes onto the wheel here is due yet.
void WakeWheel::BringNearOntoWheel() {
    const double horizon = static_cast<double>(cursor_ + kBuckets);
    while (!far_.empty() && far_.front().due * kBucketsPerSecond < horizon) {
        std::pop_heap(far_.begin(), far_.end(), WakeLater{});
        const Wake wake = far_.back();
        far_.pop_back();
        AddToBucket(static_cast<std::int64_t>(std::floor(wake.due * kBucketsPerSecond)), wake);
    }
}

}  // namespace hl
