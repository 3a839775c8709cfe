// The layered image reader over documents written by the test: the layer tree with its groups, names,
// places and flags; planes raw and run-length packed merged in the preview's byte order; and refusals of
// broken documents, each with a message and never a crash.
#include "ui/psd/psd_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/psd/support/psd_writer.h"

namespace qylvane {
namespace {

using testing::PsdTestDocument;
using testing::PsdTestLayer;

// Four pixels of distinct values per plane: a mix-up of planes or rows shows.
PsdTestLayer Gradient(std::string name, int left, int top, bool rle) {
  PsdTestLayer layer;
  layer.name = std::move(name);
  layer.left = left;
  layer.top = top;
  layer.width = 2;
  layer.height = 2;
  layer.rle = rle;
  // The tens tell the plane and the units the pixel, top row first: 10 to 13 are red (id 0), then
  // green (1), blue (2) and transparency (-1). So 22 is the green of the bottom left pixel.
  // Neighbours differ, so packing yields literals only: the row 10, 11 becomes 1, 10, 11.
  layer.planes = {{0, {10, 11, 12, 13}}, {1, {20, 21, 22, 23}}, {2, {30, 31, 32, 33}}, {-1, {40, 41, 42, 43}}};
  return layer;
}

// Bottom first: a raw layer with a block the reader does not know, an open group (its end marked with the
// nested marker's key) of a packed layer with a Unicode name and a hidden one, and a half-opaque packed
// layer on top.
PsdTestDocument SampleDocument() {
  PsdTestDocument doc;
  doc.layers.push_back(Gradient("Back", 0, 0, false));
  doc.layers.back().extraBlocks.push_back({"lyid", {0, 0, 0, 7}});
  PsdTestLayer inner = Gradient("Inner", 2, 2, true);
  // The plain name stays "Inner" in the same record, so the tree test can tell which of the two
  // names the reader prefers.
  inner.unicodeName = u"Inn\u00e9r \u2713";
  // SolidLayer lists transparency first while Gradient lists it last, so the sample holds both
  // plane orders.
  PsdTestLayer ghost = testing::SolidLayer("Ghost", 1, 1, 2, 2, 1, 2, 3);
  ghost.hidden = true;
  std::vector<PsdTestLayer> folder = testing::Group("Folder", {inner, ghost});
  // Group returns its records in file order, end marker first, so front() is the marker and not
  // the folder record.
  folder.front().sectionKey = "lsdk";
  for (auto& record : folder) doc.layers.push_back(std::move(record));
  PsdTestLayer top = testing::SolidLayer("Top", 2, 0, 2, 2, 200, 100, 50);
  top.rle = true;
  top.opacity = 128;
  doc.layers.push_back(std::move(top));
  return doc;
}

engine::Result<PsdDocument> Read(const PsdTestDocument& doc, const PsdLimits& limits = {}) {
  const std::vector<uint8_t> bytes = testing::WritePsd(doc);
  return PsdDocument::Read(bytes, limits);
}

TEST(PsdDocument, ReadsTheLayerTreeWithGroupsNamesPlacesAndFlags) {
  auto read = Read(SampleDocument());
  ASSERT_TRUE(read.ok()) << read.error();
  const PsdDocument& doc = *read;
  EXPECT_EQ(doc.width, 4);
  EXPECT_EQ(doc.height, 4);
  // Six records were written: Back, the end marker, Inner, Ghost, the folder record and Top. The
  // marker and the folder record fold into one group holding two layers, which leaves three at the
  // top level.
  ASSERT_EQ(doc.layers.size(), 3u);

  const PsdLayer& back = doc.layers[0];
  EXPECT_EQ(back.name, "Back");
  EXPECT_EQ(std::vector<int>({back.left, back.top, back.width, back.height}), std::vector<int>({0, 0, 2, 2}));
  EXPECT_TRUE(back.visible);
  EXPECT_TRUE(back.hasImage);
  EXPECT_FALSE(back.isGroup);
  EXPECT_EQ(back.channels.size(), 4u);

  const PsdLayer& folder = doc.layers[1];
  EXPECT_EQ(folder.name, "Folder");
  EXPECT_TRUE(folder.isGroup);
  EXPECT_FALSE(folder.hasImage);
  ASSERT_EQ(folder.children.size(), 2u);
  EXPECT_EQ(folder.children[0].name, "Inn\u00e9r \u2713");
  EXPECT_EQ(folder.children[0].left, 2);
  EXPECT_EQ(folder.children[0].top, 2);
  EXPECT_TRUE(folder.children[0].visible);
  EXPECT_EQ(folder.children[1].name, "Ghost");
  EXPECT_FALSE(folder.children[1].visible);

  const PsdLayer& top = doc.layers[2];
  EXPECT_EQ(top.name, "Top");
  // The byte 128 is scaled by 255, giving about 0.502 and not exactly one half.
  EXPECT_FLOAT_EQ(top.opacity, 128.0f / 255.0f);
  EXPECT_TRUE(top.children.empty());
}

TEST(PsdDocument, MergesRawAndPackedPlanesAsBlueGreenRedThenTransparency) {
  auto read = Read(SampleDocument());
  ASSERT_TRUE(read.ok()) << read.error();
  // Four bytes a pixel: the first is 30, 20, 10, 40, that is blue, green, red and transparency of
  // pixel 0, although the planes were written red first. Both layers carry the same pixels, so one
  // list serves raw and packed alike.
  const std::vector<uint8_t> expected = {30, 20, 10, 40, 31, 21, 11, 41, 32, 22, 12, 42, 33, 23, 13, 43};
  EXPECT_EQ(read->layers[0].MergeChannels(), expected);              // raw
  EXPECT_EQ(read->layers[1].children[0].MergeChannels(), expected);  // packed
  EXPECT_TRUE(read->layers[1].MergeChannels().empty());              // a group has no image
}

TEST(PsdDocument, PackedRowsOfLongRunsAndNoOpCountsDecode) {
  PsdTestDocument doc;
  doc.width = 300;
  doc.height = 1;
  PsdTestLayer wide = testing::SolidLayer("Wide", 0, 0, 300, 1, 1, 2, 3, 4);
  wide.rle = true;
  // A red row: a 128-byte no-op count, then 200 of 9 (two runs), then 100 literal bytes.
  std::vector<uint8_t> red = {0, 0x80, 0x81, 9, 0xB9, 9, 99};
  std::vector<uint8_t> literal;
  // Literals counting from 0 to 99 make a shift by even one pixel visible at the row's end.
  for (int i = 0; i < 100; ++i) literal.push_back(static_cast<uint8_t>(i));
  red.insert(red.end(), literal.begin(), literal.end());
  // The first two bytes are the row's packed length, which does not count itself: 107 bytes less 2
  // gives 105, small enough for the low byte alone.
  red[1] = static_cast<uint8_t>(red.size() - 2);
  // Index 1 is red, because SolidLayer puts transparency first. The writer then emits these bytes
  // in place of the packed pixels.
  wide.planes[1].encoded = red;
  doc.layers.push_back(wide);
  auto read = Read(doc);
  ASSERT_TRUE(read.ok()) << read.error();
  const PsdChannel& plane = read->layers[0].channels[1];
  ASSERT_EQ(plane.id, PsdChannel::kRed);
  ASSERT_EQ(plane.data.size(), 300u);
  // A count byte read as signed n below zero repeats the next byte 1 - n times: 0x81 is -127,
  // giving 128 pixels, and 0xB9 is -71, giving 72. Together they fill 0 to 199, and the literals
  // start at 200.
  EXPECT_EQ(plane.data[0], 9);
  EXPECT_EQ(plane.data[199], 9);
  EXPECT_EQ(plane.data[200], 0);
  EXPECT_EQ(plane.data[299], 99);
}

TEST(PsdDocument, AUserMaskIsPlacedOverTheLayerWithItsDefaultOutside) {
  PsdTestDocument doc;
  PsdTestLayer layer = Gradient("Masked", 1, 1, false);
  // In document coordinates, like the layer: the layer covers columns 1 and 2 of rows 1 and 2, the
  // mask only column 2 of those rows. Its two bytes, 7 and 9, are thus the right column, and the
  // left takes the default 255.
  layer.mask = testing::PsdMaskRect{2, 1, 1, 2, 255};
  // Placed between blue and transparency, where the merged pixel also carries the mask, making
  // five bytes a pixel.
  layer.planes.insert(layer.planes.begin() + 3, {-2, {7, 9}});
  doc.layers.push_back(layer);
  auto read = Read(doc);
  ASSERT_TRUE(read.ok()) << read.error();
  // Blue, green, red, mask, transparency: the mask covers only the right column.
  const std::vector<uint8_t> expected = {30, 20, 10, 255, 40, 31, 21, 11, 7, 41,
                                         32, 22, 12, 255, 42, 33, 23, 13, 9, 43};
  EXPECT_EQ(read->layers[0].MergeChannels(), expected);
}

TEST(PsdDocument, EveryTruncationIsRefusedWithAMessage) {
  const std::vector<uint8_t> bytes = testing::WritePsd(SampleDocument());
  // The whole document has to read first; otherwise the refusals below would prove nothing about
  // the cuts.
  ASSERT_TRUE(PsdDocument::Read(bytes).ok());
  // Runs from the empty input to a document lacking only its last byte.
  for (size_t size = 0; size < bytes.size(); ++size) {
    auto read = PsdDocument::Read(std::span(bytes.data(), size));
    ASSERT_FALSE(read.ok()) << "a document cut to " << size << " bytes was read";
    EXPECT_FALSE(read.error().empty());
  }
}

// A layer of no planes.
PsdTestLayer Empty(int width, int height) {
  PsdTestLayer layer;
  layer.name = "Empty";
  // The writer stores edges, not sizes, with right as left plus width. A width of -1 at left 0
  // therefore puts the right edge at -1, which is how the inverted case arises.
  layer.width = width;
  layer.height = height;
  return layer;
}

// One way to spoil a sound document: a label for failures, an edit of the document or the limits,
// and a part of the message the refusal must contain.
struct Broken {
  const char* what;
  std::function<void(PsdTestDocument&, PsdLimits&)> breakIt;
  const char* message;
};

// Each case makes its change to a document that is otherwise sound, so the message can be tied to
// that change. For the group cases, an empty Group is just two records: its end marker alone at
// the bottom is a group never closed, and its folder record alone on top is one never opened.
TEST(PsdDocument, BrokenOrUnsupportedDocumentsAreRefusedSayingWhy) {
  const std::vector<Broken> cases = {
      {"version 2", [](PsdTestDocument& d, PsdLimits&) { d.version = 2; }, "large-document"},
      {"version 3", [](PsdTestDocument& d, PsdLimits&) { d.version = 3; }, "unknown version 3"},
      {"16 bits", [](PsdTestDocument& d, PsdLimits&) { d.depth = 16; }, "16 bits a channel"},
      {"greyscale", [](PsdTestDocument& d, PsdLimits&) { d.mode = 1; }, "colour mode 1"},
      {"no width", [](PsdTestDocument& d, PsdLimits&) { d.width = 0; }, "outside 1 to 16384"},
      {"too wide", [](PsdTestDocument& d, PsdLimits&) { d.width = 16385; }, "outside 1 to 16384"},
      {"ZIP planes", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].compression = 2; }, "ZIP"},
      {"unknown packing", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].compression = 7; }, "unknown compression 7"},
      {"blend signature", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].blendSignature = "MIB8"; },
       "layer 0: the blend signature"},
      {"inverted layer", [](PsdTestDocument& d, PsdLimits&) { d.layers[0] = Empty(-1, 0); }, "inverted"},
      {"huge layer", [](PsdTestDocument& d, PsdLimits&) { d.layers[0] = Empty(16385, 1); }, "larger than 16384"},
      {"plane id 3", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].planes[0].id = 3; }, "channel id 3"},
      {"plane twice", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].planes[1].id = 0; }, "given twice"},
      {"mask without rectangle", [](PsdTestDocument& d, PsdLimits&) { d.layers[0].planes[0].id = -2; }, "no rectangle"},
      {"packed row too long",
       [](PsdTestDocument& d, PsdLimits&) {
         d.layers[0].compression = 1;
         // Two row lengths, 4 and 2, then the rows. Count 0x02 announces three literals, one more
         // than the width of 2; the second row, 0xFF and 5, is a correct run of two.
         d.layers[0].planes[0].encoded = std::vector<uint8_t>{0, 4, 0, 2, 0x02, 1, 2, 3, 0xFF, 5};
       },
       "runs past the layer's width"},
      {"packed row too short",
       [](PsdTestDocument& d, PsdLimits&) {
         d.layers[0].compression = 1;
         // The first row's count 0x00 gives a single literal, so it ends one pixel short of the
         // width of 2.
         d.layers[0].planes[0].encoded = std::vector<uint8_t>{0, 2, 0, 2, 0x00, 1, 0xFF, 5};
       },
       "shorter than the layer's width"},
      {"raw plane short",
       [](PsdTestDocument& d, PsdLimits&) {
         // Three bytes where 2 by 2 pixels need four.
         d.layers[0].planes[0].encoded = std::vector<uint8_t>{1, 2, 3};
       },
       "channel 0 is cut short"},
      {"group never closed",
       [](PsdTestDocument& d, PsdLimits&) { d.layers.insert(d.layers.begin(), testing::Group("G", {})[0]); },
       "never closed"},
      {"group never opened", [](PsdTestDocument& d, PsdLimits&) { d.layers.push_back(testing::Group("G", {})[1]); },
       "never opened"},
      {"over the plane budget", [](PsdTestDocument&, PsdLimits& l) { l.maxPlaneBytes = 15; }, "more than 15 bytes"},
  };
  for (const Broken& broken : cases) {
    PsdTestDocument doc;
    doc.layers.push_back(Gradient("Only", 0, 0, false));
    // Only the budget case alters these: four planes of 2 by 2 pixels take 16 bytes, one more than
    // its limit of 15.
    PsdLimits limits;
    broken.breakIt(doc, limits);
    auto read = Read(doc, limits);
    ASSERT_FALSE(read.ok()) << broken.what;
    EXPECT_NE(read.error().find(broken.message), std::string::npos) << broken.what << ": " << read.error();
  }
}

