// V = Analyze75ReadMex(fileNameOrInfo): the voxels of an Analyze 7.5 volume in their
// stored class (uint8, int16, int32, single, double), rows along y and columns along x.
//
// With a file name (ending in "img" or "hdr", case-sensitive) the header is read from
// the .hdr file in whichever byte order fits; with the struct of Analyze75Info its
// fields Filename (1st), Dimensions (17th, one entry or more), ByteOrder (11th) and
// ImgDataType (20th) are used. The voxels of a big-endian data set are byte-reversed.
// Extents must be positive ("Image dimensions must be positive"); one extent reads as
// a 1 x X row. The image file must hold the whole block
// ("Error while reading file", checked before anything is allocated); a block beyond
// the host's element limit fails with "Memory allocation failed". Every file opened is
// closed on every path.
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Analyze75Info/Analyze75Header.h"
#include "mex/Analyze75Read/Analyze75Read.h"

namespace {

const char* kAnalyzeReadTypeNames[11] = {"DT_UNKNOWN", "DT_BINARY",  "DT_UNSIGNED_CHAR", "DT_SIGNED_SHORT",
                                         "DT_SIGNED_INT", "DT_FLOAT", "DT_COMPLEX",       "DT_DOUBLE",
                                         "DT_RGB",     "DT_ALL",     "DT_UNKNOWN"};
const int kAnalyzeReadTypeValues[11] = {-1, ipp8u, ipp8u, ipp16s, ipp32s, ipp32f, -1, ipp64f, -1, -1, -1};

struct AnalyzeReadFile {
    FILE* file = nullptr;
    ~AnalyzeReadFile() {
        if (file != nullptr) std::fclose(file);
    }
};

bool AnalyzeReadRegular(const std::string& name, std::int64_t* length) {
    struct stat info;
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (length != nullptr) *length = info.st_size;
    return true;
}

int AnalyzeReadTypeOfCode(int code) {
    switch (code) {
        case 1:
        case 2: return ipp8u;
        case 4: return ipp16s;
        case 8: return ipp32s;
        case 16: return ipp32f;
        case 64: return ipp64f;
        default: return -1;
    }
}

std::string AnalyzeReadFieldText(AutoPtr<myStructArray>& info, int field) {
    return GetStdString(AutoPtr<myArray>(info->GetField(0, field)));
}

}  // namespace

void CheckAnalyze75ReadArgs(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "FileName//Info";
    table.classes[0] = csChar | csStruct;
    table.attributes[0] = atImage;
    CheckArguments(args, table, 0);
}

extern "C" void Analyze75ReadMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Analyze75Read", nlhs, 1, 1, nrhs, 1, 1, 0);
        MexArgs args(1);
        args[0] = GetMyA(prhs[0]);
        CheckAnalyze75ReadArgs(args);

        std::string name;
        std::vector<int> extents;
        int type = -1;
        bool swap = false;
        if (args[0]->GetClassSet() == csStruct) {
            AutoPtr<myStructArray> info(args[0]);
            name = AnalyzeReadFieldText(info, 0);
            AutoPtr<myArray> dims(info->GetField(0, 16));
            // Analyze75Info keeps only the positive extents, so a 2-D or 3-D volume's own
            // struct lists two or three: any non-empty list reads as on the header path.
            const int n = dims->GetNumberOfElements();
            Require(n >= 1, "Image dimensions must be positive");
            extents.resize(n);
            for (int i = 0; i < n; ++i) GetValue(dims, extents[i], i);
            if (n == 1) extents.push_back(1);
            AutoPtr<myA> order = info->GetField(0, 10);
            if (order.Get() != nullptr && order->GetClassSet() == csChar) {
                const std::string text = GetStdString(AutoPtr<myArray>(order));
                static const char* bigEndian[1] = {"ieee-be"};
                static const int bigEndianValue[1] = {1};
                swap = FindEnumValue(text.c_str(), bigEndian, bigEndianValue, 1) == 1;
            }
            const std::string typeName = AnalyzeReadFieldText(info, 19);
            type = CheckStringArgument(typeName.c_str(), kAnalyzeReadTypeNames, kAnalyzeReadTypeValues, 11,
                                       "Analyze75Read", "", -1);
        } else {
            name = GetStdString(AutoPtr<myArray>(args[0]));
            const std::size_t L = name.size();
            Require(L > 3 && (name.compare(L - 3, 3, "img") == 0 || name.compare(L - 3, 3, "hdr") == 0),
                    "File's extension must be 'img' or 'hdr'");
            name.replace(L - 3, 3, "hdr");
            AnalyzeReadFile header;
            if (AnalyzeReadRegular(name, nullptr)) header.file = std::fopen(name.c_str(), "rb");
            Require(header.file != nullptr, "Could not read file: " + name + "\n");
            if (!IsAnalyze75Header(header.file, false)) {
                swap = true;
                Require(IsAnalyze75Header(header.file, true),
                        "Failed to verify header file. Make sure your file is a Analyze 7.5 header");
            }
            Analyze75Header h;
            ReadAnalyze75Header(header.file, h, swap);
            for (int i = 1; i <= 7; ++i)
                if (h.Dimensions[i] > 0) extents.push_back(h.Dimensions[i]);
            Require(!extents.empty(), "Image dimensions must be positive");
            if (extents.size() == 1) extents.push_back(1);
            type = AnalyzeReadTypeOfCode(h.ImgDataType);
        }
        std::int64_t count = 1;
        for (int e : extents) {
            Require(e > 0, "Image dimensions must be positive");
            // Past 2^40 elements no file can hold the block; stop before the product overflows.
            if (count <= (std::int64_t(1) << 40)) count *= e;
        }
        Require(type >= 0, "Unsupported data type");

        Require(name.size() >= 3, "Could not find 'img' file(" + name + ").");
        const std::string imageName = name.substr(0, name.size() - 3) + "img";
        std::int64_t length = 0;
        AnalyzeReadFile image;
        if (AnalyzeReadRegular(imageName, &length)) image.file = std::fopen(imageName.c_str(), "rb");
        Require(image.file != nullptr, "Could not find 'img' file(" + imageName + ").");
        const int itemSize = GetPixelSizeType(static_cast<IppDataType>(type));
        Require(count <= length / itemSize, "Error while reading file");
        Require(count <= INT_MAX, "Memory allocation failed");

        CSafeVector<int> sizes(static_cast<int>(extents.size()));
        for (std::size_t i = 0; i < extents.size(); ++i) sizes[static_cast<int>(i)] = extents[i];
        AutoPtr<myArray> result;
        switch (type) {
            case ipp8u: ReadAnalyze75Image<unsigned char>(result, sizes, image.file, swap); break;
            case ipp16s: ReadAnalyze75Image<short>(result, sizes, image.file, swap); break;
            case ipp32s: ReadAnalyze75Image<int>(result, sizes, image.file, swap); break;
            case ipp32f: ReadAnalyze75Image<float>(result, sizes, image.file, swap); break;
            default: ReadAnalyze75Image<double>(result, sizes, image.file, swap); break;
        }
        AssignOutput(outputs, result, 0);
    });
}
