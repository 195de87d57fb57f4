// Decodes the skin's PNG images and icons at build time into one C++ source
// of premultiplied ARGB32 pixels, so that the program copies its pictures at
// start instead of inflating them (the main background alone takes longer to
// decode than the rest of the start-up before the first frame; the icon
// group's nine sizes are each window's before its first frame too).
//
//   decode_skin_images OUTPUT.cpp IMAGE.png... [--double IMAGE.png...] [--icons ICON.png...]
//
// Images are named by id first ("130-main-background.png"), icons by group,
// then "icon", then their size ("128-icon-256.png"). The double-size
// renderings (--double, the same names) are four times the pixels of the
// rest and only drawn at double scale: their pixels are packed, one zstd
// frame each, which unpacks at the speed of memory and takes less room in
// the program than their PNGs.
//
// The decoder is cairo's, the one CImage::FromPng uses, so the pixels are
// exactly those a decode at run time would give. ARGB32 pixels are 32-bit
// words in the byte order of the machine that runs the program, which may
// not be the one that builds it (a cross-build): the source holds them
// little-endian, and says so to the compiler.
#include <cairo.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DecodedImage {
  unsigned id = 0;  // an image's id, or an icon's group
  int iconSize = 0;
  std::string fileName;
  int width = 0;
  int height = 0;
  std::string pixels;  // rows of width * 4 bytes, no padding
  std::string packed;  // the pixels as one zstd frame (double-size renderings)
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "decode_skin_images: %s\n", message.c_str());
  std::exit(1);
}

DecodedImage Decode(const std::string& path, bool icon) {
  DecodedImage image;
  image.fileName = path.substr(path.find_last_of('/') + 1);
  char* end = nullptr;
  image.id = static_cast<unsigned>(std::strtoul(image.fileName.c_str(), &end, 10));
  if (end == image.fileName.c_str() || *end != '-') Fail(image.fileName + ": the file name starts with its id");
  if (icon) {
    constexpr char kIconPart[] = "-icon-";
    if (std::string(end).rfind(kIconPart, 0) != 0) Fail(image.fileName + ": an icon is named <group>-icon-<size>.png");
    image.iconSize = static_cast<int>(std::strtol(end + sizeof kIconPart - 1, &end, 10));
    if (image.iconSize <= 0 || std::string(end) != ".png")
      Fail(image.fileName + ": an icon is named <group>-icon-<size>.png");
  }

  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) Fail(path + ": not a PNG that cairo decodes");
  // The skin's images are all RGBA; an opaque RGB one would decode to RGB24,
  // which the program would have to convert.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) Fail(path + ": not an RGBA PNG");
  cairo_surface_flush(surface);
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  if (icon && (image.width != image.iconSize || image.height != image.iconSize))
    Fail(path + ": not the square of the size its name gives");
  const int stride = cairo_image_surface_get_stride(surface);
  const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      for (int shift = 0; shift < 32; shift += 8) image.pixels.push_back(static_cast<char>((row[x] >> shift) & 0xFF));
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// A string literal of octal escapes: three digits each, so no escape runs
// into the next byte, and the compiler reads it far faster than a list of
// integers of the same length.
void WriteBytes(std::ostream& out, const std::string& bytes) {
  constexpr std::size_t kBytesPerLine = 32;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % kBytesPerLine == 0) out << (i == 0 ? "    \"" : "\"\n    \"");
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out << '\\' << static_cast<char>('0' + (byte >> 6)) << static_cast<char>('0' + ((byte >> 3) & 7))
        << static_cast<char>('0' + (byte & 7));
  }
  out << "\"";
}

void WritePixelArrays(std::ostream& out, const std::vector<DecodedImage>& images, const char* prefix) {
  for (const DecodedImage& image : images) {
    out << "// " << image.fileName << "\nalignas(16) const char " << prefix << image.id << "x" << image.width
        << "[] =\n";
    WriteBytes(out, image.pixels);
    out << ";\n\n";
  }
}

// The highest level short of zstd's "ultra" ones, whose decoder needs more
// memory; the frame still unpacks as fast as any level's.
constexpr int kPackingLevel = 19;

void Pack(DecodedImage& image) {
  image.packed.resize(ZSTD_compressBound(image.pixels.size()));
  const std::size_t size =
      ZSTD_compress(image.packed.data(), image.packed.size(), image.pixels.data(), image.pixels.size(), kPackingLevel);
  if (ZSTD_isError(size)) Fail(image.fileName + ": " + ZSTD_getErrorName(size));
  image.packed.resize(size);
}

