#include "fst.h"

#include "drovanel/base/bytes.h"
#include "drovanel/base/crc32c.h"

namespace drovanel_core::fst {
namespace {

using base::bytes::le32;
using base::bytes::le64;

}  // namespace

base::Result<FstMap, OpenError> FstMap::open(Bytes bytes) {
  const std::size_t size = bytes.size();
  if (size < kHeaderBytes + kFooterBytes) return OpenError{FormatError{size}};
  const std::uint8_t* p = bytes.data();
  FstMap m;
  m.version_ = le64(p);
  if (m.version_ < 1 || m.version_ > kVersion) return OpenError{VersionError{kVersion, m.version_}};
  std::size_t footer_end = size;
  if (m.version_ == 3) {
    footer_end -= 4;
    m.has_checksum_ = true;
    m.checksum_ = le32(p + footer_end);
  }
  m.root_ = le64(p + footer_end - 8);
  m.key_count_ = le64(p + footer_end - 16);
  m.map_type_ = le64(p + 8);
  if (m.root_ == 0 && !(m.version_ == 3 && size == kHeaderBytes + kFooterBytes))
    return OpenError{FormatError{size}};
  m.bytes_ = bytes;
  return m;
}

base::Result<void, VerifyError> FstMap::verify() const {
  if (!has_checksum_) return VerifyError{ChecksumMissing{}};
  const std::uint32_t computed = base::crc32c::masked(bytes_.first(bytes_.size() - 4));
  if (computed != checksum_) return VerifyError{ChecksumMismatch{checksum_, computed}};
  return {};
}

}  // namespace drovanel_core::fst
