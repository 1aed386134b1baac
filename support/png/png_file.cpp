/*
 * Reads and writes PNG pictures through libpng, with each failure returned as false plus a
 * message. ReadAnyPng does the decoding: it checks the header against the pixel limit, sets up
 * conversions, then fills one contiguous buffer, and ReadIndexedPng narrows its result to palette
 * pictures. The three writers share WritePng, which encodes into memory and hands the finished
 * bytes to WriteAtomicFile. Both paths depend on setjmp, because ErrorFn leaves libpng by a long
 * jump. ReadRgbPng stands apart and uses libpng's simplified interface, which reports errors by
 * return value.
 */
#include "support/png/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace pointclick {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng requires its error handler not to return. The message is copied into the caller's string
// first, since the landing point at setjmp has no other way to learn it.
void ErrorFn(png_structp png, png_const_charp msg) {
  auto* err = static_cast<std::string*>(png_get_error_ptr(png));
  if (err) *err = msg;
  png_longjmp(png, 1);
}
// Warnings are dropped, so a picture libpng merely complains about is still read or written.
void WarnFn(png_structp, png_const_charp) {}
}  // namespace

bool ReadAnyPng(const std::filesystem::path& path, AnyPicture& out, std::string& error,
                std::int64_t maxPixels, std::string_view limitReason) {
  FilePtr f(std::fopen(path.string().c_str(), "rb"));
  if (!f) {
    error = "cannot open " + path.string();
    return false;
  }
  std::string pngError;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, ErrorFn, WarnFn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "out of memory reading " + path.string();
    return false;
  }
  // Declared above setjmp on purpose: a vector constructed below it could be jumped over without
  // its destructor running. The setjmp itself must come before the first libpng call that can fail
  // on the file's contents.
  std::vector<png_bytep> rows;
  AnyPicture pic;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path.string() + ": not a readable PNG (" + pngError + ")";
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip under the limit. With
  // the default limit of 16777216, 4096 x 4096 passes and 4097 x 4096 is refused.
  const std::int64_t pixels =
      std::int64_t{png_get_image_width(png, info)} * std::int64_t{png_get_image_height(png, info)};
  if (pixels > maxPixels) {
    error = path.string() + ": the picture is " + std::to_string(png_get_image_width(png, info)) + " x " +
            std::to_string(png_get_image_height(png, info)) +
            (!limitReason.empty() ? "; " + std::string(limitReason)
                                  : "; at most " + std::to_string(maxPixels) + " pixels are read");
    // Destroyed only after the message is built, because the message still reads the size from
    // info.
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  pic.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (pic.indexed) {
    // Packing spreads 1, 2 or 4-bit indices to one byte each without scaling them, so index 3
    // stays 3.
    if (bitDepth < 8) png_set_packing(png);
  } else {
    // Everything else becomes 8-bit RGBA: grey widened to 8 bits and to RGB,
    // a tRNS colour to alpha, 16-bit components cut to their high byte.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    // Adds opaque alpha only where no other source supplies it; a tRNS chunk has already been
    // turned into the fourth channel above.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
  }
  png_set_interlace_handling(png);
  // Applies the requested conversions to info, so the row size read below is that of the converted
  // rows. Conversions must be requested before this call.
  png_read_update_info(png, info);
  pic.width = static_cast<int>(png_get_image_width(png, info));
  pic.height = static_cast<int>(png_get_image_height(png, info));
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Guards the one-or-four-bytes-a-pixel promise of AnyPicture: a row 5 pixels wide must be 5
  // bytes when indexed, else 20.
  if (rowBytes != static_cast<std::size_t>(pic.width) * (pic.indexed ? 1U : 4U)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path.string() + ": not a readable PNG (unexpected row size)";
    return false;
  }
  pic.pixels.assign(rowBytes * static_cast<std::size_t>(pic.height), 0);
  rows.resize(static_cast<std::size_t>(pic.height));
  // Rows point into pic.pixels, so that vector must not be resized until png_read_image is done.
  for (int y = 0; y < pic.height; ++y)
    rows[static_cast<std::size_t>(y)] = pic.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
  png_read_image(png, rows.data());
  // Reads on to the end of the file's chunks, so a PNG cut off after its pixels also fails through
  // setjmp.
  png_read_end(png, nullptr);
  png_colorp palette = nullptr;
  int count = 0;
  // The palette and alpha arrays belong to info and are copied before it is destroyed.
  if (pic.indexed && (png_get_PLTE(png, info, &palette, &count) & PNG_INFO_PLTE)) {
    for (int i = 0; i < count; ++i)
      pic.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    // paletteAlpha may be shorter than the palette: 16 colours with 3 tRNS entries give a size of
    // 3, so check the size before indexing.
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) & PNG_INFO_tRNS) {
      pic.paletteAlpha.assign(alpha, alpha + alphaCount);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // The caller's picture is touched only here, after everything has succeeded.
  out = std::move(pic);
  return true;
}

