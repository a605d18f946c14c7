/*
 * Parses a version resource held as raw bytes into numbers and strings. ReadVersionInformation has
 * Reader turn the whole resource into a tree of Blocks, checking each length against the enclosing
 * block before using it. It then checks the root's key and fixed part, and picks the version
 * numbers, file type and strings out of the tree. A failure at any depth ends the whole read with
 * the reason in *why, which must not be null.
 */
#include "version_resource.h"

#include <vector>

namespace {

constexpr uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr size_t FixedInfoSize = 13 * 4;
constexpr uint16_t TextValue = 1;

// One node of the tree: a length, a value length, a type, a UTF-16 key, then the value and
// the children, each starting on a 32-bit boundary.
struct Block {
  std::string key;
  std::string value;  // the value's bytes as stored; UTF-16 for text
  uint16_t type = 0;
  std::vector<Block> children;
};

class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  // Reads the block at start and, by recursion, its children; limit is the parent's end, or the
  // resource's size for the root.
  std::optional<Block> ReadBlock(size_t start, size_t limit, std::string* why) const {
    if (start + 6 > limit) return Fail("a block runs past its parent's end", why);
    const size_t length = Word(start);
    const size_t valueLength = Word(start + 2);
    Block block;
    block.type = Word(start + 4);
    const size_t end = start + length;
    // A length of at least 6 also guarantees that the child loop below moves forward.
    if (length < 6 || end > limit) return Fail("a block's length does not fit", why);
    size_t at = start + 6;
    while (true) {
      if (at + 2 > end) return Fail("a key has no terminating 0", why);
      const uint16_t unit = Word(at);
      at += 2;
      if (unit == 0) break;
      block.key += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    at = Aligned(at);
    // Text values count their length in UTF-16 units, with the terminating 0.
    const size_t valueBytes = block.type == TextValue ? valueLength * 2 : valueLength;
    // Also catches a position that rounding moved past the end, so substr starts within the bytes.
    if (at + valueBytes > end) return Fail("a value runs past its block's end", why);
    block.value = bytes_.substr(at, valueBytes);
    at = Aligned(at + valueBytes);
    while (at < end) {
      std::optional<Block> child = ReadBlock(at, end, why);
      if (!child) return std::nullopt;
      // The child's own length field gives the next sibling's position, since Block does not keep
      // it.
      const size_t childLength = Word(at);
      block.children.push_back(std::move(*child));
      at = Aligned(at + childLength);
    }
    return block;
  }

  // Little-endian and unchecked: the caller makes sure that at + 1 is within the bytes.
  uint16_t Word(size_t at) const {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                 static_cast<unsigned char>(bytes_[at + 1]) << 8);
  }

 private:
  // Rounds up to a multiple of 4, counted from the resource's start: the root's key ends at 6 + 16
  // * 2 = 38, so its value starts at 40.
  static size_t Aligned(size_t at) { return (at + 3) & ~size_t{3}; }

  static std::optional<Block> Fail(const char* reason, std::string* why) {
    *why = reason;
    return std::nullopt;
  }

  const std::string& bytes_;
};

uint32_t DoubleWord(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::array<uint16_t, 4> VersionNumbers(const std::string& fixed, size_t at) {
  const uint32_t high = DoubleWord(fixed, at);
  const uint32_t low = DoubleWord(fixed, at + 4);
  // A high word of 0x00020005 gives 2, 5.
  return {static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high & 0xFFFF),
          static_cast<uint16_t>(low >> 16), static_cast<uint16_t>(low & 0xFFFF)};
}

std::string TextOf(const std::string& utf16) {
  std::string text;
  for (size_t at = 0; at + 1 < utf16.size(); at += 2) {
    const uint16_t unit = static_cast<uint16_t>(static_cast<unsigned char>(utf16[at]) |
                                                static_cast<unsigned char>(utf16[at + 1]) << 8);
    if (unit == 0) break;
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return text;
}

}  // namespace

std::optional<VersionInformation> ReadVersionInformation(const std::string& resource,
                                                         std::string* why) {
  const Reader reader(resource);
  std::optional<Block> root = reader.ReadBlock(0, resource.size(), why);
  if (!root) return std::nullopt;
  if (root->key != "VS_VERSION_INFO") {
    *why = "the root block is \"" + root->key + "\", not VS_VERSION_INFO";
    return std::nullopt;
  }
  // The size check comes first, as it makes the fixed offsets read below valid.
  if (root->value.size() != FixedInfoSize || DoubleWord(root->value, 0) != FixedInfoSignature) {
    *why = "the fixed file information is missing or has no signature";
    return std::nullopt;
  }
  VersionInformation information;
  information.fileVersion = VersionNumbers(root->value, 8);
  information.productVersion = VersionNumbers(root->value, 16);
  information.fileType = DoubleWord(root->value, 36);
  for (const Block& child : root->children) {
    if (child.key != "StringFileInfo" || child.children.empty()) continue;
    for (const Block& string : child.children.front().children) {
      // A repeated name keeps its last value.
      information.strings[string.key] = TextOf(string.value);
    }
  }
  return information;
}
