// The frames DicomRead decodes itself through the codec libraries (JPEG of 8-bit DCT
// samples through libjpeg-turbo, JPEG 2000 through OpenJPEG, JPEG-LS through CharLS):
// pydicom's compressed files and pictures GDCM encoded (grey and colour, signed and
// unsigned, bits stored below bits allocated, several frames, lossless and lossy) read to
// the values GDCM's own decoders give, the lossless ones to the picture coded, for every
// pool size; and damaged codestreams of each codec (cut short, bytes overwritten) fail
// with "Failed decoding image" or read, never end the host, leave no host array behind
// and, under LeakSanitizer, leak nothing.
#include <unistd.h>

#include <dirent.h>

#include <random>

#include <gdcmImageReader.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmWriter.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Dicom/DicomTestSupport.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"

namespace {

// GDCM's own decoding of the file (gdcm::ImageReader and GetBuffer), in ZORARU order:
// rows x columns x samples x frames, samples interleaved or planar as GDCM says.
std::vector<long> GdcmValues(const std::string& path) {
    gdcm::ImageReader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read()) return {};
    const gdcm::Image& image = reader.GetImage();
    std::vector<char> buffer(image.GetBufferLength());
    if (!image.GetBuffer(buffer.data())) return {};
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    const std::size_t bytes = pf.GetBitsAllocated() / 8, S = pf.GetSamplesPerPixel();
    const std::size_t C = image.GetDimension(0), R = image.GetDimension(1);
    const std::size_t F = image.GetNumberOfDimensions() > 2 ? image.GetDimension(2) : 1;
    const bool planar = image.GetPlanarConfiguration() != 0;
    std::vector<long> out(R * C * S * F);
    for (std::size_t f = 0; f < F; ++f)
        for (std::size_t r = 0; r < R; ++r)
            for (std::size_t c = 0; c < C; ++c)
                for (std::size_t s = 0; s < S; ++s) {
                    const std::size_t i = f * R * C * S + (planar ? s * R * C + r * C + c : (r * C + c) * S + s);
                    unsigned long u = 0;
                    for (std::size_t k = 0; k < bytes; ++k)
                        u |= (unsigned long)(unsigned char)buffer[i * bytes + k] << (8 * k);
                    long v = long(u);
                    if (pf.GetPixelRepresentation() == 1 && (u >> (8 * bytes - 1)) != 0) v -= 1L << (8 * bytes);
                    out[((f * S + s) * C + c) * R + r] = v;
                }
    return out;
}

// DICOM order (samples interleaved) to ZORARU order.
std::vector<long> Zoraru(const std::vector<long>& v, unsigned rows, unsigned columns, unsigned samples) {
    std::vector<long> out(v.size());
    const std::size_t plane = std::size_t(rows) * columns, frame = plane * samples;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t f = i / frame, inFrame = i % frame, pixel = inFrame / samples, s = inFrame % samples;
        out[f * frame + s * plane + (pixel % columns) * rows + pixel / columns] = v[i];
    }
    return out;
}

// A smooth picture with some texture, as scans are, of values within bits stored.
std::vector<long> Picture(const DicomEncoding& e) {
    std::vector<long> v;
    const long range = 1L << e.bitsStored;
    std::mt19937 random(7);
    for (unsigned f = 0; f < e.frames; ++f)
        for (unsigned r = 0; r < e.rows; ++r)
            for (unsigned c = 0; c < e.columns; ++c)
                for (unsigned s = 0; s < e.samples; ++s) {
                    long x = long(r * 37 + c * 11 + f * 101 + s * 53 + random() % 9) % range;
                    if (e.isSigned) x -= range / 2;
                    v.push_back(x);
                }
    return v;
}

int PoolSize(int n) {
    zoraru::Array value = zoraru::MakeScalar(n);
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {value.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : -1;
}

class DicomCodecTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    std::vector<long> ReadValues(const std::string& path, std::vector<unsigned>* dims = nullptr) {
        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        EXPECT_TRUE(r.ok()) << path << ": " << r.error;
        if (!r.ok()) return {};
        if (dims != nullptr) *dims = DimsOf(r.outputs[0]);
        return IntegerValues(r.outputs[0].get());
    }
};

