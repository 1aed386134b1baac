// Compression of saved games in the page: the browser's own compression
// streams, which read and write the zlib format ("deflate") as zlib does
// natively, so that a save moves between the page and the program.
#include <emscripten.h>

#include <algorithm>

#include "support/zlib/deflate.h"

namespace pointclick {

namespace {

// Runs the bytes through a (de)compression stream; the result waits in the
// page until it is copied out. -1 when the stream fails (damaged data).
EM_ASYNC_JS(int, JsTransform, (const std::uint8_t* bytes, int size, int compress), {
  const input = new Blob([HEAPU8.slice(bytes, bytes + size)]);
  const stream = compress ? new CompressionStream('deflate') : new DecompressionStream('deflate');
  try {
    Module.pointclickTransformed =
        new Uint8Array(await new Response(input.stream().pipeThrough(stream)).arrayBuffer());
    return Module.pointclickTransformed.length;
  } catch (e) {
    Module.pointclickTransformed = null;
    return -1;
  }
});
EM_JS(void, JsTakeTransformed, (std::uint8_t * out), {
  HEAPU8.set(Module.pointclickTransformed, out);
  Module.pointclickTransformed = null;
});
EM_JS(void, JsDropTransformed, (), { Module.pointclickTransformed = null; });

bool Transform(std::span<const std::uint8_t> in, bool compress, std::vector<std::uint8_t>& out) {
  const int n = JsTransform(in.data(), static_cast<int>(in.size()), compress ? 1 : 0);
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));
  if (n > 0) {
    JsTakeTransformed(out.data());
  } else {
    JsDropTransformed();
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  if (!Transform(bytes, true, out)) out.clear();
  return out;
}

std::vector<std::uint8_t> DeflateSmallest(std::span<const std::uint8_t> bytes) { return Deflate(bytes); }

std::vector<std::vector<std::uint8_t>> DeflatePieces(std::span<const std::uint8_t> bytes,
                                                     std::size_t pieceBytes) {
  std::vector<std::vector<std::uint8_t>> pieces;
  for (std::size_t at = 0; pieceBytes > 0 && at < bytes.size(); at += pieceBytes) {
    pieces.push_back(Deflate(bytes.subspan(at, std::min(pieceBytes, bytes.size() - at))));
  }
  return pieces;
}

bool Inflate(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out) {
  const int n = JsTransform(compressed.data(), static_cast<int>(compressed.size()), 0);
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) != out.size()) {
    JsDropTransformed();
    return false;
  }
  if (n > 0) {
    JsTakeTransformed(out.data());
  } else {
    JsDropTransformed();
  }
  return true;
}

}  // namespace pointclick