TEST(PsdDocument, AFileThatIsNotALayeredImageIsRefused) {
  // Shares its first three characters with the real signature, so a comparison that stopped early
  // would let it through.
  const std::string text = "8BPX not a layered image at all, just text";
  auto read = PsdDocument::Read(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("\"8BPS\""), std::string::npos) << read.error();
  auto missing = PsdDocument::ReadFile("/no/such/file.psd");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("cannot open"), std::string::npos) << missing.error();
}

TEST(PsdDocument, AHugeLayerClaimedByAFewPackedBytesIsRefusedBeforeItsMemoryIsTaken) {
  PsdTestDocument doc;
  PsdTestLayer huge;
  huge.name = "Huge";
  // The largest side allowed, as 16385 is refused elsewhere, so the size check alone does not stop
  // this layer. One plane would unpack to 16384 times 16384 bytes, or 256 MiB.
  huge.width = 16384;
  huge.height = 16384;
  huge.compression = 1;
  // Four bytes follow the compression field, while the table of row lengths alone would take 2
  // bytes for each of 16384 rows, or 32768. That shortage is what the message reports.
  huge.planes = {{0, {}, std::vector<uint8_t>{0, 2, 0x81, 0}}};
  doc.layers.push_back(huge);
  auto read = Read(doc);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("cut short"), std::string::npos) << read.error();
}

}  // namespace
}  // namespace qylvane