// pydicom's JPEG baseline (RGB, YBR_FULL_422, JFIF and Adobe segments, lossy GDCM), JPEG
// 2000 (lossless and lossy, 14 and 16 bits, signed, RCT colour, JP2-free codestreams) and
// JPEG-LS files read to GDCM's own values; the lossless twins of pydicom's MR picture read
// to the values of the uncompressed file.
TEST_F(DicomCodecTest, PydicomCompressedFilesReadAsGdcmDecodesThem) {
    if (access((kPydicomFiles + "MR_small.dcm").c_str(), R_OK) != 0) GTEST_SKIP() << "pydicom's files are not installed";
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    const char* const files[] = {
        "SC_jpeg_no_color_transform.dcm", "SC_jpeg_no_color_transform_2.dcm", "SC_rgb_jpeg_app14_dcmd.dcm",
        "SC_rgb_jpeg_lossy_gdcm.dcm", "SC_rgb_dcmtk_+eb+cr.dcm", "SC_rgb_dcmtk_+eb+cy+np.dcm",
        "SC_rgb_dcmtk_+eb+cy+s2.dcm", "693_J2KI.dcm", "JPEG2000.dcm", "MR_small_jp2klossless.dcm",
        "GDCMJ2K_TextGBR.dcm", "SC_rgb_gdcm_KY.dcm", "MR_small_jpeg_ls_lossless.dcm", "SC_rgb_jpeg.dcm",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string path = kPydicomFiles + name;
        const std::vector<long> gdcm = GdcmValues(path);
        ASSERT_FALSE(gdcm.empty());
        EXPECT_EQ(ReadValues(path), gdcm);
    }
    const std::vector<long> mr = ReadValues(kPydicomFiles + "MR_small.dcm");
    ASSERT_EQ(mr.size(), 64u * 64u);
    EXPECT_EQ(ReadValues(kPydicomFiles + "MR_small_jp2klossless.dcm"), mr);
    EXPECT_EQ(ReadValues(kPydicomFiles + "MR_small_jpeg_ls_lossless.dcm"), mr);
}

// pydicom's SC_rgb_jpeg.dcm (Debian's python3-pydicom): a baseline JPEG of RGB samples
// with an Adobe segment of transform 0 (no colour transform), whose writer put the data
// set in implicit VR under the JPEG transfer syntax, which names explicit VR. It reads,
// through the worker and in this process, to the pixels pydicom decodes (through Pillow),
// and its metadata to as many entries as pydicom reads elements.
TEST_F(DicomCodecTest, PydicomsRgbJpegInAnImplicitSetReadsToPydicomsPixels) {
    const std::string path = kPydicomFiles + "SC_rgb_jpeg.dcm";
    if (access(path.c_str(), R_OK) != 0 || access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "pydicom's files or python3 are not installed";
    const std::string script = R"(
import sys, pydicom
ds = pydicom.dcmread(sys.argv[1])
a = ds.pixel_array
with open(sys.argv[2], 'wb') as f:
    f.write(('%d %d %d %d %d\n' % (a.shape + (len(ds.file_meta), len(ds)))).encode())
    f.write(a.astype('u1').tobytes())
)";
    const std::string scriptPath = dir.File("pixels.py"), out = dir.File("pixels.raw");
    WriteBytes(scriptPath, std::vector<unsigned char>(script.begin(), script.end()));
    const std::string command = "/usr/bin/python3 " + scriptPath + " " + path + " " + out + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "pydicom cannot decode the file";
    const std::vector<unsigned char> bytes = ReadBytes(out);
    const auto eol = std::find(bytes.begin(), bytes.end(), '\n');
    ASSERT_NE(eol, bytes.end());
    unsigned R = 0, C = 0, S = 0, meta = 0, elements = 0;
    ASSERT_EQ(std::sscanf(std::string(bytes.begin(), eol).c_str(), "%u %u %u %u %u", &R, &C, &S, &meta, &elements), 5);
    ASSERT_EQ(std::vector<unsigned>({R, C, S}), (std::vector<unsigned>{256, 256, 3}));
    const unsigned char* pixels = &*(eol + 1);
    ASSERT_EQ(std::size_t(bytes.end() - eol - 1), std::size_t(R) * C * S);

    zoraru::Array file = Text(path);
    for (const bool here : {false, true}) {
        SCOPED_TRACE(here ? "in this process" : "through the worker");
        zoraru::Result r = here ? ReadCallInProcess("DicomReadMex", 4, {file.get()}) : Call("DicomReadMex", 4, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, S}));
        const std::vector<uint8_t> got = zoraru::Real<uint8_t>(r.outputs[0].get());
        int wrong = 0;
        for (unsigned row = 0; row < R; ++row)
            for (unsigned col = 0; col < C; ++col)
                for (unsigned s = 0; s < S; ++s)
                    wrong += got[row + std::size_t(R) * (col + std::size_t(C) * s)] != pixels[(std::size_t(row) * C + col) * S + s];
        EXPECT_EQ(wrong, 0);
        for (int k = 1; k < 4; ++k) EXPECT_TRUE(_mx2qv_IsEmpty(r.outputs[k].get())) << k;
        zoraru::Result info = here ? ReadCallInProcess("DicomInfoMex", 1, {file.get()}) : zoraru::Call("DicomInfoMex", 1, {file.get()});
        ASSERT_TRUE(info.ok()) << info.error;
        EXPECT_EQ(unsigned(_mx2qv_GetM(info.outputs[0].get()) * _mx2qv_GetN(info.outputs[0].get())), meta + elements);
    }
    // GDCM left to itself tries its explicit readings of the set first, one of which takes
    // a length from the value bytes and allocates 1.3 GB (a second of the call, twice);
    // given the set as implicit, both readings in one child grow by little.
    const ChildRun use = RunLimited(
        [&](int) {
            zoraru::Array name = zoraru::MakeChar(path);
            return int(ReadCallInProcess("DicomReadMex", 1, {name.get()}).ok()) +
                   int(ReadCallInProcess("DicomInfoMex", 1, {name.get()}).ok());
        },
        ChildLimits{20, 64});
    EXPECT_EQ(use.exitCode, 2);
    EXPECT_LT(use.GrowthMB(), 64);
}

