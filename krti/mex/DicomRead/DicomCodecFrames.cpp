// DicomCodecFor, DicomCodecTakes, DecodeCodecFrame: see DicomCodecFrames.h.
#include "mex/DicomRead/DicomCodecFrames.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <charls/charls.h>
#include <jpeglib.h>
#include <openjpeg.h>

#include <gdcmTransferSyntax.h>

#include "mex/DicomRead/DicomImageReader.h"
#include "mex/DicomRead/gdcmImage.h"

namespace {

// ---- JPEG through libjpeg-turbo ----

// libjpeg's errors end the decoding by a jump back to the caller (DecodeJpeg8Frame,
// Jpeg8HeaderReads); its warnings (damaged entropy-coded data, extraneous bytes) are
// counted, and the frame refused.
struct DicomJpegErrors {
    // This has to stay the first member: libjpeg hands the callbacks a pointer to the manager, and
    // they cast it back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
};

// libjpeg requires that error_exit does not return, since its code goes on as if the error had
// ended the call. The jump lands in the setjmp of the function that owns the struct.
void DicomJpegErrorExit(j_common_ptr c) { std::longjmp(reinterpret_cast<DicomJpegErrors*>(c->err)->jump, 1); }
void DicomJpegEmit(j_common_ptr c, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped. As this
    // replaces the standard handler, which keeps num_warnings, the count has to be kept here.
    if (level < 0) ++reinterpret_cast<DicomJpegErrors*>(c->err)->warnings;
}
void DicomJpegOutput(j_common_ptr) {}

// cinfo's errors handed to errors (the caller sets its jump), nothing printed.
void UseDicomJpegErrors(jpeg_decompress_struct& cinfo, DicomJpegErrors& errors) {
    // jpeg_std_error fills in the whole table, so the handlers below have to be set after it.
    // Callers run this before jpeg_create_decompress, which can already report an error.
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = DicomJpegErrorExit;
    errors.manager.emit_message = DicomJpegEmit;
    errors.manager.output_message = DicomJpegOutput;
    errors.warnings = 0;
}

std::uint16_t DicomCodecBE16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }

// The frame header of a JPEG codestream: a Huffman-coded 8-bit DCT process (SOF0, SOF1,
// SOF2) of one component, or of three whose first alone may be sampled twice across
// (4:2:2) or twice both ways (4:2:0); the segments before it whole.
bool DicomJpeg8Header(const unsigned char* p, std::size_t n) {
    // Walks the marker segments from the start-of-image marker to the first frame header without
    // decoding anything. Each read is preceded by a length check, so truncated data gives false.
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF) return false;
        const unsigned char marker = p[at + 1];
        // A marker may be preceded by fill bytes of 0xFF. Moving one byte on lets the last of them
        // serve as the start of the marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers carry no length field, so the two bytes after them could not be used to
        // step on.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) return false;
        const std::size_t length = DicomCodecBE16(p + at + 2);
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 20, where the next marker is expected.
        if (length < 2 || at + 2 + length > n) return false;
        // 0xC4, 0xC8 and 0xCC lie in the range of the frame headers but are not frame headers, so
        // they are stepped over like other segments.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Markers above 0xC2 are the lossless, differential and arithmetic-coded processes. A
            // length of 8 is the least that covers the component count at s[5].
            if (marker > 0xC2 || length < 8) return false;
            const unsigned char* s = p + at + 4;
            const int components = s[5];
            // Each component takes 3 bytes after the first 8, so the length has to be at least 11
            // for one component and 17 for three.
            if (s[0] != 8 || (components != 1 && components != 3) || length < 8 + 3 * std::size_t(components))
                return false;
            for (int c = 0; c < components; ++c) {
                // The high half of the byte is the horizontal factor and the low half the vertical
                // one: 0x21 is h = 2, v = 1, which is 4:2:2 when the other components have 0x11.
                const int h = s[6 + 3 * c + 1] >> 4, v = s[6 + 3 * c + 1] & 0x0F;
                if (components == 1 || c > 0) {
                    if (h != 1 || v != 1) {
                        if (components == 1) continue;  // one component: sampling is moot
                        return false;
                    }
                } else if (!((h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2))) {
                    return false;
                }
            }
            return true;
        }
        at += 2 + length;
    }
    // The data ended before a frame header was found.
    return false;
}

