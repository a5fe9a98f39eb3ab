// DicomReadMex against GDCM alone on the same file: a 512 x 512 x 100 uint16 image
// (Explicit VR Little Endian, about 50 MiB) written once into /tmp. GDCM alone is
// gdcm::ImageReader plus GetBuffer into a buffer of the image's length; DicomReadMex adds
// the file check (it seeks over values), the transposition into ZORARU's order and the
// output array. The ratio DicomRead / GDCM of one run is the figure to read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include "zoraru.hpp"

namespace {

const std::string& BenchDicomFile() {
    static const std::string path = [] {
        zoraru::Load(KRTI_LIBRARY);
        gdcm::Trace::SetWarning(false);
        const std::string p = "/tmp/krt_dicom_bench_" + std::to_string(getpid()) + ".dcm";
        const unsigned C = 512, R = 512, F = 100;
        std::vector<std::uint16_t> pixels(std::size_t(C) * R * F);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint16_t(i * 2654435761u >> 20);
        gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
        image->SetNumberOfDimensions(3);
        image->SetDimension(0, C);
        image->SetDimension(1, R);
        image->SetDimension(2, F);
        image->SetPixelFormat(gdcm::PixelFormat(gdcm::PixelFormat::UINT16));
        image->SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
        image->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        gdcm::DataElement de(gdcm::Tag(0x7fe0, 0x0010));
        de.SetByteValue(reinterpret_cast<const char*>(pixels.data()), std::uint32_t(pixels.size() * 2));
        image->SetDataElement(de);
        gdcm::ImageWriter writer;
        writer.SetFileName(p.c_str());
        writer.SetImage(*image);
        if (!writer.Write()) std::abort();
        std::atexit([] { std::remove(BenchDicomFile().c_str()); });
        return p;
    }();
    return path;
}

void BM_GdcmImageReader(benchmark::State& state) {
    const std::string& path = BenchDicomFile();
    for (auto _ : state) {
        gdcm::ImageReader reader;
        reader.SetFileName(path.c_str());
        if (!reader.Read()) std::abort();
        const gdcm::Image& image = reader.GetImage();
        std::vector<char> buffer(image.GetBufferLength());
        if (!image.GetBuffer(buffer.data())) std::abort();
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_DicomReadMex(benchmark::State& state) {
    const std::string& path = BenchDicomFile();
    zoraru::Array file = zoraru::MakeChar(path);
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("DicomReadMex", 1, {file.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
}

}  // namespace

BENCHMARK(BM_GdcmImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DicomReadMex)->Unit(benchmark::kMillisecond);
