// Helpers of the spatial transform tests: tform structs built by hand and read back.
#pragma once

#include <string>
#include <vector>

#include "GeoTestSupport.h"

// Builds tform structs from plain C++ values and reads structs back by field name. A matrix goes
// from MatrixFromRows through MatrixTData into the tdata field that TFormStruct fills, and
// AffineTForm and ProjectiveTForm chain these steps. The field list here fixes the order in which
// a struct's fields are created, while FieldOf looks a field up by name and so doesn't depend on
// that order.
inline const std::vector<std::string>& TFormFields() {
    static const std::vector<std::string> names = {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"};
    return names;
}

// A matrix from its rows.
inline zoraru::Array MatrixFromRows(const std::vector<std::vector<double>>& rows) {
    // The first row sets the column count, so no later row may be shorter. No rows give a 0 x 0
    // matrix.
    const unsigned m = static_cast<unsigned>(rows.size()), n = m ? static_cast<unsigned>(rows[0].size()) : 0;
    std::vector<double> v(m * n);
    for (unsigned i = 0; i < m; ++i)
        for (unsigned j = 0; j < n; ++j) v[i + j * m] = rows[i][j];
    // The values are stored column by column: rows {1, 2} and {3, 4} become 1, 3, 2, 4.
    return zoraru::MakeNumeric<double>(v, {m, n});
}

// A 1 x 1 tform struct; an empty name leaves its field unset.
inline zoraru::Array TFormStruct(double in, double out, const std::string& fwd, const std::string& inv,
                                 zoraru::Array tdata) {
    zoraru::Array s = zoraru::MakeStruct({1, 1}, TFormFields());
    zoraru::SetField(s, 0, "ndims_in", zoraru::MakeScalar(in));
    zoraru::SetField(s, 0, "ndims_out", zoraru::MakeScalar(out));
    if (!fwd.empty()) zoraru::SetField(s, 0, "forward_fcn", Text(fwd));
    if (!inv.empty()) zoraru::SetField(s, 0, "inverse_fcn", Text(inv));
    if (tdata) zoraru::SetField(s, 0, "tdata", std::move(tdata));
    return s;
}

// tdata of a matrix transform: fields T and Tinv (Tinv is not read).
inline zoraru::Array MatrixTData(zoraru::Array T) {
    zoraru::Array t = zoraru::MakeStruct({1, 1}, {"T", "Tinv"});
    zoraru::SetField(t, 0, "T", std::move(T));
    return t;
}

inline zoraru::Array AffineTForm(const std::vector<std::vector<double>>& rows) {
    return TFormStruct(2, 2, "fwd_affine", "inv_affine", MatrixTData(MatrixFromRows(rows)));
}

inline zoraru::Array ProjectiveTForm(const std::vector<std::vector<double>>& rows) {
    // The matrix is one larger than the point dimension: 3 rows give 2, 4 rows give 3.
    const double n = static_cast<double>(rows.size()) - 1;
    return TFormStruct(n, n, "fwd_projective", "inv_projective", MatrixTData(MatrixFromRows(rows)));
}

inline const mxArray* FieldOf(const mxArray* s, const std::string& name, int index = 0) {
    return _mx2qv_GetFieldByNumber(s, index, zoraru::FieldNumber(s, name));
}

inline std::vector<std::string> FieldNamesOf(const mxArray* s) {
    std::vector<std::string> names;
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f) names.push_back(_mx2qv_GetFieldNameByNumber(s, f));
    return names;
}

inline void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance,
                       const std::string& what) {
    // A size mismatch leaves this helper before the loop could index past want, but the calling
    // test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}
