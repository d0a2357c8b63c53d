/*
 * Supplies the row-vector matrix arithmetic for the display's transforms. Each builder starts from
 * the identity that a default matrix holds and sets only the elements that differ.
 */
#include "Platform/Matrix4.h"

namespace Platform
{
bool sMatrix4::operator==(const sMatrix4& other) const
{
    // Exact comparison without tolerance: matrices that differ by rounding are unequal, and one
    // holding a NaN does not equal itself.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m[row][column] != other.m[row][column])
                return false;
    return true;
}

sMatrix4 IdentityMatrix() { return {}; }

sMatrix4 MultiplyMatrices(const sMatrix4& a, const sMatrix4& b)
{
    sMatrix4 out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            out.m[row][column] = sum;
        }
    return out;
}

sMatrix4 TranslationMatrix(float x, float y, float z)
{
    sMatrix4 out;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

sMatrix4 ScalingMatrix(float x, float y, float z)
{
    sMatrix4 out;
    out.m[0][0] = x;
    out.m[1][1] = y;
    out.m[2][2] = z;
    return out;
}

sMatrix4 OrthoOffCenterMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    sMatrix4 out;
    // Opposite edges must differ, or these divide by zero. With left 0 and right 800, the scale is
    // 0.0025 and the offset -1, so x = 0 maps to -1 and x = 800 to 1. Passing bottom 600 and top 0
    // makes y grow downwards.
    out.m[0][0] = 2.0f / (right - left);
    out.m[1][1] = 2.0f / (top - bottom);
    out.m[2][2] = 1.0f / (zFar - zNear);
    out.m[3][0] = (left + right) / (left - right);
    out.m[3][1] = (top + bottom) / (bottom - top);
    out.m[3][2] = zNear / (zNear - zFar);
    return out;
}

sVector4 TransformVector(const sVector4& v, const sMatrix4& matrix)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int column = 0; column < 4; ++column) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
            sum += in[k] * matrix.m[k][column];
        out[column] = sum;
    }
    // The result is not divided by w; that is left to the caller.
    return {out[0], out[1], out[2], out[3]};
}
}
