// MakeResamplerMex(Interpolant, PadMethod)
// MakeResampler('Type', 'separable', ['PadMethod', p], ['Interpolant', k])
// MakeResampler('Type', 'custom', 'ResampleFcn', f, ['NDims', n], ['CustomData', d],
//               ['PadMethod', p])
// -> a 1 x 1 resampler struct: "ndims", "padmethod" (lower case), "resamp_fcn" (custom:
// a copy of f), "rdata" (separable: the kernel list; custom: a copy of d).
//
// An interpolant is a kernel name ("nearest", "linear", "cubic", stored as written), a
// custom kernel {h, values} or {h, f} (stored as {h, 1 x m double}; a function f is
// called once with the m x 1 column 0 : 1/1000 : h, m = trunc(1000 h + 1)), or a
// cell of those, one per dimension (ndims = its length). A single kernel, a single
// custom kernel and the default "linear" serve every dimension: ndims +Inf.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/LinSpace.h"
#include "Exception.h"
#include "MatLink.h"
#include "TFormArray/ResamplerVocabulary.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

namespace {

const char* kMakeResamplerTypes[2] = {"separable", "custom"};
const int kMakeResamplerTypeIds[2] = {0, 1};
// Every class: the property's vector check applies whatever the data is.
const int kMakeResamplerAnyClass = csNumericArray | csChar | csCell | csStruct | csSparse | csFunction;

std::string MakeResamplerText(const AutoPtr<myA>& a) {
    CVector2<char> text;
    GetString(AutoPtr<myArray>(a), text);
    return std::string(text.GetData());
}

AutoPtr<myCellArray> MakeResamplerList(int n) {
    unsigned dims[1] = {static_cast<unsigned>(n)};
    return CreateMyCellArray(1, dims);
}

// Argument 1 the interpolant, argument 2 the pad method (replaced by its code).
void CheckPositionalArguments(MexArgs& args) {
    const int n = args.GetSize();
    Require(n >= 2, "index is out of range");
    static const char* padNames[5] = {GetPadMethodNames()[0], GetPadMethodNames()[1], GetPadMethodNames()[2],
                                      GetPadMethodNames()[3], GetPadMethodNames()[4]};
    ArgumentTable table(n);
    // Positions beyond the second have no name: an argument there is one too many.
    for (int i = 2; i < n; ++i) table.names[i] = nullptr;
    table.names[0] = "Interploant";
    table.classes[0] = csChar | csCell;
    table.names[1] = "PadMethod";
    table.classes[1] = csChar;
    table.attributes[1] = 0x104A;
    table.strings[1].strings = padNames;
    table.strings[1].values = GetPadMethodIds();
    table.strings[1].count = 5;
    CheckArguments(args, table, 0);
}

// {h, values} or {h, f} as the stored {h, 1 x m double}, element i of the list.
void MakeCustomKernel(const AutoPtr<myCellArray>& interpolant, AutoPtr<myCellArray>& list, int i) {
    Require(interpolant->GetNumberOfElements() == 2, "Custom interpolant must contain two arguments");
    AutoPtr<myA> first = interpolant->GetCell(0);
    AutoPtr<myArray> halfSize(first);
    AutoPtr<myA> checked(halfSize);
    CheckArgument(checked, csNumericArray, 0x1344, "Interpolant half-size", 1, nullptr);
    int h = 0;
    GetValue(halfSize, h, 0);
    AutoPtr<myA> second = interpolant->GetCell(1);
    Require(second.Get() != nullptr, "pointer was not initialized.");
    VectorNT<double> values;
    int m = 0;
    if (second->GetClassSet() == csFunction) {
        CheckArgument(second, csFunction, 0, "Interpolant function", 1, nullptr);
        const std::int64_t samples = static_cast<std::int64_t>(std::trunc(h * 1000.0 + 1.0));
        Require(samples <= std::numeric_limits<int>::max(), "Interpolant half-size is too large");
        m = static_cast<int>(samples);
        VectorNT<double> positions(m);
        LinSpace(0.0, static_cast<double>(h), m, positions);
        CVector2<int> dims(2);
        dims[0] = m;
        dims[1] = 1;
        AutoPtr<myArray> column = CreateMyNdArray(dims, MyType(mtDouble), false);
        std::memcpy(column->GetPr(), positions.GetData(), sizeof(double) * static_cast<size_t>(m));
        AutoPtr<myFunction> function(second);
        AutoPtr<myA> inputs[1] = {column};
        AutoPtr<myA> outputs[1];
        function->Call(1, outputs, 1, inputs);
        Require(outputs[0].Get() != nullptr, "pointer was not initialized.");
        Require(outputs[0]->GetNumberOfElements() == m,
                "Interpolat function is expected to return vector with size equal to the input vector");
        Require(outputs[0]->GetClassSet() == csNumericArray, "Types Mismatch");
        AutoPtr<myArray> result(outputs[0]);
        Require(result->GetIppDataType() == ipp64f, "Types Mismatch");
        values.Init(m);
        std::memcpy(values.GetData(), result->GetPr(), sizeof(double) * static_cast<size_t>(m));
    } else if (second->GetClassSet() == csNumericArray) {
        CheckArgument(second, csNumericArray, 0x1048, "Interpolant values", 1, nullptr);
        m = second->GetNumberOfElements();
        values.Init(m);
        if (m > 0) ConvertMyArray(AutoPtr<myArray>(second), values, false);
    } else {
        Fail("Custom interpolant {KDim,Kval} expecting KVal to be either a vector or a function handler");
    }
    unsigned dims[2] = {1u, 2u};
    AutoPtr<myCellArray> kernel = CreateMyCellArray(2, dims);
    list->SetCell(i, kernel);
    AutoPtr<myArray> size = CreateMyVector(1, MyType(mtDouble), false);
    SetValue<double>(size, static_cast<double>(h), 0);
    kernel->SetCell(0, size);
    AutoPtr<myArray> row = CreateMyMatrix(Size2d<int>(1, m), MyType(mtDouble), false);
    if (m > 0) std::memcpy(row->GetPr(), values.GetData(), sizeof(double) * static_cast<size_t>(m));
    kernel->SetCell(1, row);
}

// A kernel name: checked against the three names, kept as written.
AutoPtr<myArray> MakeResamplerKernelName(AutoPtr<myA>& name) {
    CheckArgument(name, csChar, 0x1040, "Interpolant", -1, nullptr);
    const std::string text = MakeResamplerText(name);
    GetEnumValue(text.c_str(), GetKernelNames(), GetKernelIds(), 3);
    return CreateMyString(text.c_str());
}

// The kernel list of an interpolant argument; ndims set for a per-dimension cell.
AutoPtr<myCellArray> MakeResamplerInterpolant(AutoPtr<myA> interpolant, double& ndims) {
    if (interpolant->GetClassSet() != csCell) {
        AutoPtr<myCellArray> list = MakeResamplerList(1);
        list->SetCell(0, MakeResamplerKernelName(interpolant));
        return list;
    }
    AutoPtr<myCellArray> cell(interpolant);
    const int c = cell->GetNumberOfElements();
    if (c == 2) {
        AutoPtr<myA> first = cell->GetCell(0);
        if (first.Get() != nullptr && first->GetClassSet() == csNumericArray) {
            // One custom kernel for every dimension.
            AutoPtr<myCellArray> list = MakeResamplerList(1);
            MakeCustomKernel(cell, list, 0);
            return list;
        }
    }
    ndims = c;
    AutoPtr<myCellArray> list = MakeResamplerList(c);
    for (int i = 0; i < c; ++i) {
        AutoPtr<myA> element = cell->GetCell(i);
        CheckArgument(element, csChar | csCell, 0x1040, "Interpolant", -1, nullptr);
        if (element->GetClassSet() == csCell)
            MakeCustomKernel(AutoPtr<myCellArray>(element), list, i);
        else
            list->SetCell(i, MakeResamplerKernelName(element));
    }
    return list;
}

}  // namespace

