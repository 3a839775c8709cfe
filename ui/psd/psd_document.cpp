/*
 * Parses an 8-bit RGB layered image from memory into a tree of layers with decoded channel planes.
 * Read checks the header, steps over two sections and hands the rest to ReadLayers, which reads
 * the layer records first, then the channel data in the same order, and last nests the flat list
 * into groups. Lengths are checked against the bytes left before they are used, and one byte
 * budget covers the planes of the whole document. A failure at any step ends the read with an
 * error, so no partial document is returned. What follows the layer section is not read.
 */
#include "ui/psd/psd_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace qylvane {

namespace {

constexpr int kMaxChannels = 56;
// Files larger than this are refused before they are read into memory.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

// A cursor over a byte range, big-endian as the file is. Reading past the end yields zeros and marks
// the cursor short, so a parse step reads its fields and checks once.
class Cursor {
 public:
  // The cursor only views the bytes, so their owner must outlive it. Copying one is cheap and
  // gives a way to look ahead without moving the original.
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t remaining() const { return bytes_.size() - pos_; }
  bool shortRead() const { return short_; }

  uint8_t U8() { return Has(1) ? bytes_[pos_++] : uint8_t{0}; }
  uint16_t U16() {
    if (!Has(2)) return 0;
    const auto value = static_cast<uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
    pos_ += 2;
    return value;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    // Two statements fix the order of the reads: the high half has to be taken before the low one.
    const uint32_t high = U16();
    return high << 16 | U16();
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  bool Tag(const char (&tag)[5]) {
    // The four bytes are consumed even when they do not match, so a caller that only wants to look
    // uses a copy of the cursor.
    const std::span<const uint8_t> got = Take(4);
    return got.size() == 4 && std::equal(got.begin(), got.end(), tag);
  }
  // The next n bytes; an empty span (and a short cursor) when fewer are left.
  std::span<const uint8_t> Take(size_t n) {
    if (!Has(n)) return {};
    std::span<const uint8_t> part = bytes_.subspan(pos_, n);
    pos_ += n;
    return part;
  }
  void Skip(size_t n) { (void)Take(n); }
  // A cursor over the next n bytes, which this one steps over.
  Cursor Sub(size_t n) { return Cursor(Take(n)); }

 private:
  bool Has(size_t n) {
    // Comparing with what is left, rather than adding n to the position, cannot overflow for a
    // huge n.
    if (n <= remaining()) return true;
    short_ = true;
    // Jumping to the end makes the later reads fail as well, so a small field cannot be read from
    // the middle of one that did not fit.
    pos_ = bytes_.size();
    return false;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool short_ = false;
};

// Each branch puts the top bits in the lead byte and six bits in each byte after it. For example
// 0xE9 takes the two-byte branch: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 (big-endian) to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(Cursor& in, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    uint32_t code = in.U16();
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      // The next unit is read on a copy and consumed only if it completes the pair. Otherwise it
      // is decoded on its own in the next round, so 0xD800 followed by 'A' gives U+FFFD and then
      // 'A'.
      Cursor peek = in;
      const uint32_t low = peek.U16();
      if (low >= 0xDC00 && low < 0xE000) {
        in = peek;
        ++i;
        // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;
    // The name's end: some writers count a closing NUL.
    if (code == 0) break;
    AppendUtf8(out, code);
  }
  return out;
}

// The short name is in a single-byte encoding; read as Latin-1, so that any byte is valid text.
std::string Latin1ToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t byte : bytes) AppendUtf8(out, byte);
  return out;
}

// What a record stands for in the flat list; a record without a group marker stays a Layer.
enum class Section { Layer, OpenFolder, ClosedFolder, GroupEnd };

struct ChannelEntry {
  int16_t id = 0;
  // Counts the two-byte compression code as well as the plane's data.
  uint32_t length = 0;
};

// A layer together with what is needed only while parsing: the entries that size its channel data,
// its role in the grouping, and the mask's rectangle, which is known before the mask's pixels are.
struct Record {
  PsdLayer layer;
  std::vector<ChannelEntry> entries;
  Section section = Section::Layer;
  bool hasMaskRect = false;
  PsdChannel mask;
};

engine::Error LayerError(size_t index, const std::string& what) {
  return engine::Error("layer " + std::to_string(index) + ": " + what);
}

