#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hwinfo {

// SCSI_PASS_THROUGH header, sense area and data area of the INQUIRY for the Unit
// Serial Number page, as one block that is both request and answer.
inline constexpr std::size_t kPassThroughBlockSize = 312;
inline constexpr std::size_t kPassThroughHeaderSize = 44;
inline constexpr std::size_t kPassThroughDataOffset = 76;
inline constexpr std::size_t kPassThroughDataLength = 192;
using PassThroughBlock = std::array<std::uint8_t, kPassThroughBlockSize>;

PassThroughBlock BuildSerialPageInquiry();

// The serial text of an answered block: page-length bytes from data byte 4, cut at the
// first NUL and at the end of the data area.
std::string SerialFromInquiryAnswer(const PassThroughBlock& block);

}  // namespace hwinfo
