// Entry points of a small test library, written the way the image library writes
// its own: inputs wrapped with GetMyA, results made by the factories and handed over
// to the host, every failure turned into a host error.
#include "MatLink.h"

namespace {

// The class set of every input, as a 1 x n double row.
AutoPtr<myArray> ClassSets(int nrhs, const mxArray* prhs[]) {
    unsigned dims[2] = {1, static_cast<unsigned>(nrhs)};
    AutoPtr<myArray> sets = CreateMyArray(2, dims, mtDouble, false);
    for (int i = 0; i < nrhs; ++i)
        static_cast<double*>(sets->GetPr())[i] = GetMyA(prhs[i])->GetClassSet();
    return sets;
}

}  // namespace

// [copies, classSets] = MatLinkPackMex(x1, ..., xn): a 1 x n cell of copies of the
// inputs and their class sets; with two outputs, the sets also go into a struct
// {count, sets}.
extern "C" void MatLinkPackMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    try {
        unsigned dims[2] = {1, static_cast<unsigned>(nrhs)};
        AutoPtr<myCellArray> copies = CreateMyCellArray(2, dims);
        for (int i = 0; i < nrhs; ++i) copies->SetCell(i, DuplicateArray(GetMyA(prhs[i])));
        plhs[0] = copies->GetArray();
        copies->SetOwner(false);
        if (nlhs > 1) {
            unsigned one[2] = {1, 1};
            const char* names[] = {"count", "sets"};
            AutoPtr<myStructArray> info = CreateMyStructArray(2, one, 2, names);
            AutoPtr<myArray> count = CreateMyArray(2, one, mtInt32, false);
            *static_cast<int*>(count->GetPr()) = nrhs;
            info->SetField(0, 0, count);
            info->SetField(0, 1, ClassSets(nrhs, prhs));
            plhs[1] = info->GetArray();
            info->SetOwner(false);
        }
    } catch (const Exception& e) {
        ErrMsgTxt(e.GetErrMessage().c_str());
    }
}

// [names, first] = MatLinkFieldNamesMex(s): the field names of a struct as a cell of
// texts and, with two outputs, a copy of the first field of its first element.
extern "C" void MatLinkFieldNamesMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    try {
        if (nrhs < 1) ErrMsgTxt("One input expected");
        AutoPtr<myStructArray> s = GetMyStructArray(prhs[0]);  // a refusal ends the call here
        unsigned dims[2] = {1, static_cast<unsigned>(s->GetNumberOfFields())};
        AutoPtr<myCellArray> names = CreateMyCellArray(2, dims);
        for (int f = 0; f < s->GetNumberOfFields(); ++f)
            names->SetCell(f, CreateMyString(s->GetFieldName(f)));
        AutoPtr<myA> first;
        if (nlhs > 1) first = DuplicateArray(s->GetField(0, 0));
        plhs[0] = names->GetArray();
        names->SetOwner(false);
        if (nlhs > 1) {
            plhs[1] = first->GetArray();
            first->SetOwner(false);
        }
    } catch (const Exception& e) {
        ErrMsgTxt(e.GetErrMessage().c_str());
    }
}
