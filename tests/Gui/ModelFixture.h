#pragma once
// The model registry and font registry over a fake resource manager, with images made by the test.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "Fonts/FontManager.h"
#include "GameShellForTests.h"
#include "Graphics/ImageManager.h"
#include "Gui/GraphicsModel.h"
#include "Util/InternedName.h"

class ModelFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        SetResourceManagerForTests(&resources);
        InitGraphicsModels();
        InitGraphicsFonts();
    }
    void TearDown() override
    {
        ReleaseGraphicsModels();
        ShutdownGraphicsFonts();
        SetResourceManagerForTests(nullptr);
    }

    // A transparent image declared to the resource manager under its name.
    Image* AddImage(const char* name, int width, int height)
    {
        images.push_back(std::make_unique<Image>(name, width, height));
        resources.images[InternName(name)] = images.back().get();
        return images.back().get();
    }
    void SetAttribute(const char* image, const char* attribute, const char* value)
    {
        resources.imageAttributes[{InternName(image), attribute}] = value;
    }
    // A font from the text of a metrics file, declared to the resource manager under its name.
    Font* AddFont(const char* name, const char* metrics, Image* glyphImage = nullptr)
    {
        std::istringstream in(metrics);
        sFontMetrics parsed;
        EXPECT_TRUE(ParseFontMetrics(in, parsed)) << metrics;
        fonts.push_back(std::make_unique<Font>(parsed, nullptr, glyphImage));
        resources.fonts[InternName(name)] = fonts.back().get();
        return fonts.back().get();
    }

    cFakeResourceManager resources;
    std::vector<std::unique_ptr<Image>> images;
    std::vector<std::unique_ptr<Font>> fonts;
};

// A model's size in a state.
inline std::pair<float, float> ModelSize(IGraphicsModel* model, const sGraphicsModelState& state)
{
    float width = 0.0f;
    float height = 0.0f;
    model->GetSize(&width, &height, &state);
    return {width, height};
}

// Holds a model reference for a test.
using ModelRef = cRefPtr<IGraphicsModel>;
