#include "platform/dos/attribute_mask.h"

#include "platform/dos_services.h"

namespace platform::dos {

bool admittedByMask(std::uint8_t attribute, std::uint8_t mask) {
    if (mask == AttrVolume) return (attribute & AttrVolume) != 0;
    constexpr std::uint8_t Exclusive = AttrHidden | AttrSystem | AttrDirectory | AttrVolume;
    return (attribute & Exclusive & ~mask) == 0;
}

}  // namespace platform::dos