// A rectangle given as top, left, bottom, right, checked against the limits.
engine::Result<void> ReadRect(Cursor& in, const PsdLimits& limits, int& left, int& top, int& width, int& height) {
  // Held in 64 bits because the difference of two 32-bit coordinates may not fit in 32: from
  // -2147483648 to 2147483647 is 4294967295. An empty rectangle passes, as layers without pixels
  // have one.
  const int64_t t = in.I32();
  const int64_t l = in.I32();
  const int64_t b = in.I32();
  const int64_t r = in.I32();
  if (in.shortRead()) return engine::Error("the rectangle is cut short");
  if (b < t || r < l) return engine::Error("the rectangle is inverted");
  if (r - l > limits.maxSide || b - t > limits.maxSide) {
    return engine::Error("the rectangle is larger than " + std::to_string(limits.maxSide) + " pixels a side");
  }
  left = static_cast<int>(l);
  top = static_cast<int>(t);
  width = static_cast<int>(r - l);
  height = static_cast<int>(b - t);
  return {};
}

// The blocks after the name: the Unicode name and the group marker are read, the rest stepped over.
engine::Result<void> ReadExtraBlocks(Cursor& extra, Record& record) {
  // A block needs 12 bytes for its signature, key and length; a shorter tail is left alone.
  while (extra.remaining() >= 12) {
    Cursor head = extra;
    if (!head.Tag("8BIM") && !Cursor(extra).Tag("8B64")) break;
    extra.Skip(4);
    const std::span<const uint8_t> key = extra.Take(4);
    const uint32_t length = extra.U32();
    if (length > extra.remaining()) return engine::Error("an extra block is cut short");
    // The block gets its own cursor, so an unknown key, or bytes left over in a known one, cannot
    // shift the start of the next block.
    Cursor block = extra.Sub(length);
    const std::string name(key.begin(), key.end());
    if (name == "luni") {
      const uint32_t units = block.U32();
      // Dividing the bytes left, rather than doubling the count, keeps the check free of overflow.
      // With 10 bytes after the count at most 5 units are accepted.
      if (block.shortRead() || units > block.remaining() / 2) return engine::Error("the Unicode name is cut short");
      // Replaces the short name, which ReadRecord has already stored by now.
      record.layer.name = Utf16ToUtf8(block, units);
    } else if (name == "lsct" || name == "lsdk") {  // lsdk: the same marker, nested
      const uint32_t type = block.U32();
      if (block.shortRead()) return engine::Error("the group marker is cut short");
      if (type == 1) record.section = Section::OpenFolder;
      if (type == 2) record.section = Section::ClosedFolder;
      if (type == 3) record.section = Section::GroupEnd;
    }
  }
  return {};
}

engine::Result<Record> ReadRecord(Cursor& in, const PsdLimits& limits) {
  Record record;
  PsdLayer& layer = record.layer;
  if (auto rect = ReadRect(in, limits, layer.left, layer.top, layer.width, layer.height); !rect)
    return engine::Error(rect.error());
  const uint16_t channels = in.U16();
  if (in.shortRead()) return engine::Error("the record is cut short");
  if (channels > kMaxChannels) return engine::Error(std::to_string(channels) + " channels is too many");
  for (uint16_t i = 0; i < channels; ++i) {
    const int16_t id = in.I16();
    record.entries.push_back({id, in.U32()});
  }
  // The result is kept and judged only after the short-read check, so a truncated record is
  // reported as cut short and not as a wrong signature.
  const bool signature = in.Tag("8BIM");
  in.Skip(4);  // blend mode
  const uint8_t opacity = in.U8();
  in.Skip(1);  // clipping
  const uint8_t flags = in.U8();
  in.Skip(1);
  const uint32_t extraLength = in.U32();
  if (in.shortRead()) return engine::Error("the record is cut short");
  if (!signature) return engine::Error("the blend signature is not \"8BIM\"");
  if (extraLength > in.remaining()) return engine::Error("the extra data is cut short");
  layer.opacity = static_cast<float>(opacity) / 255.0f;
  // The bit is set for a hidden layer, hence the inverted test.
  layer.visible = (flags & 0x02) == 0;

  // Taking the extra data as one piece leaves the outer cursor at the next record, however much of
  // this piece is understood.
  Cursor extra = in.Sub(extraLength);
  const uint32_t maskLength = extra.U32();
  if (extra.shortRead() || maskLength > extra.remaining()) return engine::Error("the mask data is cut short");
  Cursor mask = extra.Sub(maskLength);
  // Shorter mask data, including none, leaves hasMaskRect false; ReadChannels then refuses a user
  // mask channel for this layer.
  if (maskLength >= 18) {
    PsdChannel& plane = record.mask;
    if (auto rect = ReadRect(mask, limits, plane.left, plane.top, plane.width, plane.height); !rect) {
      return engine::Error("mask: " + rect.error());
    }
    // The value for pixels outside the mask's rectangle is normalised to 0 or 255.
    plane.defaultValue = mask.U8() == 0 ? 0 : 255;
    record.hasMaskRect = true;
  }
  const uint32_t rangesLength = extra.U32();
  if (extra.shortRead() || rangesLength > extra.remaining()) return engine::Error("the blending ranges are cut short");
  extra.Skip(rangesLength);
  const uint8_t nameLength = extra.U8();
  const std::span<const uint8_t> name = extra.Take(nameLength);
  // The length byte and the name together fill a multiple of 4 bytes.
  extra.Skip((4 - (1 + nameLength) % 4) % 4);
  if (extra.shortRead()) return engine::Error("the name is cut short");
  layer.name = Latin1ToUtf8(name);
  if (auto blocks = ReadExtraBlocks(extra, record); !blocks) return engine::Error(blocks.error());
  return record;
}

