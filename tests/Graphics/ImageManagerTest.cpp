/*
 * Checks how GIF and JPEG files become 32-bit ARGB images, how handles to them are listed, and how
 * rotated, masked and darkened copies are computed. The loading tests write encoded bytes into a
 * temporary folder that serves as the resource root, load them through an ImageHandle or the
 * resource manager, and compare pixels, alpha flags and log text. The handle tests work on the
 * shared handle list and read no files. The derived-image tests build their sources in memory and
 * compare single pixels with values worked out by hand.
 */
#include "Graphics/ImageManager.h"

#include "Engine/ResourceFiles.h"
#include "Engine/ResourceManager.h"
#include "Graphics/GifTestEncoder.h"
#include "Graphics/JpegTestEncoder.h"
#include "Graphics/LogCapture.h"
#include "Platform/MessageBox.h"
#include "Platform/Paths.h"
#include "Util/InternedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

namespace
{
using GifTest::sFile;
using GifTest::sImage;

// One GIF frame. Indices are row-major, and a transparent index of -1 means that no palette entry
// is transparent.
sImage Indices(int width, int height, std::vector<std::uint8_t> indices, int transparent = -1)
{
    sImage image;
    image.width = width;
    image.height = height;
    image.indices = std::move(indices);
    image.transparentIndex = transparent;
    return image;
}

// Media files in a temporary folder, found through the resource files.
class ImageLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The root has to point at the folder before a handle loads, because the tests name files
        // without any path.
        SetResourceRoot(m_folder.Path());
        // Answers at once, so that a JPEG that cannot be decoded does not leave the run waiting at
        // a message box.
        Platform::SetMessageBoxHandler([](const Platform::sMessageBoxRequest&) { return Platform::MessageBoxAnswer::Ok; });
    }
    void TearDown() override
    {
        // The root and the handler are process-wide. Both are reset here, while m_folder still
        // exists, because the fixture's members are destroyed only after TearDown.
        SetResourceRoot(Platform::GetProgramFolder());
        Platform::SetMessageBoxHandler({});
    }

    void Write(const std::string& name, const std::string& bytes) { m_folder.Write(name, bytes); }

    cTempFolder m_folder;
    // Take returns only what was logged since the previous Take, so a test can compare one step's
    // messages exactly.
    cLogCapture m_log;
};

// A 2x2 GIF of palette {red, green, blue, white}.
std::string Gif2x2(int transparent = -1)
{
    return GifTest::Encode({2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 8, {Indices(2, 2, {0, 1, 2, 3}, transparent)}});
}

// The palette is left empty, and the tests count on each index coming out as a grey of the same
// value: used as a mask, index 64 gives alpha 64.
std::string GreyGif(int width, int height, std::vector<std::uint8_t> greys)
{
    return GifTest::Encode({width, height, {}, 8, {Indices(width, height, std::move(greys))}});
}

TEST_F(ImageLoadingTest, GifIsTriedBeforeJpeg)
{
    Write("both.gif", Gif2x2());
    // The colour differs from every GIF pixel, so the comparison below shows which of the two
    // files was read.
    Write("both.jpg", JpegTest::Flat(2, 2, 3, {9, 9, 9}));
    ImageHandle handle("both");
    Image* image = handle.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), "both");
    EXPECT_EQ(image->getWidth(), 2);
    const std::uint32_t expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    EXPECT_TRUE(std::equal(expected, expected + 4, image->GetPixels()));
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(handle.GetImage(), image);  // loaded once
}

TEST_F(ImageLoadingTest, AlphaFlagsFromTransparencyAndMasks)
{
    struct sCase
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool hasAlpha;
        bool binary;
        // Expected alpha of the four pixels, row by row. With index 1 transparent, the unmasked
        // GIF gives 255, 0, 255, 255.
        std::vector<std::uint32_t> alphas;
    };
    const std::vector<sCase> cases = {
        {"transparent colour, no mask", {{"img.gif", Gif2x2(1)}}, true, true, {255, 0, 255, 255}},
        {"GIF mask replaces the alpha", {{"img.gif", Gif2x2(1)}, {"img_mask.gif", GreyGif(2, 2, {0, 64, 128, 255})}},
         true, false, {0, 64, 128, 255}},
        {"JPEG mask gives its blue channel", {{"img.gif", Gif2x2(1)}, {"img_mask.jpg", JpegTest::Flat(2, 2, 1, {128})}},
         true, false, {128, 128, 128, 128}},
        {"JPEG image without mask", {{"img.jpg", JpegTest::Flat(2, 2, 3, {10, 20, 30})}}, false, false,
         {255, 255, 255, 255}},
        {"JPEG image with a GIF mask", {{"img.jpg", JpegTest::Flat(2, 2, 3, {10, 20, 30})},
                                        {"img_mask.gif", GreyGif(2, 2, {1, 2, 3, 4})}},
         true, false, {1, 2, 3, 4}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the base name img. A GIF left from an earlier case would be taken before
        // this case's JPEG, and an old mask would still be applied.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : c.files)
            Write(name, bytes);
        ImageHandle handle("img");
        Image* image = handle.GetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->HasAlpha(), c.hasAlpha);
        EXPECT_EQ(image->IsAlphaBinary(), c.binary);
        // The tolerance of 2 is for the JPEG masks, whose values shift slightly in compression.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(double(image->GetPixels()[i] >> 24), double(c.alphas[i]), 2.0) << i;
    }
    // Two of the cases have no mask file, so this also shows that a missing mask is not reported.
    EXPECT_EQ(m_log.Take(), "");
}

