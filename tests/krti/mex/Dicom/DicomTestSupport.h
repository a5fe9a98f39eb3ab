// Fixtures of the DICOM tests: files written in a temporary folder through GDCM's own
// writer or byte by byte (for malformed files), and calls made in a forked child so a
// process abort shows as a failure instead of ending the test program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageWriter.h>
#include <gdcmLookupTable.h>
#include <gdcmTrace.h>
#include <gdcmTransferSyntax.h>

#include "ReadInProcess.h"

// A fresh folder under /tmp, removed with its files at the end of the test.
class DicomTempDir {
public:
    DicomTempDir() {
        char pattern[] = "/tmp/krt_dicom_XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "/tmp";
    }
    ~DicomTempDir() {
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(path.c_str());
    }
    // Safe from several threads at once (the reading tests name fixtures on each).
    std::string File(const std::string& name) {
        const std::lock_guard<std::mutex> hold(lock);
        files.push_back(path + "/" + name);
        return files.back();
    }
    // The file `name` in the folder, holding `bytes`.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes);
    std::string path;
    std::vector<std::string> files;

private:
    std::mutex lock;
};

// pydicom's test files (Debian's python3-pydicom): files other writers made.
inline const std::string kPydicomFiles = "/usr/lib/python3/dist-packages/pydicom/data/test_files/";

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string DicomTempDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string file = File(name);
    WriteBytes(file, bytes);
    return file;
}

// What a test image holds; pixels in DICOM order (columns fastest, rows, then samples
// as planar says, then frames).
struct DicomImageSpec {
    unsigned columns = 4, rows = 3, frames = 0;  // frames 0: a two-dimensional image
    unsigned samples = 1;
    gdcm::PixelFormat::ScalarType type = gdcm::PixelFormat::UINT8;
    int planar = 0;
    gdcm::PhotometricInterpretation::PIType photometric = gdcm::PhotometricInterpretation::MONOCHROME2;
    gdcm::TransferSyntax::TSType syntax = gdcm::TransferSyntax::ExplicitVRLittleEndian;
    std::vector<char> pixels;
    // Palette: entries per colour (0 = none), entry bits, the tables as bytes.
    unsigned short lutEntries = 0, lutBits = 8;
    std::vector<unsigned char> lut[3];
    // Overlays: one bit per pixel (row after row), unpacked 0/1.
    std::vector<std::vector<unsigned char>> overlays;
};

inline void AddDicomElement(gdcm::DataSet& ds, uint16_t group, uint16_t element, gdcm::VR vr, const void* data,
                            uint32_t length) {
    gdcm::DataElement de(gdcm::Tag(group, element));
    de.SetVR(vr);
    de.SetByteValue(static_cast<const char*>(data), length);
    ds.Replace(de);
}