bool ReadIndexedPng(const std::filesystem::path& path, IndexedPicture& out, std::string& error,
                    std::int64_t maxPixels, std::string_view limitReason) {
  AnyPicture pic;
  if (!ReadAnyPng(path, pic, error, maxPixels, limitReason)) return false;
  if (!pic.indexed) {
    error = path.string() + ": not an indexed (palette) PNG";
    return false;
  }
  // The palette's alpha is not carried over, as IndexedPicture has no place for it.
  out = IndexedPicture{pic.width, pic.height, std::move(pic.pixels), std::move(pic.palette)};
  return true;
}

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// The picture is made in memory and written whole (support/atomic_file.h):
// a disk that fills up leaves no cut-off picture behind.
bool WritePng(const std::filesystem::path& path, int width, int height, int colourType,
              const std::vector<std::uint8_t>& data, int bytesPerPixel, const std::vector<Rgb8>* palette,
              std::string& error, const AtomicFileFaults& faults) {
  // The row pointers below rely on this exact size; 320 x 144 at 4 bytes a pixel needs 184320
  // bytes.
  if (data.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                         static_cast<std::size_t>(bytesPerPixel)) {
    error = "picture size does not match its pixels";
    return false;
  }
  std::vector<std::uint8_t> encoded;
  std::string pngError;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, ErrorFn, WarnFn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory writing " + path.string();
    return false;
  }
  std::vector<png_color> plte;
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  // Encoding errors land here before WriteAtomicFile is called, so the file at path is still
  // untouched.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path.string() + " (" + pngError + ")";
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    for (const auto& c : *palette) plte.push_back(png_color{c.r, c.g, c.b});
    // A palette PNG needs at least one entry, so an empty palette is written as a single black
    // one.
    if (plte.empty()) plte.push_back(png_color{0, 0, 0});
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  }
  // Fixed settings so that the same picture always gives the same bytes.
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = data.data() + static_cast<std::size_t>(y) *
                                                          static_cast<std::size_t>(width) *
                                                          static_cast<std::size_t>(bytesPerPixel);
  }
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteAtomicFile(path, encoded, error, faults);
}
}  // namespace

bool WriteIndexedPng(const std::filesystem::path& path, const IndexedPicture& picture, std::string& error,
                     const AtomicFileFaults& faults) {
  return WritePng(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, picture.pixels, 1,
                  &picture.palette, error, faults);
}

bool WriteRgbPng(const std::filesystem::path& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb, std::string& error, const AtomicFileFaults& faults) {
  return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, rgb, 3, nullptr, error, faults);
}

bool WriteRgbaPng(const std::filesystem::path& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba, std::string& error, const AtomicFileFaults& faults) {
  return WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, rgba, 4, nullptr, error, faults);
}

bool ReadRgbPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& rgb,
                std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
    error = path.string() + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  // The size depends on the format set just above: 3 bytes a pixel, so 2 x 2 takes 12. The zeros
  // matter too: with no background colour given, libpng blends transparent pixels onto what the
  // buffer holds, here black.
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = path.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace pointclick
