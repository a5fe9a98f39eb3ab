// The image seeds: every seed of the field-aware fuzz test (ImageSeeds.h) and those of the
// forms FreeImage alone refuses, as the target imread takes them (a byte that picks the
// call, then the file) and as imread_wic does.
#include <map>

#include "ImageFiles/ImageSeeds.h"

void WriteSeedFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::string SeedFolder(const std::string& folder, const std::string& target);

namespace {

// The index of a format name in the imread target's list.
const std::map<std::string, int> kNameIndex = {{"jpg", 0}, {"tif", 2}, {"png", 4}, {"gif", 5},  {"bmp", 6},
                                               {"ppm", 7}, {"pgm", 8}, {"pbm", 9}, {"j2k", 10}, {"jp2", 11},
                                               {"exr", 12}, {"psd", 13}, {"pcx", 14}, {"ras", 15}};

std::string Slug(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-';
    while (out.find("--") != std::string::npos) out.erase(out.find("--"), 1);
    return out;
}

}  // namespace

void WriteImageSeeds(const std::string& folder) {
    FreeImage_Initialise();
    const std::string imread = SeedFolder(folder, "imread"), wic = SeedFolder(folder, "imread_wic");
    ImageTempDir dir;
    std::vector<imageseeds::Seed> seeds = imageseeds::MakeSeeds(dir);
    for (imageseeds::Seed& s : imageseeds::ShownFormSeeds()) seeds.push_back(std::move(s));
    for (const imageseeds::Seed& s : seeds) {
        const std::string slug = Slug(s.name);
        auto with = [&](const std::string& suffix, int selector) {
            std::vector<unsigned char> b = {uint8_t(selector)};
            b.insert(b.end(), s.bytes.begin(), s.bytes.end());
            WriteSeedFile(imread + "/" + slug + suffix, b);
        };
        with("", 0);  // "Image", the format from the content
        // The format named: binary PNM has to be (content detection gives every PNM file
        // FreeImage's PBM code); the others where small.
        const int name = kNameIndex.at(s.extension);
        if (!s.named.empty()) with("-named", 4 + 8 * kNameIndex.at(s.named));
        else if (s.bytes.size() <= 8192) with("-named", 4 + 8 * name);
        if (s.bytes.size() <= 8192) with("-exif", 3);
        if (s.twoPages) {
            with("-page-2", 6);
            with("-pages-1-2", 6 + 8);
            with("-named-pages-1-2", 7 + 8 * name);
        }
        WriteSeedFile(wic + "/" + slug, s.bytes);
    }
    FreeImage_DeInitialise();
}
