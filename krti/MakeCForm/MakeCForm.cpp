// CMYK tables and built-in sRGB data of the named colour forms (see MakeCForm.h).
#include "MakeCForm/MakeCForm.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Exception.h"
#include "MatLink.h"

namespace {

const int kCmykLabToCmykCount = 37044;
const int kCmykCmykToLabCount = 151875;

// Either both vectors are full or both are empty: loaded turns true only after the two tables have
// been read completely.
struct CmykTableStore {
    bool loaded = false;
    std::vector<unsigned short> labToCmyk;
    std::vector<unsigned short> cmykToLab;
};

// The accessors hand out pointers into this one store. They stay valid because Load never refills
// the vectors once loaded is set.
CmykTableStore& CmykStore() {
    static CmykTableStore store;
    return store;
}

const double kSrgbRed[3] = {0.436065673828125, 0.222488403320313, 0.013916015625};
const double kSrgbGreen[3] = {0.385147094726563, 0.716873168945313, 0.097076416015625};
const double kSrgbBlue[3] = {0.14306640625, 0.06060791015625, 0.714096069335938};

struct SrgbBuiltIns {
    unsigned short curve[1024];
    unsigned short ramp[256];
    SrgbBuiltIns() {
        for (int i = 0; i < 1024; ++i) {
            // Dividing by 1023 makes the last entry exactly f(1), code 65535. Entry 41 (x =
            // 0.0401) still takes the linear branch and gives 203; entry 42 is the first on the
            // power branch.
            const double x = i / 1023.0;
            const double f = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            curve[i] = static_cast<unsigned short>(std::lround(65535.0 * f));
        }
        // 257 i repeats the byte in both halves, so 1 becomes 0x0101 and 255 becomes 65535.
        for (int i = 0; i < 256; ++i) ramp[i] = static_cast<unsigned short>(257 * i);
    }
};

const SrgbBuiltIns& SrgbData() {
    static const SrgbBuiltIns data;
    return data;
}

bool CmykReadCodes(std::FILE* file, std::vector<unsigned short>& out, int count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 2);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
    out.resize(count);
    // The low byte comes first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
    for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

}  // namespace

void CmykTables::Load() {
    CmykTableStore& store = CmykStore();
    if (store.loaded) return;
    const std::string path = std::string(GetModulePath()) + "cmyklut.dat";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    Require(file != nullptr, "Unable to read file: cmyklut.dat");
    std::vector<unsigned short> labToCmyk, cmykToLab;
    // The second read continues where the first stopped, so this order must match the file layout.
    const bool ok = CmykReadCodes(file, labToCmyk, kCmykLabToCmykCount) &&
                    CmykReadCodes(file, cmykToLab, kCmykCmykToLabCount);
    // Closed before the check, so that a short read does not leave the file open.
    std::fclose(file);
    Require(ok, "Unable to read file: cmyklut.dat");
    store.labToCmyk.swap(labToCmyk);
    store.cmykToLab.swap(cmykToLab);
    store.loaded = true;
}

const unsigned short* CmykTables::GetLabToCmyk() {
    Load();
    return CmykStore().labToCmyk.data();
}

const unsigned short* CmykTables::GetCmykToLab() {
    Load();
    return CmykStore().cmykToLab.data();
}

const unsigned short* CmykTables::GetIdentityRamp() {
    Load();
    return SrgbData().ramp;
}

const double* GetSrgbRedColorant() { return kSrgbRed; }
const double* GetSrgbGreenColorant() { return kSrgbGreen; }
const double* GetSrgbBlueColorant() { return kSrgbBlue; }
const unsigned short* GetSrgbCurve() { return SrgbData().curve; }
// Must equal the size of SrgbBuiltIns::curve, as the pointer from GetSrgbCurve carries no length.
int GetSrgbCurveLength() { return 1024; }
