/*
 * Checks image sprites, which refer to their picture by the index of a listed handle, and the
 * preloading of sprite models from numbered frames. A sprite looks its image up through the
 * handle, so the picture disappears from the sprite when the handle is destroyed. The tests follow
 * that link from SetImageIndex through the hot spot to the draw call, which a recording canvas
 * captures. The preload test adds frame images first and then looks the models up by name.
 */
#include "Gui/ImageModels.h"
#include "Gui/ModelFixture.h"
#include "Gui/RecordingCanvas.h"
#include "Objects/Sprite.h"
#include "Objects/SpriteObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// An image handle listed for the test, adopting an image of the given size.
std::unique_ptr<ImageHandle> ListedImage(const char* name, int width, int height)
{
    // The index is good for as long as the returned handle lives, so a test keeps the handle in a
    // local while its sprite uses it.
    return std::make_unique<ImageHandle>(name, new Image(name, width, height));
}

TEST(ImageSpriteTest, AnIndexWithoutAListedHandleIsRefusedAndChangesNothing)
{
    const auto first = ListedImage("ImageSpriteTest.First", 8, 8);
    // An index passed to the constructor does not give the sprite an image yet; SetImageIndex
    // does. A null name becomes "<NoName>".
    ImageSprite sprite(nullptr, first->GetIndex(), 1.0f, 2.0f, false);
    EXPECT_EQ(sprite.GetName(), "<NoName>");
    EXPECT_EQ(sprite.GetImage(), nullptr);  // until its image is set
    ASSERT_TRUE(sprite.SetImageIndex(first->GetIndex()));
    EXPECT_EQ(sprite.GetImage(), first->GetImage());

    auto gone = ListedImage("ImageSpriteTest.Gone", 4, 4);
    const int goneIndex = gone->GetIndex();
    gone.reset();
    // Below the range, the index of a destroyed handle, one past the end and far past it. After
    // each refusal the sprite must still show the first image.
    for (int bad : {-1, goneIndex, GetImageHandleCount(), GetImageHandleCount() + 100}) {
        EXPECT_FALSE(sprite.SetImageIndex(bad)) << bad;
        EXPECT_EQ(sprite.GetImageIndex(), first->GetIndex()) << bad;
        EXPECT_EQ(sprite.GetImage(), first->GetImage()) << bad;
    }

    const auto second = ListedImage("ImageSpriteTest.Second", 8, 8);
    EXPECT_TRUE(sprite.SetImageIndex(second->GetIndex()));
    EXPECT_EQ(sprite.GetImage(), second->GetImage());
}

