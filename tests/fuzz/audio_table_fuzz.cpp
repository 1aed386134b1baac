// The port's audio table (Audio/audio.json): the fuzzed text is read as the
// program reads it at start; a table that reads is written and read back to
// the same table.
#include <cstdlib>
#include <string>

#include "authoring/shared/audio_table.h"
#include "tests/fuzz/fuzz_support.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& sources) {
  const std::filesystem::path table = sources.demoGame / authoring::kAudioFolder / authoring::kAudioTableFile;
  return {SeedFromFile("demo-audio.json", table),
          Seed{"small.json", ToBytes(R"({"fade": 1, "music": [], "ambience": [], "effects": []})")}};
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto table = authoring::ParseAudioTable(text, error);
  if (!table) return 0;
  std::string again;
  const auto back = authoring::ParseAudioTable(authoring::WriteAudioTable(*table), again);
  if (!back || !(*back == *table)) std::abort();
  return 0;
}
