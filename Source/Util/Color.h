#pragma once
// Float colour records. sColorRGBA is the drawing colour; sColorARGB (alpha first) is a graphics model's.

struct sColorRGBA
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const sColorRGBA& other) const = default;
};

struct sColorARGB
{
    float a = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    sColorARGB() = default;
    sColorARGB(float na, float nr, float ng, float nb) : a(na), r(nr), g(ng), b(nb) {}
    // Channels 0 to 255, each scaled by 1/255 in single precision.
    static sColorARGB FromBytes(int na, int nr, int ng, int nb)
    {
        const float scale = 1.0f / 255.0f;
        return {static_cast<float>(na) * scale, static_cast<float>(nr) * scale, static_cast<float>(ng) * scale,
                static_cast<float>(nb) * scale};
    }
    bool operator==(const sColorARGB& other) const = default;
};