// PackBits: a count byte n, then n + 1 bytes as they are (n >= 0) or one byte 1 - n times (n < 0;
// -128 is nothing). The row must come out exactly `width` bytes long.
engine::Result<void> UnpackRow(Cursor row, uint8_t* out, size_t width) {
  size_t written = 0;
  while (row.remaining() > 0) {
    const auto n = static_cast<int8_t>(row.U8());
    // Has to be tested before the run is computed, since 1 - n would make it a repeat of 129
    // bytes.
    if (n == -128) continue;
    // The byte 0xFE reads as -2 and repeats the next byte 3 times; the byte 2 copies the next 3
    // bytes.
    const size_t run = n >= 0 ? static_cast<size_t>(n) + 1 : static_cast<size_t>(1 - n);
    // Written never exceeds width, so the subtraction cannot wrap, and this check keeps both kinds
    // of run inside the row's part of the plane.
    if (run > width - written) return engine::Error("a compressed row runs past the layer's width");
    if (n >= 0) {
      const std::span<const uint8_t> literal = row.Take(run);
      if (literal.size() != run) return engine::Error("a compressed row is cut short");
      std::copy(literal.begin(), literal.end(), out + written);
    } else {
      const uint8_t value = row.U8();
      if (row.shortRead()) return engine::Error("a compressed row is cut short");
      std::fill_n(out + written, run, value);
    }
    written += run;
  }
  if (written != width) return engine::Error("a compressed row is shorter than the layer's width");
  return {};
}

// Expects the plane's id and size to be set already and fills its data, one byte per pixel. The
// cursor must cover just this channel, compression code included. No data at all is accepted only
// for a plane without pixels.
engine::Result<void> DecodePlane(Cursor data, PsdChannel& plane) {
  const auto width = static_cast<size_t>(plane.width);
  const auto height = static_cast<size_t>(plane.height);
  const size_t size = width * height;
  if (data.remaining() == 0) {
    if (size == 0) return {};
    return engine::Error("channel " + std::to_string(plane.id) + " has no data");
  }
  const uint16_t compression = data.U16();
  if (data.shortRead()) return engine::Error("channel " + std::to_string(plane.id) + " is cut short");
  if (compression == 0) {
    const std::span<const uint8_t> raw = data.Take(size);
    if (raw.size() != size) return engine::Error("channel " + std::to_string(plane.id) + " is cut short");
    plane.data.assign(raw.begin(), raw.end());
    return {};
  }
  if (compression == 2 || compression == 3) return engine::Error("ZIP-compressed channels are not supported");
  if (compression != 1) return engine::Error("unknown compression " + std::to_string(compression));
  // Every row takes at least two bytes per 128 pixels besides its count: checked before the plane is
  // made, so its memory stays in proportion to the bytes given.
  const size_t leastRow = 2 * ((width + 127) / 128);
  if (data.remaining() / (2 + leastRow) < height) {
    return engine::Error("channel " + std::to_string(plane.id) + " is cut short");
  }
  std::vector<uint32_t> counts(height);
  // The byte counts of all the rows stand together ahead of the first row, so they have to be read
  // before any row is unpacked.
  for (uint32_t& count : counts) count = data.U16();
  plane.data.resize(size);
  for (size_t y = 0; y < height; ++y) {
    if (counts[y] > data.remaining()) return engine::Error("channel " + std::to_string(plane.id) + " is cut short");
    if (auto row = UnpackRow(data.Sub(counts[y]), plane.data.data() + y * width, width); !row) {
      return engine::Error("channel " + std::to_string(plane.id) + ": " + row.error());
    }
  }
  return {};
}