bool DecodeJpeg8Frame(const unsigned char* p, std::size_t n, unsigned char* out, std::size_t outLength) {
    jpeg_decompress_struct cinfo;
    DicomJpegErrors errors;
    UseDicomJpegErrors(cinfo, errors);
    // The jump target has to be set before the first libjpeg call that can fail. An error in any
    // later call comes back here, where the decompressor is released.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(n));
    bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && errors.warnings == 0;
    if (ok) {
        // GDCM hands on the samples as stored: no colour conversion.
        cinfo.out_color_space = cinfo.jpeg_color_space;
        // The output width, height and component count are final only after this call, so the row
        // size is computed below it.
        jpeg_start_decompress(&cinfo);
        const std::size_t row = std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components);
        // The size is compared before a row is written, so out is never overrun: 512 x 512 with 3
        // components needs exactly 786432 bytes.
        ok = row * cinfo.output_height == outLength && cinfo.data_precision == 8;
        while (ok && cinfo.output_scanline < cinfo.output_height) {
            // libjpeg advances output_scanline with each row it delivers, which moves this pointer
            // on and ends the loop.
            JSAMPROW line = out + std::size_t(cinfo.output_scanline) * row;
            ok = jpeg_read_scanlines(&cinfo, &line, 1) == 1;
        }
        // jpeg_finish_decompress reports an error when rows are still unread, so it is called only
        // after a complete loop.
        if (ok) jpeg_finish_decompress(&cinfo);
        // Damage in the coded data shows up as warnings while rows are read, so the count is
        // tested again. The rows are already in out by then, and only the result tells the caller
        // to discard them.
        ok = ok && errors.warnings == 0;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// The frame's header as jpeg_read_header reads it: false on an error of libjpeg.
bool Jpeg8HeaderReads(const unsigned char* p, std::size_t n) {
    jpeg_decompress_struct cinfo;
    DicomJpegErrors errors;
    UseDicomJpegErrors(cinfo, errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(n));
    // Warnings do not count here, unlike in DecodeJpeg8Frame, so a frame that passes this test can
    // still be refused when decoded.
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// ---- JPEG 2000 through OpenJPEG ----

struct DicomJ2kSource {
    // The frame's bytes are borrowed, not owned. Read, skip and seek all keep at between 0 and n,
    // which the subtraction n - at relies on.
    const unsigned char* p;
    std::size_t n, at;
};

OPJ_SIZE_T DicomJ2kRead(void* buffer, OPJ_SIZE_T bytes, void* user) {
    DicomJ2kSource* s = static_cast<DicomJ2kSource*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream. With n = 100 and at = 90, a request for
    // 64 bytes gives 10, and the next one gives -1.
    if (s->at >= s->n) return OPJ_SIZE_T(-1);
    const std::size_t k = std::min<std::size_t>(bytes, s->n - s->at);
    std::memcpy(buffer, s->p + s->at, k);
    s->at += k;
    return k;
}
OPJ_OFF_T DicomJ2kSkip(OPJ_OFF_T bytes, void* user) {
    DicomJ2kSource* s = static_cast<DicomJ2kSource*>(user);
    // A backward skip stops at the start and returns the distance moved as a negative number: from
    // 5, a skip of -8 goes to 0 and returns -5.
    if (bytes < 0) {
        const std::size_t back = std::min<std::size_t>(std::size_t(-bytes), s->at);
        s->at -= back;
        return -OPJ_OFF_T(back);
    }
    const std::size_t k = std::min<std::size_t>(std::size_t(bytes), s->n - s->at);
    s->at += k;
    return OPJ_OFF_T(k);
}
OPJ_BOOL DicomJ2kSeek(OPJ_OFF_T to, void* user) {
    DicomJ2kSource* s = static_cast<DicomJ2kSource*>(user);
    // A seek to n itself is allowed; the next read then reports the end.
    if (to < 0 || std::uint64_t(to) > s->n) return OPJ_FALSE;
    s->at = std::size_t(to);
    return OPJ_TRUE;
}
// Takes OpenJPEG's messages and drops them; failures reach DecodeJ2kFrame through return values.
void DicomJ2kQuiet(const char*, void*) {}

struct DicomJ2kCodecFree {
    // The deleters let DecodeJ2kFrame return early at any step without leaking the codec, the
    // stream or the image.
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct DicomJ2kStreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct DicomJ2kImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// headerOnly: the main header read, and nothing decoded (out is not used).
bool DecodeJ2kFrame(const unsigned char* p, std::size_t n, unsigned char* out, std::size_t outLength, int threads,
                    bool headerOnly = false) {
    static const unsigned char kJp2[12] = {0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    // The length is tested first so that memcmp stays inside a short frame. A frame without this
    // signature is opened as a bare codestream.
    const bool jp2 = n >= 12 && std::memcmp(p, kJp2, 12) == 0;
    std::unique_ptr<opj_codec_t, DicomJ2kCodecFree> codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec) return false;
    opj_set_info_handler(codec.get(), DicomJ2kQuiet, nullptr);
    opj_set_warning_handler(codec.get(), DicomJ2kQuiet, nullptr);
    opj_set_error_handler(codec.get(), DicomJ2kQuiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;
    // OpenJPEG's own threads, for a frame decoded alone (its results do not depend on them).
    if (threads > 1) opj_codec_set_threads(codec.get(), threads);
    // Declared before the stream, which keeps a pointer to it, so it outlives the stream. For the
    // same reason no free function is passed with the user data.
    DicomJ2kSource source{p, n, 0};
    std::unique_ptr<opj_stream_t, DicomJ2kStreamFree> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) return false;
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    // OpenJPEG compares the lengths stated in the codestream with what the stream has left, so it
    // has to know the total.
    opj_stream_set_user_data_length(stream.get(), n);
    opj_stream_set_read_function(stream.get(), DicomJ2kRead);
    opj_stream_set_skip_function(stream.get(), DicomJ2kSkip);
    opj_stream_set_seek_function(stream.get(), DicomJ2kSeek);
    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(stream.get(), codec.get(), &raw);
    // Ownership is taken before the result is looked at, so an image made by a failed header read
    // is freed too.
    std::unique_ptr<opj_image_t, DicomJ2kImageFree> image(raw);
    if (headerOnly) return header && image;
    // The order is OpenJPEG's: header, decode, end. The first failure skips the calls after it.
    if (!header || !image || !opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return false;
    const std::size_t components = image->numcomps;
    if (components == 0) return false;
    // Each component whole (no subsampling) and of the same sample size, as the buffer is.
    const opj_image_comp_t* first = &image->comps[0];
    const std::size_t w = first->w, h = first->h;
    // The sample size follows from the precision: 8 bits take 1 byte, 12 bits take 2 and 17 bits
    // take 4.
    const std::size_t bytes = first->prec <= 8 ? 1 : first->prec <= 16 ? 2 : 4;
    if (w * h * components * bytes != outLength) return false;
    for (std::size_t c = 0; c < components; ++c) {
        const opj_image_comp_t* comp = &image->comps[c];
        const std::size_t b = comp->prec <= 8 ? 1 : comp->prec <= 16 ? 2 : 4;
        // The copy below uses the first component's size for all of them, so a smaller one would
        // be read past its end. A nonzero factor means a component decoded at reduced resolution.
        if (comp->w != w || comp->h != h || b != bytes || comp->data == nullptr || comp->factor != 0) return false;
    }
    const std::size_t pixels = w * h;
    for (std::size_t c = 0; c < components; ++c) {
        const OPJ_INT32* data = image->comps[c].data;
        if (bytes == 1) {
            // OpenJPEG keeps each component in its own plane; out is interleaved. With 3
            // components, component 1 of pixel 2 goes to index 2 * 3 + 1 = 7. The cast keeps the
            // low byte, so a signed -1 is stored as 0xFF.
            for (std::size_t i = 0; i < pixels; ++i) out[i * components + c] = static_cast<unsigned char>(data[i]);
        } else if (bytes == 2) {
            for (std::size_t i = 0; i < pixels; ++i) {
                const std::uint16_t v = static_cast<std::uint16_t>(data[i]);
                // out is a byte buffer with no promised alignment, so the sample is copied as
                // bytes, in the host's order.
                std::memcpy(out + 2 * (i * components + c), &v, 2);
            }
        } else {
            for (std::size_t i = 0; i < pixels; ++i) {
                const std::uint32_t v = static_cast<std::uint32_t>(data[i]);
                std::memcpy(out + 4 * (i * components + c), &v, 4);
            }
        }
    }
    return true;
}

// ---- JPEG-LS through CharLS ----

struct DicomJlsFree {
    void operator()(charls_jpegls_decoder* d) const { charls_jpegls_decoder_destroy(d); }
};

// As GDCM asks CharLS: the SPIFF header looked for, then the frame's, and the samples
// written in CharLS's own layout for the frame (no stride).
bool DecodeJpegLSFrame(const unsigned char* p, std::size_t n, unsigned char* out, std::size_t outLength,
                       bool headerOnly = false) {
    std::unique_ptr<charls_jpegls_decoder, DicomJlsFree> decoder(charls_jpegls_decoder_create());
    if (!decoder) return false;
    // CharLS keeps the pointer instead of copying, so the frame's bytes have to stay in place
    // until decoding is done.
    if (charls_jpegls_decoder_set_source_buffer(decoder.get(), p, n) != charls::jpegls_errc::success) return false;
    charls_spiff_header spiff;
    int32_t found = 0;
    // This has to come before the frame's header is read. A frame without a SPIFF header is not an
    // error: found is then 0, and the result is the same either way.
    if (charls_jpegls_decoder_read_spiff_header(decoder.get(), &spiff, &found) != charls::jpegls_errc::success) return false;
    if (charls_jpegls_decoder_read_header(decoder.get()) != charls::jpegls_errc::success) return false;
    if (headerOnly) return true;
    std::size_t size = 0;
    // The size is known only once the header is read. Requiring it to equal outLength keeps the
    // decoder within the caller's buffer.
    if (charls_jpegls_decoder_get_destination_size(decoder.get(), 0, &size) != charls::jpegls_errc::success ||
        size != outLength)
        return false;
    return charls_jpegls_decoder_decode_to_buffer(decoder.get(), out, size, 0) == charls::jpegls_errc::success;
}

}  // namespace

// Chooses from the image's transfer syntax and pixel format alone, without looking at a frame. For
// kJpeg8 the answer is provisional until DicomCodecTakes has seen the frame's header.
DicomCodec DicomCodecFor(const gdcmImage& image) {
    using TS = gdcm::TransferSyntax;
    const TS& ts = image.GetTransferSyntax();
    const gdcm::PixelFormat& pf = image.GetPixelFormat();
    if (DicomIsJ2k(ts)) return DicomCodec::kJ2k;
    if (DicomIsJpegLS(ts)) return DicomCodec::kJpegLS;
    // The lossy processes of 8-bit samples; the frames' headers decide (DicomCodecTakes).
    const bool dct = ts == TS::JPEGBaselineProcess1 || ts == TS::JPEGExtendedProcess2_4 ||
                     ts == TS::JPEGExtendedProcess3_5 || ts == TS::JPEGSpectralSelectionProcess6_8 ||
                     ts == TS::JPEGFullProgressionProcess10_12;
    // DecodeJpeg8Frame writes one byte a sample, so an image with 16 bits allocated gets kNone
    // even under one of these syntaxes.
    if (dct && pf.GetBitsAllocated() == 8 && (pf.GetSamplesPerPixel() == 1 || pf.GetSamplesPerPixel() == 3))
        return DicomCodec::kJpeg8;
    return DicomCodec::kNone;
}

bool DicomCodecTakes(DicomCodec codec, const unsigned char* frame, std::size_t length) {
    // Only kJpeg8 depends on the frame's content. For the other codecs, kNone included, the answer
    // is true without the frame being read.
    return codec != DicomCodec::kJpeg8 || DicomJpeg8Header(frame, length);
}

bool DicomCodecHeaderReads(DicomCodec codec, const unsigned char* frame, std::size_t length) {
    if (frame == nullptr || length == 0) return false;
    switch (codec) {
        case DicomCodec::kJpeg8: return Jpeg8HeaderReads(frame, length);
        // No output buffer is needed, as headerOnly returns before out or its length is used.
        case DicomCodec::kJ2k: return DecodeJ2kFrame(frame, length, nullptr, 0, 1, true);
        case DicomCodec::kJpegLS: return DecodeJpegLSFrame(frame, length, nullptr, 0, true);
        // A codec without a header check here has nothing to fail, so the answer is true, whereas
        // DecodeCodecFrame gives false for it.
        default: return true;
    }
}

// outLength has to be the exact size of the decoded frame, as each decoder refuses any other.
// After false, out may be partly written. threads matters only for JPEG 2000.
bool DecodeCodecFrame(DicomCodec codec, const unsigned char* frame, std::size_t length, unsigned char* out,
                      std::size_t outLength, int threads) {
    if (frame == nullptr || length == 0) return false;
    switch (codec) {
        // The header test is repeated here, so the limits on process and sampling hold even if the
        // caller did not ask DicomCodecTakes.
        case DicomCodec::kJpeg8: return DicomJpeg8Header(frame, length) && DecodeJpeg8Frame(frame, length, out, outLength);
        case DicomCodec::kJ2k: return DecodeJ2kFrame(frame, length, out, outLength, threads);
        case DicomCodec::kJpegLS: return DecodeJpegLSFrame(frame, length, out, outLength);
        default: return false;
    }
}