extern "C" void MakeResamplerMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("MakeResampler", nlhs, 1, 1, nrhs, 2, nrhs, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        int type = -1;
        AutoPtr<myA> typeValue = ParsePropertyValues("Type", args, AutoPtr<myA>(), csChar, 0x4A);
        if (typeValue.Get() != nullptr)
            type = GetEnumValue(MakeResamplerText(typeValue).c_str(), kMakeResamplerTypes, kMakeResamplerTypeIds, 2);

        double ndims = std::numeric_limits<double>::infinity();
        AutoPtr<myA> resampleFcn, rdata;
        if (type == 1) {
            AutoPtr<myA> n = ParsePropertyValues("NDims", args, AutoPtr<myA>(), csNumericArray, 0x346);
            if (n.Get() != nullptr) GetValue(AutoPtr<myArray>(n), ndims, 0);
            AutoPtr<myA> f = ParsePropertyValues("ResampleFcn", args, AutoPtr<myA>(), csFunction, 0);
            Require(f.Get() != nullptr, "The property \"ResampleFcn\" must be specified");
            resampleFcn = DuplicateArray(f);
            AutoPtr<myA> data = ParsePropertyValues("CustomData", args, AutoPtr<myA>(), kMakeResamplerAnyClass, 0x8);
            if (data.Get() != nullptr) rdata = DuplicateArray(data);
        }
        int pad = 3;
        AutoPtr<myA> padValue = ParsePropertyValues("PadMethod", args, AutoPtr<myA>(), csChar, 0x4A);
        if (padValue.Get() != nullptr)
            pad = GetEnumValue(MakeResamplerText(padValue).c_str(), GetPadMethodNames(), GetPadMethodIds(), 5);
        AutoPtr<myA> interpolant = ParsePropertyValues("Interpolant", args, AutoPtr<myA>(), csChar | csCell, 0x40);

        unsigned dims[1] = {1u};
        AutoPtr<myStructArray> result = CreateMyStructArray(1, dims, 4, GetResamplerFieldNames());
        AssignOutput(outputs, result, 0);

        if (type < 0) {
            CheckPositionalArguments(args);
            rdata = MakeResamplerInterpolant(args[0], ndims);
            GetValue(AutoPtr<myArray>(args[1]), pad, 0);
        } else if (type == 0) {
            if (interpolant.Get() != nullptr) {
                rdata = MakeResamplerInterpolant(interpolant, ndims);
            } else {
                AutoPtr<myCellArray> list = MakeResamplerList(1);
                list->SetCell(0, CreateMyString(GetKernelNames()[1]));
                rdata = list;
            }
        }
        AutoPtr<myArray> n = CreateMyVector(1, MyType(mtDouble), false);
        SetValue<double>(n, ndims, 0);
        result->SetField(0, 0, n);
        Require(pad >= 0 && pad < 5, "index is out of range");
        result->SetField(0, 1, CreateMyString(GetPadMethodNames()[pad]));
        if (rdata.Get() != nullptr) result->SetField(0, 3, rdata);
        if (resampleFcn.Get() != nullptr) result->SetField(0, 2, resampleFcn);
    });
}
