/*
 * Turns CFile open flags into the access, sharing, inheritance, disposition and attribute values
 * that CreateFileAt is called with.
 */
#include "framework/FileOpenFlags.h"

namespace file_open {

CreateParameters ToCreateParameters(unsigned flags) {
    CreateParameters parameters{};
    // The low two bits choose access: 0 reads, 1 writes, and 2, as well as the undefined 3, ask
    // for both.
    switch (flags & 0x3) {
        case modeRead:
            parameters.access = kGenericRead;
            break;
        case modeWrite:
            parameters.access = kGenericWrite;
            break;
        default:
            parameters.access = kGenericRead | kGenericWrite;
            break;
    }
    // Bits 4 to 6 choose sharing. Exclusive, compat and the unnamed values 0x50 to 0x70 all share
    // nothing.
    switch (flags & 0x70) {
        case shareDenyWrite:
            parameters.shareMode = kShareRead;
            break;
        case shareDenyRead:
            parameters.shareMode = kShareWrite;
            break;
        case shareDenyNone:
            parameters.shareMode = kShareRead | kShareWrite;
            break;
        default:  // shareCompat, shareExclusive
            parameters.shareMode = 0;
            break;
    }
    if (flags & shareAllowDelete) parameters.shareMode |= kShareDelete;
    parameters.inheritHandle = (flags & modeNoInherit) == 0;
    // modeCreateNew takes precedence over modeCreate. Example:
    // modeReadWrite|shareDenyWrite|modeCreate|modeNoTruncate (0x3022) gives read and write access,
    // read sharing, an inheritable handle and kOpenAlways.
    if (flags & modeCreateNew) {
        parameters.disposition = kCreateNew;
    } else if (flags & modeCreate) {
        parameters.disposition = (flags & modeNoTruncate) ? kOpenAlways : kCreateAlways;
    } else {
        parameters.disposition = kOpenExisting;
    }
    parameters.attributes = kAttributeNormal;
    return parameters;
}

}  // namespace file_open
