// The calls of each fuzz target on one input, shared by the targets and by the replay of
// the regression corpus (which runs a file as its target ran it):
//   imread          ImReadMex on the bytes after the first; the first byte picks the call:
//                   b % 8 = 0, 1, 2  "Image", the format from the content
//                           3        "Exif", the format from the content
//                           4        "Image" and the format name kImreadNames[b / 8 % 16]
//                           5        "Exif" and that format name
//                           6        "Image" and the page list kImreadPages[b / 8 % 4]
//                           7        "Image", that format name and the pages [1 2]
//   imread_wic      ImReadMex ("Image", "WIC") on the bytes: the imaging-component road;
//                   when that read, with the page list [2 1]
//                   (both imread targets read in this process, as the worker process does,
//                   where libFuzzer sees the decoders' coverage and what ends a process)
//   imread_worker, imread_wic_worker
//                   the same calls through the worker process, as a host makes them: a
//                   finding is a host that died or a call that did not come back (seeds
//                   and regressions those of imread and imread_wic)
//   dicom           DicomInfoMex; DicomReadMex on every frame (four outputs); when that read,
//                   DicomReadMex on the frames [2 1] ("Frames"); DicomReadMex on frame 1; the
//                   reading in this process (what the worker process runs), so that a
//                   campaign finds and counts what GDCM ends a process on
//   dicom_worker    the same calls through the worker process, as a host makes them: a
//                   finding is a host that died or a call that did not come back (seeds
//                   and regressions those of dicom)
//   analyze_header  the bytes as the header beside a fixed image file of 8 KB:
//                   Analyze75InfoMex, Analyze75ReadMex on its struct when it read, then
//                   Analyze75ReadMex by name
//   analyze_image   the bytes after the first as the image file beside the fixed header
//                   the first byte picks (AnalyzeHeaders order, modulo their count):
//                   Analyze75InfoMex, Analyze75ReadMex
#pragma once

#include "AnalyzeHeaders.h"
#include "FuzzHost.h"

