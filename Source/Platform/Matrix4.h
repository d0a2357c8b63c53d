#pragma once
// 4x4 matrices of the display's transforms. Vectors are rows multiplied from the left (v' = v x M),
// so a translation sits in the last row and A x B applies A first.

namespace Platform
{
struct sMatrix4
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    bool operator==(const sMatrix4& other) const;
};

struct sVector4
{
    float x = 0, y = 0, z = 0, w = 1;
};

sMatrix4 IdentityMatrix();
sMatrix4 MultiplyMatrices(const sMatrix4& a, const sMatrix4& b);
sMatrix4 TranslationMatrix(float x, float y, float z);
sMatrix4 ScalingMatrix(float x, float y, float z);
// Left-handed orthographic projection of the box left..right, bottom..top, zNear..zFar onto
// x and y in -1..1 and z in 0..1.
sMatrix4 OrthoOffCenterMatrix(float left, float right, float bottom, float top, float zNear, float zFar);
sVector4 TransformVector(const sVector4& v, const sMatrix4& matrix);
}