inline bool WriteDicomImage(const std::string& path, const DicomImageSpec& s) {
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
    image->SetNumberOfDimensions(s.frames == 0 ? 2 : 3);
    image->SetDimension(0, s.columns);
    image->SetDimension(1, s.rows);
    if (s.frames != 0) image->SetDimension(2, s.frames);
    gdcm::PixelFormat pf(s.type);
    pf.SetSamplesPerPixel(static_cast<unsigned short>(s.samples));
    image->SetPixelFormat(pf);
    image->SetPhotometricInterpretation(s.photometric);
    image->SetPlanarConfiguration(static_cast<unsigned int>(s.planar));
    image->SetTransferSyntax(s.syntax);
    gdcm::DataElement pixels(gdcm::Tag(0x7fe0, 0x0010));
    pixels.SetByteValue(s.pixels.data(), static_cast<uint32_t>(s.pixels.size()));
    image->SetDataElement(pixels);
    if (s.lutEntries != 0 || !s.lut[0].empty()) {
        gdcm::SmartPointer<gdcm::LookupTable> lut = new gdcm::LookupTable;
        lut->Allocate(pf.GetBitsAllocated());
        lut->InitializeRedLUT(s.lutEntries, 0, s.lutBits);
        lut->InitializeGreenLUT(s.lutEntries, 0, s.lutBits);
        lut->InitializeBlueLUT(s.lutEntries, 0, s.lutBits);
        lut->SetRedLUT(s.lut[0].data(), static_cast<unsigned int>(s.lut[0].size()));
        lut->SetGreenLUT(s.lut[1].data(), static_cast<unsigned int>(s.lut[1].size()));
        lut->SetBlueLUT(s.lut[2].data(), static_cast<unsigned int>(s.lut[2].size()));
        image->SetLUT(*lut);
    }
    gdcm::ImageWriter writer;
    writer.SetFileName(path.c_str());
    writer.SetImage(*image);
    gdcm::DataSet& ds = writer.GetFile().GetDataSet();
    for (std::size_t k = 0; k < s.overlays.size(); ++k) {
        const uint16_t g = static_cast<uint16_t>(0x6000 + 2 * k);
        const uint16_t rows = static_cast<uint16_t>(s.rows), cols = static_cast<uint16_t>(s.columns);
        const uint16_t one = 1, zero = 0;
        AddDicomElement(ds, g, 0x0010, gdcm::VR::US, &rows, 2);
        AddDicomElement(ds, g, 0x0011, gdcm::VR::US, &cols, 2);
        AddDicomElement(ds, g, 0x0040, gdcm::VR::CS, "G ", 2);
        AddDicomElement(ds, g, 0x0050, gdcm::VR::SS, "\x01\x00\x01\x00", 4);
        AddDicomElement(ds, g, 0x0100, gdcm::VR::US, &one, 2);
        AddDicomElement(ds, g, 0x0102, gdcm::VR::US, &zero, 2);
        std::vector<unsigned char> packed((s.overlays[k].size() + 15) / 16 * 2, 0);
        for (std::size_t i = 0; i < s.overlays[k].size(); ++i)
            if (s.overlays[k][i]) packed[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
        AddDicomElement(ds, g, 0x3000, gdcm::VR::OW, packed.data(), static_cast<uint32_t>(packed.size()));
    }
    return writer.Write();
}

// A picture written by GDCM: rows x columns x samples x frames values in DICOM order
// (samples interleaved, frames last), in bitsAllocated with bitsStored of them stored,
// handed to GDCM as signed or unsigned numbers, stored in the syntax (the encapsulated
// ones through GDCM's encoders); extra edits the data set before it is written. The bytes
// of the file written at path, or none when GDCM cannot write it.
struct DicomEncoding {
    gdcm::TransferSyntax::TSType syntax;
    unsigned short bitsAllocated, bitsStored;
    bool isSigned;
    unsigned short samples;
    unsigned rows, columns, frames;
};
inline std::vector<unsigned char> EncodeDicomImage(const std::string& path, const DicomEncoding& e,
                                                   const std::vector<long>& values,
                                                   const std::function<void(gdcm::DataSet&)>& extra = nullptr) {
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
    image->SetNumberOfDimensions(e.frames > 1 ? 3 : 2);
    image->SetDimension(0, e.columns);
    image->SetDimension(1, e.rows);
    if (e.frames > 1) image->SetDimension(2, e.frames);
    using PF = gdcm::PixelFormat;
    PF pf(e.bitsAllocated == 8 ? (e.isSigned ? PF::INT8 : PF::UINT8) : (e.isSigned ? PF::INT16 : PF::UINT16));
    pf.SetSamplesPerPixel(e.samples);
    pf.SetBitsStored(e.bitsStored);
    pf.SetHighBit(static_cast<unsigned short>(e.bitsStored - 1));
    image->SetPixelFormat(pf);
    image->SetPhotometricInterpretation(e.samples == 3 ? gdcm::PhotometricInterpretation::RGB
                                                       : gdcm::PhotometricInterpretation::MONOCHROME2);
    const std::size_t bytes = e.bitsAllocated / 8;
    std::vector<char> pixels(values.size() * bytes);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t k = 0; k < bytes; ++k) pixels[i * bytes + k] = char((unsigned long)values[i] >> (8 * k));
    gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
    pixelData.SetByteValue(pixels.data(), static_cast<uint32_t>(pixels.size()));
    image->SetDataElement(pixelData);
    image->SetPlanarConfiguration(0);
    const gdcm::TransferSyntax ts(e.syntax);
    gdcm::ImageWriter writer;
    gdcm::ImageChangeTransferSyntax change;
    if (ts.IsEncapsulated()) {
        image->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        change.SetTransferSyntax(ts);
        change.SetInput(*image);
        if (!change.Change()) return {};
        writer.SetImage(change.GetOutput());
    } else {
        image->SetTransferSyntax(ts);
        writer.SetImage(*image);
    }
    writer.SetFileName(path.c_str());
    if (extra) extra(writer.GetFile().GetDataSet());
    if (!writer.Write()) return {};
    return ReadBytes(path);
}