// Pictures GDCM encodes with each codec (and with lossless and 12-bit JPEG, which GDCM
// decodes): what DicomRead reads equals GDCM's decoding and,
// for the lossless syntaxes, the picture; frames asked for in another order come in that
// order; one thread and the default pool give the same.
TEST_F(DicomCodecTest, FramesOfEachCodecReadAsEncoded) {
    using TS = gdcm::TransferSyntax;
    struct Case {
        const char* what;
        DicomEncoding e;
        bool lossless;
    };
    const Case cases[] = {
        {"JPEG baseline grey, 3 frames", {TS::JPEGBaselineProcess1, 8, 8, false, 1, 24, 40, 3}, false},
        {"JPEG baseline RGB", {TS::JPEGBaselineProcess1, 8, 8, false, 3, 16, 24, 1}, false},
        {"JPEG extended RGB, 2 frames", {TS::JPEGExtendedProcess2_4, 8, 8, false, 3, 17, 9, 2}, false},
        {"JPEG 2000 lossless, 12 of 16 bits, 3 frames", {TS::JPEG2000Lossless, 16, 12, false, 1, 20, 30, 3}, true},
        {"JPEG 2000 lossless, signed 16 bits", {TS::JPEG2000Lossless, 16, 16, true, 1, 19, 21, 1}, true},
        {"JPEG 2000 lossless RGB, 2 frames", {TS::JPEG2000Lossless, 8, 8, false, 3, 16, 16, 2}, true},
        {"JPEG 2000 lossy, 2 frames", {TS::JPEG2000, 16, 16, false, 1, 32, 24, 2}, false},
        {"JPEG-LS lossless, 12 of 16 bits, 3 frames", {TS::JPEGLSLossless, 16, 12, false, 1, 20, 30, 3}, true},
        {"JPEG-LS lossless, signed 16 bits", {TS::JPEGLSLossless, 16, 16, true, 1, 19, 21, 1}, true},
        {"JPEG-LS lossless RGB, 2 frames", {TS::JPEGLSLossless, 8, 8, false, 3, 16, 16, 2}, true},
        {"JPEG-LS near-lossless, 2 frames", {TS::JPEGLSNearLossless, 16, 12, false, 1, 24, 20, 2}, false},
        // GDCM's own roads, behind the walk of their entropy-coded data.
        {"lossless JPEG, 12 of 16 bits, 3 frames", {TS::JPEGLosslessProcess14_1, 16, 12, false, 1, 20, 30, 3}, true},
        {"lossless JPEG RGB", {TS::JPEGLosslessProcess14_1, 8, 8, false, 3, 16, 16, 1}, true},
        {"12-bit JPEG, 2 frames", {TS::JPEGExtendedProcess2_4, 16, 12, false, 1, 24, 40, 2}, false},
    };
    const int pool = PoolSize(0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<long> picture = Picture(k.e);
        const std::string path = dir.File("codec.dcm");
        ASSERT_FALSE(EncodeDicomImage(path, k.e, picture).empty());
        const std::vector<long> gdcm = GdcmValues(path);
        ASSERT_EQ(gdcm.size(), picture.size());
        std::vector<unsigned> dims;
        const std::vector<long> ours = ReadValues(path, &dims);
        EXPECT_EQ(ours, gdcm);
        if (k.lossless) {
            EXPECT_EQ(ours, Zoraru(picture, k.e.rows, k.e.columns, k.e.samples));
        }
        PoolSize(1);
        EXPECT_EQ(ReadValues(path), ours);
        PoolSize(pool);
        if (k.e.frames > 1) {
            zoraru::Array file = Text(path), frames = zoraru::MakeNumeric<double>({2, 1}, {1, 2});
            zoraru::Array name = Text("Frames");
            zoraru::Result r = Call("DicomReadMex", 1, {file.get(), name.get(), frames.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            const std::size_t frame = ours.size() / k.e.frames;
            std::vector<long> want(ours.begin() + long(frame), ours.begin() + long(2 * frame));
            want.insert(want.end(), ours.begin(), ours.begin() + long(frame));
            EXPECT_EQ(IntegerValues(r.outputs[0].get()), want);
        }
    }
}

// An encapsulated 8-bit image of one frame: the codestream given, under the syntax.
std::vector<unsigned char> EncapsulatedFile(const char* syntax, const std::vector<unsigned char>& codestream,
                                            uint16_t rows, uint16_t columns, uint16_t samples,
                                            const char* photometric) {
    DicomBytes d;
    d.Start(syntax);
    d.US(0x0028, 0x0002, {samples});
    d.Text(0x0028, 0x0004, "CS", photometric);
    if (samples > 1) d.US(0x0028, 0x0006, {0});
    d.US(0x0028, 0x0010, {rows});
    d.US(0x0028, 0x0011, {columns});
    d.US(0x0028, 0x0100, {8});
    d.US(0x0028, 0x0101, {8});
    d.US(0x0028, 0x0102, {7});
    d.US(0x0028, 0x0103, {0});
    d.Header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF, true);
    d.Item(0);
    std::vector<unsigned char> bytes = codestream;
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    d.Item(uint32_t(bytes.size()));
    d.Raw(bytes.data(), bytes.size());
    d.SequenceEnd();
    return d.b;
}

// JPEG files PIL writes (libjpeg-turbo's encoder): 4:2:0 and 4:2:2 colour, progressive
// colour and grey, restart intervals; GDCM's coder writes none of these. Each reads to
// GDCM's values.
TEST_F(DicomCodecTest, JpegFramesOtherWritersMakeReadAsGdcmDecodesThem) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
    struct Case {
        const char* what;
        const char* options;
        bool colour;
        const char* syntax;
    };
    const Case cases[] = {
        {"4:2:0", "subsampling=2, quality=85", true, "1.2.840.10008.1.2.4.50"},
        {"4:2:2, restart intervals", "subsampling=1, quality=90, restart_marker_blocks=2", true, "1.2.840.10008.1.2.4.50"},
        {"progressive 4:2:0", "subsampling=2, progressive=True", true, "1.2.840.10008.1.2.4.51"},
        {"progressive grey", "progressive=True, quality=70", false, "1.2.840.10008.1.2.4.50"},
        {"4:4:4, optimised tables", "subsampling=0, optimize=True", true, "1.2.840.10008.1.2.4.50"},
    };
    const uint16_t rows = 27, columns = 45;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string jpeg = dir.File("pil.jpg");
        const std::string command =
            std::string("/usr/bin/python3 -c \"import sys\nfrom PIL import Image\n") +
            "im = Image.new('RGB', (" + std::to_string(columns) + ", " + std::to_string(rows) + "))\n" +
            "im.putdata([((x * 7 + y * 3) % 256, (x * x + y * 5) % 256, (y * 11 + (x ^ y)) % 256) for y in range(" +
            std::to_string(rows) + ") for x in range(" + std::to_string(columns) + ")])\n" +
            (k.colour ? "" : "im = im.convert('L')\n") + "im.save(sys.argv[1], 'JPEG', " + k.options +
            ")\" " + jpeg + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "PIL cannot write JPEG";
        const std::string path = dir.File("pil.dcm");
        WriteBytes(path, EncapsulatedFile(k.syntax, ReadBytes(jpeg), rows, columns, k.colour ? 3 : 1,
                                          k.colour ? "YBR_FULL_422" : "MONOCHROME2"));
        const std::vector<long> gdcm = GdcmValues(path);
        ASSERT_EQ(gdcm.size(), std::size_t(rows) * columns * (k.colour ? 3 : 1));
        EXPECT_EQ(ReadValues(path), gdcm);
    }
}

