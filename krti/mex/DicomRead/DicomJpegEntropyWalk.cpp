// DicomJpegEntropyWalk: see DicomJpegEntropyWalk.h.
#include "mex/DicomRead/DicomJpegEntropyWalk.h"

#include <algorithm>
#include <cstdint>

namespace {

// A Huffman table as IJG derives it: for each code length, the largest code (-1 for
// none), the first code and where its values start.
struct DicomHuffTable {
    bool defined = false;
    // A length with no codes holds -1, and Decode skips it.
    std::int32_t maxcode[18];
    std::int32_t mincode[17];
    int valptr[17];
    unsigned char values[256];
};

// IJG refuses a table of more than 256 values or whose codes overrun their length.
bool DicomBuildHuff(const unsigned char* counts, const unsigned char* values, int total, DicomHuffTable& t) {
    std::int32_t code = 0;
    int k = 0;
    for (int l = 1; l <= 16; ++l) {
        t.valptr[l] = k;
        // Canonical codes count up within a length and double on moving to the next. With counts
        // 0, 2, 1 the codes are 00, 01 and 100: length 3 gets mincode 4, maxcode 4 and valptr 2,
        // so code 100 finds values[2 + 4 - 4].
        t.mincode[l] = code;
        code += counts[l - 1];
        k += counts[l - 1];
        // Here code is one past the last code of length l, so equality means the length is used
        // up. Two codes of length 1 pass, three fail, and after two any longer code fails at its
        // own length.
        if (code > (std::int32_t(1) << l)) return false;
        t.maxcode[l] = counts[l - 1] != 0 ? code - 1 : -1;
        code <<= 1;
    }
    t.maxcode[17] = 0x7FFFFFFF;
    // This must come before the copy, since t.values has room for 256 entries.
    if (k != total || total > 256) return false;
    std::copy(values, values + total, t.values);
    t.defined = true;
    return true;
}

// The bits of a scan's entropy-coded data: 0xFF 0x00 is a data byte 0xFF; any other
// marker ends the data (reading into it is the break IJG warns about).
class DicomBits {
public:
    DicomBits(const unsigned char* p, std::size_t n, std::size_t at) : p(p), n(n), at(at) {}
    // Bits come out highest first, and a byte is fetched only when a bit of it is needed. At a
    // marker or the end of the data the call fails without moving at.
    bool Bit(int& b) {
        if (left == 0) {
            if (at >= n) return false;
            if (p[at] == 0xFF) {
                if (at + 1 >= n || p[at + 1] != 0x00) return false;
                current = 0xFF;
                at += 2;
            } else {
                current = p[at++];
            }
            left = 8;
        }
        --left;
        b = (current >> left) & 1;
        return true;
    }
    bool Skip(int count) {
        int b;
        for (int i = 0; i < count; ++i)
            if (!Bit(b)) return false;
        return true;
    }
    // Fails when the data end or when 16 bits match no code.
    bool Decode(const DicomHuffTable& t, int& symbol) {
        std::int32_t code = 0;
        for (int l = 1; l <= 16; ++l) {
            int b;
            if (!Bit(b)) return false;
            code = (code << 1) | b;
            // Testing the upper bound is enough: a prefix above the last code of one length is,
            // with its next bit, at least mincode of the next length, so the index into values
            // cannot go below valptr.
            if (t.maxcode[l] >= 0 && code <= t.maxcode[l]) {
                symbol = t.values[t.valptr[l] + code - t.mincode[l]];
                return true;
            }
        }
        return false;
    }
    // The rest of the byte dropped; the position of the next byte.
    std::size_t Align() {
        // Since at already lies past the current byte, and past the 0x00 stuffed after an 0xFF,
        // clearing left is all it takes.
        left = 0;
        return at;
    }

private:
    const unsigned char* p;
    std::size_t n, at;
    unsigned current = 0;
    int left = 0;
};

std::uint16_t DicomWalkBE16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }

struct DicomWalkComponent {
    int id, h, v;
};

}  // namespace

