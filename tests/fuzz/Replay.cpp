// Runs a fuzz target over kept inputs: each file named, and each file in each folder named.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    std::set<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                inputs.insert(entry.path());
        } else {
            inputs.insert(path);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "No inputs to replay.\n");
        return 2;
    }
    for (const std::filesystem::path& path : inputs) {
        std::vector<char> bytes(std::filesystem::file_size(path));
        std::ifstream file(path, std::ios::binary);
        if (!file.read(bytes.data(), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "Cannot read %s\n", path.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s\n", path.filename().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "Replayed %zu inputs.\n", inputs.size());
    return 0;
}