// The file at path with the codestream of each frame changed by edit (one fragment a
// frame, the basic offset table emptied).
bool RewriteCodestreams(const std::string& from, const std::string& to,
                        const std::function<void(std::vector<unsigned char>&)>& edit) {
    gdcm::Reader reader;
    reader.SetFileName(from.c_str());
    if (!reader.Read()) return false;
    gdcm::DataSet& ds = reader.GetFile().GetDataSet();
    const gdcm::Tag pixels(0x7FE0, 0x0010);
    const gdcm::SequenceOfFragments* old = ds.GetDataElement(pixels).GetSequenceOfFragments();
    if (old == nullptr) return false;
    gdcm::SmartPointer<gdcm::SequenceOfFragments> fresh = new gdcm::SequenceOfFragments;
    for (unsigned k = 0; k < old->GetNumberOfFragments(); ++k) {
        const gdcm::ByteValue* bv = old->GetFragment(k).GetByteValue();
        if (bv == nullptr) return false;
        std::vector<unsigned char> bytes(bv->GetPointer(), bv->GetPointer() + bv->GetLength());
        edit(bytes);
        if (bytes.size() % 2 != 0) bytes.push_back(0);
        gdcm::Fragment fragment;
        fragment.SetByteValue(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()));
        fresh->AddFragment(fragment);
    }
    gdcm::DataElement de(ds.GetDataElement(pixels));
    de.SetValue(*fresh);
    ds.Replace(de);
    gdcm::Writer writer;
    writer.SetFile(reader.GetFile());
    writer.SetFileName(to.c_str());
    return writer.Write();
}