namespace krtfuzz {

inline const char* const kImreadNames[16] = {"jpg", "jpeg", "tif", "tiff", "png", "gif", "bmp", "ppm",
                                             "pgm", "pbm",  "j2k", "jp2",  "exr", "psd", "pcx", "ras"};
inline const std::vector<double> kImreadPages[4] = {{2}, {1, 2}, {2, 1}, {1, 3}};

inline std::vector<const mxArray*> Pointers(const std::vector<zoraru::Array>& in) {
    std::vector<const mxArray*> p;
    for (const zoraru::Array& a : in) p.push_back(a.get());
    return p;
}

inline void RunImreadCalls(const uint8_t* data, std::size_t size, bool inProcess) {
    if (size < 1) return;
    const std::string path = Scratch::Get().File("image");
    const unsigned b = data[0];
    Scratch::Get().Write(path, data + 1, size - 1);
    const unsigned mode = b % 8;
    const char* name = kImreadNames[b / 8 % 16];
    const std::vector<double>& pages = mode == 7 ? kImreadPages[1] : kImreadPages[b / 8 % 4];
    std::vector<zoraru::Array> in;
    in.push_back(zoraru::MakeChar(mode == 3 || mode == 5 ? "Exif" : "Image"));
    in.push_back(zoraru::MakeChar(path));
    if (mode == 4 || mode == 5 || mode == 7) in.push_back(zoraru::MakeChar(name));
    if (mode == 6 || mode == 7) in.push_back(zoraru::MakeNumeric<double>(pages, {1u, unsigned(pages.size())}));
    Checked("ImReadMex", 2, Pointers(in), path, nullptr, inProcess);
}

inline void RunImreadWicCalls(const uint8_t* data, std::size_t size, bool inProcess) {
    const std::string path = Scratch::Get().File("image");
    Scratch::Get().Write(path, data, size);
    zoraru::Array op = zoraru::MakeChar("Image"), file = zoraru::MakeChar(path), wic = zoraru::MakeChar("WIC");
    const Outcome first = Checked("ImReadMex", 2, {op.get(), file.get(), wic.get()}, path, nullptr, inProcess);
    zoraru::Array pages = zoraru::MakeNumeric<double>({2, 1}, {1, 2});
    if (first.ok) Checked("ImReadMex", 2, {op.get(), file.get(), pages.get(), wic.get()}, path, nullptr, inProcess);
}
inline void RunImread(const uint8_t* data, std::size_t size) { RunImreadCalls(data, size, true); }
inline void RunImreadWorker(const uint8_t* data, std::size_t size) { RunImreadCalls(data, size, false); }
inline void RunImreadWic(const uint8_t* data, std::size_t size) { RunImreadWicCalls(data, size, true); }
inline void RunImreadWicWorker(const uint8_t* data, std::size_t size) { RunImreadWicCalls(data, size, false); }

inline void RunDicomCalls(const uint8_t* data, std::size_t size, bool inProcess) {
    const std::string path = Scratch::Get().File("input.dcm");
    Scratch::Get().Write(path, data, size);
    zoraru::Array file = zoraru::MakeChar(path);
    Checked("DicomInfoMex", 1, {file.get()}, path, nullptr, inProcess);
    const Outcome all = Checked("DicomReadMex", 4, {file.get()}, path, nullptr, inProcess);
    zoraru::Array word = zoraru::MakeChar("Frames");
    zoraru::Array frames = zoraru::MakeNumeric<double>({2, 1}, {1, 2});
    zoraru::Array first = zoraru::MakeNumeric<double>({1}, {1, 1});
    if (all.ok) Checked("DicomReadMex", 1, {file.get(), word.get(), frames.get()}, path, nullptr, inProcess);
    Checked("DicomReadMex", 1, {file.get(), word.get(), first.get()}, path, nullptr, inProcess);
}
inline void RunDicom(const uint8_t* data, std::size_t size) { RunDicomCalls(data, size, true); }
inline void RunDicomWorker(const uint8_t* data, std::size_t size) { RunDicomCalls(data, size, false); }

// The Analyze files of this process: the fixed image file beside a fuzzed header, and each
// fixed header beside a fuzzed image file.
inline std::string AnalyzeHeaderPath(std::size_t k) { return Scratch::Get().File("h" + std::to_string(k) + ".hdr"); }
inline void WriteAnalyzeFiles() {
    static bool written = false;
    if (written) return;
    written = true;
    Scratch::Get().Write(Scratch::Get().File("volume.img"), AnalyzeImageBytes());
    for (std::size_t k = 0; k < AnalyzeHeaders().size(); ++k)
        Scratch::Get().Write(AnalyzeHeaderPath(k), AnalyzeHeaders()[k].Bytes());
}

inline void RunAnalyzeHeader(const uint8_t* data, std::size_t size) {
    WriteAnalyzeFiles();
    const std::string hdr = Scratch::Get().File("volume.hdr");
    Scratch::Get().Write(hdr, data, size);
    zoraru::Array file = zoraru::MakeChar(hdr);
    Checked("Analyze75InfoMex", 1, {file.get()}, hdr, [&](const zoraru::Result& r) {
        if (r.ok()) Checked("Analyze75ReadMex", 1, {r.outputs[0].get()}, hdr);
    });
    Checked("Analyze75ReadMex", 1, {file.get()}, hdr);
}

inline void RunAnalyzeImage(const uint8_t* data, std::size_t size) {
    if (size < 1) return;
    WriteAnalyzeFiles();
    const std::size_t k = data[0] % AnalyzeHeaders().size();
    const std::string hdr = AnalyzeHeaderPath(k), img = hdr.substr(0, hdr.size() - 4) + ".img";
    Scratch::Get().Write(img, data + 1, size - 1);
    zoraru::Array file = zoraru::MakeChar(hdr);
    Checked("Analyze75InfoMex", 1, {file.get()}, hdr);
    Checked("Analyze75ReadMex", 1, {file.get()}, hdr);
}

struct Target {
    const char* name;
    void (*run)(const uint8_t*, std::size_t);
};
inline const Target kTargets[] = {{"imread", RunImread},
                                  {"imread_wic", RunImreadWic},
                                  {"imread_worker", RunImreadWorker},
                                  {"imread_wic_worker", RunImreadWicWorker},
                                  {"dicom", RunDicom},
                                  {"dicom_worker", RunDicomWorker},
                                  {"analyze_header", RunAnalyzeHeader},
                                  {"analyze_image", RunAnalyzeImage}};

}  // namespace krtfuzz