// Runs body in a forked child; the child's exit status: 0 when body returned normally,
// 128 + signal when it died from a signal (an abort gives 134).
inline int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A DICOM file byte by byte: preamble, meta group, explicit or implicit VR little
// endian elements, sequences and items of defined or undefined length.
struct DicomBytes {
    std::vector<unsigned char> b;
    bool explicitVR = true;

    void U16(uint16_t v) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v) {
        U16(uint16_t(v & 0xFFFF));
        U16(uint16_t(v >> 16));
    }
    void Raw(const void* data, std::size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + n);
    }
    static bool LongVR(const std::string& vr) {
        return vr == "OB" || vr == "OW" || vr == "OF" || vr == "SQ" || vr == "UT" || vr == "UN";
    }
    // Header of an element; length 0xFFFFFFFF for undefined.
    void Header(uint16_t g, uint16_t e, const std::string& vr, uint32_t length, bool explicitHere) {
        U16(g);
        U16(e);
        if (!explicitHere) {
            U32(length);
            return;
        }
        Raw(vr.data(), 2);
        if (LongVR(vr)) {
            U16(0);
            U32(length);
        } else {
            U16(uint16_t(length));
        }
    }
    void Elem(uint16_t g, uint16_t e, const std::string& vr, const void* data, std::size_t n) {
        Header(g, e, vr, uint32_t(n), explicitVR || g == 0x0002);
        Raw(data, n);
    }
    void Text(uint16_t g, uint16_t e, const std::string& vr, std::string value) {
        if (value.size() % 2) value += (vr == "UI" ? '\0' : ' ');
        Elem(g, e, vr, value.data(), value.size());
    }
    void US(uint16_t g, uint16_t e, std::vector<uint16_t> values) {
        Elem(g, e, "US", values.data(), values.size() * 2);
    }
    void Item(uint32_t length) {
        U16(0xFFFE);
        U16(0xE000);
        U32(length);
    }
    void ItemEnd() {
        U16(0xFFFE);
        U16(0xE00D);
        U32(0);
    }
    void SequenceEnd() {
        U16(0xFFFE);
        U16(0xE0DD);
        U32(0);
    }
    // Preamble, "DICM" and a meta group naming the transfer syntax.
    void Start(const std::string& syntax, const std::string& sop = "1.2.840.10008.5.1.4.1.1.7") {
        b.assign(128, 0);
        Raw("DICM", 4);
        std::string ts = syntax;
        if (ts.size() % 2) ts += '\0';
        std::string sopPadded = sop + '\0';
        const uint32_t groupLength = uint32_t(8 + 4 + 8 + sopPadded.size() + 8 + ts.size());
        Elem(0x0002, 0x0000, "UL", &groupLength, 4);
        const unsigned char version[2] = {0, 1};
        Elem(0x0002, 0x0001, "OB", version, 2);
        Elem(0x0002, 0x0002, "UI", sopPadded.data(), sopPadded.size());
        Elem(0x0002, 0x0010, "UI", ts.data(), ts.size());
    }
    // A small grey image: rows x columns uint8, pixel (r, c) = 10 r + c: its image module
    // and its pixel data, which other elements may come between.
    void GreyImage(uint16_t rows, uint16_t columns) {
        GreyImageModule(rows, columns);
        GreyPixelData(rows, columns);
    }
    void GreyImageModule(uint16_t rows, uint16_t columns) {
        US(0x0028, 0x0002, {1});
        Text(0x0028, 0x0004, "CS", "MONOCHROME2");
        US(0x0028, 0x0010, {rows});
        US(0x0028, 0x0011, {columns});
        US(0x0028, 0x0100, {8});
        US(0x0028, 0x0101, {8});
        US(0x0028, 0x0102, {7});
        US(0x0028, 0x0103, {0});
    }
    void GreyPixelData(uint16_t rows, uint16_t columns) {
        std::vector<unsigned char> pixels(std::size_t(rows) * columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) pixels[std::size_t(r) * columns + c] = uint8_t(10 * r + c);
        if (pixels.size() % 2) pixels.push_back(0);
        Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
    }
};

const char* const kExplicitLE = "1.2.840.10008.1.2.1";
const char* const kImplicitLE = "1.2.840.10008.1.2";