void WritePackedArrays(std::ostream& out, const std::vector<DecodedImage>& images) {
  for (const DecodedImage& image : images) {
    out << "// " << image.fileName << " at double size, packed\nconst char kPacked" << image.id << "x" << image.width
        << "[] =\n";
    WriteBytes(out, image.packed);
    out << ";\n\n";
  }
}

// The span over the array `prefix`<id>x<width> of `size` bytes.
std::string ByteSpan(const DecodedImage& image, const char* prefix, std::size_t size) {
  return "{reinterpret_cast<const unsigned char*>(" + std::string(prefix) + std::to_string(image.id) + "x" +
         std::to_string(image.width) + "), " + std::to_string(size) + "}";
}

// Every double-size rendering stands for an image of half its size.
void CheckDoubleSizes(const std::vector<DecodedImage>& images, const std::vector<DecodedImage>& doubles) {
  for (const DecodedImage& twice : doubles) {
    const auto single =
        std::find_if(images.begin(), images.end(), [&](const auto& image) { return image.id == twice.id; });
    if (single == images.end()) Fail(twice.fileName + ": a double-size rendering of no image");
    if (twice.width != 2 * single->width || twice.height != 2 * single->height)
      Fail(twice.fileName + ": not twice the size of " + single->fileName);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: decode_skin_images OUTPUT.cpp IMAGE.png... [--double IMAGE.png...] [--icons ICON.png...]");
  std::vector<DecodedImage> images;
  std::vector<DecodedImage> doubles;
  std::vector<DecodedImage> icons;
  std::vector<DecodedImage>* reading = &images;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--double" || argument == "--icons") {
      reading = argument == "--double" ? &doubles : &icons;
      continue;
    }
    reading->push_back(Decode(argument, reading == &icons));
  }
  CheckDoubleSizes(images, doubles);
  for (DecodedImage& image : doubles) Pack(image);
  const auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
  std::sort(images.begin(), images.end(), byId);
  std::sort(doubles.begin(), doubles.end(), byId);
  std::sort(icons.begin(), icons.end(),
            [](const auto& a, const auto& b) { return a.id != b.id ? a.id < b.id : a.iconSize < b.iconSize; });

  std::ostringstream out;
  out << "// Generated by res/tools/DecodeSkinImages.cpp from res/images and res/icons.\n"
      << "#include \"EmbeddedPngs.h\"\n\n#include <bit>\n\n"
      << "static_assert(std::endian::native == std::endian::little, \"the pixels below are little-endian words\");\n\n"
      << "namespace quellor {\n\nnamespace {\n\n";
  WritePixelArrays(out, images, "kPixels");
  WritePackedArrays(out, doubles);
  WritePixelArrays(out, icons, "kIconPixels");
  out << "const EmbeddedPixels kImagePixels[] = {\n";
  for (const DecodedImage& image : images)
    out << "    {" << image.id << ", " << image.width << ", " << image.height << ", "
        << ByteSpan(image, "kPixels", image.pixels.size()) << "},\n";
  out << "};\n\nconst EmbeddedPackedPixels kDoubleSizePixels[] = {\n";
  for (const DecodedImage& image : doubles)
    out << "    {" << image.id << ", " << image.width << ", " << image.height << ", "
        << ByteSpan(image, "kPacked", image.packed.size()) << "},\n";
  out << "};\n\nconst EmbeddedIconPixels kIconImages[] = {\n";
  for (const DecodedImage& icon : icons)
    out << "    {" << icon.id << ", " << icon.iconSize << ", " << ByteSpan(icon, "kIconPixels", icon.pixels.size())
        << "},\n";
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const EmbeddedPixels> EmbeddedImagePixels() { return kImagePixels; }\n\n"
      << "std::span<const EmbeddedPackedPixels> EmbeddedDoubleSizePixels() { return kDoubleSizePixels; }\n\n"
      << "std::span<const EmbeddedIconPixels> EmbeddedIconImages() { return kIconImages; }\n\n"
      << "}  // namespace quellor\n";

  const std::string content = out.str();
  std::ofstream file(argv[1], std::ios::binary);
  file << content;
  if (!file) Fail(std::string(argv[1]) + ": cannot write");
  return 0;
}