// Must be called for the records in file order, because the channel data of the layers follow one
// another and the cursor carries on from the previous layer. The budget is shared in the same way:
// each call lowers it for those after it.
engine::Result<void> ReadChannels(Cursor& in, Record& record, const PsdLimits& limits, int64_t& budget) {
  PsdLayer& layer = record.layer;
  bool seen[5] = {};
  for (const ChannelEntry& entry : record.entries) {
    if (entry.length > in.remaining()) return engine::Error("the channel data is cut short");
    // Stepped over before the id is looked at, so that a skipped channel still leaves the cursor
    // at the next one.
    Cursor data = in.Sub(entry.length);
    // The second ("real") mask is not kept.
    if (entry.id == -3) continue;
    if (entry.id < PsdChannel::kUserMask || entry.id > PsdChannel::kBlue) {
      return engine::Error("channel id " + std::to_string(entry.id) + " is not one of an RGB layer");
    }
    // Shifts the lowest accepted id to index 0; the colour planes 0, 1 and 2 land on 2, 3 and 4,
    // which hasImage tests below.
    bool& already = seen[entry.id + 2];
    if (already) return engine::Error("channel " + std::to_string(entry.id) + " is given twice");
    already = true;
    PsdChannel plane;
    if (entry.id == PsdChannel::kUserMask) {
      if (!record.hasMaskRect) return engine::Error("the user mask has no rectangle");
      // The mask has a rectangle of its own, which may differ from the layer's.
      plane = record.mask;
    } else {
      plane.left = layer.left;
      plane.top = layer.top;
      plane.width = layer.width;
      plane.height = layer.height;
    }
    plane.id = entry.id;
    // Charged before decoding, so a plane over the limit is refused before its memory is taken. A
    // layer of 100 x 50 with four channels costs 20000 bytes.
    budget -= int64_t{plane.width} * plane.height;
    if (budget < 0) {
      return engine::Error("the layers need more than " + std::to_string(limits.maxPlaneBytes) + " bytes of planes");
    }
    if (auto decoded = DecodePlane(data, plane); !decoded) return engine::Error(decoded.error());
    layer.channels.push_back(std::move(plane));
  }
  // Transparency is not required: three colour planes and a non-empty rectangle are enough.
  layer.hasImage = layer.width > 0 && layer.height > 0 && seen[2] && seen[3] && seen[4];
  return {};
}

// Records come bottom first; a group's end marker comes before its layers and its folder record after.
engine::Result<std::vector<PsdLayer>> BuildTree(std::vector<Record>& records) {
  // A stack of the levels still being filled, with the document's top level at index 0. The
  // records A, end marker, B, folder give A and then the folder holding B.
  std::vector<std::vector<PsdLayer>> open(1);
  for (size_t i = 0; i < records.size(); ++i) {
    Record& record = records[i];
    switch (record.section) {
      // The marker only opens a level; its own layer is dropped.
      case Section::GroupEnd: open.emplace_back(); break;
      case Section::OpenFolder:
      case Section::ClosedFolder: {
        // Only the top level is left, and popping it would leave no list to add the folder to.
        if (open.size() == 1) return LayerError(i, "a group closes that was never opened");
        record.layer.isGroup = true;
        record.layer.children = std::move(open.back());
        open.pop_back();
        // After the pop the back is the enclosing level, so nested groups end up inside their
        // parents.
        open.back().push_back(std::move(record.layer));
        break;
      }
      case Section::Layer: open.back().push_back(std::move(record.layer)); break;
    }
  }
  if (open.size() != 1) return engine::Error("a group is never closed");
  return std::move(open.front());
}

