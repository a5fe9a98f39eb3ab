// The DICOM seeds of the fuzz tests (DicomFuzzSupport.h): nested sequences of both
// encodings and lengths, and pictures GDCM encodes in each encapsulated syntax it writes.
#include "Dicom/DicomFuzzSupport.h"

void WriteSeedFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::string SeedFolder(const std::string& folder, const std::string& target);

void WriteDicomSeeds(const std::string& folder) {
    const std::string dicom = SeedFolder(folder, "dicom");
    DicomTempDir dir;
    for (const fuzz::Seed& s : fuzz::MakeSeeds(dir)) {
        std::string slug = fuzz::Slug(s.name);
        for (char& c : slug) c = char(std::tolower(static_cast<unsigned char>(c)));
        while (slug.find("--") != std::string::npos) slug.erase(slug.find("--"), 1);
        WriteSeedFile(dicom + "/krt-" + slug + ".dcm", s.bytes);
    }
}