TEST_F(ImageLoadingTest, MaskSuffixIsAParameterOfTheLoad)
{
    Write("img.gif", Gif2x2());
    Write("img_.gif", GreyGif(2, 2, {5, 6, 7, 8}));
    Write("img_mask.gif", GreyGif(2, 2, {1, 1, 1, 1}));
    ImageHandle handle("img");
    // With the suffix "_" the mask is img_.gif, whose last pixel gives alpha 8. The default suffix
    // would pick img_mask.gif and give 1.
    Image* image = handle.Load("_");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixels()[3] >> 24, 8u);
    // A loaded image is kept by its handle, so without Unload the next GetImage would return the
    // picture with the first mask.
    handle.Unload();
    EXPECT_EQ(handle.GetImage()->GetPixels()[3] >> 24, 1u);
}

TEST_F(ImageLoadingTest, FailuresAreLoggedAndRetried)
{
    ImageHandle missing("missing");
    EXPECT_EQ(missing.GetImage(), nullptr);
    EXPECT_EQ(m_log.Take(), "Image missing was not found.\n");
    Write("missing.gif", Gif2x2());
    EXPECT_NE(missing.GetImage(), nullptr);  // a failed load is tried again

    // The signature is right but the data ends just after it, so the file is found and then fails
    // to decode. That gives a different message from a missing file.
    Write("broken.gif", "GIF89a\x01");
    ImageHandle broken("broken");
    EXPECT_EQ(broken.GetImage(), nullptr);
    EXPECT_EQ(m_log.Take(), "Image broken could not be loaded.\n");

    Write("sized.gif", Gif2x2());
    // Three pixels in one row cannot cover a 2x2 image.
    Write("sized_mask.gif", GreyGif(3, 1, {0, 0, 0}));
    ImageHandle sized("sized");
    Image* image = sized.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasAlpha());  // loaded without the mask
    EXPECT_EQ(image->GetPixels()[0], 0xFFFF0000u);
    EXPECT_EQ(m_log.Take(), "Image sized had an alpha mask that was the wrong size.\n");

    Write("badmask.gif", Gif2x2());
    Write("badmask_mask.jpg", "not a jpeg");
    ImageHandle badMask("badmask");
    EXPECT_NE(badMask.GetImage(), nullptr);
    // An undecodable mask leaves two messages, one for the mask and one for its size. They are
    // searched for rather than compared whole, because the JPEG decoder logs its own error as
    // well.
    const std::string log = m_log.Take();
    EXPECT_NE(log.find("Image Mask badmask could not be loaded.\n"), std::string::npos);
    EXPECT_NE(log.find("Image badmask had an alpha mask that was the wrong size.\n"), std::string::npos);
}

TEST_F(ImageLoadingTest, ResourceListImagesLoadThroughTheManagerWithTheListMaskSuffix)
{
    Write("Images/pic.gif", Gif2x2());
    Write("Images/pic_.gif", GreyGif(2, 2, {9, 9, 9, 9}));
    Write("Images/pic_mask.gif", GreyGif(2, 2, {1, 1, 1, 1}));
    // The list says Data\Images while the files lie in Images under the root, so the load has to
    // map the path. The second entry has no file and only refers to the first.
    Write("list.xml", R"(<List><Resources group="Init"><SetDefaults path="Data\Images"/>)"
                      R"(<Image name="pic" file="pic" cols="2"/><Image name="other" alias="pic"/></Resources></List>)");
    std::unique_ptr<cResourceManager> manager(CreateResourceManager());
    manager->LoadResourceList((m_folder / "list").c_str());
    manager->LoadGroup(InternName("Init"));
    Image* image = manager->GetImage(InternName("other"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), "pic");
    // Alpha 9 comes from pic_.gif, so the manager loads with the suffix "_" and not with the
    // handle's default, which would give 1. The red is palette entry 0.
    EXPECT_EQ(image->GetPixels()[0], 0x09FF0000u);
    EXPECT_EQ(manager->GetImageResource(InternName("pic"))->GetImage(), image);
    manager->UnloadAll();
    // Once unloaded, the manager returns null and does not load the picture again on request.
    EXPECT_EQ(manager->GetImage(InternName("pic")), nullptr);
}

