/*
 * Wraps a raw byte source in a chain that ends in GBK text. start() reads just enough bytes to
 * spot a UTF-8 or UTF-16 byte order mark and puts those bytes back in front of the rest with
 * HeadThenRest. It then adds Utf16ToUtf8 for a UTF-16 mark and Utf8InputSource for any UTF-8 text.
 * The chain is built on the first read, and every read after that goes to its last link.
 */
#include "cli/input_encoding.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/utf8_input.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Bytes read ahead, then the rest of the source.
class HeadThenRest final : public ByteSource {
 public:
  HeadThenRest(std::string head, ByteSource& rest) : head_(std::move(head)), rest_(rest) {}
  // Until the head is used up, a read returns only head bytes, even when buffer has room for more:
  // a one-byte head read with size 4096 gives 1.
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    if (served_ == head_.size()) return rest_.read(buffer, size);
    const std::size_t count = std::min(size, head_.size() - served_);
    std::memcpy(buffer, head_.data() + served_, count);
    served_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string head_;
  std::size_t served_ = 0;
  ByteSource& rest_;
};

// Encodes a code point as UTF-8; U+00E9, for example, gives 0xC3 0xA9. The callers here pass at
// most U+10FFFF, which the four-byte branch covers.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 to UTF-8, a unit at a time; a lone surrogate or an odd last byte becomes U+FFFD (later "?").
class Utf16ToUtf8 final : public ByteSource {
 public:
  Utf16ToUtf8(ByteSource& utf16, bool bigEndian) : utf16_(utf16), bigEndian_(bigEndian) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // Loops because a chunk may give no output, such as a single byte or a high surrogate waiting
    // for its partner. A count of 0 sets ended_, so convert runs once more to flush what is left.
    while (served_ == out_.size() && !ended_) {
      out_.clear();
      served_ = 0;
      char chunk[64 * 1024];
      const std::ptrdiff_t count = utf16_.read(chunk, sizeof chunk);
      if (count < 0) return -1;
      ended_ = count == 0;
      raw_.append(chunk, static_cast<std::size_t>(count));
      convert();
    }
    const std::size_t count = std::min(size, out_.size() - served_);
    if (count != 0) std::memcpy(buffer, out_.data() + served_, count);
    served_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  static constexpr char32_t kReplacement = 0xFFFD;

  // Joins two bytes in the stream's order: 0x41 0x00 gives 0x0041 little-endian and 0x4100
  // big-endian.
  char16_t unitAt(std::size_t pos) const {
    const auto first = static_cast<unsigned char>(raw_[pos]);
    const auto second = static_cast<unsigned char>(raw_[pos + 1]);
    return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
  }

  void convert() {
    std::size_t pos = 0;
    // Only whole two-byte units are taken; an odd trailing byte stays in raw_ for the next chunk.
    for (; pos + 2 <= raw_.size(); pos += 2) {
      const char16_t unit = unitAt(pos);
      // A high surrogate from the unit before, even from the chunk before, pairs with a low one:
      // 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600. Any other unit
      // turns the waiting high surrogate into U+FFFD, and that unit is then handled on its own.
      if (pendingHigh_) {
        const char16_t high = *pendingHigh_;
        pendingHigh_.reset();
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          appendUtf8(out_, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
        appendUtf8(out_, kReplacement);
      }
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHigh_ = unit;
      } else {
        appendUtf8(out_, unit >= 0xDC00 && unit <= 0xDFFF ? kReplacement : unit);
      }
    }
    raw_.erase(0, pos);
    // At the end, a waiting high surrogate or an odd byte gives a single U+FFFD, even when both
    // are left.
    if (ended_ && (pendingHigh_ || !raw_.empty())) {
      appendUtf8(out_, kReplacement);
      pendingHigh_.reset();
      raw_.clear();
    }
  }

  ByteSource& utf16_;
  bool bigEndian_;
  std::string raw_;
  std::string out_;
  std::size_t served_ = 0;
  std::optional<char16_t> pendingHigh_;
  bool ended_ = false;
};

}  // namespace

DecodedInput::DecodedInput(ByteSource& raw, bool utf8) : raw_(raw), utf8_(utf8) {}
DecodedInput::~DecodedInput() = default;

bool DecodedInput::start() {
  // Only as many bytes as a mark needs, so that a live pipe is not read ahead of its first line.
  std::string head;
  // True while head is shorter than some mark and still matches its start. An empty head matches
  // every mark, so a non-empty input gives at least one byte; "AB" stops after 'A', because 'A'
  // begins no mark.
  const auto mayBeMark = [&head] {
    for (const std::string_view mark : {kUtf8Mark, kUtf16LeMark, kUtf16BeMark}) {
      if (head.size() < mark.size() && mark.starts_with(head)) return true;
    }
    return false;
  };
  while (mayBeMark()) {
    char byte = 0;
    const std::ptrdiff_t count = raw_.read(&byte, 1);
    if (count < 0) return false;
    if (count == 0) break;
    head += byte;
  }
  bool utf8 = utf8_;
  std::optional<bool> utf16BigEndian;
  // A UTF-8 mark makes the input UTF-8 even without --utf8.
  if (head.starts_with(kUtf8Mark)) {
    utf8 = true;
    head.erase(0, kUtf8Mark.size());
  } else if (head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark)) {
    utf16BigEndian = head.starts_with(kUtf16BeMark);
    // Both UTF-16 marks are two bytes long, so erasing the length of the LE mark removes either
    // one.
    head.erase(0, kUtf16LeMark.size());
  }
  head_ = std::make_unique<HeadThenRest>(std::move(head), raw_);
  text_ = head_.get();
  // UTF-16 is first turned into UTF-8, so the same UTF-8 to GBK step follows it.
  if (utf16BigEndian) {
    utf16_ = std::make_unique<Utf16ToUtf8>(*text_, *utf16BigEndian);
    text_ = utf16_.get();
    utf8 = true;
  }
  if (utf8) {
    toGbk_ = std::make_unique<Utf8InputSource>(*text_);
    text_ = toGbk_.get();
  }
  return true;
}

std::ptrdiff_t DecodedInput::read(char* buffer, std::size_t size) {
  // The chain is built on the first read; a failed read while looking for a mark gives -1.
  if (!text_ && !start()) return -1;
  return text_->read(buffer, size);
}

}  // namespace quorvane::cli
