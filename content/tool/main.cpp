// qv_content_gen: writes the demo content pack from the sources in content/.
#include <cstdio>
#include <string>

#include "content/gen/pack_writer.h"

int main(int argc, char** argv) {
  // The program name counts as one argument, so both directories are present only from argc 3 on.
  if (argc < 3) {
    std::fprintf(stderr, "usage: qv_content_gen SOURCE_DIR OUT_DIR [FONT]\n");
    return 2;
  }
  const std::string font = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const qylvane::content::PackResult result = qylvane::content::WritePack(argv[1], argv[2], font);
  // A failed write exits with 1 and a wrong call with 2, so scripts can tell them apart.
  if (!result.ok) {
    std::fprintf(stderr, "qv_content_gen: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("qv_content_gen: %zu files in %s\n", result.files.size(), argv[2]);
  return 0;
}
