// The pixel data of DicomWrite.
//
// WriteDicomFrames<T> (image, pixelData): the ZORARU image (rows x columns x samples x
// frames) as the value of the pixel-data element: frame after frame, within a frame one
// plane per sample (planar configuration 1), within a plane row after row; samples in
// the machine's byte order, unchanged. T: unsigned char, signed char, unsigned short,
// short, unsigned int, int.
//
// ExchangeHalfWords (pixelData): exchanges the two 16-bit halves of every 32-bit sample
// of the element's value. GDCM's big-endian writer swaps OW pixel data word by word,
// so 32-bit samples exchanged beforehand come out most significant byte first, as
// the transfer syntax requires.
//
// GetGdcmScalarType (type): GDCM's scalar type of an element type (UINT8, INT8, UINT16,
// INT16, UINT32, INT32); "Unsupported type" for any other, floating point included,
// since GDCM does not write floating-point pixel formats.
#ifndef KRT_MEX_DICOMWRITE_WRITEDICOMFRAMES_H
#define KRT_MEX_DICOMWRITE_WRITEDICOMFRAMES_H

#include <gdcmDataElement.h>
#include <gdcmPixelFormat.h>

#include "AutoPtr.h"
#include "MatLink.h"

template <class T>
void WriteDicomFrames(const AutoPtr<myArray>& image, gdcm::DataElement& pixelData);

void ExchangeHalfWords(gdcm::DataElement& pixelData);

gdcm::PixelFormat::ScalarType GetGdcmScalarType(IppDataType type);

#endif  // KRT_MEX_DICOMWRITE_WRITEDICOMFRAMES_H
