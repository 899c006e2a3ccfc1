#include "picker/entry_order.h"

#include <utility>

namespace picker {

void orderEntries(std::string* entries, std::int16_t count) {
    // Diminishing-increment sort: in place, no extra storage, and a swap of two
    // strings moves no characters.
    auto entry = [entries](int k) -> std::string& { return entries[k - 1]; };
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i <= count - 1; ++i) {
            for (int j = i - gap + 1; j >= 1; j -= gap) {
                // Strings compare their bytes unsigned: plain code page 437
                // order, no case folding, so the group character in column 1
                // and the blank-filled name field decide the order on screen.
                if (!(entry(j) > entry(j + gap))) break;
                std::swap(entry(j), entry(j + gap));
            }
        }
    }
}

}  // namespace picker