DicomEntropy DicomJpegEntropyWalk(const unsigned char* p, std::size_t n) {
    const DicomEntropy broken = DicomEntropy::kBroken;
    if (p == nullptr || n < 4 || p[0] != 0xFF || p[1] != 0xD8) return broken;
    DicomHuffTable dc[4], ac[4];
    DicomWalkComponent comps[4];
    int ncomps = 0, hmax = 1, vmax = 1, precision = 0;
    long long X = 0, Y = 0;
    bool lossless = false, frameSeen = false;
    unsigned restartInterval = 0;
    std::size_t at = 2;
    // Each turn takes one marker segment, and SOS also takes the entropy-coded data behind it.
    // Tables and the restart interval carry over to later scans until replaced.
    for (;;) {
        // The next marker, fill bytes allowed; nothing else between segments and scans.
        if (at >= n || p[at] != 0xFF) return broken;
        while (at < n && p[at] == 0xFF) ++at;
        if (at >= n) return broken;
        const unsigned char marker = p[at++];
        // Bytes after EOI are not looked at, so padding behind it does not matter.
        if (marker == 0xD9) return frameSeen ? DicomEntropy::kWhole : broken;
        // These carry no length field. Restart markers are consumed inside the scan loop, so one
        // met here is out of place.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) return broken;
        // Markers IJG knows: SOFn, DHT, DAC, SOS, DQT, DNL, DRI, DHP, EXP, APPn, JPGn, COM.
        if (marker < 0xC0) return broken;
        if (at + 2 > n) return broken;
        const std::size_t length = DicomWalkBE16(p + at);
        // The length counts its own two bytes, so 2 is an empty segment and anything less would
        // make sn wrap around.
        if (length < 2 || at + length > n) return broken;
        const unsigned char* s = p + at + 2;
        const std::size_t sn = length - 2;
        // Moved on before the segment is read; for SOS this is the first entropy-coded byte.
        at += length;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Sequential Huffman processes only: baseline, extended, lossless.
            if (marker != 0xC0 && marker != 0xC1 && marker != 0xC3) return DicomEntropy::kNotWalked;
            if (frameSeen || sn < 6 || sn != 6 + 3 * std::size_t(s[5])) return broken;
            precision = s[0];
            Y = DicomWalkBE16(s + 1);
            X = DicomWalkBE16(s + 3);
            ncomps = s[5];
            if (ncomps < 1 || ncomps > 4 || X < 1 || Y < 1 || X > 65500 || Y > 65500) return broken;
            for (int c = 0; c < ncomps; ++c) {
                comps[c] = {s[6 + 3 * c], s[7 + 3 * c] >> 4, s[7 + 3 * c] & 15};
                if (comps[c].h < 1 || comps[c].h > 4 || comps[c].v < 1 || comps[c].v > 4) return broken;
                hmax = std::max(hmax, comps[c].h);
                vmax = std::max(vmax, comps[c].v);
            }
            lossless = marker == 0xC3;
            frameSeen = true;
            (void)precision;
        } else if (marker == 0xC4) {
            std::size_t k = 0;
            while (k < sn) {
                if (k + 17 > sn) return broken;
                const int tc = s[k] >> 4, th = s[k] & 15;
                if (tc > 1 || th > 3) return broken;
                int total = 0;
                for (int l = 0; l < 16; ++l) total += s[k + 1 + l];
                if (k + 17 + std::size_t(total) > sn) return broken;
                if (!DicomBuildHuff(s + k + 1, s + k + 17, total, tc == 0 ? dc[th] : ac[th])) return broken;
                k += 17 + std::size_t(total);
            }
        } else if (marker == 0xDB) {
            // Quantisation tables: index below 4, 64 entries of 8 or 16 bits each.
            std::size_t k = 0;
            while (k < sn) {
                if ((s[k] & 15) > 3 || (s[k] >> 4) > 1) return broken;
                // k may step past sn here; the comparison after the loop catches a cut-off table.
                k += 1 + ((s[k] >> 4) != 0 ? 128 : 64);
            }
            if (k != sn) return broken;
        } else if (marker == 0xDD) {
            if (sn != 2) return broken;
            restartInterval = DicomWalkBE16(s);
        } else if (marker == 0xDC) {
            return DicomEntropy::kNotWalked;  // the number of lines given after the scan
        } else if (marker == 0xDA) {
            if (!frameSeen || sn < 1) return broken;
            const int ns = s[0];
            // With ncomps at most 4, this also bounds the per-scan arrays.
            if (ns < 1 || ns > ncomps || sn != 1 + 2 * std::size_t(ns) + 3) return broken;
            const DicomWalkComponent* inScan[4];
            const DicomHuffTable* dcs[4];
            const DicomHuffTable* acs[4];
            for (int i = 0; i < ns; ++i) {
                const int id = s[1 + 2 * i], tables = s[2 + 2 * i];
                inScan[i] = nullptr;
                for (int c = 0; c < ncomps; ++c)
                    if (comps[c].id == id) inScan[i] = &comps[c];
                if (inScan[i] == nullptr) return broken;
                dcs[i] = &dc[(tables >> 4) & 3];
                acs[i] = &ac[tables & 3];
                // A lossless scan has no AC codes, so it needs no AC table.
                if ((tables >> 4) > 3 || (tables & 15) > 3 || !dcs[i]->defined || (!lossless && !acs[i]->defined))
                    return broken;
            }
            // Data units: 8 x 8 blocks, or samples of the lossless process.
            const long long unit = lossless ? 1 : 8;
            long long mcus = 0, mcusX = 0;
            if (ns == 1) {
                // A scan of one component is not interleaved: its unit is a single block, counted
                // over the component's own size. For X = 17, h = 1 and hmax = 2, w is 9 and mcusX
                // is 2.
                const long long w = (X * inScan[0]->h + hmax - 1) / hmax, h = (Y * inScan[0]->v + vmax - 1) / vmax;
                mcusX = (w + unit - 1) / unit;
                mcus = mcusX * ((h + unit - 1) / unit);
            } else {
                mcusX = (X + unit * hmax - 1) / (unit * hmax);
                mcus = mcusX * ((Y + unit * vmax - 1) / (unit * vmax));
            }
            (void)mcusX;
            DicomBits bits(p, n, at);
            unsigned nextRestart = 0;
            for (long long m = 0; m < mcus; ++m) {
                // No marker is expected before the first unit or after the last: an interval of 4
                // over 10 units gives RST0 before unit 4 and RST1 before unit 8.
                if (restartInterval != 0 && m > 0 && m % restartInterval == 0) {
                    // RSTn, in turn.
                    std::size_t r = bits.Align();
                    if (r + 2 > n || p[r] != 0xFF) return broken;
                    while (r < n && p[r] == 0xFF) ++r;
                    if (r >= n || p[r] != 0xD0 + nextRestart) return broken;
                    nextRestart = (nextRestart + 1) & 7;
                    // A fresh reader starts behind the marker with no bits held over.
                    bits = DicomBits(p, n, r + 1);
                }
                for (int i = 0; i < ns; ++i) {
                    const int blocks = ns == 1 ? 1 : inScan[i]->h * inScan[i]->v;
                    for (int b = 0; b < blocks; ++b) {
                        int symbol = 0;
                        // IJG refuses DC tables of other symbols than 0 .. 15 (lossless: 16).
                        if (!bits.Decode(*dcs[i], symbol) || symbol > (lossless ? 16 : 15)) return broken;
                        // The symbol is the number of extra bits that follow, except that lossless
                        // category 16 has none.
                        if (!(lossless && symbol == 16) && !bits.Skip(symbol)) return broken;
                        if (lossless) continue;
                        for (int k = 1; k < 64; ++k) {
                            if (!bits.Decode(*acs[i], symbol)) return broken;
                            const int r = symbol >> 4, sz = symbol & 15;
                            if (sz != 0) {
                                // Symbol 0x35 skips 3 zero coefficients and reads 5 bits for the
                                // next; the loop's own step counts that one.
                                k += r;
                                if (!bits.Skip(sz)) return broken;
                            } else {
                                // Size 0 with run 15 stands for 16 zeros, 15 added here and one by
                                // the loop; any other run ends the block.
                                if (r != 15) break;
                                k += 15;
                            }
                        }
                    }
                }
            }
            // Padding bits are dropped, and the loop's marker check then refuses entropy-coded
            // bytes left over.
            at = bits.Align();
        }
    }
}
