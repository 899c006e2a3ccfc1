#include "picker/entry_order.h"

#include <algorithm>
#include <utility>

namespace picker {
namespace {

// Plain code page 437 byte order, no case folding: the group character in
// column 1 and the blank-filled name field decide the order on screen.
bool isGreater(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

void orderEntries(std::string* entries, std::int16_t count) {
    // Diminishing-increment sort: in place, no extra storage, and a swap of two
    // strings moves no characters.
    auto entry = [entries](int k) -> std::string& { return entries[k - 1]; };
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i <= count - 1; ++i) {
            for (int j = i - gap + 1; j >= 1; j -= gap) {
                if (!isGreater(entry(j), entry(j + gap))) break;
                std::swap(entry(j), entry(j + gap));
            }
        }
    }
}

}  // namespace picker