// Damaged codestreams of every codec DicomRead decodes itself, and of GDCM's lossless and
// 12-bit JPEG beside them, and the files fuzzing found leaking or slow (found/): each cut
// short at eighths, or with bytes overwritten in its headers or past them,
// read or fail with "Failed decoding image" (the walk may refuse some: "Could not read
// file: "), in a child bounded in time and memory; the host's arrays come back; under
// LeakSanitizer nothing read on the way is left unreleased.
TEST_F(DicomCodecTest, DamagedCodestreamsFailCleanlyAndLeakNothing) {
    using TS = gdcm::TransferSyntax;
    const DicomEncoding bases[] = {
        {TS::JPEGBaselineProcess1, 8, 8, false, 1, 32, 40, 2},
        {TS::JPEGBaselineProcess1, 8, 8, false, 3, 24, 24, 1},
        {TS::JPEG2000Lossless, 16, 12, false, 1, 32, 40, 2},
        {TS::JPEG2000, 8, 8, false, 3, 24, 24, 1},
        {TS::JPEGLSLossless, 16, 12, false, 1, 32, 40, 2},
        {TS::JPEGLSNearLossless, 8, 8, false, 3, 24, 24, 1},
        {TS::JPEGLosslessProcess14_1, 16, 12, false, 1, 32, 40, 1},
        {TS::JPEGExtendedProcess2_4, 16, 12, false, 1, 32, 40, 1},
    };
    std::vector<std::string> paths;
    int n = 0;
    for (const DicomEncoding& e : bases) {
        const std::string base = dir.File("base" + std::to_string(n++) + ".dcm");
        ASSERT_FALSE(EncodeDicomImage(base, e, Picture(e)).empty());
        std::vector<std::function<void(std::vector<unsigned char>&)>> edits;
        for (int eighth = 1; eighth < 8; ++eighth)
            edits.push_back([eighth](std::vector<unsigned char>& b) { b.resize(b.size() * eighth / 8); });
        for (unsigned seed = 0; seed < 10; ++seed)
            edits.push_back([seed](std::vector<unsigned char>& b) {
                std::mt19937 random(seed);
                for (int k = 0; k < 1 + int(seed % 4); ++k) {
                    const std::size_t at = b.size() / 4 + random() % (b.size() - b.size() / 4);
                    b[at] = seed % 3 == 0 ? 0xFF : uint8_t(random());
                }
            });
        edits.push_back([](std::vector<unsigned char>& b) { std::fill(b.begin() + long(b.size() / 2), b.end(), 0); });
        // A byte of the headers (tables, frame and scan headers, JPEG 2000's main header):
        // GDCM's image reader reads the first frame's header with the codec libraries.
        for (unsigned seed = 0; seed < 8; ++seed)
            edits.push_back([seed](std::vector<unsigned char>& b) {
                std::mt19937 random(100 + seed);
                const std::size_t at = 4 + random() % std::min<std::size_t>(b.size() / 4, 300);
                b[at] = seed % 2 == 0 ? uint8_t(b[at] ^ (1u << (random() % 8))) : uint8_t(random());
            });
        for (const auto& edit : edits) {
            const std::string path = dir.File("damaged" + std::to_string(paths.size()) + ".dcm");
            ASSERT_TRUE(RewriteCodestreams(base, path, edit));
            paths.push_back(path);
        }
    }
    // And the files coverage-guided fuzzing found leaking on these roads (found/).
    const std::string source(__FILE__);
    const std::string found = source.substr(0, source.rfind('/') + 1) + "found/";
    if (DIR* d = opendir(found.c_str())) {
        while (const dirent* entry = readdir(d))
            if (std::string(entry->d_name).find(".dcm") != std::string::npos) paths.push_back(found + entry->d_name);
        closedir(d);
    }
    const std::string log = dir.File("stderr.txt");
    ChildLimits limits;
    limits.seconds = 60;
    // Every file read twice, the outcome of each call checked; 1 when one broke the contract.
    auto readAll = [&paths](int note, std::string& counts) {
        int failures = 0, read = 0, failed = 0, refusedByWalk = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& p : paths) {
                const long live = zoraru::LiveArrays();
                {
                    zoraru::Array file = zoraru::MakeChar(p);
                    zoraru::Result r = ReadCallInProcess("DicomReadMex", 1, {file.get()});
                    const bool refused = r.error == "Error Message: Failed decoding image" ||
                                         r.error == "Error Message: Could not read file: " + p + "\n";
                    if (pass == 0) {
                        read += r.ok() ? 1 : 0;
                        failed += r.error == "Error Message: Failed decoding image" ? 1 : 0;
                        refusedByWalk += !r.ok() && refused && r.error.find("Could not") != std::string::npos ? 1 : 0;
                    }
                    if (!r.ok() && (!refused || (r.outputs.size() > 0 && r.outputs[0]))) {
                        const std::string line = p + ": " + r.error + "\n";
                        if (note >= 0 && write(note, line.data(), line.size()) < 0) return 17;
                        ++failures;
                    }
                }
                if (zoraru::LiveArrays() != live) {
                    const std::string line = p + ": host arrays left behind\n";
                    if (note >= 0 && write(note, line.data(), line.size()) < 0) return 17;
                    ++failures;
                }
            }
        counts = "read " + std::to_string(read) + ", failed decoding " + std::to_string(failed) +
                 ", refused by the walk " + std::to_string(refusedByWalk) + "\n";
        return failures > 0 ? 1 : 0;
    };
    const ChildRun run = RunLimited(
        [&](int note) {
            if (std::freopen(log.c_str(), "w", stderr) == nullptr) return 16;
            std::string counts;
            const int outcome = readAll(note, counts);
            if (write(note, counts.data(), counts.size()) < 0) return 17;
            return outcome;
        },
        limits);
    std::string report;
    if (run.exitCode != 0) {
        std::ifstream in(log);
        report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(run.exitCode, 0) << run.note << ChildStderrKeyLine(report);
    EXPECT_LT(run.GrowthMB(), 200);
    std::printf("DICOM damaged codestreams: %zu files: %s", paths.size(), run.note.c_str());
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer cannot stop a forked child's world: once the child has shown the files
    // safe, they are read here, and whatever a call left unreachable is reported now (and
    // again at exit).
    if (run.exitCode == 0) {
        std::string counts;
        EXPECT_EQ(readAll(-1, counts), 0);
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks reported above";
    }
#endif
    // What the codecs print on the way is GDCM's, for its own roads; ours print nothing.
}

}  // namespace
