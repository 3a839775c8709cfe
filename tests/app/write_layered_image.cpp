// Writes the preview command's sample document to the file named by its one argument.
#include <cstdio>
#include <fstream>

#include "tests/app/sample_layered_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_layered_image FILE.psd\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = qylvane::testing::SampleLayeredImage();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
