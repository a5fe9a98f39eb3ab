// fuzz_write_seeds <folder>: writes the seed corpora of the fuzz targets into
// <folder>/<target>/ (fuzz/seeds holds what it wrote, with pydicom's small test files
// beside the DICOM seeds; see fuzz/README.md). The image and DICOM seeds are those of the
// field-aware fuzz tests; the Analyze seeds are the fixed headers of the targets.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "AnalyzeHeaders.h"

void WriteImageSeeds(const std::string& folder);
void WriteDicomSeeds(const std::string& folder);

void WriteSeedFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string SeedFolder(const std::string& folder, const std::string& target) {
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + target;
    mkdir(path.c_str(), 0755);
    return path;
}

static void WriteAnalyzeSeeds(const std::string& folder) {
    const std::string headers = SeedFolder(folder, "analyze_header"), images = SeedFolder(folder, "analyze_image");
    const auto& all = krtfuzz::AnalyzeHeaders();
    const std::vector<uint8_t> image = krtfuzz::AnalyzeImageBytes();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const krtfuzz::AnalyzeHeader& h = all[k];
        WriteSeedFile(headers + "/" + h.name + ".hdr", h.Bytes());
        // The image file of that header: its voxel block exactly, after the byte that picks it.
        std::size_t voxels = 1;
        for (std::size_t d = 1; d < h.dims.size(); ++d) voxels *= std::size_t(h.dims[d]);
        const std::size_t bytes = voxels * std::size_t(std::max<int>(8, h.bits)) / 8;
        std::vector<unsigned char> b = {uint8_t(k)};
        b.insert(b.end(), image.begin(), image.begin() + long(std::min(bytes, image.size())));
        WriteSeedFile(images + "/" + h.name, b);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_write_seeds <folder>\n");
        return 2;
    }
    WriteImageSeeds(argv[1]);
    WriteDicomSeeds(argv[1]);
    WriteAnalyzeSeeds(argv[1]);
    return 0;
}