TEST(ImageSpriteTest, HotSpotFollowsTheAlignmentOfEachAxis)
{
    const auto picture = ListedImage("ImageSpriteTest.HotSpot", 30, 21);
    ImageSprite sprite("hot", -1, 0.0f, 0.0f, true);
    ASSERT_TRUE(sprite.SetImageIndex(picture->GetIndex()));
    // The hot spot is zero, half or the whole of the image size. The odd height shows that the
    // half is not rounded: 21 / 2 = 10.5. An unknown alignment such as 7 counts as the start.
    const struct
    {
        int alignment;
        float x, y;
    } cases[] = {
        {SPRITE_ALIGN_START, 0.0f, 0.0f},
        {SPRITE_ALIGN_CENTRE, 15.0f, 10.5f},
        {SPRITE_ALIGN_END, 30.0f, 21.0f},
        {7, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        sprite.SetAlignment(c.alignment, c.alignment);
        EXPECT_FLOAT_EQ(sprite.GetHotSpotX(), c.x) << c.alignment;
        EXPECT_FLOAT_EQ(sprite.GetHotSpotY(), c.y) << c.alignment;
    }
    // Different values for the two axes show that neither setting leaks into the other.
    sprite.SetAlignment(SPRITE_ALIGN_END, SPRITE_ALIGN_START);
    EXPECT_FLOAT_EQ(sprite.GetHotSpotX(), 30.0f);
    EXPECT_FLOAT_EQ(sprite.GetHotSpotY(), 0.0f);
}

TEST(ImageSpriteTest, DrawsItsImageLessTheHotSpotUntintedAndLeavesTheDrawState)
{
    auto picture = ListedImage("ImageSpriteTest.Draw", 20, 10);
    ImageSprite sprite("drawn", -1, 100.0f, 50.0f, true);
    ASSERT_TRUE(sprite.SetImageIndex(picture->GetIndex()));
    sprite.SetAlignment(SPRITE_ALIGN_CENTRE, SPRITE_ALIGN_END);
    cRecordingCanvas canvas;
    // A tint other than white in the current state lets the test tell that the sprite draws with
    // its own tint and puts this one back.
    Graphics2d::GetDrawState().params.tint = {0.5f, 0.5f, 0.5f, 0.25f};
    const int depth = Graphics2d::GetDrawStateDepth();

    sprite.Draw();
    ASSERT_EQ(canvas.calls.size(), 1u);
    const cRecordingCanvas::sCall& call = canvas.calls[0];
    EXPECT_EQ(call.op, "image");
    EXPECT_EQ(call.image, picture->GetImage());
    // The hot spot is (20 / 2, 10) = (10, 10), so the image's corner lands at (100 - 10, 50 - 10).
    EXPECT_FLOAT_EQ(call.x, 90.0f);
    EXPECT_FLOAT_EQ(call.y, 40.0f);
    EXPECT_EQ(call.params.tint, (sColorRGBA{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Graphics2d::GetDrawStateDepth(), depth);
    EXPECT_FLOAT_EQ(Graphics2d::GetDrawState().params.tint.a, 0.25f);

    // Neither a hidden sprite nor a visible one without an image may add a call, so the count
    // stays at one to the end.
    sprite.SetVisible(false);
    sprite.Draw();
    sprite.SetVisible(true);
    picture.reset();  // the handle took its image with it
    EXPECT_EQ(sprite.GetImage(), nullptr);
    EXPECT_FLOAT_EQ(sprite.GetHotSpotX(), 0.0f);
    sprite.Draw();
    EXPECT_EQ(canvas.calls.size(), 1u);
}

TEST(ImageSpriteTest, TheSoftwareCursorIsOneVisibleSpriteWithItsHotSpotAtTheCorner)
{
    ImageSprite& cursor = GetSoftwareCursorSprite();
    EXPECT_EQ(&cursor, &GetSoftwareCursorSprite());
    EXPECT_EQ(cursor.GetName(), "cursor");
    EXPECT_TRUE(cursor.IsVisible());
    // Read before SetImageIndex below, because the cursor is one shared object and keeps the index
    // it is given.
    EXPECT_EQ(cursor.GetImageIndex(), 0);
    const auto arrow = ListedImage("ImageSpriteTest.Arrow", 32, 32);
    ASSERT_TRUE(cursor.SetImageIndex(arrow->GetIndex()));
    EXPECT_FLOAT_EQ(cursor.GetHotSpotX(), 0.0f);
    EXPECT_FLOAT_EQ(cursor.GetHotSpotY(), 0.0f);
}

class PreloadSpriteModelsTest : public ModelFixture
{
};

TEST_F(PreloadSpriteModelsTest, RegistersTheEffectsThatHaveFrames)
{
    // A frame is named after its effect with a two-digit number from 01. The images have to be
    // there before PreloadSpriteModels looks for them; "miner_dig" gets none.
    for (const char* frame : {"zap01", "zap02", "zap03", "bang01", "smoke01", "smoke02"})
        AddImage(frame, 16, 16);
    PreloadSpriteModels();
    const struct
    {
        const char* name;
        int frames;
    } cases[] = {{"zap", 3}, {"bang", 1}, {"smoke", 2}, {"miner_dig", 0}};
    for (const auto& c : cases) {
        ModelRef model(GetGraphicsModel(InternName(c.name)));
        // An effect without frames must not be registered at all, rather than as a model with zero
        // frames.
        if (c.frames == 0) {
            EXPECT_EQ(model.Get(), nullptr) << c.name;
            continue;
        }
        auto* sprite = dynamic_cast<cSpriteModel*>(model.Get());
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->FrameCount(), c.frames) << c.name;
    }
}
}
