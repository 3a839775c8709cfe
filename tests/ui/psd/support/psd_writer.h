// Writes small layered image documents for the tests: a header, empty colour mode data and resources, and
// the layer section with its records (rect, planes, opacity, hidden flag, Pascal and Unicode names, group
// markers) and the planes raw or run-length packed. The fields a test wants to break are options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qylvane::testing {

struct PsdPlane {
  PsdPlane() = default;
  PsdPlane(int16_t id, std::vector<uint8_t> bytes, std::optional<std::vector<uint8_t>> encoded = std::nullopt)
      : id(id), bytes(std::move(bytes)), encoded(std::move(encoded)) {}

  int16_t id = 0;
  // The plane's pixels, top row first (the layer's rectangle, or the mask's for id -2).
  std::vector<uint8_t> bytes;
  // Written after the compression field instead of `bytes` packed, when set.
  std::optional<std::vector<uint8_t>> encoded;
};

struct PsdMaskRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  uint8_t defaultValue = 0;
};

struct PsdTestLayer {
  enum class Kind { Pixels, OpenFolder, ClosedFolder, GroupEnd };

  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  uint8_t opacity = 255;
  bool hidden = false;
  bool rle = false;
  Kind kind = Kind::Pixels;
  std::vector<PsdPlane> planes;
  // Written as the "luni" block when set.
  std::optional<std::u16string> unicodeName;
  std::optional<PsdMaskRect> mask;
  std::string blendSignature = "8BIM";
  // Further blocks (key, body) written before the name and group blocks.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraBlocks;
  // The key of the group marker block.
  std::string sectionKey = "lsct";
  // Overrides the compression field of every plane.
  std::optional<uint16_t> compression;
};

struct PsdTestDocument {
  int width = 4;
  int height = 4;
  uint16_t version = 1;
  uint16_t depth = 8;
  uint16_t mode = 3;
  // Bottom first, as the file lists them; groups as made by Group().
  std::vector<PsdTestLayer> layers;
};

// A layer of four planes (B, G, R as given, transparency), every pixel the same.
inline PsdTestLayer SolidLayer(std::string name, int left, int top, int width, int height, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a = 255) {
  PsdTestLayer layer;
  layer.name = std::move(name);
  layer.left = left;
  layer.top = top;
  layer.width = width;
  layer.height = height;
  const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
  layer.planes = {{-1, std::vector<uint8_t>(area, a)},
                  {0, std::vector<uint8_t>(area, r)},
                  {1, std::vector<uint8_t>(area, g)},
                  {2, std::vector<uint8_t>(area, b)}};
  return layer;
}

// A group's records in file order: its end marker, its layers, its folder record.
inline std::vector<PsdTestLayer> Group(std::string name, std::vector<PsdTestLayer> children, bool open = true,
                                       bool hidden = false) {
  std::vector<PsdTestLayer> records;
  PsdTestLayer end;
  end.name = "</Layer group>";
  end.kind = PsdTestLayer::Kind::GroupEnd;
  records.push_back(std::move(end));
  for (auto& child : children) records.push_back(std::move(child));
  PsdTestLayer folder;
  folder.name = std::move(name);
  folder.kind = open ? PsdTestLayer::Kind::OpenFolder : PsdTestLayer::Kind::ClosedFolder;
  folder.hidden = hidden;
  records.push_back(std::move(folder));
  return records;
}

class PsdBytes {
 public:
  std::vector<uint8_t> bytes;

  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v);
  }
  void Text(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  // Writes a 4-byte length and then what `body` writes.
  template <class F>
  void Sized(F body) {
    PsdBytes inner;
    body(inner);
    U32(static_cast<uint32_t>(inner.bytes.size()));
    Append(inner.bytes);
  }
};

// PackBits of one row: runs of two or more equal bytes repeated, the rest as literals.
inline std::vector<uint8_t> PackRow(const uint8_t* row, size_t width) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < width) {
    size_t run = 1;
    while (i + run < width && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int>(run))));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t literal = 1;
    while (i + literal < width && literal < 128 &&
           !(i + literal + 1 < width && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    out.push_back(static_cast<uint8_t>(literal - 1));
    out.insert(out.end(), row + i, row + i + literal);
    i += literal;
  }
  return out;
}