TEST(ImageHandles, ListedByIndexUntilDestroyed)
{
    auto first = std::make_unique<ImageHandle>("first");
    // The image's name differs from the handle's, so the name check below can tell the given image
    // from a loaded one.
    ImageHandle second("second", new Image("made", 1, 1));
    EXPECT_EQ(second.GetIndex(), first->GetIndex() + 1);
    EXPECT_EQ(GetImageHandle(first->GetIndex()), first.get());
    EXPECT_EQ(GetImageHandle(second.GetIndex()), &second);
    EXPECT_EQ(second.GetImage()->GetName(), "made");  // adopted, never loaded
    // Read before the reset, since the handle cannot be asked afterwards. Its old index must then
    // give null and not a dangling pointer.
    const int index = first->GetIndex();
    first.reset();
    EXPECT_EQ(GetImageHandle(index), nullptr);
    EXPECT_EQ(GetImageHandle(-1), nullptr);
    // The count is one past the last valid index.
    EXPECT_EQ(GetImageHandle(GetImageHandleCount()), nullptr);
}

TEST(ImageHandles, TwoThreadsAddHandlesSafely)
{
    // Each vector is filled by one thread only, so the handle list is the only thing the two
    // threads share.
    std::vector<std::unique_ptr<ImageHandle>> a, b;
    std::thread other([&] {
        for (int i = 0; i < 500; ++i)
            a.push_back(std::make_unique<ImageHandle>("a"));
    });
    for (int i = 0; i < 500; ++i) {
        b.push_back(std::make_unique<ImageHandle>("b"));
        // The result is dropped on purpose: the call reads the list while the other thread may be
        // adding to it. If the index comes out as -1, the lookup gives null.
        GetImageHandle(b.back()->GetIndex() - 1);
    }
    // The other thread writes to a, so it must have ended before the loops below read it.
    other.join();
    std::set<int> indices;
    for (const auto* list : {&a, &b})
        for (const auto& handle : *list) {
            indices.insert(handle->GetIndex());
            EXPECT_EQ(GetImageHandle(handle->GetIndex()), handle.get());
        }
    // Two times 500 handles, all still alive, must have 1000 different indices.
    EXPECT_EQ(indices.size(), 1000u);
}

// Pixel i holds the colour i + 1, so a pixel's value tells where it came from: at width 10, (3, 2)
// is 24, or 0xFF000018. Counting from 1 keeps the first pixel's colour apart from an empty 0. Both
// alpha flags are set whatever alpha is passed.
std::unique_ptr<Image> Numbered(int width, int height, std::uint32_t alpha = 0xFF)
{
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[std::size_t(width) * height]);
    for (int i = 0; i < width * height; ++i)
        pixels[std::size_t(i)] = alpha << 24 | std::uint32_t(i + 1);
    return std::make_unique<Image>("src", std::move(pixels), width, height, true, true);
}

// Row-major lookup without a range check; the caller keeps x and y inside the image.
std::uint32_t At(const Image& image, int x, int y)
{
    return image.GetPixels()[std::size_t(y) * image.getWidth() + x];
}

TEST(DerivedImages, Rotate)
{
    const auto source = Numbered(10, 4);
    const auto quarter = source->Rotate(90);
    EXPECT_EQ(quarter->getWidth(), 4);
    EXPECT_EQ(quarter->getHeight(), 10);
    EXPECT_EQ(quarter->GetName(), "src Rotate");
    EXPECT_TRUE(quarter->HasAlpha());
    EXPECT_TRUE(quarter->IsAlphaBinary());

    const auto same = source->Rotate(0);  // 0.99 is added before truncation, so the size stays
    ASSERT_EQ(same->getWidth(), 10);
    ASSERT_EQ(same->getHeight(), 4);
    EXPECT_TRUE(std::equal(same->GetPixels(), same->GetPixels() + 40, source->GetPixels()));

    const auto square = Numbered(20, 20);
    const auto turned = square->Rotate(45);
    // Each side needs 20 x 0.7071 + 20 x 0.7071 = 28.28 pixels; adding 0.99 gives 29.27, cut to
    // 29.
    ASSERT_EQ(turned->getWidth(), 29);
    // The truncated 16.16 step (46340 for 46340.95) falls short by under a pixel over 14 columns.
    EXPECT_EQ(At(*turned, 14, 14), At(*square, 9, 10));
    // One column to the right in the turned picture moves about 0.707 right and 0.707 up in the
    // source, here from (9, 10) to (10, 9).
    EXPECT_EQ(At(*turned, 15, 14), At(*square, 10, 9));
    EXPECT_EQ(At(*turned, 14, 13), At(*square, 9, 9));
    // The corners of the larger picture lie outside the turned square and stay fully transparent.
    EXPECT_EQ(At(*turned, 0, 0), 0u);
    EXPECT_EQ(At(*turned, 28, 28), 0u);
}

