// Data of the named colour forms: the CMYK tables read once per process from
// "cmyklut.dat" beside the MatLinkWJX library, and the built-in sRGB description.
//
// "cmyklut.dat": two arrays of little-endian unsigned 16-bit codes, back to back, no
// header: the Lab-to-CMYK grid (21 x 21 x 21 x 4, 37044 values) and the CMYK-to-Lab
// grid (15 x 15 x 15 x 15 x 3, 151875 values), 377838 bytes; the first dimension
// varies fastest and belongs to the last input channel. The tables are loaded by the
// first accessor call; a file that cannot be opened or is shorter than that fails with
// "Unable to read file: cmyklut.dat" and leaves them unloaded, so a later call tries
// again.
//
// sRGB: the colorants of the sRGB-to-connection-space matrix (D50), a 1024-entry tone
// curve (entry i = round(65535 f(i / 1023)), f the sRGB decoding of IEC 61966-2-1)
// and the identity ramp (256 entries, 257 i).
#ifndef KRT_MAKECFORM_MAKECFORM_H
#define KRT_MAKECFORM_MAKECFORM_H

class CmykTables {
public:
    static const unsigned short* GetLabToCmyk();  // 37044 values
    static const unsigned short* GetCmykToLab();  // 151875 values
    static const unsigned short* GetIdentityRamp();
    static void Load();
};

const double* GetSrgbRedColorant();
const double* GetSrgbGreenColorant();
const double* GetSrgbBlueColorant();
const unsigned short* GetSrgbCurve();
int GetSrgbCurveLength();

#endif  // KRT_MAKECFORM_MAKECFORM_H