inline std::vector<uint8_t> PlaneData(const PsdTestLayer& layer, const PsdPlane& plane) {
  int width = layer.width;
  int height = layer.height;
  if (plane.id == -2 && layer.mask) {
    width = layer.mask->width;
    height = layer.mask->height;
  }
  PsdBytes out;
  out.U16(layer.compression.value_or(layer.rle ? 1 : 0));
  if (plane.encoded) {
    out.Append(*plane.encoded);
    return out.bytes;
  }
  if (!layer.rle) {
    out.Append(plane.bytes);
    return out.bytes;
  }
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(
        PackRow(plane.bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width)));
  }
  for (const auto& row : rows) out.U16(static_cast<uint32_t>(row.size()));
  for (const auto& row : rows) out.Append(row);
  return out.bytes;
}

inline void WriteBlock(PsdBytes& out, const std::string& key, const PsdBytes& body) {
  out.Text("8BIM");
  out.Text(key);
  out.U32(static_cast<uint32_t>(body.bytes.size()));
  out.Append(body.bytes);
}

inline std::vector<uint8_t> WritePsd(const PsdTestDocument& doc) {
  PsdBytes out;
  out.Text("8BPS");
  out.U16(doc.version);
  for (int i = 0; i < 6; ++i) out.U8(0);
  out.U16(3);
  out.U32(static_cast<uint32_t>(doc.height));
  out.U32(static_cast<uint32_t>(doc.width));
  out.U16(doc.depth);
  out.U16(doc.mode);
  out.U32(0);  // colour mode data
  out.U32(0);  // image resources
  out.Sized([&](PsdBytes& section) {
    section.Sized([&](PsdBytes& info) {
      info.U16(static_cast<uint32_t>(doc.layers.size()));
      std::vector<std::vector<std::vector<uint8_t>>> data;
      for (const PsdTestLayer& layer : doc.layers) {
        info.U32(static_cast<uint32_t>(layer.top));
        info.U32(static_cast<uint32_t>(layer.left));
        info.U32(static_cast<uint32_t>(layer.top + layer.height));
        info.U32(static_cast<uint32_t>(layer.left + layer.width));
        info.U16(static_cast<uint32_t>(layer.planes.size()));
        auto& planes = data.emplace_back();
        for (const PsdPlane& plane : layer.planes) {
          planes.push_back(PlaneData(layer, plane));
          info.U16(static_cast<uint16_t>(plane.id));
          info.U32(static_cast<uint32_t>(planes.back().size()));
        }
        info.Text(layer.blendSignature);
        info.Text("norm");
        info.U8(layer.opacity);
        info.U8(0);
        info.U8(layer.hidden ? 0x02 : 0x00);
        info.U8(0);
        info.Sized([&](PsdBytes& extra) {
          extra.Sized([&](PsdBytes& mask) {
            if (!layer.mask) return;
            mask.U32(static_cast<uint32_t>(layer.mask->top));
            mask.U32(static_cast<uint32_t>(layer.mask->left));
            mask.U32(static_cast<uint32_t>(layer.mask->top + layer.mask->height));
            mask.U32(static_cast<uint32_t>(layer.mask->left + layer.mask->width));
            mask.U8(layer.mask->defaultValue);
            mask.U8(0);
            mask.U16(0);
          });
          extra.Sized([](PsdBytes& ranges) { ranges.U32(0xFFFF); });
          const size_t nameStart = extra.bytes.size();
          extra.U8(static_cast<uint32_t>(layer.name.size()));
          extra.Text(layer.name);
          while ((extra.bytes.size() - nameStart) % 4 != 0) extra.U8(0);
          for (const auto& [key, block] : layer.extraBlocks) {
            PsdBytes body;
            body.Append(block);
            WriteBlock(extra, key, body);
          }
          if (layer.unicodeName) {
            PsdBytes body;
            body.U32(static_cast<uint32_t>(layer.unicodeName->size()));
            for (char16_t unit : *layer.unicodeName) body.U16(unit);
            while (body.bytes.size() % 4 != 0) body.U8(0);
            WriteBlock(extra, "luni", body);
          }
          if (layer.kind != PsdTestLayer::Kind::Pixels) {
            PsdBytes body;
            body.U32(layer.kind == PsdTestLayer::Kind::OpenFolder     ? 1
                     : layer.kind == PsdTestLayer::Kind::ClosedFolder ? 2
                                                                      : 3);
            WriteBlock(extra, layer.sectionKey, body);
          }
        });
      }
      for (const auto& planes : data) {
        for (const auto& plane : planes) info.Append(plane);
      }
    });
    section.U32(0);  // global layer mask information
  });
  return out.bytes;
}

}  // namespace qylvane::testing
