#pragma once
// A graphics font whose every character but '\n' is the same number of pixels wide.

#include <cstring>

#include "Fonts/FontManager.h"

class cFixedWidthFont : public IGraphicsFont
{
public:
    explicit cFixedWidthFont(int characterWidth = 10, int height = 12) : m_width(characterWidth), m_height(height) {}
    void DrawText(const char*, float, float, const sGraphicsModelState*, int) override {}
    void MeasureText(float* width, float* height, const char* text) override
    {
        int count = 0;
        for (const char* p = text; *p; ++p)
            count += *p != '\n';
        *width = static_cast<float>(count * m_width);
        *height = static_cast<float>(m_height);
    }

private:
    int m_width;
    int m_height;
};
