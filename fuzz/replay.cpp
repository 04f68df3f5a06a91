// Runs a fuzz target's LLVMFuzzerTestOneInput once on each file named on the command line, and on
// each file of each directory named there, in name order. The target aborts on a finding, so the
// exit status is 0 only when every input ran clean.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

// Every input, as an absolute path: the target changes the working directory on its first run.
bool collect(const char* arg, std::vector<fs::path>& inputs) {
  std::error_code ec;
  const fs::path path = fs::absolute(arg, ec);
  if (!ec && fs::is_regular_file(path, ec)) {
    inputs.push_back(path);
    return true;
  }
  if (ec || !fs::is_directory(path, ec)) return false;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  inputs.insert(inputs.end(), files.begin(), files.end());
  return !ec;
}

bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], inputs)) {
      std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<std::uint8_t> bytes;
  for (const fs::path& path : inputs) {
    if (!readFile(path, bytes)) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 2;
    }
    std::fprintf(stderr, "replay: %s\n", path.c_str());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replay: %zu inputs ran clean\n", inputs.size());
  return inputs.empty() ? 2 : 0;
}