engine::Result<std::vector<PsdLayer>> ReadLayers(Cursor& in, const PsdLimits& limits, int64_t& planeBytes) {
  // A length of zero here, or for the list inside, means an image without layers, which is a valid
  // result and not an error.
  const uint32_t sectionLength = in.U32();
  if (in.shortRead() || sectionLength > in.remaining()) return engine::Error("the layer section is cut short");
  if (sectionLength == 0) return std::vector<PsdLayer>{};
  Cursor section = in.Sub(sectionLength);
  const uint32_t infoLength = section.U32();
  if (section.shortRead() || infoLength > section.remaining()) return engine::Error("the layer list is cut short");
  if (infoLength == 0) return std::vector<PsdLayer>{};
  Cursor info = section.Sub(infoLength);
  // Negative when the first transparency plane holds the flattened image's transparency.
  const int count = std::abs(static_cast<int>(info.I16()));
  if (info.shortRead()) return engine::Error("the layer list is cut short");
  std::vector<Record> records;
  for (int i = 0; i < count; ++i) {
    auto record = ReadRecord(info, limits);
    if (!record) return LayerError(static_cast<size_t>(i), record.error());
    records.push_back(std::move(record).value());
  }
  int64_t budget = limits.maxPlaneBytes;
  // A second pass is needed because the channel data start only after the last record.
  for (size_t i = 0; i < records.size(); ++i) {
    if (auto channels = ReadChannels(info, records[i], limits, budget); !channels)
      return LayerError(i, channels.error());
  }
  // What the budget has lost is the total size of the planes that were decoded.
  planeBytes = limits.maxPlaneBytes - budget;
  return BuildTree(records);
}

}  // namespace

// The document copies names and pixels out of the bytes, so the caller may release them once this
// returns.
engine::Result<PsdDocument> PsdDocument::Read(std::span<const uint8_t> bytes, const PsdLimits& limits) {
  Cursor in(bytes);
  if (!in.Tag("8BPS")) return engine::Error("not a layered image: the \"8BPS\" signature is missing");
  const uint16_t version = in.U16();
  in.Skip(6);
  const uint16_t channels = in.U16();
  const uint32_t height = in.U32();
  const uint32_t width = in.U32();
  const uint16_t depth = in.U16();
  const uint16_t mode = in.U16();
  // Checked before the fields are judged, since missing ones read as zero and would give a
  // misleading message.
  if (in.shortRead()) return engine::Error("the header is cut short");
  if (version == 2) return engine::Error("the large-document format is not supported");
  if (version != 1) return engine::Error("unknown version " + std::to_string(version));
  if (channels < 1 || channels > kMaxChannels) return engine::Error(std::to_string(channels) + " channels is invalid");
  const auto side = static_cast<uint32_t>(limits.maxSide);
  // Compared while still unsigned, so a size beyond the range of int is refused before the casts
  // below.
  if (width < 1 || height < 1 || width > side || height > side) {
    return engine::Error("the size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                         std::to_string(limits.maxSide) + " pixels a side");
  }
  if (depth != 8) return engine::Error(std::to_string(depth) + " bits a channel is not supported (8 only)");
  if (mode != 3) return engine::Error("colour mode " + std::to_string(mode) + " is not supported (RGB only)");
  for (const char* what : {"the colour mode data", "the image resources"}) {
    const uint32_t length = in.U32();
    if (in.shortRead() || length > in.remaining()) return engine::Error(std::string(what) + " are cut short");
    in.Skip(length);
  }
  int64_t planeBytes = 0;
  auto layers = ReadLayers(in, limits, planeBytes);
  if (!layers) return engine::Error(layers.error());
  PsdDocument document;
  document.limits = limits;
  document.planeBytes = planeBytes;
  document.width = static_cast<int>(width);
  document.height = static_cast<int>(height);
  // The header's count for the whole image, not the number of planes in any layer.
  document.channelCount = channels;
  document.layers = std::move(layers).value();
  return document;
}

engine::Result<PsdDocument> PsdDocument::ReadFile(const std::string& path, const PsdLimits& limits) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return engine::Error("cannot open '" + path + "'");
  // The file was opened at its end, so the position is its size; it has to be rewound before
  // reading.
  const std::streamoff size = file.tellg();
  if (size < 0) return engine::Error("cannot read '" + path + "'");
  if (size > kMaxFileBytes) return engine::Error("'" + path + "' is larger than a layered image may be");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  // Reading fewer bytes than the size found above sets the failure state and is caught here.
  if (!file) return engine::Error("cannot read '" + path + "'");
  auto document = Read(bytes, limits);
  if (!document) return engine::Error("'" + path + "': " + document.error());
  return document;
}

}  // namespace qylvane