TEST(DerivedImages, RadialAngularMaskFadesTowardTheEndAngle)
{
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[30]);
    // A single colour throughout, so differences between result pixels can come only from the
    // mask's alpha.
    std::fill(pixels.get(), pixels.get() + 30, 0xFF336699u);
    const Image source("src", std::move(pixels), 10, 3, true, true);
    const auto mask = source.RadialAngularMask(0, 0, 0, 12, 0, 10);
    EXPECT_EQ(mask->GetName(), "src Radial Angular Mask");
    EXPECT_TRUE(mask->HasAlpha());
    EXPECT_FALSE(mask->IsAlphaBinary());  // graded
    // At angle 0 the fade is trunc(min(0.1745 x 2.5, 1) x 255) = 111.
    EXPECT_EQ(At(*mask, 5, 0), 0x6F336699u);
    // Seen from (0, 0), the point (5, 2) lies at about 21.8 degrees.
    EXPECT_EQ(At(*mask, 5, 2), 0u);  // beyond 10 degrees
    const auto whole = source.RadialAngularMask(0, 0, 0, 10);
    // Leaving out the last two arguments gives the same 111 at angle 0 as passing 0 and 10.
    EXPECT_EQ(At(*whole, 9, 0), 0x6F336699u);

    // The source alpha caps the result.
    const auto faint = Numbered(10, 3, 50)->RadialAngularMask(0, 0, 0, 12, 0, 90);
    // With 90 degrees, 1.571 x 2.5 is cut to 1 and the fade would be 255, so the 50 can come only
    // from the source.
    EXPECT_EQ(At(*faint, 3, 0) >> 24, 50u);
}

TEST(DerivedImages, BottomUpMask)
{
    const auto source = Numbered(3, 40);
    const auto none = source->BottomUpMask(0);
    EXPECT_EQ(none->GetName(), "src Bottom Up Mask");
    EXPECT_FALSE(none->IsAlphaBinary());
    for (int row = 0; row <= 20; ++row)
        EXPECT_EQ(At(*none, 1, row) >> 24, 0u) << row;
    // The expected values fit trunc((row - 20) x 12.75): row 21 gives 12 and row 39 gives 242.
    EXPECT_EQ(At(*none, 1, 21) >> 24, 12u);
    EXPECT_EQ(At(*none, 1, 39) >> 24, 242u);
    EXPECT_EQ(At(*none, 1, 39) & 0xFFFFFF, At(*source, 1, 39) & 0xFFFFFF);
    const auto one = source->BottomUpMask(1);
    // The argument moves the fade up by that many rows: with 1, the last row reaches 255 and row
    // 38 takes the 242 that row 39 had.
    EXPECT_EQ(At(*one, 2, 39), At(*source, 2, 39));
    EXPECT_EQ(At(*one, 2, 38) >> 24, 242u);
    // The fade is at its full 255 here, so the source alpha of 100 limits the result.
    EXPECT_EQ(At(*Numbered(1, 40, 100)->BottomUpMask(10), 0, 39) >> 24, 100u);
}

TEST(DerivedImages, Darken)
{
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[1]{0x80FF6432});
    const Image source("src", std::move(pixels), 1, 1, true, false);
    // Each colour is halved and cut: 255 to 127, 100 to 50, 50 to 25. The alpha 0x80 is left as it
    // was.
    EXPECT_EQ(source.Darken(0.5f)->GetPixels()[0], 0x807F3219u);
    // 255 x 0.33 = 84.15, 100 x 0.33 = 33 and 50 x 0.33 = 16.5 are cut to 0x54, 0x21 and 0x10.
    EXPECT_EQ(source.Darken(0.333f)->GetPixels()[0], 0x80542110u);  // 33 percent
    EXPECT_EQ(source.Darken(0.5f)->GetName(), "src Darken");
    // The flag is taken over from the source, which was built as not binary; it is not worked out
    // from the pixels.
    EXPECT_FALSE(source.Darken(1.0f)->IsAlphaBinary());
}
}
